// Scripted figures walk their points in order, switch off after the last,
// start over when enabled again, and fall silent when stopped half way.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/extras/KRV_MoveOnEnableManu.h"
#include "tests/support/FixedFrames.h"
#include "tests/support/SilentClip.h"

namespace {

using engine::Vec3;
using testsupport::kFixedFrame;

struct MoverScene {
  engine::World w;
  engine::GameObject* figure = nullptr;
  game::KRV_MoveOnEnableManu* mover = nullptr;
  engine::AudioSource* steps = nullptr;

  // The mover is made inactive, set up, then switched on, as a scene does.
  explicit MoverScene(std::vector<Vec3> points, float duration = 1.0f) {
    w.service<engine::AudioSystem>().open(engine::AudioBackendChoice::Silent);
    w.service<engine::AudioSystem>().clips().add(testsupport::silentClip("step", 0.1));
    // The source sits on another object, so switching the figure off cannot silence it.
    steps = w.CreateObject("Steps")->AddComponent<engine::AudioSource>();
    figure = w.CreateObject("Figure");
    figure->SetActive(false);
    mover = figure->AddComponent<game::KRV_MoveOnEnableManu>();
    engine::GameObject* start = w.CreateObject("Start");
    start->transform().setPosition({-5, 0, 0});
    mover->startPoint.reset(&start->transform());
    for (std::size_t i = 0; i < points.size(); ++i) {
      engine::GameObject* p = w.CreateObject("P" + std::to_string(i));
      p->transform().setPosition(points[i]);
      mover->targetPoints.emplace_back(&p->transform());
    }
    mover->duration = duration;
    mover->audioSource.reset(steps);
    mover->footstepClip = "step";
    mover->footstepInterval = 0.5f;
  }

  // Runs `seconds`, counting the footsteps that begin.
  int run(float seconds, std::vector<Vec3>* trail = nullptr) {
    int started = 0;
    bool was = steps->isPlaying();
    const int n = static_cast<int>(seconds / kFixedFrame + 0.5f);
    for (int i = 0; i < n; ++i) {
      w.step(kFixedFrame);
      const bool now = steps->isPlaying();
      if (now && !was) ++started;
      was = now;
      if (trail) trail->push_back(figure->transform().position());
    }
    return started;
  }
};

TEST(WaypointMover, VisitsItsPointsInOrderAndSwitchesOffAfterTheLast) {
  const std::vector<Vec3> points = {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}};
  MoverScene s(points);
  s.figure->SetActive(true);
  EXPECT_EQ(s.figure->transform().position(), Vec3(-5, 0, 0)) << "jumps to its start point";
  std::vector<Vec3> trail;
  s.run(3.5f, &trail);
  EXPECT_FALSE(s.figure->activeSelf());
  EXPECT_EQ(s.figure->transform().position(), points[2]);

  // Each point is reached at the end of its own leg, in list order.
  auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 0.02f; };
  std::vector<std::size_t> reached;
  for (std::size_t i = 0; i < trail.size(); ++i) {
    for (std::size_t p = 0; p < points.size(); ++p) {
      if (near(trail[i], points[p]) && (reached.empty() || reached.back() != p)) reached.push_back(p);
    }
  }
  EXPECT_EQ(reached, (std::vector<std::size_t>{0, 1, 2}));

  // Enabled again it starts over from the start point and the first point.
  s.figure->SetActive(true);
  EXPECT_EQ(s.mover->currentIndex, 0);
  EXPECT_EQ(s.figure->transform().position(), Vec3(-5, 0, 0));
  trail.clear();
  s.run(1.05f, &trail);
  EXPECT_TRUE(s.figure->activeSelf());
  EXPECT_EQ(s.mover->currentIndex, 1);
  EXPECT_TRUE(std::any_of(trail.begin(), trail.end(), [&](const Vec3& p) { return near(p, points[0]); }));
}

TEST(WaypointMover, StepsAtItsPaceAndStopsAtOnceWhenSwitchedOffHalfWay) {
  MoverScene s({{0, 0, 0}, {0, 0, 8}}, 2.0f);
  s.figure->SetActive(true);
  // One step at once and one every half second of each two-second leg.
  EXPECT_TRUE(s.steps->isPlaying());
  const int firstLeg = 1 + s.run(1.9f);
  EXPECT_EQ(firstLeg, 4);
  s.run(1.0f);
  s.figure->SetActive(false);
  const Vec3 stoppedAt = s.figure->transform().position();
  EXPECT_EQ(s.run(3.0f), 0) << "no footstep after the figure is switched off";
  EXPECT_EQ(s.figure->transform().position(), stoppedAt) << "the move is killed, not completed";
}

TEST(WaypointMover, WithoutPointsItWarnsAndStays) {
  MoverScene s({});
  s.figure->SetActive(true);
  s.run(1.0f);
  EXPECT_TRUE(s.figure->activeSelf());
  EXPECT_EQ(s.figure->transform().position(), Vec3(-5, 0, 0));
  EXPECT_FALSE(s.steps->isPlaying());
}

}  // namespace

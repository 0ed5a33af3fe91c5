// Both creatures in the real school, in process and seeded: the Grell and its
// copy Ysolde, who waits frozen in her cell until the gym's trap sets her
// loose. Their patrol legs must lead somewhere, and neither may stand wedged
// in a walk.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentCatalog.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {
namespace {

using game::GrellState;
using game::KRV_ZombieBehaviour;

constexpr float kFrame = 1.0f / 60.0f;

// What one creature did over a run.
struct Track {
  std::string name;
  int stateChanges = 0;
  int legs = 0;
  /// Legs that ended in an idle at once, away from their point: the patrol gave up on them unwalked.
  int droppedLegs = 0;
  double walked = 0;
  double walkedOnLegs = 0;
};

class SchoolRun {
 public:
  SchoolRun(unsigned seed, int difficulty) {
    game::KRV_VariablesGlobales::ResetToDefaults();
    game::KRV_VariablesGlobales::difficultyMode = difficulty;
    app::registerAllComponents(registry_);
    library_ = std::make_unique<engine::SceneLibrary>(registry_, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
    std::string error;
    EXPECT_TRUE(library_->loadIndex(&error)) << error;
    world_ = std::make_unique<engine::World>();
    world_->log().setEchoToStderr(false);
    world_->random().setSeed(seed);
    world_->service<engine::Application>().openStore("");
    library_->install(*world_);
    EXPECT_TRUE(world_->LoadSceneNow("KRV_School Scene", &error)) << error;
    grell_ = KRV_ZombieBehaviour::instance;
    if (engine::GameObject* y = world_->Find("Ysolde")) ysolde_ = y->GetComponent<KRV_ZombieBehaviour>();
  }
  ~SchoolRun() {
    world_.reset();
    EXPECT_EQ(KRV_ZombieBehaviour::instance, nullptr);
  }

  engine::World& world() { return *world_; }
  KRV_ZombieBehaviour* grell() { return grell_; }
  KRV_ZombieBehaviour* ysolde() { return ysolde_; }

  // Steps `seconds` with the player kept hidden where he stands, and tracks both creatures.
  // A patrol leg can begin and end within one frame, so the changes are read off the
  // creatures' own state events, not sampled.
  std::vector<Track> run(double seconds) {
    std::vector<Watch> watches;
    for (KRV_ZombieBehaviour* c : {grell_, ysolde_}) {
      if (c) watches.push_back(Watch{c, {c->gameObject().name()}, 0, feet(*c), 0});
    }
    auto& stream = world_->service<engine::EventStream>();
    const int listener = stream.addListener([&](const std::string& name, const engine::EventStream::Fields& e) {
      if (name != "grell") return;
      for (Watch& w : watches) {
        if (e["object"] == w.track.name) w.changed(e["state"], e["from"], world_->time().time());
      }
    });
    game::KRV_MyController* player = game::KRV_PlayersManager::CurrentChild();
    const long frames = static_cast<long>(seconds / kFrame);
    for (long f = 0; f < frames; ++f) {
      if (player) player->isHidden = true;
      world_->step(kFrame);
      for (Watch& w : watches) w.sample();
    }
    stream.removeListener(listener);
    std::vector<Track> out;
    for (Watch& w : watches) out.push_back(w.track);
    return out;
  }

 private:
  static engine::Vec3 feet(const KRV_ZombieBehaviour& c) {
    return c.feetPosition ? c.feetPosition->position() : c.transform().position();
  }

  struct Watch {
    KRV_ZombieBehaviour* creature;
    Track track;
    double since;
    engine::Vec3 last;
    double legWalked;

    void sample() {
      const engine::Vec3 now = feet(*creature);
      const double step = std::hypot(now.x - last.x, now.z - last.z);
      // A reset's teleport is no walk.
      if (step < 1.0) {
        track.walked += step;
        legWalked += step;
      }
      last = now;
    }

    void changed(const std::string& state, const std::string& from, double t) {
      ++track.stateChanges;
      if (from == "RANDOM_WAY" && state == "IDLE") {
        ++track.legs;
        track.walkedOnLegs += legWalked;
        const engine::Transform* point = creature->currentRandomPoint.get();
        const float away = point ? KRV_ZombieBehaviour::GetDistanceBetween(point->position(), feet(*creature)) : 0.0f;
        if (t - since < 0.25 && away > 1.0f) ++track.droppedLegs;
      }
      if (state == "RANDOM_WAY") legWalked = 0;
      since = t;
    }
  };

  engine::ComponentRegistry registry_;
  std::unique_ptr<engine::SceneLibrary> library_;
  std::unique_ptr<engine::World> world_;
  KRV_ZombieBehaviour* grell_ = nullptr;
  KRV_ZombieBehaviour* ysolde_ = nullptr;
};

// Every patrol leg is walked: a creature that no path leads from (Ysolde in
// her cell, off the mesh) stays idle instead of starting and dropping a leg
// each idle period, and the Grell's legs carry it across the school.
TEST(GrellInTheSchool, PatrolLegsLeadSomewhereForBothCreatures) {
  for (unsigned seed : {1u, 5u, 9u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SchoolRun school(seed, 1);
    ASSERT_NE(school.grell(), nullptr);
    ASSERT_NE(school.ysolde(), nullptr);
    ASSERT_NE(school.grell(), school.ysolde());
    const double seconds = 120;
    const std::vector<Track> tracks = school.run(seconds);
    ASSERT_EQ(tracks.size(), 2u);
    for (const Track& t : tracks) {
      std::printf("[ school   ] seed %u %s: %d state changes, %d legs (%d dropped), %.0f m walked, %.0f on legs\n", seed,
                  t.name.c_str(), t.stateChanges, t.legs, t.droppedLegs, t.walked, t.walkedOnLegs);
      EXPECT_EQ(t.droppedLegs, 0) << t.name;
    }
    const Track& grell = tracks[0];
    const Track& ysolde = tracks[1];
    // Walking at 1.4 m/s with idles between legs.
    EXPECT_GT(grell.walkedOnLegs, 40.0);
    EXPECT_GE(grell.legs, 2);
    EXPECT_GT(grell.walkedOnLegs / grell.legs, 3.0);
    // Frozen in her cell: the reset and her first idle, and then nothing.
    EXPECT_LE(ysolde.stateChanges, 4);
    EXPECT_LT(ysolde.walked, 0.5);
  }
}

}  // namespace
}  // namespace test

// What the level puts between the ear and a sound: walls, floors and closed
// doors muffle it (quieter, and darker through the low-pass), measured on the
// silent backend, which reports what a real device would be told.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOcclusion.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Layer numbers, not masks: they are shifted into bits for the occlusion component, and the floor
// layer is counted among the walls.
constexpr int kWalls = 8, kFloor = 9, kTouchable = 11;

struct Box {
  Vec3 centre;
  Vec3 size;
  int layer;
  bool trigger = false;
  bool onSource = false;  ///< a collider of the sounding object itself
};

// One scene and its expected loss. The walls and doors values are used as exponents on the
// component's gains, so they state what should be counted, which can be less than the number of
// boxes.
struct Layout {
  const char* what;
  std::vector<Box> boxes;
  Vec3 source;
  int walls;  ///< how many wall shares the sound should lose
  int doors;
};

// GoogleTest finds this by argument lookup and prints the layout's name when a case fails, instead
// of its raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.what; }

// Gives each test its own world with an ear at the origin, 1.6 m up, and an occlusion component.
// Tests place boxes and a source, call settle so the physics scene knows the colliders, then play
// and read the voice's parameters from the backend.
class Occlusion : public ::testing::TestWithParam<Layout> {
 protected:
  Occlusion() {
    world.log().setEchoToStderr(false);
    GameObject* ear = world.CreateObject("Ear");
    ear->transform().setPosition({0, 1.6f, 0});
    ear->AddComponent<AudioListener>();
    GameObject* acoustics = world.CreateObject("Acoustics");
    occlusion = acoustics->AddComponent<AudioOcclusion>();
    occlusion->wallLayers = (1u << kWalls) | (1u << kFloor);
    occlusion->doorLayers = 1u << kTouchable;
  }
  BoxCollider* box(const Box& b, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject("Box");
    // Parented before the position is set, so the move to the parent cannot disturb the box's
    // final place.
    if (parent) o->transform().setParent(&parent->transform(), false);
    o->transform().setPosition(b.centre);
    o->setLayer(b.layer);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = b.size;
    c->isTrigger = b.trigger;
    return c;
  }
  // The cast is unchecked and holds only while the world's audio runs on the silent backend; this
  // fixture never opens another one.
  SilentAudioBackend& backend() { return static_cast<SilentAudioBackend&>(world.service<AudioSystem>().device().backend()); }
  // Dereferences the voice's parameters without a check, so call it only once the source is
  // playing.
  const VoiceParams& heard(AudioSource* s) { return *backend().params(s->channel().voice()); }
  // Returns the source without starting it, so the caller can settle the colliders first. It loops
  // so that the 2 s clip cannot run out during the longer tests.
  AudioSource* loopAt(const Vec3& at) {
    GameObject* o = world.CreateObject("Speaker");
    o->transform().setPosition(at);
    auto* s = o->AddComponent<AudioSource>();
    s->setSpatial(true);
    s->setMaxDistance(35);
    s->setLoop(true);
    s->setClip(test::clipOfLength(2.0));
    return s;
  }

  /// Colliders reach the physics scene at its next step.
  void settle() {
    for (int i = 0; i < 3; ++i) world.step(kFrame);
  }

  World world;
  AudioOcclusion* occlusion = nullptr;
};

TEST_P(Occlusion, WhatStandsInTheWayMuffles) {
  const Layout& l = GetParam();
  AudioSource* s = loopAt(l.source);
  for (const Box& b : l.boxes) box(b, b.onSource ? &s->gameObject() : nullptr);
  settle();
  s->Play();
  // Each obstacle multiplies the gain, so two walls would leave wallGain squared, and an exponent
  // of 0 gives a factor of 1. Distance plays no part in this value: the open corridor expects full
  // gain at 10 m.
  const float gain = std::pow(occlusion->wallGain, static_cast<float>(l.walls)) *
                     std::pow(occlusion->doorGain, static_cast<float>(l.doors));
  const float gainHF = std::pow(occlusion->wallGainHF, static_cast<float>(l.walls)) *
                       std::pow(occlusion->doorGainHF, static_cast<float>(l.doors));
  // From its first sample, and still after the periodic probes.
  EXPECT_NEAR(heard(s).gain, gain, 1e-4f) << l.what;
  EXPECT_NEAR(heard(s).lowPassGainHF, gainHF, 1e-4f) << l.what;
  // Half a second of frames, enough for later probes to run and show that they agree with the
  // first one.
  for (int i = 0; i < 30; ++i) world.step(kFrame);
  EXPECT_NEAR(heard(s).gain, gain, 1e-4f) << l.what;
  EXPECT_NEAR(heard(s).lowPassGainHF, gainHF, 1e-4f) << l.what;
}

// Wide and high enough to cut the line from ear to source, and thin along Z, the axis the sound
// travels.
const Vec3 kWallSize{10, 4, 0.3f};

// The slab case spans 3.3 to 3.6 m in height with the source exactly on its top face; the line
// from the ear enters the underside about 7.65 m out, and the slab must count once. The door leaf
// at 9.9 m does cross the line but belongs to the source, so it is ignored. Five walls expect
// wallGain cubed, as the count stops at three.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Occlusion,
    ::testing::Values(
        Layout{"an open corridor", {}, {0, 1.6f, 10}, 0, 0},
        Layout{"behind a wall", {{{0, 1.6f, 5}, kWallSize, kWalls}}, {0, 1.6f, 10}, 1, 0},
        Layout{"behind a closed door", {{{0, 1.0f, 5}, {1, 2.1f, 0.05f}, kTouchable}}, {0, 1.6f, 10}, 0, 1},
        Layout{"one floor up, a step on the slab", {{{0, 3.45f, 5}, {30, 0.3f, 30}, kFloor}}, {0, 3.6f, 9}, 1, 0},
        Layout{"a trigger volume is no wall", {{{0, 1.6f, 5}, kWallSize, kWalls, true}}, {0, 1.6f, 10}, 0, 0},
        Layout{"a door's own leaf does not muffle its creak",
               {{{0, 1.0f, 9.9f}, {1, 2.1f, 0.05f}, kTouchable, false, true}}, {0, 1.6f, 10}, 0, 0},
        Layout{"five walls muffle as three",
               {{{0, 1.6f, 2}, kWallSize, kWalls}, {{0, 1.6f, 3}, kWallSize, kWalls}, {{0, 1.6f, 4}, kWallSize, kWalls},
                {{0, 1.6f, 5}, kWallSize, kWalls}, {{0, 1.6f, 6}, kWallSize, kWalls}},
               {0, 1.6f, 10}, 3, 0}));

TEST_F(Occlusion, AOneShotAtAPointIsMuffledFromItsFirstSample) {
  box({{0, 1.6f, 5}, kWallSize, kWalls});
  settle();
  AudioChannel* shot = world.service<AudioSystem>().PlayClipAtPoint(test::clipOfLength(0.5), {0, 1.6f, 10});
  ASSERT_NE(shot, nullptr);
  // Read with no step after the play call, so the muffling must already be applied when the voice
  // starts.
  EXPECT_NEAR(backend().params(shot->voice())->gain, occlusion->wallGain, 1e-4f);
}

TEST_F(Occlusion, ADoorClosingOnAPlayingSoundGlidesToMuffledAndOpeningBack) {
  AudioSource* s = loopAt({0, 1.6f, 10});
  BoxCollider* door = box({{0, 1.0f, 5}, {1, 2.1f, 0.05f}, kTouchable});
  // An inactive leaf stands for an open door, so the sound starts at full gain.
  door->gameObject().SetActive(false);
  settle();
  s->Play();
  EXPECT_FLOAT_EQ(heard(s).gain, 1.0f);
  door->gameObject().SetActive(true);
  // Seven frames are about 0.12 s: long enough for a probe to notice the door, too short for the
  // glide to reach its end.
  for (int i = 0; i < 7; ++i) world.step(kFrame);  // the next probe finds the leaf
  const float midway = heard(s).gain;
  EXPECT_LT(midway, 1.0f);
  EXPECT_GT(midway, occlusion->doorGain) << "no jump: the change glides";
  for (int i = 0; i < 30; ++i) world.step(kFrame);
  EXPECT_NEAR(heard(s).gain, occlusion->doorGain, 1e-4f);
  door->gameObject().SetActive(false);
  // About 0.67 s, which covers the next probe and the whole glide back up.
  for (int i = 0; i < 40; ++i) world.step(kFrame);
  EXPECT_NEAR(heard(s).gain, 1.0f, 1e-4f);
  // Switched off before the door returns, so full gain below can only mean that the closed leaf is
  // no longer taken into account.
  occlusion->gameObject().SetActive(false);
  door->gameObject().SetActive(true);
  for (int i = 0; i < 40; ++i) world.step(kFrame);
  EXPECT_FLOAT_EQ(heard(s).gain, 1.0f) << "without the component nothing is muffled";
}

}  // namespace
}  // namespace engine

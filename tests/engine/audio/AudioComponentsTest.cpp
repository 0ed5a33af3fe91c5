/*
 * Checks the sound components by stepping a world frame by frame and reading back what reached the
 * silent backend: voices, their parameters, and the listener's pose and gain. No sound hardware is
 * involved, and time moves only when a test steps the world, so clip ends can be checked to the
 * frame. At 60 frames a second, 30 frames are half a second. Several tests end by counting voices
 * or channels, to show that finished or destroyed sources leave none behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace engine {
namespace {

using test::clipOfLength;

constexpr float kFrame = 1.0f / 60.0f;

class AudioWorld : public ::testing::Test {
 protected:
  AudioWorld() {
    world.log().setEchoToStderr(false);
    world.log().addSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
  }
  AudioSystem& audio() { return world.service<AudioSystem>(); }
  // The cast is unchecked, so it holds only while the device runs on the silent backend. A test
  // that opened another one could not use this helper.
  SilentAudioBackend& backend() { return static_cast<SilentAudioBackend&>(audio().device().backend()); }
  // The position is set before the source is added, so the component never exists at another
  // place.
  AudioSource* sourceAt(const Vec3& position, bool spatial) {
    GameObject* o = world.CreateObject("Speaker");
    o->transform().setPosition(position);
    auto* s = o->AddComponent<AudioSource>();
    s->setSpatial(spatial);
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }

  World world;
  std::vector<std::string> errors;
};

TEST_F(AudioWorld, SourcePlaysForTheClipLengthInFramesEvenAtTimeScaleZero) {
  AudioSource* s = sourceAt({0, 0, 0}, false);
  s->setClip(clipOfLength(1.0));
  world.time().setTimeScale(0);  // the pause screen: sound runs on real time
  s->Play();
  // 59 frames fall just short of the one-second clip, and the next one completes it.
  frames(59);
  EXPECT_TRUE(s->isPlaying());
  frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioWorld, PositionalSourceFollowsItsTransform) {
  AudioSource* s = sourceAt({3, 0, 0}, true);
  s->setClip(clipOfLength(5.0));
  s->setLoop(true);
  s->Play();
  // Looks the voice up anew on each call and dereferences the result, so it may be used only while
  // the source has a voice.
  auto position = [&] { return backend().params(s->channel().voice())->position; };
  EXPECT_EQ(position(), Vec3(3, 0, 0)) << "placed when it starts, not a frame later";
  s->transform().setPosition({5, 1, 2});
  frames(1);
  EXPECT_EQ(position(), Vec3(5, 1, 2));
  EXPECT_TRUE(backend().params(s->channel().voice())->spatial);
}

TEST_F(AudioWorld, ListenerComponentDrivesTheEarAndSwitchesItOff) {
  audio().device().setListener({{7, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  frames(1);
  EXPECT_EQ(backend().listener().position, Vec3(7, 0, 0)) << "no listener component: the pose set from outside stands";
  EXPECT_EQ(backend().listenerGain(), 1.0f);

  GameObject* head = world.CreateObject("Head");
  head->transform().setPosition({1, 2, 3});
  head->transform().setEulerAngles({0, 90, 0});
  auto* ear = head->AddComponent<AudioListener>();
  frames(1);
  EXPECT_EQ(audio().activeListener(), ear);
  EXPECT_EQ(backend().listener().position, Vec3(1, 2, 3));
  EXPECT_NEAR(backend().listener().forward.x, 1.0f, 1e-5f) << "yaw 90 faces +X";
  EXPECT_NEAR(backend().listener().forward.z, 0.0f, 1e-5f);
  EXPECT_EQ(backend().listenerGain(), 1.0f);

  // A disabled listener brings the gain down to 0, unlike a world that never had one, where the
  // gain stayed at 1 above.
  ear->setEnabled(false);
  frames(1);
  EXPECT_EQ(backend().listenerGain(), 0.0f);
  ear->setEnabled(true);
  frames(1);
  EXPECT_EQ(backend().listenerGain(), 1.0f);
}

TEST_F(AudioWorld, DeactivatingStopsASourceAndPlayOnAwakeStartsItAgain) {
  AudioSource* s = sourceAt({0, 0, 0}, false);
  s->setClip(clipOfLength(10.0));
  s->setPlayOnAwake(true);
  // Switching the object off and on gives the source an activation after the flag was set, and
  // that starts it without a call to Play.
  s->gameObject().SetActive(false);
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  frames(30);
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "an inactive source plays nothing";
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  // The source had played 30 frames before it was switched off. Time 0 shows that it starts over
  // and does not resume.
  EXPECT_EQ(s->time(), 0.0);
}

TEST_F(AudioWorld, OneShotsAndClipsAtAPointEndAndLeaveNoVoiceBehind) {
  AudioSource* s = sourceAt({0, 0, 0}, false);
  s->PlayOneShot(clipOfLength(0.5), 0.5f);
  EXPECT_TRUE(s->isPlaying());
  audio().PlayClipAtPoint(clipOfLength(1.0), {2, 0, 0});
  // Only the clip played at a point counts as a temporary channel; the one-shot belongs to its
  // source.
  EXPECT_EQ(audio().device().temporaryChannelCount(), 1u);
  // Half a second ends the one-shot but leaves the one-second clip halfway through. The next 30
  // frames end that too, and its channel goes with it.
  frames(30);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio().device().temporaryChannelCount(), 1u);
  frames(30);
  EXPECT_EQ(audio().device().temporaryChannelCount(), 0u);
  EXPECT_EQ(backend().voiceCount(), 0u);
}

TEST_F(AudioWorld, DestroyingAPlayingSourceReleasesItsVoice) {
  AudioSource* s = sourceAt({0, 0, 0}, false);
  s->setClip(clipOfLength(10.0));
  s->Play();
  EXPECT_EQ(backend().voiceCount(), 1u);
  world.Destroy(&s->gameObject());
  // The voice is checked after a further step, not straight after Destroy. The source pointer must
  // not be used from here on.
  frames(1);
  EXPECT_EQ(backend().voiceCount(), 0u);
  EXPECT_EQ(audio().device().channelCount(), 0u);
}

TEST_F(AudioWorld, TheBackendIsChosenBeforeAnySourceExists) {
  EXPECT_TRUE(audio().open(AudioBackendChoice::Silent));
  sourceAt({0, 0, 0}, false)->setVolume(0.5f);
  // Refused although it asks for the same backend as before: once a source has been used, the
  // choice is fixed. The single logged error also shows that the first open reported none.
  EXPECT_FALSE(audio().open(AudioBackendChoice::Silent));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("before any sound source"), std::string::npos);
}

}  // namespace
}  // namespace engine

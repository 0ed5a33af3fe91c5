/*
 * Advances an AudioDevice on the silent backend with hand-fed time steps, so clip length, looping,
 * pausing, one-shots, mixing and teardown are checked without sound hardware or real waiting. Each
 * test builds a SilentDevice, starts sounds through its device and moves time on only by calling
 * update(dt). What the device passed down, such as voices, gains and filter values, is then read
 * through the raw backend pointer. Counts of updates stand in for durations: a 1 s clip stepped by
 * 0.25 s must stop on the fourth update, neither earlier nor later.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentAudioBackend.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace engine {
namespace {

using test::clipOfLength;

struct SilentDevice {
  explicit SilentDevice(bool lowPass = true) {
    auto b = std::make_unique<SilentAudioBackend>(lowPass);
    // Taken before the move, since b is empty once the device owns the backend.
    backend = b.get();
    device = std::make_unique<AudioDevice>(std::move(b));
  }
  // Owned by device, so it dangles as soon as device is reset.
  SilentAudioBackend* backend;
  std::unique_ptr<AudioDevice> device;
};

// Updates until the channel stops; returns how many updates it took (or -1).
int updatesUntilSilent(AudioDevice& device, AudioChannel& channel, double dt, int limit = 100000) {
  // Counts from 1 so the result includes the update in which the channel stopped. The limit turns
  // a channel that never ends, such as a looping one, into -1 instead of a hang.
  for (int n = 1; n <= limit; ++n) {
    device.update(dt);
    if (!channel.isPlaying()) return n;
  }
  return -1;
}

// The expected count is seconds / (pitch * dt): 1 s at pitch 0.5 in steps of 0.25 s takes 8
// updates.
struct LengthCase {
  double seconds;
  float pitch;
  double dt;
  int updates;  // the update after which it is no longer playing
};

class SilentLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SilentLength, PlaysForExactlyTheClipLengthOverPitch) {
  const LengthCase c = GetParam();
  SilentDevice s;
  auto ch = s.device->createChannel();
  ch->setClip(clipOfLength(c.seconds));
  ch->setPitch(c.pitch);
  ch->play();
  ASSERT_TRUE(ch->isPlaying());
  // Checks every update before the last one, so a clip that ends one step early fails here and one
  // that ends late fails below.
  for (int n = 1; n < c.updates; ++n) {
    s.device->update(c.dt);
    ASSERT_TRUE(ch->isPlaying()) << "stopped early after update " << n;
    // Time is a position in the clip, not elapsed time: at pitch 2, one 0.25 s update moves it to
    // 0.5.
    EXPECT_NEAR(ch->time(), n * c.dt * c.pitch, 1e-6);
  }
  s.device->update(c.dt);
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_EQ(ch->time(), 0.0);
  EXPECT_EQ(ch->voice(), 0u) << "a finished clip hands its voice back";
  EXPECT_EQ(s.backend->voiceCount(), 0u);
}

// In the last case 0.7f is slightly below 0.7, so seven steps add up to about 0.69999999 s. The
// clip must still end on the seventh, which needs some tolerance for rounding at the end.
INSTANTIATE_TEST_SUITE_P(Cases, SilentLength,
                         ::testing::Values(LengthCase{1.0, 1.0f, 0.25, 4}, LengthCase{1.0, 2.0f, 0.25, 2},
                                           LengthCase{1.0, 0.5f, 0.25, 8}, LengthCase{1.0, 1.0f, 1.0 / 60.0, 60},
                                           // the float frame time the world really passes
                                           LengthCase{0.5, 1.0f, static_cast<double>(1.0f / 60.0f), 30},
                                           LengthCase{0.7, 1.0f, static_cast<double>(0.7f) / 7.0, 7}));

TEST(SilentBackend, LoopKeepsPlayingAndWrapsItsTime) {
  SilentDevice s;
  auto ch = s.device->createChannel();
  ch->setClip(clipOfLength(1.0));
  ch->setLoop(true);
  ch->play();
  // 103 steps of 0.1 s make 10.3 s: ten full passes and 0.3 s into the eleventh.
  for (int n = 1; n <= 103; ++n) {
    s.device->update(0.1);
    ASSERT_TRUE(ch->isPlaying()) << n;
  }
  EXPECT_NEAR(ch->time(), 0.3, 1e-6);
  ch->setLoop(false);  // let it run out at the end of the current pass
  // 0.7 s of the pass remain, hence seven updates.
  EXPECT_EQ(updatesUntilSilent(*s.device, *ch, 0.1), 7);
}

TEST(SilentBackend, PauseFreezesTimeStopRewindsSetTimeStartsLater) {
  SilentDevice s;
  auto ch = s.device->createChannel();
  ch->setClip(clipOfLength(1.0));
  ch->play();
  s.device->update(0.25);
  s.device->update(0.25);
  ch->pause();
  // These 2.5 s would run the clip out if a paused channel still advanced.
  for (int n = 0; n < 10; ++n) s.device->update(0.25);
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_TRUE(ch->isPaused());
  EXPECT_DOUBLE_EQ(ch->time(), 0.5);
  ch->unPause();
  EXPECT_EQ(updatesUntilSilent(*s.device, *ch, 0.25), 2);

  ch->play();
  s.device->update(0.25);
  ch->stop();
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_EQ(ch->time(), 0.0);

  // A time set while stopped is kept for the next play, which then has only 0.25 s left.
  ch->setTime(0.75);
  EXPECT_DOUBLE_EQ(ch->time(), 0.75);
  ch->play();
  EXPECT_EQ(updatesUntilSilent(*s.device, *ch, 0.25), 1);

  ch->play();
  s.device->update(0.5);
  ch->play();  // play restarts a playing clip
  // Without the restart, 0.5 s would remain and two updates would be enough; four prove it began
  // again from zero.
  EXPECT_EQ(updatesUntilSilent(*s.device, *ch, 0.25), 4);
}

TEST(SilentBackend, ChangingTheClipStopsTheSource) {
  SilentDevice s;
  auto ch = s.device->createChannel();
  ch->setClip(clipOfLength(1.0));
  ch->play();
  ch->setClip(clipOfLength(2.0));
  EXPECT_FALSE(ch->isPlaying());
  ch->play();
  // Four steps of 0.5 s match the new 2 s clip; the old one would have ended after two.
  EXPECT_EQ(updatesUntilSilent(*s.device, *ch, 0.5), 4);
}

TEST(SilentBackend, OneShotsOverlapAndKeepTheSourcePlayingUntilTheLastEnds) {
  SilentDevice s;
  auto ch = s.device->createChannel();
  // The first one-shot runs from 0 to 1.0 s and the second from 0.5 to 1.5 s, so the count drops
  // to one at 1.0 and the channel stops at 1.5. No clip is set on the channel itself.
  ch->playOneShot(clipOfLength(1.0), 0.5f);
  s.device->update(0.5);
  ch->playOneShot(clipOfLength(1.0));
  EXPECT_EQ(ch->oneShotCount(), 2u);
  s.device->update(0.5);
  EXPECT_TRUE(ch->isPlaying());
  EXPECT_EQ(ch->oneShotCount(), 1u) << "the first one-shot ended and was released";
  s.device->update(0.25);
  EXPECT_TRUE(ch->isPlaying());
  s.device->update(0.25);
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_EQ(ch->oneShotCount(), 0u);
  EXPECT_EQ(s.backend->voiceCount(), 0u);

  ch->playOneShot(clipOfLength(1.0));
  ch->stop();
  EXPECT_FALSE(ch->isPlaying()) << "stop silences one-shots too";
}

TEST(SilentBackend, ClipAtPointIsPositionalAndRemovedWhenItEnds) {
  SilentDevice s;
  AudioChannel* ch = s.device->playClipAtPoint(clipOfLength(0.5), {3, 1, -2}, 0.8f);
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(s.device->temporaryChannelCount(), 1u);
  // Read before the updates below, because the second one removes the temporary channel and its
  // voice; ch and p must not be used after that.
  const VoiceParams* p = s.backend->params(ch->voice());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->spatial);
  EXPECT_EQ(p->position, Vec3(3, 1, -2));
  EXPECT_FLOAT_EQ(p->gain, 0.8f);
  s.device->update(0.25);
  EXPECT_EQ(s.device->temporaryChannelCount(), 1u);
  s.device->update(0.25);
  EXPECT_EQ(s.device->temporaryChannelCount(), 0u);
  EXPECT_EQ(s.device->channelCount(), 0u);
  EXPECT_EQ(s.backend->voiceCount(), 0u);
  EXPECT_EQ(s.device->playClipAtPoint(nullptr, {0, 0, 0}), nullptr);
}

// The parameter says whether the backend is built with low-pass support.
class PausedGroup : public ::testing::TestWithParam<bool> {};

TEST_P(PausedGroup, MuffleLowersVolumeAndFiltersWhereTheBackendCan) {
  const bool lowPass = GetParam();
  SilentDevice s(lowPass);
  auto ch = s.device->createChannel();
  ch->setClip(clipOfLength(10.0));
  ch->setVolume(0.8f);
  ch->play();
  // Looks the voice up afresh and copies its values on each call. It dereferences without a check,
  // so the channel must hold a voice.
  auto params = [&] { return *s.backend->params(ch->voice()); };
  EXPECT_FLOAT_EQ(params().gain, 0.8f);
  EXPECT_FLOAT_EQ(params().lowPassGainHF, 1.0f);

  // A change of group shows at once, with no update in between, unlike the master volume further
  // down.
  ch->setGroup(&s.device->mixer().paused());
  EXPECT_FLOAT_EQ(params().gain, 0.8f * AudioMixer::kMusicLevel * AudioMixer::kPausedVolume);
  // Without a filter the high-frequency gain stays at 1 and only the volume drops.
  EXPECT_FLOAT_EQ(params().lowPassGainHF, lowPass ? AudioMixer::kPausedLowPassGainHF : 1.0f);

  s.device->mixer().master().setVolume(0.5f);  // reaches playing sources at the next update
  s.device->update(0.1);
  EXPECT_FLOAT_EQ(params().gain, 0.8f * AudioMixer::kMusicLevel * AudioMixer::kPausedVolume * 0.5f);

  ch->setGroup(nullptr);
  // With no group, the channel's 0.8 is still scaled by the master's 0.5.
  EXPECT_FLOAT_EQ(params().gain, 0.4f);
  EXPECT_FLOAT_EQ(params().lowPassGainHF, 1.0f);

  ch->setMute(true);
  EXPECT_FLOAT_EQ(params().gain, 0.0f);
  s.device->update(0.1);
  EXPECT_TRUE(ch->isPlaying());
  // The two 0.1 s updates in this test, one before muting and one after, both count.
  EXPECT_NEAR(ch->time(), 0.2, 1e-9) << "a muted source keeps time";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutFilter, PausedGroup, ::testing::Bool());

TEST(SilentBackend, ListenerCanBeSwitchedOffAndChannelsOutliveTheirDevice) {
  SilentDevice s;
  s.device->setListener({{1, 2, 3}, {0, 0, -1}, {0, 1, 0}});
  EXPECT_EQ(s.backend->listener().position, Vec3(1, 2, 3));
  s.device->setListenerEnabled(false);
  EXPECT_EQ(s.backend->listenerGain(), 0.0f);
  s.device->setListenerEnabled(true);
  EXPECT_EQ(s.backend->listenerGain(), 1.0f);

  auto ch = s.device->createChannel();
  ch->setClip(clipOfLength(1.0));
  ch->play();
  // Destroys the device while ch is still held. The backend goes with it, so from here on only the
  // channel may be queried.
  s.device.reset();
  EXPECT_FALSE(ch->hasDevice());
  EXPECT_FALSE(ch->isPlaying());
  // With no device, both calls must be harmless and leave the channel stopped.
  ch->play();
  ch->playOneShot(clipOfLength(1.0));
  EXPECT_FALSE(ch->isPlaying());
}

}  // namespace
}  // namespace engine

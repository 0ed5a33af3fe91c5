// The headphones switch of the sound page reaches the sound device, and a
// player who never chose leaves the device its own default.

#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "game/frontend/KRV_PcSettings.h"

namespace {

using game::KRV_PcSettings;
using game::PcSetting;

// Each case puts an earlier choice, or none, into the key-value store, then creates the settings
// component and steps the world once. What the silent backend was asked for is read back through
// the audio system. The store must be filled before the component exists, since the first check is
// about a choice made in an earlier session. The same component is then switched on and off with
// no further step, so a switch has to reach the device within the call.
struct Start {
  const char* what;
  std::optional<int> stored;
  std::optional<bool> asked;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.what; }

class HeadphonesSetting : public ::testing::TestWithParam<Start> {};

TEST_P(HeadphonesSetting, TheStoredChoiceReachesTheDeviceAndASwitchAppliesAtOnce) {
  const Start& c = GetParam();
  engine::World world;
  world.log().setEchoToStderr(false);
  engine::KeyValueStore& store = world.service<engine::Application>().store();
  if (c.stored) store.setFloat(KRV_PcSettings::KeyOf(PcSetting::Hrtf), static_cast<float>(*c.stored));
  auto* settings = world.CreateObject("GameManager")->AddComponent<KRV_PcSettings>();
  world.step(1.0f / 60.0f);
  auto& device = static_cast<engine::SilentAudioBackend&>(world.service<engine::AudioSystem>().device().backend());
  // An empty optional is not equal to one holding false, so "never chosen" fails if the device is
  // told "off".
  EXPECT_EQ(device.hrtfAsked(), c.asked) << c.what;

  settings->setValue(PcSetting::Hrtf, 1);
  EXPECT_EQ(device.hrtfAsked(), std::optional<bool>(true));
  // The fallback -1 is neither on nor off, so a missing key cannot pass.
  EXPECT_EQ(store.getFloat(KRV_PcSettings::KeyOf(PcSetting::Hrtf), -1), 1.0f);
  settings->setValue(PcSetting::Hrtf, 0);
  EXPECT_EQ(device.hrtfAsked(), std::optional<bool>(false));
}

INSTANTIATE_TEST_SUITE_P(Starts, HeadphonesSetting,
                         ::testing::Values(Start{"never chosen", std::nullopt, std::nullopt},
                                           Start{"chosen on", 1, true}, Start{"chosen off", 0, false}));

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace engine {
namespace {

TEST(AudioFallback, NoDeviceMeansASilentBackendThatStillKeepsTime) {
  // An output driver that does not exist: OpenAL Soft can open nothing, as
  // on a machine without a sound card. Set before OpenAL's first call.
  ::setenv("ALSOFT_DRIVERS", "grell_no_such_driver", 1);
  Log log;
  log.setEchoToStderr(false);
  std::vector<std::string> warnings;
  log.addSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  auto device = AudioDevice::open(AudioBackendChoice::Device, log);
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->backend().name(), "silent");
  bool warned = false;
  for (const auto& w : warnings) warned = warned || w.find("no sound device") != std::string::npos;
  EXPECT_TRUE(warned);

  auto ch = device->createChannel();
  ch->setClip(test::clipOfLength(0.5));
  ch->play();
  device->update(0.25);
  EXPECT_TRUE(ch->isPlaying());
  device->update(0.25);
  EXPECT_FALSE(ch->isPlaying());
}

}  // namespace
}  // namespace engine

// The generated sound set as the game loads it: every name the game plays is
// there, levelled, unclipped, loops without a seam, and reproducible.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string>& expectedNames() {
  static const std::vector<std::string> names = {
      // played by name
      "button", "day", "hide", "grab", "elevator_button", "fallbody1", "fallbody2", "fallbody3", "ritual_animation",
      "grell_scream", "tension_1", "tension_2", "grellstep", "smash", "scream", "destroyHide", "tarareo1", "tarareo2",
      "tarareo3", "codeButton", "flickDoor", "locked_alrady", "unlock_box", "manivela", "gears", "generator_on",
      "pedestal", "remove_nail", "final_door_1", "final_door_2", "final_ending", "running", "shoot_gun", "reload_gun",
      "empty_slot", "caer_objeto_03",
      // named by scene objects
      "door_open", "door_close", "drawer_open", "drawer_close", "locker_open", "locker_close", "shutter_open",
      "shutter_close", "elevator_loop", "elevator_stop", "prop_hit_high", "prop_hit_low", "radio", "trapdoor_open", "board_fall", "footstep1", "footstep2",
      "footstep3", "footstep4", "heartbeat", "persecution", "music_theme", "ambience"};
  return names;
}

// Clips checked for a clean loop point; each name is also in expectedNames().
const std::set<std::string> kLoops = {"music_theme", "persecution", "heartbeat", "ambience", "elevator_loop"};

class GeneratedSounds : public ::testing::Test {
 protected:
  // Loads the folder once for the whole suite; the tests then only read from the shared library,
  // so their order does not matter.
  static void SetUpTestSuite() {
    log().setEchoToStderr(false);
    library().loadFolder(GRELL_SOUNDS_DIR, log());
  }
  static Log& log() {
    // Built on first use, so the log exists by the time SetUpTestSuite passes it to the library.
    static Log l;
    return l;
  }
  static AudioClipLibrary& library() {
    static AudioClipLibrary lib;
    return lib;
  }
};

TEST_F(GeneratedSounds, EveryNameIsThereLevelledAndUnclipped) {
  for (const std::string& name : expectedNames()) {
    auto clip = library().get(name);
    // ASSERT rather than EXPECT, because the lines below dereference the clip. The first missing
    // name therefore ends the test.
    ASSERT_NE(clip, nullptr) << name << " missing from " << GRELL_SOUNDS_DIR;
    EXPECT_EQ(clip->channels(), 1) << name;
    EXPECT_TRUE(clip->sampleRate() == 44100 || clip->sampleRate() == 22050) << name;
    EXPECT_GT(clip->length(), 0.05) << name;
    EXPECT_LT(clip->length(), 61.0) << name;
    int peak = 0;
    // Samples are widened to int before abs, since the magnitude of -32768 does not fit in 16
    // bits.
    for (std::int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Decibels relative to full scale: a peak of about 23197 is -3 dB, and the tolerance lets
    // through roughly 22930 to 23470. A silent clip gives minus infinity and fails.
    double peakDb = 20.0 * std::log10(peak / 32767.0);
    EXPECT_NEAR(peakDb, -3.0, 0.1) << name;
    EXPECT_LT(peak, 32767) << name << " clips";
  }
}

TEST_F(GeneratedSounds, LoopsRunFromTheirLastSampleIntoTheFirstWithoutAJump) {
  for (const std::string& name : kLoops) {
    auto clip = library().get(name);
    ASSERT_NE(clip, nullptr) << name;
    const auto& s = clip->samples();
    std::vector<int> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99.9th percentile of the steps between neighbouring samples, so a few extreme jumps
    // inside the clip cannot excuse a bad seam. With 44100 steps it is the sorted entry at index
    // 44055.
    int typical = steps[steps.size() * 999 / 1000];
    int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, typical) << name << ": a jump of " << seam << " at the loop point";
  }
}

TEST_F(GeneratedSounds, TheGeneratorWritesTheSameBytesEveryTime) {
  // The process id keeps test runs going on at the same time out of each other's folder; the
  // removal below clears leftovers from an earlier process that had the same id.
  fs::path dir = fs::temp_directory_path() / ("grell_soundgen_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // Both paths are quoted so that spaces in them survive the shell. The names after --only match
  // the three files compared below.
  std::string command = std::string("\"") + GRELL_SOUNDGEN + "\" \"" + dir.string() + "\" --only door_open,tarareo2,heartbeat";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // A file that cannot be opened yields an empty vector. That is why emptiness is checked
  // separately: two missing files would otherwise compare as equal.
  auto bytes = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  for (const char* name : {"door_open.wav", "tarareo2.wav", "heartbeat.wav"}) {
    auto again = bytes(dir / name);
    EXPECT_FALSE(again.empty()) << name;
    EXPECT_TRUE(again == bytes(fs::path(GRELL_SOUNDS_DIR) / name)) << name << " differs between runs";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine

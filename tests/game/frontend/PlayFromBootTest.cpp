// The game as a player meets it: the executable started with no scene, a
// script that only taps what is on screen, and the event log it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct GameRun {
  int code = -1;
  std::vector<json> events;
  fs::path dataDir;

  std::vector<json> named(const std::string& name, const json& match = json::object()) const {
    std::vector<json> out;
    for (const json& e : events) {
      if (e.value("event", "") != name) continue;
      bool all = true;
      for (auto it = match.begin(); it != match.end(); ++it) all = all && e.contains(it.key()) && e[it.key()] == it.value();
      if (all) out.push_back(e);
    }
    return out;
  }
  double loadedAt(int index) const {
    auto loads = named("scene_loaded", {{"index", index}});
    return loads.empty() ? -1 : loads.front()["t"].get<double>();
  }
  /// Time of the n-th script command that has finished.
  double commandDoneAt(int index) const {
    auto done = named("script", {{"index", index}, {"status", "done"}});
    return done.empty() ? -1 : done.front()["t"].get<double>();
  }
};

// `mode` is how the game runs: headless, or off screen with a window (and a screenshot "shot.png" at the end).
GameRun play(const std::string& script, const std::string& name, const std::string& mode = "--headless") {
  GameRun run;
  run.dataDir = fs::temp_directory_path() / ("grell_frontend_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(run.dataDir);
  fs::create_directories(run.dataDir);
  const fs::path events = run.dataDir / "events.jsonl";
  const std::string how = mode == "--offscreen" ? "--offscreen --screenshot \"" + (run.dataDir / "shot.png").string() + "\""
                                                : mode;
  const std::string command = std::string("\"") + GRELL_EXECUTABLE + "\" " + how + " --seed 3 --data-dir \"" +
                              run.dataDir.string() + "\" --script \"" + GRELL_FRONTEND_DATA + "/" + script +
                              "\" --events \"" + events.string() + "\" > \"" + (run.dataDir / "out.txt").string() +
                              "\" 2>&1";
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) run.events.push_back(json::parse(line));
  }
  return run;
}

// Reads the run's store as the next start would, after the game has quit.
template <class Read>
auto stored(const GameRun& run, Read read) {
  engine::Log log;
  log.setEchoToStderr(false);
  engine::KeyValueStore store(run.dataDir / engine::KeyValueStore::kFileName, log);
  return read(store);
}
std::string storedString(const GameRun& run, const std::string& key) {
  return stored(run, [&](engine::KeyValueStore& s) { return s.getString(key, "<absent>"); });
}
float storedFloat(const GameRun& run, const std::string& key) {
  return stored(run, [&](engine::KeyValueStore& s) { return s.getFloat(key, -100); });
}
int storedInt(const GameRun& run, const std::string& key) {
  return stored(run, [&](engine::KeyValueStore& s) { return s.getInt(key, -100); });
}

// Quit normally, no script command failed, and every scene up to the school loaded in its turn.
::testing::AssertionResult reachedTheSchool(const GameRun& run) {
  if (run.code != 0) return ::testing::AssertionFailure() << "exit code " << run.code << ", see " << run.dataDir;
  const auto failed = run.named("script", {{"status", "failed"}});
  if (!failed.empty()) return ::testing::AssertionFailure() << failed.front();
  for (int scene = 1; scene <= 4; ++scene) {
    if (!(run.loadedAt(scene) > run.loadedAt(scene - 1))) return ::testing::AssertionFailure() << "scene " << scene;
  }
  return ::testing::AssertionSuccess();
}

TEST(PlayFromBootTest, TappingThroughTheMenusWithHardAndAnOwnNameAndSkippingTheIntroReachesTheSchool) {
  const GameRun run = play("MenusToSchool.jsonl", "skip");
  ASSERT_EQ(run.code, 0) << "see " << run.dataDir;
  ASSERT_TRUE(run.named("script", {{"status", "failed"}}).empty()) << run.named("script", {{"status", "failed"}}).front();

  // The boot scene fades for 8 s once consent is settled (the remote values take a few
  // frames); the start button 1 s; the main menu's start 15 s.
  EXPECT_GE(run.loadedAt(1), 8.0);
  EXPECT_LT(run.loadedAt(1), 8.5);
  EXPECT_NEAR(run.loadedAt(2) - run.commandDoneAt(3), 1.0, 0.05);
  EXPECT_NEAR(run.loadedAt(3) - run.commandDoneAt(14), 15.0, 0.05);
  EXPECT_GT(run.loadedAt(4), run.loadedAt(3));
  // Only the school's arrival plays the music; the menus stop it.
  EXPECT_EQ(run.named("music", {{"action", "play"}}).size(), 1u);

  EXPECT_EQ(storedInt(run, "diff"), 2);
  EXPECT_EQ(storedString(run, "own_name"), "Mara");

  // The intro's first line asks for the name.
  auto texts = run.named("inspect", {{"object", "HUD/WakeText"}});
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]["components"]["KRV_Localize"]["term"], "ui_wake");
  const std::string typed = texts[1]["components"]["Text"]["text"];
  EXPECT_EQ(std::string("Mara, wake up.").rfind(typed, 0), 0u) << "the typewriter shows a start of it: " << typed;

  // The school's Grell hears in the hardest mode: its first noise counts twice.
  const double school = run.loadedAt(4);
  json first;
  for (const json& e : run.named("noise", {{"accepted", true}})) {
    if (e["t"].get<double>() >= school) {
      first = e;
      break;
    }
  }
  ASSERT_TRUE(first.is_object());
  EXPECT_DOUBLE_EQ(first["level"].get<double>(), 2 * first["amount"].get<double>());
  fs::remove_all(run.dataDir);
}

TEST(PlayFromBootTest, WithoutSkippingTheIntroPlaysToTheCaptureAndLoadsTheSchool) {
  const GameRun run = play("MenusIntroToEnd.jsonl", "noskip");
  ASSERT_EQ(run.code, 0) << "see " << run.dataDir;
  const double intro = run.loadedAt(3);
  const double school = run.loadedAt(4);
  ASSERT_GT(intro, 0);
  ASSERT_GT(school, intro);
  std::vector<json> captures;
  for (const json& e : run.named("capture", {{"phase", "start"}})) {
    if (e["t"].get<double>() < school) captures.push_back(e);
  }
  ASSERT_EQ(captures.size(), 1u) << "the Grell catches the player in the intro";
  const double caught = captures[0]["t"];
  EXPECT_GT(caught, intro);
  EXPECT_LT(caught, school);
  // Hand-over, two seconds of the caught card, then the black cover and two seconds to the school.
  auto handOver = run.named("capture", {{"phase", "hand_over"}});
  ASSERT_GE(handOver.size(), 1u);
  EXPECT_NEAR(school - handOver[0]["t"].get<double>(), 4.0, 0.1);
  EXPECT_EQ(storedInt(run, "diff"), -100) << "nothing chosen, nothing stored";
  fs::remove_all(run.dataDir);
}

// A real window: the player's choice of size on the display page resizes it at once, and is kept.
TEST(PlayFromBootTest, ChoosingAWindowSizeResizesTheWindowAtOnceAndKeepsIt) {
  const GameRun run = play("ChangeWindowSize.jsonl", "window", "--offscreen");
  ASSERT_EQ(run.code, 0) << "see " << run.dataDir;
  ASSERT_TRUE(run.named("script", {{"status", "failed"}}).empty()) << run.named("script", {{"status", "failed"}}).front();
  EXPECT_EQ(storedString(run, "pc_resolution"), "1366x768");
  // The frame written at the end has the window's new size (PNG header: width and height, big-endian).
  std::ifstream png(run.dataDir / "shot.png", std::ios::binary);
  unsigned char header[24] = {};
  ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header));
  auto word = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  EXPECT_EQ(word(16), 1366);
  EXPECT_EQ(word(20), 768);
  fs::remove_all(run.dataDir);
}

// Players without a pointer: the same road from a fresh store to the school, by keys alone and
// by a controller alone (a virtual pad). The scripts press only menu keys and buttons.
TEST(PlayFromBootTest, KeysAloneSetTheBrightnessAVolumeTheNameAndTheDifficultyAndReachTheSchool) {
  const GameRun run = play("KeysToSchool.jsonl", "keys");
  ASSERT_TRUE(reachedTheSchool(run));
  // Right twice on the calibration slider (a twentieth of 0.5..2 each), Done; left twice on the master volume.
  EXPECT_NEAR(storedFloat(run, "pc_brightness"), 1.15f, 1e-4);
  EXPECT_NEAR(storedFloat(run, "pc_volume_master"), 0.9f, 1e-4);
  EXPECT_EQ(storedString(run, "own_name"), "Mara") << "typed into the name field opened with Return";
  EXPECT_EQ(storedInt(run, "diff"), 2);
  fs::remove_all(run.dataDir);
}

TEST(PlayFromBootTest, AControllerAloneReachesTheSchoolWithTheDrawnNameAndPausesAndContinuesThere) {
  const GameRun run = play("PadToSchool.jsonl", "pad");
  ASSERT_TRUE(reachedTheSchool(run));
  EXPECT_NEAR(storedFloat(run, "pc_brightness"), 1.15f, 1e-4) << "the d-pad and the stick move the focus and the slider";
  EXPECT_EQ(storedInt(run, "diff"), 2);
  // A controller cannot type: A on the name field leaves it closed; the own name is switched off again.
  const auto field = run.named("inspect", {{"object", "MainMenu/Note/OwnName"}});
  ASSERT_EQ(field.size(), 1u);
  EXPECT_EQ(field[0]["components"]["InputField"]["isFocused"], false);
  EXPECT_EQ(storedString(run, "own_name"), "<absent>");
  // Start pauses; B presses the pause screen's continue, and play does not also take it as crouch.
  const auto pause = run.named("active", {{"object", "HUD/PausePanel"}});
  ASSERT_GE(pause.size(), 3u);
  EXPECT_EQ(pause[1]["shown"], true);
  EXPECT_EQ(pause[2]["shown"], false);
  for (const json& e : run.named("sound", {{"name", "hide"}})) {
    EXPECT_LT(e["t"].get<double>(), pause[1]["t"].get<double>()) << "a crouch after the pause";
  }
  fs::remove_all(run.dataDir);
}

}  // namespace

// A run with a screen is the run without one: the same seed and script in the
// school give the same observable events headless and rendered off screen.
// Both start from a fresh data folder, as a run of the same game must: the
// folder keeps what a run stored (settings, counters, consent), and a run that
// finds them there is another run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A small window keeps the software renderer quick; the headless run is given the same
// screen size, which the taps are in. The player is put down upstairs in the Grell's way,
// looks and walks about and taps the screen (the look area, not the pause button: a
// paused run stands still); the Grell sees him, chases and catches him.
const char* const kScript = R"({"wait_until": {"event": "day", "day": 1}, "timeout": 3}
{"teleport": [-14.5, 3.6, 8]}
{"mouse": [-300, 0]}
{"hold": "W", "seconds": 1.5}
{"tap": [320, 180]}
{"mouse": [60, 10]}
{"drag": [100, 280], "by": [0, -30], "seconds": 1}
{"key": "C"}
{"hold": "S", "seconds": 1}
{"key": "C"}
{"wait": 3}
{"quit": 0}
)";

struct GameRun {
  int code = -1;
  std::vector<std::string> events;  // every event line but the engine's log lines
  std::string output;
};

GameRun play(const fs::path& dir, const std::string& mode) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.jsonl") << kScript;
  const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 120 \"") +
                              GRELL_EXE + "\" " + mode + " --seed 4 --width 640 --height 360 --scene \"KRV_School Scene\"" +
                              " --data-dir \"" + (dir / "data").string() + "\" --script \"" +
                              (dir / "script.jsonl").string() + "\" --events \"" + (dir / "events.jsonl").string() +
                              "\" > \"" + (dir / "out.txt").string() + "\" 2>&1";
  GameRun r;
  const int status = std::system(command.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(dir / "events.jsonl");
  // Log lines say how the run was hosted (a log file, the display); everything else is the game.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.find("\"event\": \"log\"") == std::string::npos) r.events.push_back(line);
  }
  std::ifstream out(dir / "out.txt");
  r.output.assign(std::istreambuf_iterator<char>(out), {});
  return r;
}

TEST(RenderedRun, TheSameSeedAndScriptGiveTheSameEventsWithAndWithoutAScreen) {
  const fs::path base = fs::temp_directory_path() / ("grell_rendered_run_" + std::to_string(::getpid()));
  const GameRun headless = play(base / "headless", "--headless");
  const GameRun rendered = play(base / "offscreen", "--offscreen");
  ASSERT_EQ(headless.code, 0) << headless.output;
  ASSERT_EQ(rendered.code, 0) << rendered.output;
  // The script did what it says: the Grell came for the player.
  bool chased = false;
  for (const std::string& e : headless.events) chased = chased || e.find("\"state\": \"FOLLOWING_PLAYER\"") != std::string::npos;
  EXPECT_TRUE(chased);
  ASSERT_GT(headless.events.size(), 50u);
  for (std::size_t i = 0; i < std::min(headless.events.size(), rendered.events.size()); ++i) {
    ASSERT_EQ(headless.events[i], rendered.events[i]) << "first difference at event " << i;
  }
  EXPECT_EQ(headless.events.size(), rendered.events.size());
  fs::remove_all(base);
}

}  // namespace

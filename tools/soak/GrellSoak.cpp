// Monkey soak: plays the game with random but valid automation scripts (held
// keys, looks, taps on random points and on the controls shown, drags, walks,
// waits) over every scene,
// one seed per run, and reports game-hours played (in all, and in each scene
// the game was in), crashes, sanitizer findings, hangs and stuck run states.
// Each failing game is kept as a reproducer: its script, its command line, the
// data folder it started with and what the game printed.
//
// The menus quit on Escape, as a player's way out, and the monkey presses it.
// A game that quits by itself before its time is started again on the same
// scene with the same data folder and a script of its own for the time left,
// as a player would start it again; so menu runs play their full time. Each
// of these games is a "leg" of the run, with its own reproducer.
//
//   grell_soak --game PATH --out DIR [--game-minutes N] [--runs N | --game-hours H]
//              [--seed S] [--scenes 0,1,2,3,4,SchoolSceneMenu] [--timeout SECONDS]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Options {
  std::string game;
  fs::path out = "soak-out";
  double gameMinutes = 2.0;
  int runs = 0;
  double gameHours = 0.0;
  unsigned seed = 1;
  std::vector<std::string> scenes = {"0", "1", "2", "3", "4", "SchoolSceneMenu"};
  double timeoutSeconds = 0;  // wall time per run; 0: from the game time
  double stuckSeconds = 600;  // game seconds after a capture with no new day, game over or escape
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything the monkey does is a command the automation interface checks
// and that cannot fail by itself, so a run only ends by its time, a crash or
// a hang: keys by SDL name, moves and taps in screen pixels. Its seconds are
// the run's own ("unscaled"): a monkey that paused the game goes on tapping
// and pressing keys until it resumes, as a player would, and the script's
// closing quit ends the run even if it never does.
std::string makeScript(std::mt19937& rng, double gameSeconds) {
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](std::initializer_list<const char*> items) {
    return *(items.begin() + std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(rng));
  };
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return std::string(b);
  };
  std::string s;
  double t = 0;
  while (t < gameSeconds) {
    const double roll = uniform(0, 1);
    if (roll < 0.25) {  // a walk: a held direction, sometimes turning while it lasts
      const double secs = uniform(0.2, 3.0);
      s += std::string("{\"hold\": \"") + pick({"W", "W", "A", "S", "D"}) + "\", \"seconds\": " + num(secs) +
           ", \"unscaled\": true}\n";
      t += secs;
    } else if (roll < 0.40) {  // a look
      const int steps = 1 + static_cast<int>(uniform(0, 6));
      for (int i = 0; i < steps; ++i) {
        s += "{\"mouse\": [" + num(uniform(-120, 120)) + ", " + num(uniform(-60, 60)) +
             "]}\n{\"wait\": 0.05, \"unscaled\": true}\n";
        t += 0.05;
      }
    } else if (roll < 0.50) {  // a tap anywhere
      s += "{\"tap\": [" + num(uniform(0, 1280)) + ", " + num(uniform(0, 720)) + "]}\n";
    } else if (roll < 0.58) {  // a tap on one of the controls shown now, as a player would
      s += "{\"tap_control\": " + num(uniform(0, 0.995)) + "}\n";
    } else if (roll < 0.66) {  // a drag (the stick on the left, the look area on the right)
      const double secs = uniform(0.2, 1.2);
      s += "{\"drag\": [" + num(uniform(0, 1280)) + ", " + num(uniform(0, 720)) + "], \"by\": [" +
           num(uniform(-300, 300)) + ", " + num(uniform(-300, 300)) + "], \"seconds\": " + num(secs) +
           ", \"unscaled\": true}\n";
      t += secs;
    } else if (roll < 0.80) {  // an action key
      s += std::string("{\"key\": \"") + pick({"E", "E", "E", "Q", "C", "H", "F", "Escape", "Space", "Return"}) + "\"}\n";
    } else {
      const double secs = uniform(0.3, 5.0);
      s += "{\"wait\": " + num(secs) + ", \"unscaled\": true}\n";
      t += secs;
    }
  }
  return s + "{\"quit\": 0}\n";
}

struct RunResult {
  int code = 0;
  bool signalled = false;
  bool timedOut = false;
  bool sanitizer = false;
  bool hang = false;
  bool stuck = false;
  double gameSecondsReached = 0;
  int captures = 0;
  double longestCaptureGap = 0;  // game seconds from a capture to the day, run or scene that followed it
  std::map<std::string, double> sceneSeconds;  // game seconds spent in each scene
  std::string detail;
};

RunResult runOnce(const Options& o, const fs::path& dir, const std::string& scene, unsigned seed, double gameSeconds,
                  std::vector<std::string>& argvOut) {
  const fs::path script = dir / "script.jsonl";
  const fs::path events = dir / "events.jsonl";
  const fs::path err = dir / "stderr.txt";
  // Absolute, so that the kept repro.sh runs from the failure's own folder.
  std::vector<std::string> argv = {fs::absolute(o.game).string(),
                                   "--headless",
                                   "--data-dir",
                                   (dir / "data").string(),
                                   "--scene",
                                   scene,
                                   "--seed",
                                   std::to_string(seed),
                                   "--script",
                                   script.string(),
                                   "--events",
                                   events.string(),
                                   "--quit-after",
                                   std::to_string(gameSeconds),
                                   "--watchdog",
                                   "10"};
  argvOut = argv;
  const double limit = o.timeoutSeconds > 0 ? o.timeoutSeconds : 120 + gameSeconds * 2;
  const pid_t pid = fork();
  if (pid == 0) {
    int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(o.game.c_str(), raw.data());
    _exit(127);
  }
  RunResult r;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  while (true) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  r.signalled = WIFSIGNALED(status) && !r.timedOut;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  const std::string errText = readAll(err);
  r.sanitizer = errText.find("ERROR: AddressSanitizer") != std::string::npos ||
                errText.find("ERROR: LeakSanitizer") != std::string::npos ||
                errText.find("runtime error:") != std::string::npos;
  r.hang = r.timedOut || errText.find("grell: watchdog:") != std::string::npos;

  // Game time reached, and captures that lead nowhere.
  std::istringstream lines(readAll(events));
  std::string line;
  double lastCapture = -1;
  std::string sceneName;
  double sceneSince = 0;
  while (std::getline(lines, line)) {
    json e = json::parse(line, nullptr, false);
    if (!e.is_object()) continue;
    const double t = e.value("t", 0.0);
    r.gameSecondsReached = std::max(r.gameSecondsReached, t);
    const std::string name = e.value("event", "");
    if (name == "scene_loaded") {
      if (!sceneName.empty()) r.sceneSeconds[sceneName] += t - sceneSince;
      sceneName = e.value("name", "?");
      sceneSince = t;
    }
    if (name == "capture" && e.value("phase", "") == "start") {
      if (lastCapture < 0) {
        lastCapture = t;
        ++r.captures;
      }
    } else if (name == "day" || name == "run" || name == "scene_loaded") {
      if (lastCapture >= 0) r.longestCaptureGap = std::max(r.longestCaptureGap, t - lastCapture);
      lastCapture = -1;
    }
  }
  if (!sceneName.empty()) r.sceneSeconds[sceneName] += r.gameSecondsReached - sceneSince;
  if (lastCapture >= 0 && r.gameSecondsReached - lastCapture > o.stuckSeconds) {
    r.stuck = true;
    r.detail = "captured at t=" + std::to_string(lastCapture) + " and nothing followed";
  }
  if (r.code != 0 && r.code != 3 && !r.hang && r.detail.empty()) r.detail = "exit code " + std::to_string(r.code);
  return r;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--game") o.game = next();
    else if (a == "--out") o.out = next();
    else if (a == "--game-minutes") o.gameMinutes = std::atof(next().c_str());
    else if (a == "--runs") o.runs = std::atoi(next().c_str());
    else if (a == "--game-hours") o.gameHours = std::atof(next().c_str());
    else if (a == "--seed") o.seed = static_cast<unsigned>(std::strtoul(next().c_str(), nullptr, 10));
    else if (a == "--timeout") o.timeoutSeconds = std::atof(next().c_str());
    else if (a == "--stuck-after") o.stuckSeconds = std::atof(next().c_str());
    else if (a == "--scenes") {
      o.scenes.clear();
      std::stringstream list(next());
      for (std::string s; std::getline(list, s, ',');) o.scenes.push_back(s);
    } else {
      std::fprintf(stderr, "grell_soak: unknown option '%s'\n", a.c_str());
      return false;
    }
  }
  if (o.game.empty() || o.gameMinutes <= 0 || o.scenes.empty()) {
    std::fprintf(stderr, "usage: grell_soak --game PATH --out DIR [--game-minutes N] [--runs N | --game-hours H] "
                         "[--seed S] [--scenes LIST] [--timeout SECONDS] [--stuck-after GAME_SECONDS]\n");
    return false;
  }
  if (o.runs <= 0 && o.gameHours <= 0) o.runs = static_cast<int>(o.scenes.size());
  return true;
}

// Keeps a failing game as a reproducer in its own folder.
void keepFailure(const fs::path& dir, const fs::path& keep, const std::vector<std::string>& argvUsed) {
  fs::remove_all(keep);
  fs::create_directories(keep);
  for (const char* f : {"script.jsonl", "stderr.txt", "events.jsonl"}) {
    std::error_code ec;
    fs::copy_file(dir / f, keep / f, ec);
  }
  std::error_code ec;
  fs::copy(dir / "data-start", keep / "data-start", fs::copy_options::recursive, ec);
  std::ofstream repro(keep / "repro.sh");
  repro << "#!/bin/sh\n# Replays the failing game; the script, seed and starting data make it the same game.\n"
           "cd \"$(dirname \"$0\")\"\nrm -rf data && mkdir data && cp -R data-start/. data/\n";
  for (std::string a : argvUsed) {
    if (a == (dir / "script.jsonl").string()) a = "script.jsonl";
    if (a == (dir / "events.jsonl").string()) a = "events-replay.jsonl";
    if (a == (dir / "data").string()) a = "data";
    repro << "'" << a << "' ";
  }
  repro << "\n";
  fs::permissions(keep / "repro.sh", fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) return 2;
  fs::create_directories(o.out / "failures");
  double played = 0;
  int runs = 0, restarts = 0, crashes = 0, sanitizer = 0, hangs = 0, stuck = 0, captures = 0;
  double longestCaptureGap = 0;
  std::map<std::string, double> sceneSeconds;
  const double seconds = o.gameMinutes * 60.0;
  // Runs that end early (a failed start) must not make a time budget endless.
  const int maxRuns = o.runs > 0 ? o.runs : 3 * static_cast<int>(o.gameHours * 3600.0 / seconds + 1) + 6;
  // A game that quits at once, again and again, must not make a run endless.
  constexpr int kMaxLegs = 50;
  for (int i = 0; i < maxRuns && (o.runs > 0 || played < o.gameHours * 3600.0); ++i) {
    const std::string scene = o.scenes[static_cast<std::size_t>(i) % o.scenes.size()];
    const unsigned seed = o.seed + static_cast<unsigned>(i);
    const fs::path dir = o.out / "current";
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    double left = seconds, runPlayed = 0;
    int runCaptures = 0, legs = 0;
    bool failed = false;
    std::string flags;
    while (left > 1.0 && legs < kMaxLegs && !failed) {
      // The first leg's script comes from the seed alone, as before there were legs.
      std::mt19937 rng(seed);
      if (legs > 0) {
        std::seed_seq mix{seed, static_cast<unsigned>(legs)};
        rng.seed(mix);
      }
      const std::string script = makeScript(rng, left);
      std::ofstream(dir / "script.jsonl") << script;
      fs::remove_all(dir / "data-start");
      fs::copy(dir / "data", dir / "data-start", fs::copy_options::recursive);
      std::vector<std::string> argvUsed;
      const RunResult r = runOnce(o, dir, scene, seed, left, argvUsed);
      ++legs;
      runPlayed += r.gameSecondsReached;
      for (const auto& [name, secs] : r.sceneSeconds) sceneSeconds[name] += secs;
      const bool crash = r.signalled || (r.code != 0 && r.code != 3 && !r.hang && !r.sanitizer);
      crashes += crash;
      sanitizer += r.sanitizer;
      hangs += r.hang;
      stuck += r.stuck;
      runCaptures += r.captures;
      longestCaptureGap = std::max(longestCaptureGap, r.longestCaptureGap);
      failed = crash || r.sanitizer || r.hang || r.stuck || r.code != 0;
      if (crash) flags += " CRASH";
      if (r.sanitizer) flags += " SANITIZER";
      if (r.hang) flags += " HANG";
      if (r.stuck) flags += " STUCK";
      if (!r.detail.empty()) flags += " (leg " + std::to_string(legs - 1) + ": " + r.detail + ")";
      if (crash || r.sanitizer || r.hang || r.stuck) {
        keepFailure(dir, o.out / "failures" /
                             ("run-" + std::to_string(i) + "-seed-" + std::to_string(seed) + "-leg-" +
                              std::to_string(legs - 1)),
                    argvUsed);
      }
      // What the game played counts; a game that quit at once still uses up a second.
      left -= std::max(r.gameSecondsReached, 1.0);
    }
    ++runs;
    restarts += legs - 1;
    played += runPlayed;
    captures += runCaptures;
    std::printf("run %d scene %s seed %u: %.0f game-s in %d leg%s, %d captures%s\n", i, scene.c_str(), seed, runPlayed,
                legs, legs == 1 ? "" : "s", runCaptures, flags.c_str());
    std::fflush(stdout);
  }
  fs::remove_all(o.out / "current");
  json byScene = json::object();
  for (const auto& [name, secs] : sceneSeconds) byScene[name] = secs / 3600.0;
  const json summary = {{"runs", runs},
                        {"restarts", restarts},
                        {"game_hours", played / 3600.0},
                        {"game_hours_by_scene", byScene},
                        {"crashes", crashes},
                        {"sanitizer_reports", sanitizer},
                        {"hangs", hangs},
                        {"stuck_runs", stuck},
                        {"captures", captures},
                        {"longest_capture_to_next_day_s", longestCaptureGap}};
  std::ofstream(o.out / "summary.json") << summary.dump(2) << "\n";
  std::printf("soak: %s\n", summary.dump().c_str());
  return crashes + sanitizer + hangs + stuck == 0 ? 0 : 1;
}

// Peak memory of the real game as a player's run would hold it: `grell`
// itself, started on the school with the boot scene's managers, headless and
// off-screen at each quality (set on the first frame through the settings
// controller, as the quality screen does), for GRELL_MEMORY_SECONDS game
// seconds (default 15). Each row is one child process, measured from outside.
//
// Counters, in MB: "peak" is the kernel's peak resident set of the child
// (what the goal is about); "anon" and "file" are the largest anonymous and
// file-backed parts seen while sampling every 50 ms. File-backed pages are the
// mapped code of the libraries (on llvmpipe mostly libLLVM), counted in full
// though they are shared with every other process that maps them.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Usage {
  long peakKb = 0;
  long anonKb = 0;
  long fileKb = 0;
  int status = -1;
};

long statusField(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  if (at == std::string::npos) return 0;
  return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

Usage runChild(std::vector<std::string> args) {
  Usage u;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return u;
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const std::string statusPath = "/proc/" + std::to_string(pid) + "/status";
  for (;;) {
    rusage r{};
    int status = 0;
    const pid_t done = wait4(pid, &status, WNOHANG, &r);
    if (done == pid) {
      u.peakKb = r.ru_maxrss;
      u.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return u;
    }
    std::ifstream in(statusPath);
    std::stringstream text;
    text << in.rdbuf();
    u.anonKb = std::max(u.anonKb, statusField(text.str(), "RssAnon:"));
    u.fileKb = std::max(u.fileKb, statusField(text.str(), "RssFile:"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// range(0): the quality level, or -1 for a headless run.
void BM_PeakMemory(benchmark::State& state) {
  const int quality = static_cast<int>(state.range(0));
  const char* secondsEnv = std::getenv("GRELL_MEMORY_SECONDS");
  const std::string seconds = secondsEnv ? secondsEnv : "15";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("grell-peak-memory-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "data");
  std::vector<std::string> args{GRELL_EXECUTABLE, "--scene", "KRV_School Scene", "--seed", "7", "--quit-after",
                                seconds, "--data-dir", (dir / "data").string()};
  if (quality < 0) {
    args.push_back("--headless");
  } else {
    const auto script = dir / "quality.jsonl";
    std::ofstream(script) << R"({"call": "OnChangeQuality", "component": "KRV_SettingsController", "args": [)"
                          << quality << "]}\n";
    args.insert(args.end(), {"--offscreen", "--script", script.string()});
  }
  Usage u;
  for (auto _ : state) u = runChild(args);
  std::filesystem::remove_all(dir);
  if (u.status != 0) {
    state.SkipWithError(("grell exited with " + std::to_string(u.status)).c_str());
    return;
  }
  state.counters["peak"] = static_cast<double>(u.peakKb) / 1024.0;
  state.counters["anon"] = static_cast<double>(u.anonKb) / 1024.0;
  state.counters["file"] = static_cast<double>(u.fileKb) / 1024.0;
}

BENCHMARK(BM_PeakMemory)->ArgName("quality")->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

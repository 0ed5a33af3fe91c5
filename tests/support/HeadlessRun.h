#pragma once

// One headless run of the game executable in the real school, driven by a
// script through the automation interface; its event log is read back.
// Tests that use it define GRELL_EXECUTABLE.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace testsupport {

struct LoggedEvent {
  double t;
  nlohmann::json fields;
};

class HeadlessRun {
 public:
  explicit HeadlessRun(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() / ("grell_run_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~HeadlessRun() { std::filesystem::remove_all(dir_); }

  /// Runs `script` (JSON lines) in the school with the given extra options; returns the exit code.
  int run(const std::string& script, const std::string& options = "") {
    std::ofstream(dir_ / "script.jsonl") << script;
    // A run that stops its clock (a pause nobody closes) would wait for ever; the wall-clock cap
    // turns that into a failure. The runs take seconds at most.
    const std::string command = std::string("timeout 120 \"") + GRELL_EXECUTABLE +
                                "\" --headless --seed 3 --scene \"KRV_School Scene\" --data-dir \"" +
                                (dir_ / "data").string() + "\" " + options + " --script \"" +
                                (dir_ / "script.jsonl").string() + "\" --events \"" +
                                (dir_ / "events.jsonl").string() + "\" > \"" + (dir_ / "out.txt").string() +
                                "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(dir_ / "events.jsonl");
    for (std::string line; std::getline(log, line);) {
      if (line.empty()) continue;
      nlohmann::json e = nlohmann::json::parse(line);
      events_.push_back({e["t"].get<double>(), e});
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Events called `name` whose fields include all of `match`.
  std::vector<LoggedEvent> named(const std::string& name, const nlohmann::json& match = nlohmann::json::object()) const {
    std::vector<LoggedEvent> out;
    for (const LoggedEvent& e : events_) {
      if (e.fields["event"] != name) continue;
      bool fits = true;
      for (const auto& [key, value] : match.items()) {
        if (!e.fields.contains(key) || e.fields[key] != value) fits = false;
      }
      if (fits) out.push_back(e);
    }
    return out;
  }
  double timeOf(const std::string& name, const nlohmann::json& match = nlohmann::json::object()) const {
    const auto found = named(name, match);
    return found.empty() ? -1.0 : found.front().t;
  }
  std::string failures() const {
    std::string out;
    for (const LoggedEvent& e : named("script", {{"status", "failed"}})) out += e.fields.dump() + "\n";
    return out;
  }

 private:
  std::filesystem::path dir_;
  std::vector<LoggedEvent> events_;
};

}  // namespace testsupport

#pragma once

#include <optional>
#include <string>

namespace app {

// What the command line asked for. Absent optionals leave the stored
// settings as they are.
struct LaunchOptions {
  bool headless = false;
  bool offscreen = false;
  bool fullscreen = false;
  bool help = false;
  std::string scene;  // name or build index; empty: the boot scene
  std::optional<unsigned long long> seed;
  std::optional<int> difficulty;
  std::optional<std::string> language;
  std::string dataDir;
  std::string deploymentPath;  // empty: the content folder's settings/deployment.json
  std::string scriptPath;  // "-" reads standard input
  std::string eventsPath;  // "-" writes standard output
  std::optional<double> quitAfter;  // game seconds
  std::optional<double> watchdogSeconds;  // real seconds one frame may take before the run is aborted
  std::string screenshotPath;
  /// Play through the sound device even headless or off screen, frames paced in real time (recordings).
  bool soundDevice = false;
  int width = 1280;
  int height = 720;
};

}  // namespace app

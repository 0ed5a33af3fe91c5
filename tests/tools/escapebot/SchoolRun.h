#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameHost.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace escapebottest {

// A headless run of the real school from a fresh data folder (emptied now and again when the
// run is destroyed), in one difficulty mode, stopping after `quitAfter` game seconds. The folder is
// this process's own: other worktrees may run the same test at the same time.
struct SchoolRun {
  SchoolRun(const std::string& name, unsigned long long seed, int difficulty, double quitAfter)
      : data(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    game::KRV_VariablesGlobales::ResetToDefaults();
    std::filesystem::remove_all(data);
    options.headless = true;
    options.scene = "KRV_School Scene";
    options.seed = seed;
    options.difficulty = difficulty;
    options.dataDir = data.string();
    options.quitAfter = quitAfter;
  }
  ~SchoolRun() {
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }
  std::filesystem::path data;
  app::LaunchOptions options;
};

}  // namespace escapebottest

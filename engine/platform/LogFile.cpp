/*
 * Keeps one log file per session and copies log lines into it. open() shifts the earlier files up
 * by one number before it creates a fresh one. attach() registers a sink that leads to write(),
 * which drops lines while no file is open and again once the size cap is reached.
 */
#include "engine/platform/LogFile.h"

#include <ctime>
#include <string>
#include <system_error>

namespace engine {

LogFile::~LogFile() {
  // The sink is removed before the file closes, so the log cannot call write() on a closed file.
  // The attached log must still exist at this point.
  if (log_) log_->removeSink(sinkId_);
  if (file_) std::fclose(file_);
}

bool LogFile::open(const std::filesystem::path& folder, std::string* reason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty()) {
    if (reason) *reason = "no folder for the log file (neither XDG_STATE_HOME nor HOME is set)";
    return false;
  }
  fs::create_directories(folder, ec);
  const fs::path current = folder / "grell.log";
  auto numbered = [&](int n) { return fs::path(current.string() + "." + std::to_string(n)); };
  fs::remove(numbered(kKeptSessions), ec);
  // Runs from the highest number down: .2 becomes .3, then .1 becomes .2. The other way round,
  // each rename would overwrite the next older file.
  for (int n = kKeptSessions - 1; n >= 1; --n) {
    if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
  }
  if (fs::exists(current, ec)) fs::rename(current, numbered(1), ec);
  file_ = std::fopen(current.c_str(), "w");
  if (!file_) {
    if (reason) *reason = "cannot write the log file '" + current.string() + "'";
    return false;
  }
  path_ = current;
  return true;
}

void LogFile::attach(Log& log) {
  if (log_) log_->removeSink(sinkId_);
  log_ = &log;
  sinkId_ = log.addSink([this](LogLevel level, std::string_view text) { write(level, text); });
}

void LogFile::write(LogLevel level, std::string_view text) {
  if (!file_ || capped_) return;
  // Wall-clock stamps: this file is read next to a player's account of what happened.
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  if (written_ + static_cast<long>(text.size()) > kMaxBytes) {
    std::fprintf(file_, "%s [warning] log file full; later lines are only on the console\n", stamp);
    capped_ = true;
    std::fflush(file_);
    return;
  }
  // The explicit length is needed because a string_view need not end in a null character.
  const int n = std::fprintf(file_, "%s [%s] %.*s\n", stamp, logLevelName(level), static_cast<int>(text.size()), text.data());
  if (n > 0) written_ += n;
  // Flushed per line: the lines before a crash are the ones a report needs.
  std::fflush(file_);
}

}  // namespace engine

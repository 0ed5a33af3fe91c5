#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

// A copy of the log on disk for bug reports. Each start rotates the earlier
// files (grell.log -> grell.log.1 ...), so the last few sessions are kept;
// a session that writes past the size cap stops writing rather than filling
// the disk. A folder that cannot be written only costs the file: the game
// plays on and says so once on the log.
class LogFile {
 public:
  /// Files kept besides the current one.
  static constexpr int kKeptSessions = 3;
  /// Largest file one session writes. [Units: bytes]
  static constexpr long kMaxBytes = 4L * 1024 * 1024;

  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  /// Rotates and opens `folder`/grell.log; false (and a reason) when it cannot.
  bool open(const std::filesystem::path& folder, std::string* reason = nullptr);
  /// Writes every line of `log` from now on, until this file goes away.
  void attach(Log& log);
  void write(LogLevel level, std::string_view text);

  const std::filesystem::path& path() const { return path_; }
  bool isOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  long written_ = 0;
  bool capped_ = false;
  Log* log_ = nullptr;
  int sinkId_ = 0;
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

// The engine's log at three levels. Sinks (tests, the automation event log)
// see every line; printing to stderr can be switched off for quiet runs.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  int addSink(Sink sink);
  void removeSink(int id);

  void setEchoToStderr(bool echo) { echo_ = echo; }
  void setMinimumEchoLevel(LogLevel level) { minimumEcho_ = level; }

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  int nextId_ = 1;
  bool echo_ = true;
  LogLevel minimumEcho_ = LogLevel::Info;
};

}  // namespace engine

#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  if (echo_ && level >= minimumEcho_) {
    // Written by length: a NUL inside a text (a name from a damaged file) must
    // not cut the line short the way printf's %s would.
    std::string line = std::string("[") + logLevelName(level) + "] ";
    line.append(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  // A sink may add or remove sinks; walk a copy.
  auto sinks = sinks_;
  for (auto& entry : sinks) entry.sink(level, text);
}

int Log::addSink(Sink sink) {
  int id = nextId_++;
  sinks_.push_back({id, std::move(sink)});
  return id;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine

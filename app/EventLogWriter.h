#pragma once

#include <cstdio>
#include <string>

#include "engine/core/EventStream.h"

namespace engine {
class World;
}

namespace app {

// Writes the world's observable events as JSON lines, flushed as they happen:
// {"t": 1.000, "frame": 60, "event": NAME, ...fields}. Log lines become "log"
// events. Nothing in a line depends on the wall clock or on addresses.
class EventLogWriter {
 public:
  EventLogWriter(engine::World& world, std::FILE* out, bool closeOnExit);
  ~EventLogWriter();
  EventLogWriter(const EventLogWriter&) = delete;
  EventLogWriter& operator=(const EventLogWriter&) = delete;

  static std::string formatLine(double t, long frame, const std::string& name, const engine::EventStream::Fields& fields);

  /// Empty while every line has reached the output; else why writing
  /// stopped (a full disk, a closed pipe). Nothing more is written after it.
  const std::string& writeError() const { return writeError_; }

 private:
  void write(const std::string& name, const engine::EventStream::Fields& fields);

  engine::World& world_;
  std::FILE* out_;
  bool close_;
  int listenerId_ = 0;
  int logSinkId_ = 0;
  std::string writeError_;
};

}  // namespace app

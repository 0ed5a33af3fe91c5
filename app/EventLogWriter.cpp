/*
 * Writes two sources to one output: events from the world's stream and lines from its log. Both
 * callbacks end in write, which stamps the entry with world time and frame count, has formatLine
 * build the text and flushes it. The world must outlive the writer, whose destructor still uses
 * it.
 */
#include "app/EventLogWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/World.h"

namespace app {

EventLogWriter::EventLogWriter(engine::World& world, std::FILE* out, bool closeOnExit)
    : world_(world), out_(out), close_(closeOnExit) {
  auto& stream = world_.service<engine::EventStream>();
  listenerId_ = stream.addListener([this](const std::string& name, const engine::EventStream::Fields& f) { write(name, f); });
  logSinkId_ = world_.log().addSink([this](engine::LogLevel level, std::string_view text) {
    engine::EventStream::Fields f = engine::EventStream::Fields::object();
    f["level"] = engine::logLevelName(level);
    f["text"] = std::string(text);
    write("log", f);
  });
}

EventLogWriter::~EventLogWriter() {
  // Both callbacks hold this, so they are removed before the file is closed.
  if (auto* stream = world_.findService<engine::EventStream>()) stream->removeListener(listenerId_);
  world_.log().removeSink(logSinkId_);
  if (out_) {
    std::fflush(out_);
    if (close_) std::fclose(out_);
  }
}

std::string EventLogWriter::formatLine(double t, long frame, const std::string& name,
                                       const engine::EventStream::Fields& fields) {
  char head[96];
  // Round to milliseconds the same way on every machine.
  const double ms = std::floor(t * 1000.0 + 0.5);
  // For example, t = 0.0166667 gives floor(17.1667) = 17 ms and prints as 0.017.
  std::snprintf(head, sizeof head, "{\"t\": %.3f, \"frame\": %ld, \"event\": ", ms / 1000.0, frame);
  std::string line = head;
  line += engine::EventStream::Fields(name).dump();
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      line += ", ";
      line += engine::EventStream::Fields(it.key()).dump();
      line += ": ";
      // Log text can hold broken UTF-8; replace substitutes such bytes where the default handler
      // would throw. The indent of -1 keeps nested values on one line.
      line += it.value().dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    }
  }
  line += "}\n";
  return line;
}

void EventLogWriter::write(const std::string& name, const engine::EventStream::Fields& fields) {
  if (!out_ || !writeError_.empty()) return;
  const std::string line = formatLine(world_.time().time(), world_.time().frameCount(), name, fields);
  // Not reported through the log: its lines come back here as events.
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
    // The fallback text keeps writeError_ from staying empty when errno was not set; GameHost::run
    // ends the run once it is filled.
    writeError_ = errno != 0 ? std::strerror(errno) : "write failed";
  }
}

}  // namespace app

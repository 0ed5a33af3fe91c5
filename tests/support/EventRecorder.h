#pragma once

// The world's event stream as the game fixtures keep it: every event with the
// game time it came at, read back whole, by name, or by name and fields.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EventStream.h"
#include "engine/core/World.h"

namespace testsupport {

struct RecordedEvent {
  double t;
  std::string name;
  nlohmann::ordered_json fields;
};

class EventRecorder {
 public:
  /// Records from now on, for as long as the world lives.
  void listenTo(engine::World& world) {
    world.service<engine::EventStream>().addListener(
        [this, &world](const std::string& name, const engine::EventStream::Fields& fields) {
          events_.push_back({world.time().time(), name, fields});
        });
  }

  const std::vector<RecordedEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

  /// Events of `name` whose fields include all of `match`, in order.
  std::vector<RecordedEvent> named(const std::string& name,
                                   const nlohmann::json& match = nlohmann::json::object()) const {
    std::vector<RecordedEvent> out;
    for (const RecordedEvent& e : events_) {
      if (e.name != name) continue;
      bool fits = true;
      for (const auto& [key, value] : match.items()) {
        if (!e.fields.contains(key) || nlohmann::json(e.fields[key]) != value) fits = false;
      }
      if (fits) out.push_back(e);
    }
    return out;
  }

 private:
  std::vector<RecordedEvent> events_;
};

}  // namespace testsupport

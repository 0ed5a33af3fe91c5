/*
 * Passes named events synchronously to listeners in the order they were added.
 */
#include "engine/core/EventStream.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

void EventStream::emit(const std::string& name, Fields fields) {
  // Iterates over a copy, so a listener may add or remove listeners while running; such changes
  // count from the next emit.
  auto listeners = listeners_;
  for (auto& l : listeners) l.fn(name, fields);
}

// Works in double so that 0.1f, which widens to 0.10000000149, comes back as 0.1.
double EventStream::Rounded(float value) { return std::round(static_cast<double>(value) * 1000.0) / 1000.0; }

EventStream::Fields EventStream::Position(const Vec3& position) {
  return Fields::array({Rounded(position.x), Rounded(position.y), Rounded(position.z)});
}

int EventStream::addListener(Listener listener) {
  const int id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void EventStream::removeListener(int id) {
  // An unknown id removes nothing.
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void EventStream::Emit(World& world, const std::string& name, Fields fields) {
  if (auto* stream = world.findService<EventStream>()) {
    if (stream->hasListeners()) stream->emit(name, std::move(fields));
  }
}

}  // namespace engine

#pragma once

#include <string>

#include "engine/core/EventStream.h"
#include "engine/core/WorldService.h"

namespace engine {
class World;
}

namespace game {

// Local stand-in for the analytics back end: fire-and-forget custom events.
// Delivery is the automation log's "analytics" event; nothing is read back.
class KRV_AnalyticsService : public engine::WorldService {
 public:
  using Params = engine::EventStream::Fields;

  explicit KRV_AnalyticsService(engine::World& world) : world_(world) {}

  /// The older single-name form, without a parameter map.
  void CustomEvent(const std::string& name);
  void CustomEvent(const std::string& name, const Params& params);

  /// Shorthand for the world's service.
  static void Send(engine::World& world, const std::string& name, const Params& params = Params::object());

 private:
  engine::World& world_;
};

}  // namespace game

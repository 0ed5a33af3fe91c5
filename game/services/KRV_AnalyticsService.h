#pragma once

#include <string>

#include "engine/core/EventStream.h"
#include "engine/core/WorldService.h"

namespace engine {
class World;
}

namespace game {

// The analytics service as the game uses it: fire-and-forget custom events.
// Each event goes to the automation log and to the engine's analytics sink,
// which writes it to the data folder and posts it to the collector of the
// deployment off the main thread. Nothing is read back.
class KRV_AnalyticsService : public engine::WorldService {
 public:
  using Params = engine::EventStream::Fields;

  explicit KRV_AnalyticsService(engine::World& world);

  /// The older single-name form, without a parameter map.
  void CustomEvent(const std::string& name);
  void CustomEvent(const std::string& name, const Params& params);

  /// Shorthand for the world's service.
  static void Send(engine::World& world, const std::string& name, const Params& params = Params::object());

 private:
  engine::World& world_;
};

}  // namespace game

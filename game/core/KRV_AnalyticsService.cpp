/*
 * Turns analytics events into records on the "analytics" event stream, each with a name and a
 * params object. The name-only overload passes an empty object, so params is always present.
 */
#include "game/core/KRV_AnalyticsService.h"

#include "engine/core/World.h"

namespace game {

void KRV_AnalyticsService::CustomEvent(const std::string& name) { CustomEvent(name, Params::object()); }

void KRV_AnalyticsService::CustomEvent(const std::string& name, const Params& params) {
  engine::EventStream::Emit(world_, "analytics", {{"name", name}, {"params", params}});
}

void KRV_AnalyticsService::Send(engine::World& world, const std::string& name, const Params& params) {
  world.service<KRV_AnalyticsService>().CustomEvent(name, params);
}

}  // namespace game

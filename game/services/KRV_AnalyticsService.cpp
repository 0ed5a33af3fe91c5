/*
 * Sends each custom event down two paths, first the world's event stream and then the engine's
 * analytics sink. The sink is set up when the service is constructed, from the application's data
 * folder and the deployment's collector address. The one-name form and the static shorthand both
 * end in the two-argument CustomEvent.
 */
#include "game/services/KRV_AnalyticsService.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/services/AnalyticsSink.h"
#include "game/services/KRV_DeploymentSettings.h"

namespace game {

KRV_AnalyticsService::KRV_AnalyticsService(engine::World& world) : world_(world) {
  auto& deployment = world.service<KRV_DeploymentSettings>();
  // Must precede the read of the collector address below, which is empty until the settings are
  // loaded.
  deployment.ensureLoaded();
  const std::filesystem::path data = world.service<engine::Application>().dataDirectory;
  // Without a data folder the sink gets an empty path, not the bare file name, which would point
  // into the working directory.
  world.service<engine::AnalyticsSink>().configure(data.empty() ? std::filesystem::path() : data / engine::AnalyticsSink::kFileName,
                                                   deployment.analyticsCollectorUrl);
}

void KRV_AnalyticsService::CustomEvent(const std::string& name) { CustomEvent(name, Params::object()); }

void KRV_AnalyticsService::CustomEvent(const std::string& name, const Params& params) {
  engine::EventStream::Emit(world_, "analytics", {{"name", name}, {"params", params}});
  world_.service<engine::AnalyticsSink>().send(name, params);
}

void KRV_AnalyticsService::Send(engine::World& world, const std::string& name, const Params& params) {
  world.service<KRV_AnalyticsService>().CustomEvent(name, params);
}

}  // namespace game

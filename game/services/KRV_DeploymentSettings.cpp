/*
 * Fills the deployment values from a JSON file on first demand. ensureLoaded picks the default
 * file, load reads and checks it, and apply copies the known keys from the "ads" and "cloud"
 * sections and the top level. The public fields do not trigger loading, so a service calls
 * ensureLoaded before it reads them.
 */
#include "game/services/KRV_DeploymentSettings.h"

#include <fstream>

#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace game {

namespace {
// Leaves `out` as it was when the key is absent or holds something other than a string; a number
// such as 123 is not converted.
void readString(const nlohmann::json& j, const char* key, std::string& out) {
  if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}
}  // namespace

void KRV_DeploymentSettings::ensureLoaded() {
  if (loaded_) return;
  const std::filesystem::path content = world_.service<engine::Application>().contentDirectory;
  if (content.empty()) {
    loaded_ = true;  // a bare world: nothing deployed
    return;
  }
  load(content / kDefaultFile);
}

bool KRV_DeploymentSettings::load(const std::filesystem::path& file) {
  // Set before the file is opened, so a failed load also counts as loaded and ensureLoaded does
  // not try or log it again.
  loaded_ = true;
  std::ifstream in(file);
  if (!in) {
    world_.log().warning("Deployment settings not found: " + file.string() + "; running without outside services");
    return false;
  }
  // Comments in the file are accepted, and a syntax error gives a discarded value instead of an
  // exception.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object()) {
    world_.log().error("Deployment settings unreadable: " + file.string() + "; running without outside services");
    return false;
  }
  apply(doc);
  return true;
}

void KRV_DeploymentSettings::apply(const nlohmann::json& doc) {
  loaded_ = true;
  const nlohmann::json& ads = doc.value("ads", nlohmann::json::object());
  readString(ads, "appKey", appKey);
  readString(ads, "interstitialAdUnitId", interstitialAdUnitId);
  readString(ads, "rewardedAdUnitId", rewardedAdUnitId);
  readString(ads, "mrecAdUnitId", mrecAdUnitId);
  adNetwork = engine::AdNetworkSettings::fromJson(ads.value("houseAds", nlohmann::json::object()), adNetwork);
  const nlohmann::json& cloud = doc.value("cloud", nlohmann::json::object());
  readString(cloud, "appId", appId);
  readString(cloud, "apiKey", apiKey);
  readString(cloud, "projectId", projectId);
  readString(cloud, "remoteConfigUrl", remoteConfigUrl);
  // A value of 0, a negative number or text such as "10" keeps the current timeout, 5 s by
  // default.
  if (auto it = cloud.find("remoteConfigTimeoutSeconds"); it != cloud.end() && it->is_number() && it->get<float>() > 0) {
    remoteConfigTimeoutSeconds = it->get<float>();
  }
  readString(cloud, "analyticsCollectorUrl", analyticsCollectorUrl);
  readString(doc, "privacyPolicyUrl", privacyPolicyUrl);
}

}  // namespace game

/*
 * Overlays JSON values on a given set of ad settings. Missing keys and values of the wrong kind
 * leave the base untouched, and negative times and counts are raised to zero.
 */
#include "engine/services/AdNetworkSettings.h"

#include <algorithm>

namespace engine {

namespace {

template <class T>
void read(const nlohmann::json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) out = it->template get<bool>();
  } else {
    // Numbers convert to T, so 2.7 read into an int becomes 2; a boolean is not a number and is
    // ignored.
    if (it->is_number()) out = it->template get<T>();
  }
}

void readFormat(const nlohmann::json& j, const char* key, AdFormatBehaviour& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  read(*it, "fill", out.fill);
  read(*it, "failFirstLoads", out.failFirstLoads);
  read(*it, "loadSeconds", out.loadSeconds);
  read(*it, "showSeconds", out.showSeconds);
  // Clamped after reading, so a negative base value is corrected too: -3 becomes 0.
  out.failFirstLoads = std::max(0, out.failFirstLoads);
  out.loadSeconds = std::max(0.0f, out.loadSeconds);
  out.showSeconds = std::max(0.0f, out.showSeconds);
}

}  // namespace

AdNetworkSettings AdNetworkSettings::fromJson(const nlohmann::json& j, AdNetworkSettings base) {
  if (!j.is_object()) return base;
  read(j, "initSeconds", base.initSeconds);
  base.initSeconds = std::max(0.0f, base.initSeconds);
  read(j, "initSucceeds", base.initSucceeds);
  readFormat(j, "interstitial", base.interstitial);
  readFormat(j, "rewarded", base.rewarded);
  readFormat(j, "banner", base.banner);
  return base;
}

}  // namespace engine

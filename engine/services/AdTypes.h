#pragma once

#include <functional>
#include <string>

namespace engine {

enum class AdFormat { Interstitial, Rewarded, Banner };

const char* adFormatName(AdFormat format);

// What a notification says about the ad. The unit id is there for the
// caller's bookkeeping; it belongs to the deployment and is never logged.
struct AdInfo {
  std::string adUnitId;
  std::string networkName = "HouseAds";
  std::string placement;
  double revenue = 0;
};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label = "reward";
  int amount = 1;
};

enum class BannerSize { Banner, Leader, MediumRectangle };
enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

struct BannerConfig {
  BannerSize size = BannerSize::MediumRectangle;
  BannerPosition position = BannerPosition::BottomRight;
  bool displayOnLoad = false;
  std::string placement;
};

struct AdSdkConfiguration {
  std::string countryCode = "ZZ";
  bool testMode = true;
};

using AdInfoHandler = std::function<void(const AdInfo&)>;
using AdErrorHandler = std::function<void(const AdError&)>;

}  // namespace engine

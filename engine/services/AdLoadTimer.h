#pragma once

#include "engine/services/AdNetworkSettings.h"

namespace engine {

// One ad unit's loading as the house-ad network runs it: a load answers after
// its delay, and fills unless the format never fills or this is one of the
// first loads set to fail.
class AdLoadTimer {
 public:
  /// False when a load is already under way.
  bool start(const AdFormatBehaviour& behaviour) {
    if (loading_) return false;
    loading_ = true;
    left_ = behaviour.loadSeconds;
    return true;
  }
  bool loading() const { return loading_; }
  /// True on the frame the answer is due.
  bool advance(float seconds) {
    if (!loading_) return false;
    left_ -= seconds;
    if (left_ > 0) return false;
    loading_ = false;
    return true;
  }
  /// Counts the answer and says whether it fills.
  bool fills(const AdFormatBehaviour& behaviour) {
    ++answers_;
    return answers_ > behaviour.failFirstLoads && behaviour.fill;
  }

 private:
  bool loading_ = false;
  float left_ = 0;
  int answers_ = 0;
};

}  // namespace engine

#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/services/JavaBridge.h"

namespace game {

// The step before the ad network starts: hands the current activity to the
// native platform plug-in, polls for its answer and keeps it as the "AdUser"
// flag. Desktop builds have no plug-in and go straight on to the network.
class ButtonManager : public engine::Component {
 public:
  static ButtonManager* ins;
  static constexpr const char* kPluginClass = "androidx.activity.result.contract.initializer.InitializeCreate";
  /// Between two questions to the plug-in. [Units: s]
  static constexpr float kPollSeconds = 2.0f;

  const char* typeName() const override { return "ButtonManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;
  void OnDestroy() override;

  /// Throws what the platform throws when the activity cannot be read; the consent flow guards the call.
  void CheckProguard();

  std::optional<engine::JavaObject> pluginInstance;
  bool ActivityCheck = false;

 private:
  engine::Routine CheckActivity();
};

}  // namespace game

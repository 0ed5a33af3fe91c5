#pragma once

#include "engine/core/Component.h"

namespace engine {

// The ear: while enabled, the world hears from this object's transform.
// With several, the one enabled last wins; with every one disabled, the
// world hears nothing (sources still keep time). A disabled ear stays known
// to the system for that reason until it is destroyed.
class AudioListener : public Component {
 public:
  const char* typeName() const override { return "AudioListener"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace engine

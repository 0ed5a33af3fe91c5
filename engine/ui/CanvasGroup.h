#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Fades, disables or makes touch-through a whole UI subtree. Effects of
// nested groups combine (alpha multiplies, the flags must all allow) up to
// a group that ignores its parents. A disabled group has no effect.
class CanvasGroup final : public Component {
 public:
  struct Effect {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };

  const char* typeName() const override { return "CanvasGroup"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  /// [Limits: 0..1]
  float alpha = 1;
  bool interactable = true;
  /// Off: graphics below are invisible to pointers, which reach whatever lies beneath.
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float getAlpha() const { return alpha; }
  void setAlpha(float value) { alpha = value < 0 ? 0 : (value > 1 ? 1 : value); }

  /// The combined effect of the groups on an object and its ancestors.
  static Effect EffectAt(const GameObject& object);
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>

#include "engine/core/MathTypes.h"

namespace engine {

class GameObject;

// Builds the house-ad panels: a coloured frame with a headline and a line of
// copy, optionally with a close button, under the network's panel canvas.
struct HousePanel {
  GameObject* root = nullptr;

  static HousePanel Build(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                          Vec2 size, const std::string& headline, const std::string& copy);
  /// A button in the panel's top-right corner.
  void addCloseButton(std::function<void()> onClose) const;
  /// A click anywhere on the panel.
  void onClick(std::function<void()> fn) const;
};

}  // namespace engine

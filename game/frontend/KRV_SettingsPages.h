#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

// The tabs of the settings window: one page shown at a time, its tab lit.
// A page is any object under the window; adding one is adding it and its tab
// to the two lists.
class KRV_SettingsPages : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_SettingsPages"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;
  /// Shows page `index` (counted from 0) and hides the others; an index out of range changes nothing.
  void ShowPage(int index);
  /// A tab's click: the menu sound, then its page.
  void OnTab(int index);

  std::vector<engine::Ref<engine::GameObject>> pages;
  /// The tabs' backgrounds, in the order of the pages.
  std::vector<engine::Ref<engine::Image>> tabs;
  engine::Vec4 selectedColor{0.55f, 0.05f, 0.05f, 1};
  engine::Vec4 idleColor{0.2f, 0.12f, 0.12f, 0.9f};
  /// The page shown.
  int current = 0;
};

}  // namespace game

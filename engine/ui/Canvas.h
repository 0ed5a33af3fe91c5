#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"

namespace engine {

class GameObject;

// The root of a UI tree. A root screen-space canvas covers the screen: its
// Transform is driven to the screen centre with a uniform scale, so that the
// world position of any UI object below it is in screen pixels (origin
// bottom-left, y up) and its local units are canvas units. The screen size
// comes from engine::Input (set by the app).
//
// Drawing order: canvases by sorting order, equal orders in creation order;
// inside a canvas, depth-first in sibling order (later draws on top). A
// nested canvas draws with its parent unless overrideSorting is set. A
// disabled canvas draws nothing and takes no pointer events. The first
// canvas of a world starts its EventSystem.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  const char* typeName() const override { return "Canvas"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// ScreenSpaceCamera lays out and sorts like an overlay. WorldSpace
  /// canvases keep their own Transform (world units); they are drawn but
  /// take no screen pointer events.
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  /// Nested canvases only: sort on their own sortingOrder.
  bool overrideSorting = false;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  /// The layout's design size. [Units: canvas units] [Limits: > 0]
  Vec2 referenceResolution{800, 600};
  /// 0 scales with the width, 1 with the height, between blends in log space. [Limits: 0..1]
  float matchWidthOrHeight = 0;
  /// ConstantPixelSize only. [Limits: > 0]
  float constantScaleFactor = 1;
  /// World-space canvases: the camera object that sees them (set by the scene or a finder).
  Ref<GameObject> worldCamera;

  /// Canvas units to screen pixels of the root canvas.
  float scaleFactor() const;
  bool isRootCanvas() const;
  /// The nearest canvas up the hierarchy (this one when it is the root).
  Canvas* rootCanvas() const;
  /// Sorting order the canvas draws with (the root's, unless overridden).
  int effectiveSortingOrder() const;
  bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
  /// Whether this canvas is drawn as a batch of its own (root or override sorting).
  bool drawsOnItsOwn() const { return isRootCanvas() || overrideSorting; }

  /// Local rectangle of a root screen-space canvas: the screen in canvas units, centred.
  UiRect rootRect() const;
  /// Places a root screen-space canvas over the screen; no-op otherwise.
  void driveRootTransform() const;
  /// Creation rank; breaks ties of equal sorting orders.
  long serial() const { return serial_; }

 private:
  long serial_ = 0;
};

}  // namespace engine

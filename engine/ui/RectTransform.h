#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameObject;

// The layout rectangle of a UI object, on top of its Transform.
//
// The rectangle's size is the parent rectangle's size times
// (anchorMax - anchorMin) plus sizeDelta; its pivot sits at anchoredPosition
// from the anchor reference point (the anchors blended by the pivot). The
// parent rectangle is the parent's RectTransform, the screen for a child of a
// root canvas, or an empty rectangle at the parent's origin otherwise.
//
// The Transform's local x/y follow anchoredPosition, so rotation, scale and
// the hierarchy work as for any object and world positions under a root
// canvas are screen pixels. Code may also move the Transform itself (a stick
// knob set to a screen point): the next resolve turns that move into
// anchoredPosition. A scene file's Transform position on a UI object is
// therefore overridden by a RectTransform set after it.
//
// The layout resolves whenever the rectangle is read or written here, on
// Awake, and for every drawn object when the draw list is built (at the
// frame's input stage and again for rendering). Reading only the Transform
// of a UI object gives the layout of the last resolve.
class RectTransform : public Component {
 public:
  const char* typeName() const override { return "RectTransform"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }
  void Awake() override { resolve(); }

  /// Normalised points of the parent rectangle. [Limits: 0..1]
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// Normalised point of this rectangle that anchoredPosition places. [Limits: 0..1]
  Vec2 pivot{0.5f, 0.5f};
  /// Size beyond the anchors' span. [Units: canvas units]
  Vec2 sizeDelta{100, 100};

  /// [Units: canvas units]
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 position);
  /// Lower-left corner relative to the lower-left anchor.
  Vec2 offsetMin() const;
  void setOffsetMin(Vec2 offset);
  /// Upper-right corner relative to the upper-right anchor.
  Vec2 offsetMax() const;
  void setOffsetMax(Vec2 offset);

  /// The rectangle in the object's own space, relative to its pivot.
  UiRect rect() const;
  /// Corners in world space (screen pixels under a root screen-space canvas):
  /// bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> worldCorners() const;
  /// Screen-space bounds of worldCorners.
  UiRect screenRect() const;
  Vec2 screenCenter() const;
  /// Whether a screen point falls inside the (possibly rotated) rectangle.
  bool containsScreenPoint(Vec2 screenPoint) const;
  /// The screen point in the object's own space (pivot at 0); false when the
  /// rectangle is seen edge-on.
  bool screenPointToLocal(Vec2 screenPoint, Vec2& local) const;

  /// Brings this object's and every ancestor's Transform in line with the layout.
  void resolve() const;
  /// Brings only this object's Transform in line; ancestors must be resolved.
  void resolveSelf() const;

  /// The layout rectangle of any object: its canvas, its RectTransform, or empty.
  static UiRect LocalRectOf(const GameObject& object);
  /// The root screen-space canvas on this very object, if any.
  static Canvas* RootScreenCanvasOn(const GameObject& object);

 private:
  Vec2 anchorReference() const;

  mutable Vec2 anchoredPosition_{0, 0};
  // The local x/y last written; a different value means the Transform was moved by code.
  mutable Vec2 written_{0, 0};
};

}  // namespace engine

/*
 * Registers canvases for drawing and fits the root screen-space canvas to the screen. Sizes and
 * scale derive from the screen size in Input and are worked out on each call, not stored. Nested
 * canvases defer to the outermost one for scale and, unless they override it, for sorting order.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiNavigation.h"

namespace engine {

void Canvas::Awake() {
  serial_ = world().service<UiDrawList>().nextSerial();
  // A canvas without an event system would silently ignore every touch.
  world().service<EventSystem>();
  // Menus answer the keyboard and the controller wherever they answer a pointer.
  world().service<UiNavigation>();
}

void Canvas::OnEnable() { world().service<UiDrawList>().addCanvas(*this); }

void Canvas::OnDisable() {
  // findService: during teardown the list may be gone already, and must not be re-created.
  if (auto* list = world().findService<UiDrawList>()) list->removeCanvas(*this);
}

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform().parent(); p; p = p->parent()) {
    if (p->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // Goes on to the top instead of stopping at the first hit, so the outermost canvas wins.
  for (Transform* p = transform().parent(); p; p = p->parent()) {
    if (Canvas* c = p->gameObject().GetComponent<Canvas>()) root = c;
  }
  return const_cast<Canvas*>(root);
}

int Canvas::effectiveSortingOrder() const {
  if (isRootCanvas() || overrideSorting) return sortingOrder;
  return rootCanvas()->sortingOrder;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  // Recurses once at most, since the outermost canvas is its own root.
  if (root != this) return root->scaleFactor();
  if (!isScreenSpace()) return 1;
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
  const Vec2 screen = world().service<Input>().screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float match = math::clamp01(matchWidthOrHeight);
  // Blending logarithms weighs doubling and halving equally. A 1600x600 screen against 800x600 has
  // logs 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * match);
}

UiRect Canvas::rootRect() const {
  // A 1600x1200 screen at scale 2 gives 800x600 units, starting at (-400, -300).
  const Vec2 size = world().service<Input>().screenSize() / scaleFactor();
  return UiRect{-size * 0.5f, size};
}

void Canvas::driveRootTransform() const {
  if (!isRootCanvas() || !isScreenSpace()) return;
  Transform& t = transform();
  const Vec2 screen = world().service<Input>().screenSize();
  const Vec3 position(screen.x * 0.5f, screen.y * 0.5f, 0);
  const float s = scaleFactor();
  Vec3 parentScale(1, 1, 1);
  if (t.parent()) parentScale = t.parent()->lossyScale();
  // Divides out the parent's scale so that the world scale comes to s: with s = 2 under a parent
  // of 4, the local scale is 0.5. A zero parent scale counts as 1 to avoid dividing by zero.
  const Vec3 local(s / (parentScale.x != 0 ? parentScale.x : 1), s / (parentScale.y != 0 ? parentScale.y : 1),
                   1 / (parentScale.z != 0 ? parentScale.z : 1));
  // Written only on change: every write re-dirties the whole UI tree below.
  if (glm::length(t.localScale() - local) > 1e-6f) t.setLocalScale(local);
  if (math::angle(t.rotation(), Quat(1, 0, 0, 0)) > 0.01f) t.setRotation(Quat(1, 0, 0, 0));
  if (glm::length(t.position() - position) > 1e-4f) t.setPosition(position);
}

}  // namespace engine

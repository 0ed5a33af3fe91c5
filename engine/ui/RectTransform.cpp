/*
 * Works out rectangles from anchors, pivot and sizeDelta against the parent's rectangle, and keeps
 * the Transform's local position in step with anchoredPosition_. Layout happens on demand:
 * position queries call resolve, which goes from the root down, as a child's place depends on its
 * parent's. A root screen-space canvas takes its rectangle and transform from the Canvas instead.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* RectTransform::RootScreenCanvasOn(const GameObject& object) {
  Canvas* c = object.GetComponent<Canvas>();
  return (c && c->isScreenSpace() && c->isRootCanvas()) ? c : nullptr;
}

UiRect RectTransform::LocalRectOf(const GameObject& object) {
  if (Canvas* c = RootScreenCanvasOn(object)) return c->rootRect();
  if (RectTransform* rt = object.GetComponent<RectTransform>()) return rt->rect();
  return UiRect{};
}

UiRect RectTransform::rect() const {
  if (Canvas* c = RootScreenCanvasOn(gameObject())) return c->rootRect();
  const Transform* parent = transform().parent();
  const UiRect p = parent ? LocalRectOf(parent->gameObject()) : UiRect{};
  // In the rectangle's own space, with the pivot at the origin. A parent 200 wide, anchors 0.25 to
  // 0.75 and sizeDelta 10 give 200 * 0.5 + 10 = 110; with pivot 0.5 it starts at -55.
  const Vec2 size = p.size * (anchorMax - anchorMin) + sizeDelta;
  return UiRect{-pivot * size, size};
}

Vec2 RectTransform::anchorReference() const {
  const Transform* parent = transform().parent();
  const UiRect p = parent ? LocalRectOf(parent->gameObject()) : UiRect{};
  // The point between the anchors, at the pivot's fraction, that anchoredPosition_ is measured
  // from, in the parent's space.
  return p.min + p.size * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::resolveSelf() const {
  if (Canvas* c = RootScreenCanvasOn(gameObject())) {
    c->driveRootTransform();
    return;
  }
  Transform& t = transform();
  const Vec2 ref = anchorReference();
  const Vec3 local = t.localPosition();
  const Vec2 current(local.x, local.y);
  // A position other than the one last written was set from outside, so it is adopted: 120 with a
  // reference of 100 becomes 20. Otherwise anchoredPosition_ holds, and a reference moving from
  // 100 to 150 carries the object along.
  if (current != written_) anchoredPosition_ = current - ref;
  const Vec2 target = ref + anchoredPosition_;
  if (current != target) t.setLocalPosition(Vec3(target.x, target.y, local.z));
  // Read back: the Transform may round, and an exact match is what tells our writes from others'.
  const Vec3 now = t.localPosition();
  written_ = Vec2(now.x, now.y);
}

void RectTransform::resolve() const {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject& o = **it;
    if (Canvas* c = RootScreenCanvasOn(o)) {
      c->driveRootTransform();
    } else if (RectTransform* rt = o.GetComponent<RectTransform>()) {
      rt->resolveSelf();
    }
  }
}

Vec2 RectTransform::anchoredPosition() const {
  resolve();
  return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vec2 position) {
  // Needed first: it takes in any outside move, which resolveSelf below would otherwise adopt in
  // place of `position`.
  resolve();
  anchoredPosition_ = position;
  resolveSelf();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vec2(1, 1) - pivot); }

void RectTransform::setOffsetMin(Vec2 offset) {
  // Moves the lower edges and leaves the upper ones. With pivot 0.5, sizeDelta 100 and position 0,
  // going from -50 to -30 gives size 80 and position 10, so the upper edge stays at 50.
  const Vec2 change = offset - offsetMin();
  sizeDelta -= change;
  setAnchoredPosition(anchoredPosition_ + change * (Vec2(1, 1) - pivot));
}

void RectTransform::setOffsetMax(Vec2 offset) {
  const Vec2 change = offset - offsetMax();
  sizeDelta += change;
  setAnchoredPosition(anchoredPosition_ + change * pivot);
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  resolve();
  const UiRect r = rect();
  const Mat4& m = transform().localToWorldMatrix();
  const Vec2 lo = r.min, hi = r.max();
  const Vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  std::array<Vec3, 4> out;
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = Vec3(m * Vec4(local[i].x, local[i].y, 0, 1));
  return out;
}

UiRect RectTransform::screenRect() const {
  const auto c = worldCorners();
  // The upright box around the corners, so a rotated rectangle gets a box larger than itself.
  Vec2 lo(c[0].x, c[0].y), hi = lo;
  for (const Vec3& p : c) {
    lo = glm::min(lo, Vec2(p.x, p.y));
    hi = glm::max(hi, Vec2(p.x, p.y));
  }
  return UiRect{lo, hi - lo};
}

Vec2 RectTransform::screenCenter() const {
  const auto c = worldCorners();
  const Vec3 sum = c[0] + c[1] + c[2] + c[3];
  return Vec2(sum.x, sum.y) * 0.25f;
}

bool RectTransform::screenPointToLocal(Vec2 screenPoint, Vec2& local) const {
  resolve();
  // A ray straight into the screen, met with the rectangle's plane in local space.
  const Mat4 inv = transform().worldToLocalMatrix();
  const Vec3 origin = Vec3(inv * Vec4(screenPoint.x, screenPoint.y, 0, 1));
  const Vec3 dir = Vec3(inv * Vec4(0, 0, 1, 0));
  // Seen edge-on, the plane has no single meeting point with the ray; `local` is left as it was.
  if (std::fabs(dir.z) < 1e-6f) return false;
  const float t = -origin.z / dir.z;
  local = Vec2(origin.x + dir.x * t, origin.y + dir.y * t);
  return true;
}

bool RectTransform::containsScreenPoint(Vec2 screenPoint) const {
  Vec2 local;
  return screenPointToLocal(screenPoint, local) && rect().contains(local);
}

}  // namespace engine

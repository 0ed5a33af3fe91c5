/*
 * Flattens the registered canvases into one back-to-front list of graphics. Build() picks the
 * canvases that head a batch, sorts them and resolves each root, then collect() walks down the
 * hierarchy and appends to items_. RaycastTop() reads that list from its end, so it sees the
 * layout of the last Build() and returns a pointer that the next one invalidates.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiDrawList::addCanvas(Canvas& canvas) {
  for (const Ref<Canvas>& c : canvases_) {
    if (c.get() == &canvas) return;
  }
  canvases_.emplace_back(&canvas);
}

void UiDrawList::removeCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

namespace {

// A batch is drawn only if every canvas above it is enabled too.
bool ancestorsDraw(const Canvas& canvas) {
  for (const Transform* p = canvas.transform().parent(); p; p = p->parent()) {
    for (Canvas* c : p->gameObject().GetComponents<Canvas>()) {
      if (!c->enabled()) return false;
    }
  }
  return true;
}

// Hit test against the layout as resolved by Build: the ray straight into the
// screen meets the rectangle's plane in the object's own space.
bool containsPoint(const UiDrawItem& item, Vec2 screenPoint) {
  const Mat4 inv = item.object->transform().worldToLocalMatrix();
  const Vec3 origin = Vec3(inv * Vec4(screenPoint.x, screenPoint.y, 0, 1));
  // The zero w keeps the object's translation out of the direction; only rotation and scale apply.
  const Vec3 dir = Vec3(inv * Vec4(0, 0, 1, 0));
  // A ray parallel to the rectangle's plane has no single crossing point, and the division below
  // would blow up.
  if (std::fabs(dir.z) < 1e-6f) return false;
  const float t = -origin.z / dir.z;
  return item.localRect.contains(Vec2(origin.x + dir.x * t, origin.y + dir.y * t));
}

}  // namespace

const std::vector<UiDrawItem>& UiDrawList::Build() {
  items_.clear();
  // Must come before the loop below, which uses each reference without a null test.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> batches;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    if (c->isActiveAndEnabled() && c->drawsOnItsOwn() && ancestorsDraw(*c)) batches.push_back(c);
  }
  std::stable_sort(batches.begin(), batches.end(), [](const Canvas* a, const Canvas* b) {
    if (a->effectiveSortingOrder() != b->effectiveSortingOrder()) return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    // On equal sorting orders the higher serial is drawn later, and so on top.
    return a->serial() < b->serial();
  });
  for (Canvas* c : batches) {
    if (RectTransform* rt = c->gameObject().GetComponent<RectTransform>()) {
      // Resolves the ancestors as well. Below the root, resolveSelf() is enough, because collect()
      // reaches parents before their children.
      rt->resolve();
    } else {
      c->driveRootTransform();
    }
    collect(c->gameObject(), *c, true);
  }
  return items_;
}

void UiDrawList::collect(GameObject& object, Canvas& batch, bool isBatchRoot) {
  // Ends the walk for the whole subtree, not just this object.
  if (!object.activeInHierarchy()) return;
  if (!isBatchRoot) {
    for (Canvas* nested : object.GetComponents<Canvas>()) {
      if (!nested->enabled() || nested->overrideSorting) return;  // hidden, or drawn as a batch of its own
    }
    // Has to precede the reads of rect() and the matrix below, which would otherwise use the
    // previous layout.
    if (RectTransform* rt = object.GetComponent<RectTransform>()) rt->resolveSelf();
  }

  const std::vector<Graphic*> graphics = object.GetComponents<Graphic>();
  if (!graphics.empty()) {
    RectTransform* rt = object.GetComponent<RectTransform>();
    const CanvasGroup::Effect group = CanvasGroup::EffectAt(object);
    const Outline* outline = nullptr;
    for (Outline* o : object.GetComponents<Outline>()) {
      if (o->enabled()) {
        outline = o;
        break;
      }
    }
    const UiRect local = rt ? rt->rect() : UiRect{};
    const Mat4& m = object.transform().localToWorldMatrix();
    const Vec2 lo = local.min, hi = local.max();
    const Vec2 cornersLocal[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    UiDrawItem base;
    base.object = &object;
    base.canvas = &batch;
    base.sortingOrder = batch.effectiveSortingOrder();
    base.worldSpace = !batch.rootCanvas()->isScreenSpace();
    // Starting inside out lets the first corner set both bounds.
    Vec2 bmin(INFINITY, INFINITY), bmax(-INFINITY, -INFINITY);
    for (int i = 0; i < 4; ++i) {
      const Vec3 p = Vec3(m * Vec4(cornersLocal[i].x, cornersLocal[i].y, 0, 1));
      base.corners[static_cast<std::size_t>(i)] = p;
      bmin = glm::min(bmin, Vec2(p.x, p.y));
      bmax = glm::max(bmax, Vec2(p.x, p.y));
    }
    base.bounds = UiRect{bmin, bmax - bmin};
    base.localRect = local;
    // The length of the matrix's first column is the scale along the object's x axis: 2 for an
    // unrotated object drawn at double size.
    base.pixelScale = glm::length(Vec3(m[0]));
    base.groupAlpha = group.alpha;
    base.groupBlocksRaycasts = group.blocksRaycasts;
    base.groupInteractable = group.interactable;
    base.outline = outline;
    for (Graphic* g : graphics) {
      if (!g->enabled()) continue;
      UiDrawItem item = base;
      item.graphic = g;
      item.color = g->color * g->tint;
      // The fades multiply into alpha only: a fadeAlpha of 0.5 in a group at 0.5 leaves a quarter
      // of the alpha.
      item.color.w *= g->fadeAlpha * group.alpha;
      items_.push_back(item);
    }
  }

  // Copy: a resolve never re-parents, but keep the walk safe all the same.
  const std::vector<Transform*> children = object.transform().children();
  // Children follow their parent's graphics, so they are drawn over them and are hit first.
  for (Transform* child : children) collect(child->gameObject(), batch, false);
}

const UiDrawItem* UiDrawList::RaycastTop(Vec2 screenPoint) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const UiDrawItem& item = *it;
    // A skipped graphic lets the search continue to whatever lies beneath. groupInteractable is
    // not tested, since a widget that is not interactable still stops pointers.
    if (item.worldSpace || !item.graphic || !item.graphic->raycastTarget || !item.groupBlocksRaycasts) continue;
    // The graphic may have been switched off since the list was built.
    if (!item.graphic->isActiveAndEnabled()) continue;
    if (containsPoint(item, screenPoint)) return &item;
  }
  return nullptr;
}

}  // namespace engine

/*
 * Assembles an ad panel from plain UI objects: a frame that catches touches, a coloured band along
 * the top, and text laid out in fractions of the frame. Build() must come first, since the close
 * button and the click listener attach to the root it returns. The struct only points at that
 * root, and whoever built the panel destroys it through the world.
 */
#include "engine/services/HousePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Adds a UI object under the parent. Anchors that lie apart with a zero size make it fill the span
// between them, as the band and the labels do; equal anchors with a size give a fixed box.
GameObject& child(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size) {
  GameObject* o = parent.world().CreateObject(name, &parent.transform());
  auto* rect = o->AddComponent<RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->sizeDelta = size;
  return *o;
}

Text& label(GameObject& parent, const std::string& name, const std::string& text, int fontSize, Vec2 anchorMin,
            Vec2 anchorMax) {
  GameObject& o = child(parent, name, anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0});
  auto* t = o.AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = {0.92f, 0.88f, 0.78f, 1};
  // Text must not catch touches, or it would take them from the frame or button beneath it.
  t->raycastTarget = false;
  return *t;
}

}  // namespace

HousePanel HousePanel::Build(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                             Vec2 size, const std::string& headline, const std::string& copy) {
  GameObject& root = child(parent, name, anchorMin, anchorMax, pivot, size);
  auto* frame = root.AddComponent<Image>();
  frame->color = {0.08f, 0.05f, 0.05f, 1.0f};
  // The full-screen panels take every touch, as the real network's do.
  frame->raycastTarget = true;
  GameObject& band = child(root, "Band", {0, 0.82f}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  band.AddComponent<Image>()->color = {0.45f, 0.05f, 0.04f, 1};
  band.GetComponent<Image>()->raycastTarget = false;
  // Narrow panels get small type: a width of 320 gives 26, 13 and 8 for headline, copy and tag,
  // while 728 gives 64, 32 and 21. Zero width means a stretched panel and also takes the large
  // set.
  const int big = size.x > 0 && size.x < 400 ? 26 : 64;
  label(root, "Headline", headline, big, {0, 0.5f}, {1, 0.82f});
  label(root, "Copy", copy, big / 2, {0, 0.15f}, {1, 0.5f});
  label(root, "Tag", "AD", big / 3, {0, 0.82f}, {0.2f, 1});
  return {&root};
}

void HousePanel::addCloseButton(std::function<void()> onClose) const {
  // Anchor and pivot share the top-right corner, so the 120 by 120 button lies inside the panel.
  GameObject& close = child(*root, "Close", {1, 1}, {1, 1}, {1, 1}, {120, 120});
  close.AddComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
  close.AddComponent<Button>()->onClick.AddListener(std::move(onClose));
  label(close, "X", "X", 56, {0, 0}, {1, 1});
}

// Every call adds another Button to the root, so call it once per panel.
void HousePanel::onClick(std::function<void()> fn) const { root->AddComponent<Button>()->onClick.AddListener(std::move(fn)); }

}  // namespace engine

/*
 * Turns touches and the left mouse button into calls on PointerHandler components, and plays
 * scripted taps and drags. At FrameStart each pointer is updated, hit-tested if it has something
 * to deliver, then passed to press and to release or drag; its PointerEventData carries the chosen
 * targets from press to release. At FrameEnd scripted gestures inject their next touch into Input,
 * so they come back along the same path as a finger. Hit tests share one draw list, rebuilt when
 * listStale_ is set, as press, release and drag do after running handlers.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

using Call = void (PointerHandler::*)(PointerEventData&);

// The handler pointer is the component seen through its other base. It does not keep track of the
// object's life, so check the Ref before using it.
struct Target {
  Ref<Component> component;
  PointerHandler* handler;
};

// Takes a snapshot before anything is called, so handlers may add or remove components without
// disturbing the caller's loop. PointerHandler is not a Component, hence the dynamic_cast.
std::vector<Target> handlersOn(GameObject& object, unsigned event) {
  std::vector<Target> out;
  for (const auto& c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c.get());
    if (h && (h->handledPointerEvents() & event)) out.push_back({Ref<Component>(c.get()), h});
  }
  return out;
}

// The nearest object from `from` up to the root with a handler for `event`.
GameObject* handlerObject(GameObject* from, unsigned event) {
  // The object itself is tried before its parents; a null `from`, as after a missed hit test,
  // skips the loop.
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    if (!handlersOn(t->gameObject(), event).empty()) return &t->gameObject();
  }
  return nullptr;
}

// Every handler of `event` on the object; a handler that a previous one
// disabled or destroyed is skipped.
bool execute(GameObject* object, unsigned event, Call call, PointerEventData& data) {
  if (!object) return false;
  const std::vector<Target> targets = handlersOn(*object, event);
  for (const Target& t : targets) {
    Component* c = t.component.get();
    if (c && c->isActiveAndEnabled()) (t.handler->*call)(data);
  }
  // True if handlers were found, even when the loop then skipped them.
  return !targets.empty();
}

// Returns the object that took the event, so that press can remember it; ancestors with the same
// handler get nothing.
GameObject* executeHierarchy(GameObject* from, unsigned event, Call call, PointerEventData& data) {
  GameObject* target = handlerObject(from, event);
  if (target) execute(target, event, call, data);
  return target;
}

// A disabled Selectable does not stop the walk: the search goes on to the parent.
GameObject* selectableObject(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    for (Selectable* s : t->gameObject().GetComponents<Selectable>()) {
      if (s->isActiveAndEnabled()) return &t->gameObject();
    }
  }
  return nullptr;
}

}  // namespace

void EventSystem::tick(FrameStage stage) {
  if (stage == FrameStage::FrameStart) {
    processPointers();
  } else if (stage == FrameStage::FrameEnd) {
    advanceGestures();
  }
}

// Sends no PointerUp, EndDrag or OnDeselect. A release that follows finds no pressed object and no
// drag, so it calls nobody.
void EventSystem::onSceneUnloading() {
  // Presses on objects of the old scene end with it; the fingers themselves go on.
  for (auto& [id, data] : pointers_) {
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    data.pointerDrag.reset();
    data.dragging = false;
    data.eligibleForClick = false;
  }
  mouse_.pointerPress.reset();
  mouse_.pointerDrag.reset();
  mouse_.dragging = false;
  selected_.reset();
}

// Pointers handled one after another share a build as long as no event went out between them.
GameObject* EventSystem::raycast(Vec2 screenPoint) {
  UiDrawList& list = world_.service<UiDrawList>();
  if (listStale_) {
    list.Build();
    listStale_ = false;
  }
  const UiDrawItem* hit = list.RaycastTop(screenPoint);
  return hit ? hit->object : nullptr;
}

// Stale before, because the caller may have changed the UI since the last build; stale after,
// because it may change it again before the next hit test.
GameObject* EventSystem::RaycastTop(Vec2 screenPoint) {
  listStale_ = true;
  GameObject* hit = raycast(screenPoint);
  listStale_ = true;
  return hit;
}

// Answers false for a pointer it does not know: a mouse not yet looked at, or a finger that is not
// down.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
  PointerEventData* data = nullptr;
  if (pointerId == PointerEventData::kMousePointerId) {
    if (mouseKnown_) data = &mouse_;
  } else if (auto it = pointers_.find(pointerId); it != pointers_.end()) {
    data = &it->second;
  }
  if (!data) return false;
  // The id stays in the set, so asking twice in a frame tests twice and can give two answers if
  // the UI changed in between.
  if (unresolvedHovers_.contains(pointerId)) data->pointerCurrentRaycast.reset(RaycastTop(data->position));
  return static_cast<bool>(data->pointerCurrentRaycast);
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  GameObject* previous = selected_.get();
  if (previous == object) return;
  // Stored before the callbacks run, so a callback that reads or changes the selection works on
  // the new state.
  selected_.reset(object);
  if (previous) {
    for (Selectable* s : previous->GetComponents<Selectable>()) s->OnDeselect();
  }
  // An OnDeselect may have selected something else or destroyed the object; then it must not be
  // told that it is selected.
  if (object && selected_.get() == object) {
    for (Selectable* s : object->GetComponents<Selectable>()) s->OnSelect();
  }
}

void EventSystem::processPointers() {
  Input& input = world_.service<Input>();
  // Handlers may show, hide or move things; the list is rebuilt after any event went out.
  listStale_ = true;
  // A new screen size moves every anchored rectangle: laid out at once, so
  // this frame's code sees the new positions even where nothing is drawn.
  if (input.screenSize() != layoutScreenSize_) {
    layoutScreenSize_ = input.screenSize();
    world_.service<UiDrawList>().Build();
  }

  // Built anew from this frame's touches, so a finger that was released or is no longer listed
  // drops out.
  std::map<int, PointerEventData> next;
  for (const Touch& touch : input.touches()) {
    const bool pressed = touch.phase == TouchPhase::Began;
    const bool canceled = touch.phase == TouchPhase::Canceled;
    const bool released = canceled || touch.phase == TouchPhase::Ended;
    auto it = pointers_.find(touch.fingerId);
    PointerEventData data;
    // A Began for a known finger id starts from fresh data, so nothing of an earlier press leaks
    // into the new one.
    if (it != pointers_.end() && !pressed) {
      data = std::move(it->second);
      // Must come before position is overwritten: from (10, 10) to (14, 10) gives a delta of (4,
      // 0).
      data.delta = touch.position - data.position;
    } else {
      data.pointerId = touch.fingerId;
      data.delta = Vec2(0, 0);
    }
    data.position = touch.position;
    // A finger already down when this system first saw it was never pressed here: it only hovers.
    processPointer(data, pressed, released, canceled, true);
    if (!released) next.emplace(touch.fingerId, std::move(data));
  }
  pointers_.swap(next);

  // The up frame counts as held; otherwise a release during a touch would be missed and the press
  // would stay open.
  const bool mouseHeld = input.GetMouseButton(0) || input.GetMouseButtonUp(0);
  if (input.touchCount() == 0 || mouseHeld) {
    const bool locked = input.cursorLockState() == CursorLockMode::Locked;
    const Vec2 position = locked ? Vec2(-1, -1) : input.mousePosition();
    mouse_.pointerId = PointerEventData::kMousePointerId;
    // Zero on the first look, when there is no earlier position to measure from, and while the
    // cursor is locked.
    mouse_.delta = mouseKnown_ && !locked ? position - mouse_.position : Vec2(0, 0);
    mouse_.position = position;
    mouseKnown_ = true;
    processPointer(mouse_, input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), false, !locked);
  }
}

void EventSystem::processPointer(PointerEventData& data, bool pressed, bool released, bool canceled,
                                 bool pointsAtScreen) {
  // Building the draw list for a hit test is most of the UI's cost in a frame,
  // and a pointer that neither presses, releases nor drags sends nothing: its
  // hover is resolved only if somebody asks. A locked mouse points nowhere.
  const bool delivers =
      pressed || released || (pointsAtScreen && data.pointerDrag && (data.delta.x != 0 || data.delta.y != 0));
  GameObject* hit = nullptr;
  if (delivers && pointsAtScreen) hit = raycast(data.position);
  // Set before any handler runs, so handlers can read it. When the test was skipped this leaves it
  // empty, and unresolvedHovers_ tells that apart from a real miss.
  data.pointerCurrentRaycast.reset(hit);
  if (!delivers && pointsAtScreen) {
    unresolvedHovers_.insert(data.pointerId);
  } else {
    unresolvedHovers_.erase(data.pointerId);
  }
  // Press goes first: a mouse button that goes down and up within one frame reports both, and
  // release needs the targets press stores.
  if (pressed) press(data, hit);
  if (released) {
    release(data, hit, canceled);
  } else if (pointsAtScreen) {
    drag(data);
  }
}

void EventSystem::press(PointerEventData& data, GameObject* hit) {
  data.eligibleForClick = true;
  data.delta = Vec2(0, 0);
  data.dragging = false;
  // Set back for each press, before OnInitializePotentialDrag, so a handler that clears it does so
  // for this press only.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast.reset(hit);

  // Pressing anything but the selected widget deselects it (ending a text edit).
  if (selectableObject(hit) != selected_.get()) SetSelectedGameObject(nullptr);

  GameObject* pressedObject = executeHierarchy(hit, PointerHandler::kDown, &PointerHandler::OnPointerDown, data);
  // With no PointerDown handler the nearest click handler becomes the pressed object, which
  // release compares against to decide on a click.
  if (!pressedObject) pressedObject = handlerObject(hit, PointerHandler::kClick);
  data.pointerPress.reset(pressedObject);
  data.rawPointerPress.reset(hit);

  // Searched separately from the press: a button inside a drag area can take the press while the
  // area takes the drag.
  GameObject* dragObject = handlerObject(hit, PointerHandler::kDrag);
  data.pointerDrag.reset(dragObject);
  if (dragObject) {
    // OnInitializePotentialDrag has no event bit of its own; it goes to the components that take
    // kDrag.
    for (const Target& t : handlersOn(*dragObject, PointerHandler::kDrag)) {
      if (Component* c = t.component.get(); c && c->isActiveAndEnabled()) t.handler->OnInitializePotentialDrag(data);
    }
  }
  listStale_ = true;
}

// Calls PointerUp, Click and EndDrag in that order; the press targets are already cleared when
// OnEndDrag runs, but pointerDrag is still set.
void EventSystem::release(PointerEventData& data, GameObject* hit, bool canceled) {
  GameObject* pressed = data.pointerPress.get();
  execute(pressed, PointerHandler::kUp, &PointerHandler::OnPointerUp, data);
  // Looked up from the hit at release, so sliding from a button's label to its icon still clicks,
  // as both lead up to the same button.
  GameObject* clickObject = handlerObject(hit, PointerHandler::kClick);
  // An object that takes both press and drag stays eligible through the drag, so it can get Click
  // and then EndDrag.
  if (pressed && pressed == clickObject && data.eligibleForClick && !canceled) {
    execute(pressed, PointerHandler::kClick, &PointerHandler::OnPointerClick, data);
  }
  data.eligibleForClick = false;
  data.pointerPress.reset();
  data.rawPointerPress.reset();
  // A press that stayed below the threshold never set dragging, so it ends without EndDrag.
  if (data.dragging) execute(data.pointerDrag.get(), PointerHandler::kEndDrag, &PointerHandler::OnEndDrag, data);
  data.dragging = false;
  data.pointerDrag.reset();
  listStale_ = true;
}

void EventSystem::drag(PointerEventData& data) {
  GameObject* dragObject = data.pointerDrag.get();
  if (!dragObject || (data.delta.x == 0 && data.delta.y == 0)) return;
  if (!data.dragging) {
    const Vec2 moved = data.position - data.pressPosition;
    // Compares squared lengths, measured from the press so that slow movement adds up. With a
    // threshold of 10, a move of (6, 8) gives 36 + 64 = 100 and begins the drag.
    if (!data.useDragThreshold || glm::dot(moved, moved) >= pixelDragThreshold * pixelDragThreshold) {
      execute(dragObject, PointerHandler::kBeginDrag, &PointerHandler::OnBeginDrag, data);
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // The press holder gets its PointerUp once; in later frames pointerPress is empty and execute
  // does nothing with null.
  if (data.pointerPress.get() != data.pointerDrag.get()) {
    execute(data.pointerPress.get(), PointerHandler::kUp, &PointerHandler::OnPointerUp, data);
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
  }
  // Read through the Ref again, as the handlers just called may have destroyed the object. The
  // first Drag goes out in the same frame as BeginDrag.
  execute(data.pointerDrag.get(), PointerHandler::kDrag, &PointerHandler::OnDrag, data);
  listStale_ = true;
}

// ---------------------------------------------------------------- scripted pointers

bool EventSystem::ScreenCenterOf(const GameObject& object, Vec2& center) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt) return false;
  if (const Canvas* canvas = object.GetComponentInParent<Canvas>()) {
    // The root canvas decides, not the nearest one. An object with no canvas above it is accepted.
    if (!canvas->rootCanvas()->isScreenSpace()) return false;
  }
  center = rt->screenCenter();
  return true;
}

bool EventSystem::Tap(const GameObject& target) {
  Vec2 center;
  if (!ScreenCenterOf(target, center)) return false;
  TapAt(center);
  return true;
}

void EventSystem::TapAt(Vec2 screenPoint) {
  Gesture g;
  // Each gesture has a finger id of its own, so several can run at once.
  g.finger = nextFinger_++;
  g.start = screenPoint;
  world_.service<Input>().injectTouchBegan(g.finger, screenPoint);
  gestures_.push_back(g);
}

bool EventSystem::Drag(const GameObject& target, Vec2 by, float seconds) {
  Vec2 center;
  if (!ScreenCenterOf(target, center)) return false;
  DragFrom(center, by, seconds);
  return true;
}

void EventSystem::DragFrom(Vec2 screenPoint, Vec2 by, float seconds) {
  Gesture g;
  g.finger = nextFinger_++;
  g.start = screenPoint;
  g.by = by;
  // Zero, negative or NaN durations become 0, which makes the whole move in one step.
  g.seconds = seconds > 0 ? seconds : 0;
  g.moving = true;
  world_.service<Input>().injectTouchBegan(g.finger, screenPoint);
  gestures_.push_back(g);
}

// Takes each gesture at most one step per frame: wait for the press, move until the end point,
// release, then drop it once Input shows the touch ended or gone.
void EventSystem::advanceGestures() {
  Input& input = world_.service<Input>();
  const double dt = world_.time().unscaledDeltaTime();
  auto findTouch = [&](int finger) -> const Touch* {
    for (const Touch& t : input.touches()) {
      if (t.fingerId == finger) return &t;
    }
    return nullptr;
  };
  for (Gesture& g : gestures_) {
    const Touch* touch = findTouch(g.finger);
    // Steps wait until Input has taken the press, wherever in the frame the gesture began.
    if (!g.seen) {
      if (!touch) continue;
      g.seen = true;
    }
    if (!touch || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
      g.done = true;  // the release has been delivered (or the finger was cancelled)
      continue;
    }
    // The release is injected but not yet visible in Input; injecting it again would be a second
    // release.
    if (g.released) continue;
    if (!g.moving) {
      input.injectTouchEnded(g.finger, g.start);
      g.released = true;
      continue;
    }
    // The last move gets a frame of its own before the release, so the drag
    // handler sees the pointer at the end point.
    if (g.reachedEnd) {
      input.injectTouchEnded(g.finger, g.start + g.by);
      g.released = true;
      continue;
    }
    g.elapsed += dt;
    // The small allowance keeps rounding from costing an extra frame: 0.4999999995 s of 0.5 s
    // already counts as the end. With `by` (100, 0), 0.5 s and 0.1 s frames, the first move is
    // about 20 px.
    const double t = g.seconds > 0 ? std::min(1.0, (g.elapsed + 1e-6) / g.seconds) : 1.0;
    input.injectTouchMoved(g.finger, g.start + g.by * static_cast<float>(t));
    g.reachedEnd = t >= 1.0;
  }
  // Removed after the loop, since erasing inside it would invalidate the iteration.
  std::erase_if(gestures_, [](const Gesture& g) { return g.done; });
}

}  // namespace engine

#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/WorldService.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class GameObject;
class World;

// Turns the frame's pointers into UI events. Every touch is a pointer (its
// finger id); the mouse's left button is pointer -1, looked at in frames
// without touches (or while it is held), as on a phone a touch also moves
// the mouse. While the cursor is locked the mouse points nowhere.
//
// Each pointer is raycast against the draw list, front to back: the first
// graphic that is a raycast target, active and enabled, on an enabled
// screen-space canvas, not under a canvas group that lets pointers through,
// and containing the point, is hit; anything beneath it gets nothing. Events
// go to the nearest handler up the hierarchy from the hit:
// - press: PointerDown (or, if nobody takes it, the press goes to the
//   nearest click handler); the drag handler gets OnInitializePotentialDrag;
// - move while pressed: BeginDrag once the pointer has moved
//   pixelDragThreshold from the press (at once if the handler cleared
//   useDragThreshold), then Drag every frame it moves; a drag taken by
//   another object than the press releases the press (PointerUp, no click);
// - release: PointerUp, then Click if released over the pressed object,
//   then EndDrag if dragging. A cancelled touch releases without a click.
//
// Runs at the frame start right after Input, so the frame's behaviours see
// the consequences of this frame's touches.
class EventSystem : public WorldService {
 public:
  explicit EventSystem(World& world) : world_(world) {}

  void tick(FrameStage stage) override;
  int order() const override { return -900; }
  void onSceneUnloading() override;

  /// Pointer movement from the press before a drag begins. [Units: px] [Limits: >= 0]
  float pixelDragThreshold = 10;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  /// Deselects the previous object's widgets and selects the new one's.
  void SetSelectedGameObject(GameObject* object);
  /// Whether the pointer is over a UI raycast target. A pointer that sent no
  /// event this frame is hit-tested when asked, against the UI as it stands then.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMousePointerId);
  /// The topmost raycast target at a screen point, as a pointer would hit it now.
  GameObject* RaycastTop(Vec2 screenPoint);

  // ---- Scripted pointers, for the automation interface and tests. They
  // are touches injected into Input, so they take exactly the path a finger
  // takes: a hidden or covered target receives nothing.
  /// The centre of an object's rectangle on the screen; false without a
  /// RectTransform or on a world-space canvas.
  static bool ScreenCenterOf(const GameObject& object, Vec2& center);
  /// Press at the object's centre now, release one frame later.
  bool Tap(const GameObject& target);
  void TapAt(Vec2 screenPoint);
  /// Press at the object's centre, move by `by` evenly over `seconds`
  /// (unscaled, so a paused game can still be dragged), release the frame after.
  bool Drag(const GameObject& target, Vec2 by, float seconds);
  void DragFrom(Vec2 screenPoint, Vec2 by, float seconds);
  /// A scripted pointer is still pressed or its release not yet delivered.
  bool scriptedPointersBusy() const { return !gestures_.empty(); }
  /// Finger ids of scripted pointers start here, clear of real fingers.
  static constexpr int kFirstScriptedFingerId = 100;

 private:
  struct Gesture {
    int finger = 0;
    Vec2 start{0, 0};
    Vec2 by{0, 0};
    double seconds = 0;
    double elapsed = 0;
    bool moving = false;      // a drag, not a tap
    bool seen = false;        // Input has applied the press
    bool reachedEnd = false;  // the move to the end point has been injected
    bool released = false;    // release injected, waiting to be delivered
    bool done = false;
  };

  void processPointers();
  void processPointer(PointerEventData& data, bool pressed, bool released, bool canceled, bool pointsAtScreen);
  void press(PointerEventData& data, GameObject* hit);
  void release(PointerEventData& data, GameObject* hit, bool canceled);
  void drag(PointerEventData& data);
  GameObject* raycast(Vec2 screenPoint);
  void advanceGestures();

  World& world_;
  std::map<int, PointerEventData> pointers_;
  PointerEventData mouse_;
  bool mouseKnown_ = false;
  std::set<int> unresolvedHovers_;  // pointers whose hit this frame is worked out on demand
  Vec2 layoutScreenSize_{0, 0};
  Ref<GameObject> selected_;
  std::vector<Gesture> gestures_;
  int nextFinger_ = kFirstScriptedFingerId;
  bool listStale_ = true;
};

}  // namespace engine

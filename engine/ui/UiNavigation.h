#pragma once

#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/WorldService.h"

namespace engine {

class Component;
class GameObject;
class Image;
class Input;
class Selectable;
class World;

// Keyboard and controller focus over the widgets a pointer could press now.
//
// Reachable: a navigable Selectable, interactable, on a screen-space canvas,
// whose centre a pointer would hit (so a window on top hides what lies
// beneath, and a covered or faded-out screen offers nothing). Arrows, the
// d-pad and the left stick move the focus to the nearest widget that way by
// geometry; Tab and Shift-Tab step through them in reading order (rows from
// the top, each left to right), round; Return, Keypad Enter, Space and the
// controller's A press it; left and right step a focused slider; the
// controller's B presses the screen's cancel button. Escape is left alone: it
// quits the menus and pauses the game.
//
// Nothing changes for pointer users: the highlight (a frame round the
// focused widget, in a canvas of its own just above the focused one's) shows
// from the first menu key or button, and goes with the next click, mouse move
// or touch. That first press only shows the focus; presses after it act, and
// the press is taken (Input::UseKeyDown) so that play does not see it too.
//
// When the focused widget is covered or goes, the focus falls to the screen's
// focusFirst widget (else the first reachable one), and comes back to it once it can be reached again (a
// window closing returns to the button that opened it).
class UiNavigation : public WorldService {
 public:
  explicit UiNavigation(World& world) : world_(world) {}

  void tick(FrameStage stage) override;
  /// Right after the event system, so a click of this frame hides the highlight first.
  int order() const override { return -890; }
  void onSceneUnloading() override;

  Selectable* focused() const { return focused_.get(); }
  /// The highlight is drawn (menu keys in use, something focused).
  bool highlightShown() const;
  /// The highlight's frame object, once made (for screenshots and tests).
  GameObject* highlight() const { return frame_.get(); }
  /// What the menu keys can reach now, in reading order.
  std::vector<Selectable*> Reachable();

  /// A widget reading raw keys and buttons (a control waiting for its new key)
  /// holds the navigation until it lets go or goes away. A text field being
  /// edited holds it through Input::textInputActive.
  void Hold(Component& owner);
  void Release(const Component& owner);

  /// Holding a direction repeats it after this, then every repeatInterval. [Units: s, unscaled]
  float repeatDelay = 0.4f;
  float repeatInterval = 0.12f;
  /// The left stick counts as a direction past this. [Limits: 0..1]
  float stickThreshold = 0.5f;
  /// While the list is empty (in play) it is looked for again this often. [Units: s, unscaled]
  float idleRescan = 0.25f;
  /// The highlight: colour, bar thickness and gap round the widget. [Units: px]
  Vec4 highlightColor{1.0f, 0.86f, 0.45f, 1.0f};
  float highlightThickness = 3;
  float highlightPadding = 5;

 private:
  enum class Command { None, Up, Down, Left, Right, Next, Previous, Submit, Cancel };
  struct Read {
    Command command = Command::None;
    bool fromController = false;
    std::vector<std::string_view> keys, buttons;  // what to take when it acts
  };

  Read read(Input& input);
  Command heldDirection(Input& input, bool& fromController, bool& pressedNow) const;
  bool pointerUsed(Input& input);
  void revalidate(const std::vector<Selectable*>& reachable);
  Selectable* neighbour(const std::vector<Selectable*>& reachable, Vec2 direction) const;
  Selectable* stepped(const std::vector<Selectable*>& reachable, int by) const;
  bool act(const Read& r, const std::vector<Selectable*>& reachable);
  bool held() const;
  void placeHighlight();
  void makeHighlight();

  World& world_;
  Ref<Selectable> focused_;
  std::vector<Ref<Selectable>> behind_;  // focus of the screens underneath, newest last
  Ref<Component> holder_;
  bool navigating_ = false;
  bool chosen_ = false;  // the player moved or pressed since the focus last fell to a default
  double nextRescan_ = 0;
  Command repeating_ = Command::None;
  double repeatAt_ = 0;
  Vec2 lastMouse_{0, 0};
  Ref<GameObject> frame_;
  std::vector<Ref<Image>> bars_;
};

}  // namespace engine

/*
 * Moves a focus between on-screen widgets by keys or controller and draws a frame around it. Once
 * per frame, tick() checks for pointer use and holds, reads at most one command, gathers the
 * reachable widgets, repairs the focus with revalidate() and only then lets act() carry the
 * command out. Pointer use switches navigating_ off and hides the frame; the next command just
 * brings it back. behind_ remembers covered widgets, so that the focus can return to them.
 */
#include "engine/ui/UiNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

// Centres closer than this in height read as one row. [Units: px]
constexpr float kRowTolerance = 12;

// Climbs from the graphic that was hit, so a label inside a button counts as the button. The
// nearest object with an enabled Selectable wins, even if that widget is not interactable.
Selectable* selectableAt(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    for (Selectable* s : t->gameObject().GetComponents<Selectable>()) {
      if (s->isActiveAndEnabled()) return s;
    }
  }
  return nullptr;
}

// The widget's object must carry a RectTransform.
UiRect rectOf(const Selectable& s) { return s.gameObject().GetComponent<RectTransform>()->screenRect(); }
Vec2 centreOf(const Selectable& s) { return rectOf(s).center(); }

bool contains(const std::vector<Selectable*>& list, const Selectable* s) {
  return s && std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

void UiNavigation::onSceneUnloading() {
  // The focus, the remembered widgets and the holder belong to the scene that is going. The
  // highlight stays, as its root is marked to outlive scene loads.
  focused_.reset();
  behind_.clear();
  holder_.reset();
  chosen_ = false;
  repeating_ = Command::None;
}

void UiNavigation::Hold(Component& owner) { holder_.reset(&owner); }

void UiNavigation::Release(const Component& owner) {
  // Only the current holder can let go: if B has taken over from A, a late release by A leaves B's
  // hold in place.
  if (holder_.get() == &owner) holder_.reset();
}

bool UiNavigation::held() const {
  const Component* h = holder_.get();
  // A holder that is destroyed, disabled or inactive stops blocking by itself, even if it never
  // calls Release().
  return (h && h->isActiveAndEnabled()) || world_.service<Input>().textInputActive();
}

bool UiNavigation::highlightShown() const {
  GameObject* f = frame_.get();
  return f && f->activeSelf();
}

std::vector<Selectable*> UiNavigation::Reachable() {
  std::vector<Selectable*> out;
  const Vec2 screen = world_.service<Input>().screenSize();
  UiDrawList& list = world_.service<UiDrawList>();
  // RaycastTop() below answers from the last built list, so the list has to be fresh.
  list.Build();
  for (Selectable* s : world_.FindObjectsOfType<Selectable>()) {
    if (!s->navigable || !s->IsInteractable()) continue;
    Vec2 centre;
    if (!EventSystem::ScreenCenterOf(s->gameObject(), centre)) continue;
    if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) continue;
    const UiDrawItem* hit = list.RaycastTop(centre);
    // The topmost graphic at the widget's centre must belong to the widget. This is what drops
    // widgets covered by a window.
    if (hit && selectableAt(hit->object) == s) out.push_back(s);
  }
  // Reading order: rows from the top, each from the left.
  std::vector<std::pair<Vec2, Selectable*>> placed;
  for (Selectable* s : out) placed.emplace_back(centreOf(*s), s);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first.y > b.first.y; });
  std::size_t rowStart = 0;
  // Runs one step past the end to close the last row. Height is measured from the row's first
  // widget, not the previous one: with centres at 300, 292 and 285, the second joins the row (8
  // below) but the third starts a new one (15 below).
  for (std::size_t i = 1; i <= placed.size(); ++i) {
    if (i == placed.size() || placed[rowStart].first.y - placed[i].first.y > kRowTolerance) {
      std::stable_sort(placed.begin() + static_cast<long>(rowStart), placed.begin() + static_cast<long>(i),
                       [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
      rowStart = i;
    }
  }
  out.clear();
  for (const auto& p : placed) out.push_back(p.second);
  return out;
}

UiNavigation::Command UiNavigation::heldDirection(Input& input, bool& fromController, bool& pressedNow) const {
  static constexpr std::pair<Command, std::string_view> kKeys[] = {
      {Command::Up, "Up"}, {Command::Down, "Down"}, {Command::Left, "Left"}, {Command::Right, "Right"}};
  static constexpr std::pair<Command, std::string_view> kButtons[] = {
      {Command::Up, "dpup"}, {Command::Down, "dpdown"}, {Command::Left, "dpleft"}, {Command::Right, "dpright"}};
  // A press and release inside one frame still counts, so presses are read before holds.
  for (const auto& [command, key] : kKeys) {
    // The comma expression fills both outputs before returning the command. When several keys go
    // down together, the earliest in the table wins, and keys win over buttons.
    if (input.GetKeyDown(key)) return fromController = false, pressedNow = true, command;
  }
  for (const auto& [command, button] : kButtons) {
    if (input.GetGamepadButtonDown(button)) return fromController = true, pressedNow = true, command;
  }
  pressedNow = false;
  for (const auto& [command, key] : kKeys) {
    if (input.GetKey(key)) return fromController = false, command;
  }
  fromController = true;
  for (const auto& [command, button] : kButtons) {
    if (input.GetGamepadButton(button)) return command;
  }
  const float x = input.GetGamepadAxis("leftx"), y = input.GetGamepadAxis("lefty");
  if (std::max(std::fabs(x), std::fabs(y)) > stickThreshold) {
    // A perfect diagonal counts as vertical.
    if (std::fabs(y) >= std::fabs(x)) return y > 0 ? Command::Up : Command::Down;
    return x > 0 ? Command::Right : Command::Left;
  }
  fromController = false;
  return Command::None;
}

UiNavigation::Read UiNavigation::read(Input& input) {
  Read r;
  const double now = world_.time().unscaledTime();
  bool pad = false, pressedNow = false;
  const Command dir = heldDirection(input, pad, pressedNow);
  // The stick never reports a press, so a change of direction also counts as fresh. With a delay
  // of 0.4 s and an interval of 0.1 s, a direction held from time 10 would fire at 10, 10.4, 10.5
  // and so on.
  const bool fresh = pressedNow || dir != repeating_;
  if (fresh) repeatAt_ = now + repeatDelay;
  repeating_ = dir;
  // Between repeats a held direction falls through, so Tab, submit and cancel still work
  // meanwhile.
  if (dir != Command::None && (fresh || now >= repeatAt_)) {
    if (!fresh) repeatAt_ = now + repeatInterval;
    r.command = dir;
    r.fromController = pad;
    return r;
  }
  if (input.GetKeyDown("Tab")) {
    r.command = input.GetKey("Left Shift") || input.GetKey("Right Shift") ? Command::Previous : Command::Next;
    r.keys = {"Tab"};
  } else if (input.GetKeyDown("Return") || input.GetKeyDown("Keypad Enter") || input.GetKeyDown("Space")) {
    r.command = Command::Submit;
    // Lists every submit key, not just the one seen, so that a second one pressed in the same
    // frame is used up as well.
    r.keys = {"Return", "Keypad Enter", "Space"};
  } else if (input.GetGamepadButtonDown("a")) {
    r.command = Command::Submit;
    r.fromController = true;
    r.buttons = {"a"};
  } else if (input.GetGamepadButtonDown("b")) {
    r.command = Command::Cancel;
    r.fromController = true;
    r.buttons = {"b"};
  }
  return r;
}

bool UiNavigation::pointerUsed(Input& input) {
  const Vec2 mouse = input.mousePosition();
  const bool moved = glm::length(mouse - lastMouse_) > Input::kMouseMoveForDevice;
  // Updated on every call, before the early returns, so that the next frame measures only its own
  // movement.
  lastMouse_ = mouse;
  for (int b = 0; b < 3; ++b) {
    if (input.GetMouseButtonDown(b)) return true;
  }
  for (const Touch& t : input.touches()) {
    if (t.phase == TouchPhase::Began) return true;
  }
  // A locked cursor reports the look's motion, not a pointer.
  return input.cursorLockState() == CursorLockMode::None &&
         (moved || glm::length(input.mouseDelta()) > Input::kMouseMoveForDevice);
}

void UiNavigation::tick(FrameStage stage) {
  if (stage != FrameStage::FrameStart) return;
  Input& input = world_.service<Input>();
  // pointerUsed() stands first so that it runs even when not navigating. Otherwise lastMouse_
  // would go stale, and the first key press would be followed by an apparent mouse jump that hides
  // the frame.
  if (pointerUsed(input) && navigating_) {
    navigating_ = false;
    placeHighlight();
  }
  if (held()) {
    // A direction still held when the hold ends then counts as fresh and acts at once.
    repeating_ = Command::None;
    placeHighlight();
    return;
  }
  const Read r = read(input);
  // With no command and no frame to keep up, the costly list building is skipped.
  if (r.command == Command::None && !navigating_) return;
  // In play nothing is reachable; the list is looked for now and then, not every frame.
  const double now = world_.time().unscaledTime();
  if (r.command == Command::None && !focused_ && now < nextRescan_) return;
  const std::vector<Selectable*> reachable = Reachable();
  if (reachable.empty()) nextRescan_ = now + idleRescan;
  // Must precede act(), which works from a focus that is in the reachable list.
  revalidate(reachable);
  if (r.command != Command::None) {
    if (!navigating_) {
      navigating_ = true;  // the first press shows where the focus is
    } else if (act(r, reachable)) {
      // Only a command that did something uses up its presses; otherwise the game can still react
      // to them.
      for (std::string_view k : r.keys) input.UseKeyDown(k);
      for (std::string_view b : r.buttons) input.UseGamepadButtonDown(b);
    }
  }
  placeHighlight();
}

void UiNavigation::revalidate(const std::vector<Selectable*>& reachable) {
  Selectable* current = focused_.get();
  if (contains(reachable, current)) {
    // A screen's main button may come up a moment after the screen (the main menu's start).
    if (!chosen_ && !current->focusFirst) {
      for (Selectable* s : reachable) {
        if (s->focusFirst) {
          focused_.reset(s);
          break;
        }
      }
    }
    return;
  }
  // Covered (a window opened on top): remember it for when the window goes.
  if (current && current->isActiveAndEnabled()) {
    // Removing an older entry first keeps each widget in the list once, with the most recently
    // covered one last.
    std::erase_if(behind_, [&](const Ref<Selectable>& s) { return !s || s.get() == current; });
    behind_.emplace_back(current);
  }
  focused_.reset();
  // Newest first, so closing one of several stacked windows returns to the widget directly beneath
  // it.
  for (auto it = behind_.rbegin(); it != behind_.rend(); ++it) {
    if (contains(reachable, it->get())) {
      focused_ = *it;
      // next(it).base() is the forward iterator to the element at it. With A, B, C remembered and
      // B reachable again, B and C are erased and A stays. The focus is copied beforehand because
      // the erase destroys the entry.
      behind_.erase(std::next(it).base(), behind_.end());
      // Keeps a focusFirst widget from taking the restored focus on the next pass.
      chosen_ = true;
      return;
    }
  }
  chosen_ = false;
  if (reachable.empty()) return;
  // The first widget in reading order is the fallback when none is marked focusFirst.
  focused_.reset(reachable.front());
  for (Selectable* s : reachable) {
    if (s->focusFirst) {
      focused_.reset(s);
      break;
    }
  }
}

// Expects a unit vector along one axis, since the sign and the axis are both taken from it.
// Returns null when nothing lies that way.
Selectable* UiNavigation::neighbour(const std::vector<Selectable*>& reachable, Vec2 direction) const {
  const Selectable* from = focused_.get();
  if (!from) return nullptr;
  const UiRect fr = rectOf(*from);
  const Vec2 p = fr.center();
  const int axis = direction.x != 0 ? 0 : 1;
  Selectable* best = nullptr;
  bool bestInBeam = false;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : reachable) {
    if (s == from) continue;
    const UiRect r = rectOf(*s);
    const Vec2 v = r.center() - p;
    const float along = glm::dot(v, direction);
    // The centre must lie more than one pixel ahead, which rules out widgets behind or level with
    // the focus.
    if (along <= 1) continue;
    // In the beam: level with the focused widget across the way asked (a row for left and
    // right, a column for up and down). Those come first, nearest edge first, so right from
    // a grid's left cell is its right cell and not a wide button below that happens to be near.
    const int across = 1 - axis;
    // The two extents must truly overlap; rectangles that merely touch are outside the beam.
    const bool inBeam = r.min[across] < fr.max()[across] && r.max()[across] > fr.min[across];
    float score;
    if (inBeam) {
      const float gap = direction[axis] > 0 ? r.min[axis] - fr.max()[axis] : fr.min[axis] - r.max()[axis];
      // Overlapping rectangles count as a gap of 0. A widget 20 px to the right whose centre is 10
      // px lower scores 20 + 5 = 25.
      score = std::max(gap, 0.0f) + 0.5f * std::fabs(v[across]);
    } else {
      // Nearest row (or column) that way first: from a tab at the left, down is the
      // page's first row even when its widgets stand far to the right.
      score = along + std::fabs(v[across]);
    }
    // Being in the beam outranks any score, and scores are compared only between equals. On a tie
    // the earlier widget in reading order stays.
    if ((inBeam && !bestInBeam) || (inBeam == bestInBeam && score < bestScore)) {
      best = s;
      bestInBeam = inBeam;
      bestScore = score;
    }
  }
  return best;
}

Selectable* UiNavigation::stepped(const std::vector<Selectable*>& reachable, int by) const {
  if (reachable.empty()) return nullptr;
  const auto n = static_cast<long>(reachable.size());
  const auto at = std::find(reachable.begin(), reachable.end(), focused_.get()) - reachable.begin();
  // The remainder of a negative number is negative in C++, hence the second step: from index 0 of
  // 5, stepping back gives -1, then 4, so the focus wraps to the last widget.
  return reachable[static_cast<std::size_t>(((at + by) % n + n) % n)];
}

bool UiNavigation::act(const Read& r, const std::vector<Selectable*>& reachable) {
  Selectable* current = focused_.get();
  if (!current) return false;
  Selectable* next = nullptr;
  switch (r.command) {
    case Command::Up: next = neighbour(reachable, {0, 1}); break;
    case Command::Down: next = neighbour(reachable, {0, -1}); break;
    case Command::Left:
    case Command::Right: {
      const int step = r.command == Command::Left ? -1 : 1;
      // The widget gets the first say: a horizontal slider changes its value and keeps the focus.
      if (current->OnMove(step)) return true;
      next = neighbour(reachable, {static_cast<float>(step), 0});
      break;
    }
    case Command::Next: next = stepped(reachable, 1); break;
    case Command::Previous: next = stepped(reachable, -1); break;
    case Command::Submit:
      // Submitting counts as a choice, so a focusFirst widget that appears later does not pull the
      // focus away.
      chosen_ = true;
      return current->OnSubmit(r.fromController);
    case Command::Cancel:
      // Presses the first reachable button flagged cancel, wherever the focus is. Without one the
      // result is false and the press is left for the game.
      for (Selectable* s : reachable) {
        auto* b = dynamic_cast<Button*>(s);
        if (b && b->cancel) return b->OnSubmit(true);
      }
      return false;
    case Command::None: return false;
  }
  if (!next) return false;
  focused_.reset(next);
  chosen_ = true;
  return true;
}

void UiNavigation::makeHighlight() {
  GameObject* root = world_.CreateObject("FocusHighlight");
  world_.DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  GameObject* frame = world_.CreateObject("Frame", &root->transform());
  auto* rt = frame->AddComponent<RectTransform>();
  // Anchored to the canvas's lower-left corner, the origin that placeHighlight() positions from.
  rt->anchorMin = rt->anchorMax = {0, 0};
  bars_.clear();
  // Bottom, top, left, right: each bar stretched along one edge of the frame.
  const Vec2 mins[4] = {{0, 0}, {0, 1}, {0, 0}, {1, 0}};
  const Vec2 maxs[4] = {{1, 0}, {1, 1}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    GameObject* bar = world_.CreateObject("Bar", &frame->transform());
    auto* brt = bar->AddComponent<RectTransform>();
    brt->anchorMin = mins[i];
    brt->anchorMax = maxs[i];
    const bool horizontal = i < 2;
    // The bars are longer than the edge so that the corners close: with a thickness of 3, a frame
    // 100 wide gets a bottom bar of 106 by 3.
    brt->sizeDelta = horizontal ? Vec2(2 * highlightThickness, highlightThickness)
                                : Vec2(highlightThickness, 2 * highlightThickness);
    auto* image = bar->AddComponent<Image>();
    image->color = highlightColor;
    // The frame is drawn above the widget, so its bars would otherwise catch pointers meant for
    // the widget's edges.
    image->raycastTarget = false;
    bars_.emplace_back(image);
  }
  frame_.reset(root);
}

void UiNavigation::placeHighlight() {
  Selectable* target = focused_.get();
  const bool show = navigating_ && target && target->isActiveAndEnabled();
  if (!show) {
    if (GameObject* f = frame_.get()) f->SetActive(false);
    return;
  }
  // Built on first use; later calls only show, move and recolour it.
  if (!frame_) makeHighlight();
  GameObject* root = frame_.get();
  root->SetActive(true);
  const Canvas* under = target->gameObject().GetComponentInParent<Canvas>();
  // One above the target's canvas, so that the frame is drawn over the widget.
  root->GetComponent<Canvas>()->sortingOrder = (under ? under->effectiveSortingOrder() : 0) + 1;
  const UiRect r = target->gameObject().GetComponent<RectTransform>()->screenRect();
  // Relies on makeHighlight() having created the frame as the root's first child.
  auto* rt = root->transform().child(0)->gameObject().GetComponent<RectTransform>();
  rt->pivot = {0, 0};
  rt->sizeDelta = r.size + Vec2(2 * highlightPadding);
  // Set after pivot and size because this call resolves the layout from them. A widget at (100,
  // 50) sized 200 by 40 with a padding of 4 gets a frame at (96, 46) sized 208 by 48.
  rt->setAnchoredPosition(r.min - Vec2(highlightPadding));
  for (const Ref<Image>& bar : bars_) {
    // Reapplied on each placement so that a changed highlightColor shows; the thickness is read
    // only when the bars are made.
    if (Image* image = bar.get()) image->color = highlightColor;
  }
}

}  // namespace engine

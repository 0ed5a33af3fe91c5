/*
 * Checks which object a mouse, touch or scripted pointer hits and which handlers then hear of it.
 * A test builds rectangles on a canvas, injects input or asks the event system for a tap or drag,
 * steps the world and reads the outcome from a log of events, a click counter or an on-screen
 * stick. Input is acted on in a step, so a press, a move and a release each get a frame of their
 * own. Tables of small set-up functions vary what covers or hides the target, and some
 * expectations run for several kinds of pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::PointerEventData;
using engine::Vec2;
using engine::Vec3;
using uitest::Recorder;
using uitest::UiTestScene;

using Log = std::vector<std::string>;
const Log kTapped{"Target:down", "Target:up", "Target:click"};

enum class Pointer { Touch, Mouse };

void tapWith(UiTestScene& scene, Pointer pointer, Vec2 at) {
  if (pointer == Pointer::Touch) {
    scene.touchTap(at);
  } else {
    scene.click(at);
  }
}

// ---------------------------------------------------------------- what stops a pointer

// A 200 x 200 target in the middle of the screen and, depending on the case,
// a full-screen image that may or may not be in the way.
struct BlockCase {
  // Also becomes part of the test name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // A plain function pointer: the lambdas in the table cannot capture, so everything they change
  // is passed in. It runs with the blocker already in place over the target.
  void (*setUp)(UiTestScene& scene, GameObject* target, GameObject* blocker);
  bool reachesTarget;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// The new object becomes the last child of its parent and is therefore above the siblings made
// before it, which is what makes it block.
GameObject* addBlocker(UiTestScene& scene, GameObject* parent = nullptr) {
  GameObject* b = scene.fullScreen("Blocker", parent);
  scene.image(b);
  return b;
}

// The blocker starts out blocking, so the case with an empty set-up expects no event. Opacity
// plays no part: colour alpha 0 and group alpha 0 still block, whereas raycastTarget,
// blocksRaycasts and a disabled image or canvas let the pointer through.
const BlockCase kBlockCases[] = {
    {"NothingInTheWay", [](UiTestScene&, GameObject*, GameObject* b) { b->SetActive(false); }, true},
    {"ImageOnTop", [](UiTestScene&, GameObject*, GameObject*) {}, false},
    {"TransparentImageStillBlocks", [](UiTestScene&, GameObject*, GameObject* b) { b->GetComponent<engine::Image>()->color.w = 0; }, false},
    {"ImageNotARaycastTarget", [](UiTestScene&, GameObject*, GameObject* b) { b->GetComponent<engine::Image>()->raycastTarget = false; }, true},
    {"ImageDisabled", [](UiTestScene&, GameObject*, GameObject* b) { b->GetComponent<engine::Image>()->setEnabled(false); }, true},
    {"GroupLetsPointersThrough", [](UiTestScene&, GameObject*, GameObject* b) { b->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, true},
    {"FadedOutGroupStillBlocks", [](UiTestScene&, GameObject*, GameObject* b) { b->AddComponent<CanvasGroup>()->setAlpha(0); }, false},
    {"ParentGroupLetsPointersThrough",
     [](UiTestScene& s, GameObject*, GameObject* b) {
       GameObject* holder = s.fullScreen("Holder");
       // Holder has no image, so it cannot be hit itself; its group acts on the blocker beneath it
       // in the hierarchy.
       holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       b->transform().setParent(&holder->transform(), false);
     },
     true},
    {"ImageEarlierInHierarchyIsBeneath",
     [](UiTestScene& s, GameObject* t, GameObject*) {
       t->transform().setParent(nullptr, false);  // back in as the last sibling, above the image
       t->transform().setParent(&s.canvasObject->transform(), false);
     },
     true},
    {"ImageOnLowerCanvas",
     [](UiTestScene& s, GameObject*, GameObject* b) { b->transform().setParent(&s.addCanvas("Back", -1)->transform(), false); }, true},
    {"ImageOnHigherCanvas",
     [](UiTestScene& s, GameObject*, GameObject* b) { b->transform().setParent(&s.addCanvas("Front", 3)->transform(), false); }, false},
    {"HigherCanvasDisabled",
     [](UiTestScene& s, GameObject*, GameObject* b) {
       engine::Canvas* front = s.addCanvas("Front", 3);
       b->transform().setParent(&front->transform(), false);
       front->setEnabled(false);
     },
     true},
};

class BlockingTest : public ::testing::TestWithParam<std::tuple<BlockCase, Pointer>> {};

TEST_P(BlockingTest, TopmostRaycastTargetTakesThePointer) {
  const auto& [c, pointer] = GetParam();
  UiTestScene scene;
  Log log;
  GameObject* target = scene.rect("Target", {0, 0}, {200, 200});
  scene.image(target);
  target->AddComponent<Recorder>(log);
  GameObject* blocker = addBlocker(scene);  // a later sibling: drawn over the target
  c.setUp(scene, target, blocker);
  tapWith(scene, pointer, {400, 300});
  EXPECT_EQ(log, c.reachesTarget ? kTapped : Log{}) << c.name;
  // Outside the target nothing is hit whatever the blocker does.
  log.clear();
  // With the blocker gone, the second tap tests the target's own bounds: it spans 300 to 500 by
  // 200 to 400, and (10, 10) lies outside.
  blocker->SetActive(false);
  tapWith(scene, pointer, {10, 10});
  EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Ui, BlockingTest,
                         ::testing::Combine(::testing::ValuesIn(kBlockCases), ::testing::Values(Pointer::Touch, Pointer::Mouse)),
                         [](const auto& caseInfo) {
                           return std::string(std::get<0>(caseInfo.param).name) +
                                  (std::get<1>(caseInfo.param) == Pointer::Touch ? "_Touch" : "_Mouse");
                         });

// ---------------------------------------------------------------- hidden targets and the tap API

struct HiddenCase {
  const char* name;
  // Called after a frame has run with the button visible and before the tap is requested.
  void (*hide)(GameObject* button, UiTestScene& scene);
  int expectedClicks;
};
void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

const HiddenCase kHiddenCases[] = {
    {"Visible", [](GameObject*, UiTestScene&) {}, 1},
    {"Inactive", [](GameObject* b, UiTestScene&) { b->SetActive(false); }, 0},
    {"ParentInactive", [](GameObject* b, UiTestScene&) { b->transform().parent()->gameObject().SetActive(false); }, 0},
    {"CanvasDisabled", [](GameObject*, UiTestScene& s) { s.canvas->setEnabled(false); }, 0},
    {"ButtonDisabled", [](GameObject* b, UiTestScene&) { b->GetComponent<Button>()->setEnabled(false); }, 0},
    {"NotInteractable", [](GameObject* b, UiTestScene&) { b->GetComponent<Button>()->interactable = false; }, 0},
    {"GroupNotInteractable",
     [](GameObject* b, UiTestScene&) { b->transform().parent()->gameObject().AddComponent<CanvasGroup>()->interactable = false; }, 0},
    {"CoveredByFullScreenImage", [](GameObject*, UiTestScene& s) { addBlocker(s); }, 0},
};

class HiddenTest : public ::testing::TestWithParam<HiddenCase> {};

// Tap returns true for every case, hidden or not: it places a scripted finger at the button's
// centre, here (500, 250), and the ordinary hit test decides whether a click comes of it.
TEST_P(HiddenTest, TapByObjectGoesThroughThePointerPath) {
  const HiddenCase& c = GetParam();
  UiTestScene scene;
  GameObject* panel = scene.rect("HUD", {0, 0}, {400, 400});
  GameObject* buttonObject = scene.rect("ActionButton", {100, -50}, {120, 60}, panel);
  scene.image(buttonObject);
  auto* button = buttonObject->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; }, "OnClickAction");
  scene.frames();
  c.hide(buttonObject, scene);

  ASSERT_TRUE(scene.events.Tap(*buttonObject));
  EXPECT_TRUE(scene.events.scriptedPointersBusy());
  int frames = 0;
  while (scene.events.scriptedPointersBusy() && frames < 10) {
    scene.frames();
    ++frames;
  }
  EXPECT_EQ(frames, 2);  // press in one frame, release in the next
  EXPECT_EQ(clicks, c.expectedClicks);
  ASSERT_EQ(scene.input.touchCount(), 1);  // the finger's last frame
  EXPECT_EQ(scene.input.GetTouch(0).phase, engine::TouchPhase::Ended);
  scene.frames();
  EXPECT_EQ(scene.input.touchCount(), 0);
  // Counted again a frame later, so a late or second click would show.
  EXPECT_EQ(clicks, c.expectedClicks);
  EXPECT_EQ(button->onClick.labels(), std::vector<std::string>{"OnClickAction"});
}

INSTANTIATE_TEST_SUITE_P(Ui, HiddenTest, ::testing::ValuesIn(kHiddenCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Loose has no RectTransform and is refused. B is centred 50 right of the canvas centre, giving
// (450, 300) without a frame having run. Switching the canvas to world space makes the same object
// untappable.
TEST(PointerRouting, TapNeedsARectangleOnAScreenCanvas) {
  UiTestScene scene;
  EXPECT_FALSE(scene.events.Tap(*scene.world.CreateObject("Loose")));
  Vec2 centre;
  GameObject* b = scene.rect("B", {50, 0}, {10, 10});
  ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(*b, centre));
  EXPECT_EQ(centre, Vec2(450, 300));
  scene.canvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
  EXPECT_FALSE(scene.events.Tap(*b));
}

// UiTestScene asks for the event system itself, so this world is built by hand and requests only
// Input; the service found below must have come with the UI components.
TEST(PointerRouting, ACanvasBringsItsEventSystem) {
  engine::World world;
  world.service<engine::Input>().setScreenSize(800, 600);
  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* b = world.CreateObject("Start", &canvas->transform());
  b->AddComponent<engine::RectTransform>();
  b->AddComponent<engine::Image>();
  int clicks = 0;
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  ASSERT_NE(world.findService<engine::EventSystem>(), nullptr);
  world.service<engine::Input>().injectTouchBegan(0, {400, 300});
  world.step(uitest::kFrame);
  world.service<engine::Input>().injectTouchEnded(0, {400, 300});
  world.step(uitest::kFrame);
  EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------- bubbling and drags

TEST(PointerRouting, EventsBubbleToTheNearestHandler) {
  UiTestScene scene;
  Log log;
  GameObject* target = scene.rect("Target", {0, 0}, {200, 200});
  target->AddComponent<Recorder>(log);
  GameObject* icon = scene.rect("Icon", {0, 0}, {50, 50}, target);
  scene.image(icon);  // the hit graphic has no handler of its own
  scene.touchTap({400, 300});
  EXPECT_EQ(log, kTapped);

  // A handler on the hit object takes the events; its parent hears nothing.
  log.clear();
  icon->AddComponent<Recorder>(log);
  scene.touchTap({400, 300});
  EXPECT_EQ(log, (Log{"Icon:down", "Icon:up", "Icon:click"}));

  // No graphic under the point: the parent's handler alone does not make it a target.
  log.clear();
  // Inside Target, which spans 300 to 500 by 200 to 400, but outside Icon, which spans 375 to 425
  // by 275 to 325.
  scene.touchTap({480, 380});
  EXPECT_TRUE(log.empty());
}

TEST(PointerRouting, ReleaseAwayFromThePressIsNoClick) {
  UiTestScene scene;
  Log log;
  GameObject* target = scene.rect("Target", {0, 0}, {100, 100});
  scene.image(target);
  // The mask leaves drags out, as the 300-pixel move would otherwise add drag entries to the log.
  target->AddComponent<Recorder>(log, Recorder::kDown | Recorder::kUp | Recorder::kClick);
  scene.input.injectTouchBegan(0, {400, 300});
  scene.frames();
  scene.input.injectTouchMoved(0, {700, 300});
  scene.frames();
  scene.input.injectTouchEnded(0, {700, 300});
  scene.frames();
  // The up goes to the object that took the press, though the finger is 250 pixels past its edge;
  // the click needs both on the same object.
  EXPECT_EQ(log, (Log{"Target:down", "Target:up"}));
  // A cancelled touch over the target is no click either.
  log.clear();
  scene.input.injectTouchBegan(0, {400, 300});
  scene.frames();
  scene.input.injectTouchCanceled(0);
  scene.frames();
  EXPECT_EQ(log, (Log{"Target:down", "Target:up"}));
}

// Press and drag handlers are looked up separately: the hit button takes the down, and since it
// does not handle drags, they go to the area above it in the hierarchy.
TEST(PointerRouting, DragAreaTakesDragsFromAButtonInsideIt) {
  UiTestScene scene;
  Log log;
  GameObject* area = scene.fullScreen("Area");
  scene.image(area);
  auto* areaRecorder = area->AddComponent<Recorder>(log, Recorder::kBeginDrag | Recorder::kDrag | Recorder::kEndDrag);
  GameObject* button = scene.rect("Button", {0, 0}, {100, 100}, area);
  scene.image(button);
  button->AddComponent<Recorder>(log, Recorder::kDown | Recorder::kUp | Recorder::kClick);

  scene.input.injectTouchBegan(0, {400, 300});
  scene.frames();
  scene.input.injectTouchMoved(0, {405, 300});  // under the drag threshold
  scene.frames();
  EXPECT_EQ(log, Log{"Button:down"});
  scene.input.injectTouchMoved(0, {430, 310});
  scene.frames();
  scene.input.injectTouchMoved(0, {460, 320});
  scene.frames();
  scene.input.injectTouchEnded(0, {460, 320});
  scene.frames();
  // Starting a drag releases the button's press: no click.
  EXPECT_EQ(log, (Log{"Button:down", "Area:begin", "Button:up", "Area:drag", "Area:drag", "Area:end"}));
  // (25, 10) from the first move past the threshold plus (30, 10) from the second. The 5 pixels
  // before it are not in the sum.
  EXPECT_EQ(areaRecorder->dragDeltaSum, Vec2(55, 20));  // the frame deltas add up to the whole move
}

// The presses overlap: the right finger goes down while the left one is held, so each finger must
// keep its own pressed object.
TEST(PointerRouting, TwoFingersWorkTwoControlsAtOnce) {
  UiTestScene scene;
  Log log;
  GameObject* left = scene.rect("Left", {-200, 0}, {100, 100});
  scene.image(left);
  left->AddComponent<Recorder>(log, Recorder::kDown | Recorder::kUp | Recorder::kClick);
  GameObject* right = scene.rect("Right", {200, 0}, {100, 100});
  scene.image(right);
  right->AddComponent<Recorder>(log, Recorder::kDown | Recorder::kUp | Recorder::kClick);
  scene.input.injectTouchBegan(0, {200, 300});
  scene.frames();
  scene.input.injectTouchBegan(1, {600, 300});
  scene.frames();
  scene.input.injectTouchEnded(0, {200, 300});
  scene.frames();
  scene.input.injectTouchEnded(1, {600, 300});
  scene.frames();
  EXPECT_EQ(log, (Log{"Left:down", "Right:down", "Left:up", "Left:click", "Right:up", "Right:click"}));
  EXPECT_FALSE(scene.events.IsPointerOverGameObject(0));
}

TEST(PointerRouting, LockedCursorPointsAtNothing) {
  UiTestScene scene;
  Log log;
  GameObject* target = scene.rect("Target", {0, 0}, {200, 200});
  scene.image(target);
  target->AddComponent<Recorder>(log);
  scene.input.setCursorLockState(engine::CursorLockMode::Locked);
  scene.click({400, 300});
  EXPECT_TRUE(log.empty());
  scene.input.setCursorLockState(engine::CursorLockMode::None);
  scene.click({400, 300});
  EXPECT_EQ(log, kTapped);
  EXPECT_TRUE(scene.events.IsPointerOverGameObject());
}

TEST(PointerRouting, RestingMouseIsOverWhatIsUnderItWhenAsked) {
  UiTestScene scene;
  GameObject* target = scene.rect("Target", {0, 0}, {200, 200});
  scene.image(target);
  scene.input.injectMousePosition({400, 300});
  scene.frames(2);
  EXPECT_TRUE(scene.events.IsPointerOverGameObject());
  // Hidden after the frame began: the answer is about the UI as it stands.
  target->SetActive(false);
  // No step lies between hiding and asking, so the hit test has to run at the call rather than
  // reuse the last frame's result.
  EXPECT_FALSE(scene.events.IsPointerOverGameObject());
  target->SetActive(true);
  scene.input.injectMousePosition({40, 30});
  scene.frames();
  EXPECT_FALSE(scene.events.IsPointerOverGameObject());
}

// ---------------------------------------------------------------- a stick

// Behaves as an on-screen stick does: the knob follows the pointer up to a
// range, writes two virtual axes, and remembers which finger holds it.
class TestStick : public engine::Component, public engine::PointerHandler {
 public:
  explicit TestStick(Log& log) : log_(log) {}
  unsigned handledPointerEvents() const override { return kDown | kDrag | kUp; }
  // Takes the rest position and the axes once. The axes are null until then, so the stick must
  // have been started before a drag or release reaches it.
  void Start() override {
    auto& input = world().service<engine::Input>();
    horizontal = input.RegisterVirtualAxis("Horizontal");
    vertical = input.RegisterVirtualAxis("Vertical");
    startPos = transform().position();
  }
  void OnPointerDown(PointerEventData&) override {
    log_.push_back("down");
    // The event itself is not asked for the finger; the touch that began this frame is. A mouse
    // press has no such touch and leaves the id at -1. If several began together, the last in the
    // list wins.
    for (const engine::Touch& t : world().service<engine::Input>().touches()) {
      if (t.phase == engine::TouchPhase::Began) moveTouchId = t.fingerId;
    }
  }
  void OnDrag(PointerEventData& e) override {
    log_.push_back("drag");
    // Whole pixels from the rest position, cut toward zero, then limited on each axis by itself. A
    // pointer 150 right and 40 up gives (100, 40), so the axes read 1.0 and 0.4. Measuring from
    // startPos rather than adding deltas keeps rounding from piling up.
    Vec2 d(std::trunc(e.position.x - startPos.x), std::trunc(e.position.y - startPos.y));
    d = glm::clamp(d, Vec2(-range), Vec2(range));
    transform().setPosition(startPos + Vec3(d, 0));
    horizontal->Update(d.x / range);
    vertical->Update(d.y / range);
  }
  void OnPointerUp(PointerEventData&) override {
    log_.push_back("up");
    transform().setPosition(startPos);
    horizontal->Update(0);
    vertical->Update(0);
  }
  float range = 100;
  Vec3 startPos{0, 0, 0};
  // Stays set after the release, which lets the test read it once the stick has been let go.
  int moveTouchId = -1;
  std::shared_ptr<engine::VirtualAxis> horizontal, vertical;

 private:
  Log& log_;
};

enum class StickDriver { Touch, Mouse, ScriptedDrag };

class StickTest : public ::testing::TestWithParam<StickDriver> {};

TEST_P(StickTest, ReceivesDownDragAndUp) {
  const StickDriver driver = GetParam();
  UiTestScene scene;
  Log log;
  // Anchored to the bottom-left corner and 300 wide and high, so its centre, and the knob's, is
  // (150, 150) on the screen.
  GameObject* area = scene.rect("StickArea", {150, 150}, {300, 300}, nullptr, {0, 0}, {0, 0});
  GameObject* knob = scene.rect("Knob", {0, 0}, {80, 80}, area);
  scene.image(knob);
  auto* stick = knob->AddComponent<TestStick>(log);
  scene.frames();
  ASSERT_EQ(stick->startPos, Vec3(150, 150, 0));
  auto& input = scene.input;
  const Vec2 start(150, 150);

  // Pressed, dragged 150 right and 40 up: the knob stops at the range.
  switch (driver) {
    case StickDriver::Touch:
      // Finger 4, so the remembered id cannot be confused with the initial -1 or with a first
      // finger 0.
      input.injectTouchBegan(4, start);
      scene.frames();
      input.injectTouchMoved(4, start + Vec2(30, 8));
      scene.frames();
      input.injectTouchMoved(4, start + Vec2(150, 40));
      scene.frames();
      break;
    case StickDriver::Mouse:
      input.injectMousePosition(start);
      input.injectMouseButton(0, true);
      scene.frames();
      input.injectMousePosition(start + Vec2(30, 8));
      scene.frames();
      input.injectMousePosition(start + Vec2(150, 40));
      scene.frames();
      break;
    case StickDriver::ScriptedDrag:
      ASSERT_TRUE(scene.events.Drag(*knob, {150, 40}, 0.5f));
      // The press, then 30 frames of movement over half a second.
      for (int i = 0; i < 31; ++i) scene.frames();
      break;
  }
  // The pointer is now at (300, 190) while the knob ends at x 290: the drag goes on though the
  // pointer has left the knob.
  EXPECT_EQ(knob->transform().position(), Vec3(250, 190, 0));
  EXPECT_FLOAT_EQ(input.GetVirtualAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetVirtualAxis("Vertical"), 0.4f);
  EXPECT_EQ(log.front(), "down");
  EXPECT_EQ(log.back(), "drag");

  switch (driver) {
    case StickDriver::Touch:
      input.injectTouchEnded(4, start + Vec2(150, 40));
      scene.frames();
      EXPECT_EQ(stick->moveTouchId, 4);
      break;
    case StickDriver::Mouse:
      input.injectMouseButton(0, false);
      scene.frames();
      EXPECT_EQ(stick->moveTouchId, -1);  // no finger involved
      break;
    case StickDriver::ScriptedDrag:
      scene.frames(2);
      EXPECT_FALSE(scene.events.scriptedPointersBusy());
      EXPECT_GE(stick->moveTouchId, engine::EventSystem::kFirstScriptedFingerId);
      break;
  }
  EXPECT_EQ(log.back(), "up");
  EXPECT_EQ(std::count(log.begin(), log.end(), "down"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "up"), 1);
  EXPECT_EQ(knob->transform().position(), Vec3(150, 150, 0));
  EXPECT_EQ(input.GetVirtualAxis("Horizontal"), 0);
  EXPECT_EQ(input.GetVirtualAxis("Vertical"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ui, StickTest, ::testing::Values(StickDriver::Touch, StickDriver::Mouse, StickDriver::ScriptedDrag),
                         [](const auto& caseInfo) {
                           // Test names must be unique, so a driver added to the enum needs its
                           // own case here; the default would name it ScriptedDrag too.
                           switch (caseInfo.param) {
                             case StickDriver::Touch: return std::string("Touch");
                             case StickDriver::Mouse: return std::string("Mouse");
                             default: return std::string("ScriptedDrag");
                           }
                         });

TEST(PointerRouting, ScriptedDragEndsAtTheEndPointOnUnscaledTime) {
  UiTestScene scene;
  Log log;
  GameObject* area = scene.fullScreen("LookArea");
  scene.image(area);
  auto* recorder = area->AddComponent<Recorder>(log);
  scene.world.time().setTimeScale(0);  // a paused game can still be dragged
  // Start point, offset and duration: the drag ends at (400, 40). With the time scale at 0, it
  // finishes only if its clock is the unscaled one.
  scene.events.DragFrom({100, 100}, {300, -60}, 1.0f);
  int frames = 0;
  while (scene.events.scriptedPointersBusy() && frames < 200) {
    scene.frames();
    ++frames;
  }
  // Press, 60 frames of movement, one frame for the release.
  EXPECT_EQ(frames, 62);
  EXPECT_EQ(recorder->lastDragPosition, Vec2(400, 40));
  // Drag events start past the threshold: their deltas add up to the move after the first frame.
  EXPECT_NEAR(recorder->dragDeltaSum.x, 300 - 300.0f / 60, 1e-3);
  // Each frame moves (5, -1). The first stays under the threshold and is left out, so the sums are
  // 295 and -59; the tolerance takes up float error from adding 59 steps.
  EXPECT_NEAR(recorder->dragDeltaSum.y, -60 + 60.0f / 60, 1e-3);
  EXPECT_EQ(log.front(), "LookArea:down");
  EXPECT_EQ(log.back(), "LookArea:end");
  EXPECT_EQ(std::count(log.begin(), log.end(), "LookArea:begin"), 1);
}

}  // namespace

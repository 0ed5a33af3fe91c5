/*
 * Checks how UI rectangles resolve to screen pixels and what the draw list makes of a canvas tree.
 * Tests build their objects through UiTestScene, set anchors, offsets or canvas settings, and read
 * back rectangles, hit tests or transform positions. Canvas scale feeds into the rectangles, and
 * rectangles, canvas order and group alpha feed into the draw items, so the tests go in that
 * order. Screen coordinates start at the bottom left with y pointing up. Expected numbers assume
 * an 800 x 600 screen unless a test sets another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace {

using engine::Canvas;
using engine::CanvasGroup;
using engine::GameObject;
using engine::RectTransform;
using engine::UiDrawList;
using engine::UiRect;
using engine::Vec2;
using engine::Vec4;
using uitest::UiTestScene;

// `what` goes into the failure message, since many table rows share these four checks.
void expectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3) << what;
  EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3) << what;
  EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3) << what;
}

// ---------------------------------------------------------------- canvas scaling

struct ScaleCase {
  const char* name;
  Vec2 screen;
  Canvas::ScaleMode mode;
  Vec2 reference;
  // Weight between the width ratio at 0 and the height ratio at 1. It plays no part in
  // ConstantPixelSize, where `constant` is the scale itself.
  float match;
  float constant;
  float expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure; without
// it the struct would appear as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

// HeightMatchGrows expects 1080 / 600 = 1.8, where the width ratio would give 2.4. The half match
// expects sqrt(0.533 * 0.711), about 0.616; a plain average would give 0.622, which the tolerance
// of 1e-4 tells apart.
const ScaleCase kScaleCases[] = {
    {"WidthMatchShrinks", {1280, 720}, Canvas::ScaleMode::ScaleWithScreenSize, {1920, 1080}, 0, 1, 1280.0f / 1920},
    {"HeightMatchGrows", {1920, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, {800, 600}, 1, 1, 1.8f},
    // Halfway in log space: the geometric mean of the two ratios.
    {"HalfMatchBlendsInLogSpace", {1024, 768}, Canvas::ScaleMode::ScaleWithScreenSize, {1920, 1080}, 0.5f, 1,
     std::sqrt((1024.0f / 1920) * (768.0f / 1080))},
    {"ConstantPixelSize", {1024, 768}, Canvas::ScaleMode::ConstantPixelSize, {1920, 1080}, 0.5f, 2, 2},
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// screenRect() is in pixels, rect() in canvas units around the pivot. With 1280 x 720 at scale 2/3
// the stretched child is 1920 x 1080 units and its rect starts at (-960, -540).
TEST_P(CanvasScaleTest, RootCanvasCoversTheScreen) {
  const ScaleCase& c = GetParam();
  UiTestScene scene;
  scene.input.setScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
  scene.canvas->scaleMode = c.mode;
  scene.canvas->referenceResolution = c.reference;
  scene.canvas->matchWidthOrHeight = c.match;
  scene.canvas->constantScaleFactor = c.constant;
  EXPECT_NEAR(scene.canvas->scaleFactor(), c.expected, 1e-4);
  // A stretched child covers the screen exactly, whatever the scale.
  GameObject* full = scene.fullScreen("Full");
  expectRect(full->GetComponent<RectTransform>()->screenRect(), UiRect{{0, 0}, c.screen}, c.name);
  expectRect(full->GetComponent<RectTransform>()->rect(), UiRect{-c.screen / (2 * c.expected), c.screen / c.expected},
             c.name);
}

INSTANTIATE_TEST_SUITE_P(Ui, CanvasScaleTest, ::testing::ValuesIn(kScaleCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// ---------------------------------------------------------------- rectangles

struct RectCase {
  const char* name;
  // The size is the anchor span times the parent size plus sizeDelta. The pivot sits at the anchor
  // point plus anchoredPosition, and the lower left corner lies pivot * size before it. When the
  // anchors are apart, the pivot fraction also picks the point between them.
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  UiRect expected;  // screen pixels on an 800 x 600 screen at scale 1
};
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// Centred: 400 + 10 - 50 = 360 and 300 + 20 - 25 = 295. BottomBarWithMargins: the width is 800 -
// 40 = 760, and the left edge is 400 - 380 = 20, which leaves 20 pixels on both sides.
// PivotOffCentre hangs below the centre because its pivot is the top left corner: 300 - 100 = 200.
const RectCase kRectCases[] = {
    {"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {{360, 295}, {100, 50}}},
    {"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {800, 600}}},
    {"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {20, 30}, {{20, 30}, {200, 100}}},
    {"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10}, {{690, 490}, {100, 100}}},
    {"BottomBarWithMargins", {0, 0}, {1, 0}, {0.5f, 0}, {-40, 80}, {0, 10}, {{20, 10}, {760, 80}}},
    {"PivotOffCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, 100}, {0, 0}, {{400, 200}, {100, 100}}},
};

class RectTest : public ::testing::TestWithParam<std::tuple<RectCase, float>> {};

// At scale 2 the screen is 1600 x 1200 against a reference of 800 x 600. Width and height ratios
// are both 2, so the result does not depend on the match setting.
TEST_P(RectTest, ResolvesToScreenRectangle) {
  const auto& [c, scale] = GetParam();
  UiTestScene scene;
  // The same layout on a screen `scale` times larger lands `scale` times larger.
  scene.input.setScreenSize(static_cast<int>(800 * scale), static_cast<int>(600 * scale));
  scene.canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  scene.canvas->referenceResolution = {800, 600};
  GameObject* o = scene.rect("R", c.anchoredPosition, c.sizeDelta, nullptr, c.anchorMin, c.anchorMax, c.pivot);
  auto* rt = o->GetComponent<RectTransform>();
  const UiRect expected{c.expected.min * scale, c.expected.size * scale};
  expectRect(rt->screenRect(), expected, c.name);
  EXPECT_NEAR(rt->screenCenter().x, expected.center().x, 1e-3);
  EXPECT_TRUE(rt->containsScreenPoint(expected.center()));
  // One pixel beyond the far corner on both axes, clear of any question about whether the edge
  // itself counts as inside.
  EXPECT_FALSE(rt->containsScreenPoint(expected.max() + Vec2(1, 1)));
  // The pivot's world position is the Transform's: screen pixels under the canvas.
  const engine::Vec3 pivotWorld = o->transform().position();
  EXPECT_NEAR(pivotWorld.x, expected.min.x + expected.size.x * c.pivot.x, 1e-3);
  EXPECT_NEAR(pivotWorld.y, expected.min.y + expected.size.y * c.pivot.y, 1e-3);
}

// Six layouts at two scales make twelve tests. The suffix keeps their names apart, as GoogleTest
// requires unique names within a suite.
INSTANTIATE_TEST_SUITE_P(Ui, RectTest, ::testing::Combine(::testing::ValuesIn(kRectCases), ::testing::Values(1.0f, 2.0f)),
                         [](const auto& caseInfo) {
                           return std::string(std::get<0>(caseInfo.param).name) +
                                  (std::get<1>(caseInfo.param) == 1.0f ? "_x1" : "_x2");
                         });

TEST(UiLayout, NestedRectanglesFollowParentScaleAndRotation) {
  UiTestScene scene;
  GameObject* panel = scene.rect("Panel", {0, 0}, {400, 200});
  // Anchors and pivot at (1, 1) pin the child's top right corner to the panel's, at (600, 400). A
  // 50 pixel square then starts at (550, 350).
  GameObject* corner = scene.rect("Corner", {0, 0}, {50, 50}, panel, {1, 1}, {1, 1}, {1, 1});
  auto* rt = corner->GetComponent<RectTransform>();
  expectRect(rt->screenRect(), UiRect{{550, 350}, {50, 50}}, "unscaled");

  // A panel scaled to 95 % (a fade-in effect) scales its children about its pivot.
  panel->transform().setLocalScale({0.5f, 0.5f, 1});
  // At half scale about its pivot (400, 300), the panel's corner moves to (500, 350). The child
  // shrinks to 25 pixels and keeps its own corner there, so it starts at (475, 325).
  expectRect(rt->screenRect(), UiRect{{475, 325}, {25, 25}}, "scaled");

  // A child rolled by 90 degrees about its pivot (the panel's corner) swings
  // out of its quadrant into a neighbouring one; hit tests follow the roll.
  panel->transform().setLocalScale({1, 1, 1});
  corner->transform().setLocalEulerAngles({0, 0, 90});
  // A quarter turn of a square leaves the bounding size at 50, so the size alone cannot show where
  // it went; the hit tests below do.
  EXPECT_NEAR(rt->screenRect().size.x, 50, 1e-3);
  EXPECT_FALSE(rt->containsScreenPoint({575, 375}));
  // The pivot is at (600, 400), and a quarter turn puts the square either to its right or above
  // it, depending on the direction of roll. Exactly one of the two points must hit, so the test
  // does not fix that direction.
  EXPECT_NE(rt->containsScreenPoint({625, 375}), rt->containsScreenPoint({575, 425}));
}

// Position and anchoredPosition are two views of one placement, and writing either must update the
// other. The values are whole numbers at scale 1, which is why exact comparison works.
TEST(UiLayout, CodeMovingTheTransformBecomesAnchoredPosition) {
  UiTestScene scene;
  GameObject* knob = scene.rect("Knob", {0, 0}, {80, 80});
  auto* rt = knob->GetComponent<RectTransform>();
  EXPECT_EQ(knob->transform().position(), engine::Vec3(400, 300, 0));

  // A stick sets its knob to a screen point through the Transform.
  knob->transform().setPosition({450, 320, 0});
  EXPECT_EQ(rt->anchoredPosition(), Vec2(50, 20));

  // A wider screen moves the centre anchor; the knob keeps its offset from it.
  scene.input.setScreenSize(1000, 600);
  // Stepping gives the layout a chance to react to the new size. The centre anchor goes from x 400
  // to 500, so the knob goes to 550 while its offset of 50 stays.
  scene.frames();
  EXPECT_EQ(knob->transform().position(), engine::Vec3(550, 320, 0));
  EXPECT_EQ(rt->anchoredPosition(), Vec2(50, 20));

  // The opposite direction: 500 - 100 = 400, with y back at the anchor's 300.
  rt->setAnchoredPosition({-100, 0});
  EXPECT_EQ(knob->transform().position(), engine::Vec3(400, 300, 0));
}

// The offsets are distances of the lower left and upper right corners from their anchors. The far
// corner is at (800 - 30, 600 - 40) = (770, 560), which less (10, 20) leaves 760 x 540. Reading
// both back shows that setting the second did not shift the first.
TEST(UiLayout, OffsetsMoveEdges) {
  UiTestScene scene;
  GameObject* bar = scene.fullScreen("Bar");
  auto* rt = bar->GetComponent<RectTransform>();
  rt->setOffsetMin({10, 20});
  rt->setOffsetMax({-30, -40});
  expectRect(rt->screenRect(), UiRect{{10, 20}, {760, 540}}, "offsets");
  EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
}

// ---------------------------------------------------------------- draw list

TEST(UiDrawListTest, OrderColourAndVisibility) {
  UiTestScene scene;
  // A front canvas created first still draws last: sorting order wins over creation.
  Canvas* front = scene.addCanvas("Front", 5);
  GameObject* frontImage = scene.rect("FrontImage", {0, 0}, {10, 10}, &front->gameObject());
  scene.image(frontImage);

  // The panel's group halves the alpha of what lies beneath it. Its children then each vary one
  // rule: tint and outline, a nested group, a group that opts out, an inactive object and a
  // disabled image.
  GameObject* panel = scene.rect("Panel", {0, 0}, {200, 200});
  auto* panelGroup = panel->AddComponent<CanvasGroup>();
  panelGroup->setAlpha(0.5f);
  engine::Image* panelImage = scene.image(panel);
  panelImage->color = Vec4(1, 0, 0, 0.8f);
  GameObject* label = scene.rect("Label", {0, 0}, {100, 20}, panel);
  auto* text = label->AddComponent<engine::Text>();
  text->tint = Vec4(0.5f, 0.5f, 0.5f, 1);
  label->AddComponent<engine::Outline>()->effectColor = Vec4(0, 0, 0, 1);
  GameObject* inner = scene.rect("Inner", {0, 0}, {10, 10}, panel);
  inner->AddComponent<CanvasGroup>()->setAlpha(0.5f);
  // fadeAlpha is a third factor besides the two groups, so this image ends at 0.5 * 0.5 * 0.5 =
  // 0.125.
  scene.image(inner)->fadeAlpha = 0.5f;
  GameObject* free = scene.rect("Free", {0, 0}, {10, 10}, panel);
  auto* freeGroup = free->AddComponent<CanvasGroup>();
  freeGroup->ignoreParentGroups = true;
  scene.image(free);
  GameObject* hidden = scene.rect("Hidden", {0, 0}, {10, 10}, panel);
  scene.image(hidden);
  // The whole object is switched off here, whereas Off below stays active and loses just its
  // image. Neither may produce an item.
  hidden->SetActive(false);
  GameObject* off = scene.rect("Off", {0, 0}, {10, 10}, panel);
  scene.image(off)->setEnabled(false);

  // A nested canvas that is disabled hides its subtree; one with its own sorting draws apart.
  GameObject* nestedOff = scene.rect("NestedOff", {0, 0}, {10, 10}, panel);
  nestedOff->AddComponent<Canvas>()->setEnabled(false);
  scene.image(scene.rect("UnderNestedOff", {0, 0}, {10, 10}, nestedOff));
  GameObject* popup = scene.rect("Popup", {0, 0}, {10, 10});
  auto* popupCanvas = popup->AddComponent<Canvas>();
  // With its own sorting, Popup leaves the order of its parent canvas and is drawn after Front,
  // whose order is 5.
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = 10;
  scene.image(popup);

  const auto& items = scene.world.service<UiDrawList>().Build();
  std::vector<std::string> order;
  for (const auto& item : items) order.push_back(item.object->name());
  // Within a canvas, a parent comes before its children and siblings follow creation order.
  // Between canvases the sorting order decides, which puts FrontImage behind the panel's items
  // although it was created first.
  const std::vector<std::string> expected{"Panel", "Label", "Inner", "Free", "FrontImage", "Popup"};
  EXPECT_EQ(order, expected);
  // Stops the test on a size mismatch, because the checks below index into `items` directly.
  ASSERT_EQ(items.size(), expected.size());

  EXPECT_NEAR(items[0].color.w, 0.8f * 0.5f, 1e-5);  // own alpha x group
  EXPECT_EQ(items[0].color.x, 1);
  EXPECT_NEAR(items[1].color.x, 0.5f, 1e-5);  // tint
  ASSERT_NE(items[1].outline, nullptr);
  EXPECT_EQ(items[0].outline, nullptr);
  EXPECT_NEAR(items[2].color.w, 0.5f * 0.5f * 0.5f, 1e-5);  // fade x both groups
  EXPECT_NEAR(items[3].color.w, 1, 1e-5);                   // ignores the panel's group
  EXPECT_EQ(items[4].sortingOrder, 5);
  EXPECT_EQ(items[5].sortingOrder, 10);
  // The label is centred on the panel, which is centred on the screen: 400 - 50 = 350 and 300 - 10
  // = 290.
  expectRect(items[1].bounds, UiRect{{350, 290}, {100, 20}}, "label bounds");
  EXPECT_NEAR(items[1].pixelScale, 1, 1e-5);

  // Disabling a canvas removes everything it draws.
  front->setEnabled(false);
  // Front contributed one item, so exactly one is missing; the other canvases keep theirs.
  EXPECT_EQ(scene.world.service<UiDrawList>().Build().size(), expected.size() - 1);
  // Group alpha is clamped on the way in, so 2 reads back as 1.
  panelGroup->setAlpha(2);
  EXPECT_EQ(panelGroup->getAlpha(), 1);
}

}  // namespace

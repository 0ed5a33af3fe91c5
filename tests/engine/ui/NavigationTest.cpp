// Menus by keyboard and controller: what the focus can reach, how it moves,
// what a press does, and that pointer users see nothing of it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigation.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Vec2;

// Four buttons in a square and a wide one below (screen 800 x 600, y up):
//   A B
//   C D
//    E
struct Menu : uitest::UiTestScene {
  engine::UiNavigation& nav = world.service<engine::UiNavigation>();
  std::map<std::string, Button*> buttons;
  // Counts by button name. Reading with [] inserts a zero entry, so a test that later checks
  // clicks.empty() must not look up a name that way first.
  std::map<std::string, int> clicks;

  Menu() {
    for (const auto& [name, at, size] : {std::tuple{"A", Vec2(-200, 100), Vec2(160, 60)},
                                         {"B", Vec2(200, 100), Vec2(160, 60)},
                                         {"C", Vec2(-200, -100), Vec2(160, 60)},
                                         {"D", Vec2(200, -100), Vec2(160, 60)},
                                         {"E", Vec2(0, -230), Vec2(500, 60)}}) {
      buttons[name] = button(name, at, size);
    }
    frames();
  }
  // Adds the rectangle, an image for pointers to hit, and a button whose listener counts under its
  // name. The listener captures this, so a Menu must stay at the address where it was built.
  Button* button(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = rect(name, at, size, parent);
    image(o);
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener([this, name] { ++clicks[name]; });
    return b;
  }
  // Press and release fall in separate frames, so a call costs two frames and the press edge is
  // already over when it returns. Tests that look at the edge itself inject the key by hand.
  void key(const std::string& name) {
    input.injectKeyDown(name);
    frames();
    input.injectKeyUp(name);
    frames();
  }
  void pad(const std::string& name) {
    input.injectGamepadButton(name, true);
    frames();
    input.injectGamepadButton(name, false);
    frames();
  }
  std::string focused() const { return nav.focused() ? nav.focused()->gameObject().name() : "-"; }
  // Walks there with Tab: for D that is one press to show A, then B, C and D. The name must be
  // reachable, or the loop never ends.
  void focusOn(const std::string& name) {
    key("Tab");  // shows the focus, on A
    while (focused() != name) key("Tab");
  }
};

TEST(NavigationTest, ArrowsFollowTheLayoutAndTabFollowsReadingOrderRound) {
  struct Case {
    const char* from;
    const char* key;
    const char* to;
  };
  // Each case gets a fresh menu. Arrows stop at the edge (A Up and A Left stay on A), while Tab
  // runs on from the end of a row (B to C) and from the last button to the first (E to A).
  for (const Case& c : {Case{"A", "Right", "B"}, {"A", "Down", "C"}, {"B", "Down", "D"}, {"C", "Right", "D"},
                        {"D", "Down", "E"}, {"B", "Left", "A"}, {"C", "Up", "A"}, {"A", "Up", "A"},
                        {"A", "Left", "A"}, {"D", "Tab", "E"}, {"E", "Tab", "A"}, {"B", "Tab", "C"}}) {
    Menu m;
    m.focusOn(c.from);
    m.key(c.key);
    EXPECT_EQ(m.focused(), c.to) << c.from << " " << c.key;
    EXPECT_TRUE(m.clicks.empty());
  }
  Menu m;
  m.focusOn("A");
  m.input.injectKeyDown("Left Shift");
  m.key("Tab");
  EXPECT_EQ(m.focused(), "E");
}

TEST(NavigationTest, TheFirstPressShowsTheFocusTheNextPressesItAndPlayDoesNotSeeThatPress) {
  Menu m;
  EXPECT_FALSE(m.nav.highlightShown()) << "nothing shows before a menu key";
  m.key("Return");
  EXPECT_TRUE(m.nav.highlightShown());
  EXPECT_EQ(m.focused(), "A");
  EXPECT_TRUE(m.clicks.empty()) << "the first press only shows where the focus is";

  // Injected by hand so the checks run while the key is still down: the press edge has been
  // consumed, but the held state remains.
  m.input.injectKeyDown("Return");
  m.frames();
  EXPECT_EQ(m.clicks["A"], 1);
  EXPECT_FALSE(m.input.GetKeyDown("Return")) << "the press is taken";
  EXPECT_TRUE(m.input.GetKey("Return"));
  m.input.injectKeyUp("Return");
  m.frames();

  // The frame sits round the focused button, above its canvas.
  ASSERT_NE(m.nav.highlight(), nullptr);
  GameObject* frame = &m.nav.highlight()->transform().child(0)->gameObject();
  const engine::UiRect around = frame->GetComponent<engine::RectTransform>()->screenRect();
  const engine::UiRect a = m.buttons["A"]->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  EXPECT_LT(around.min.x, a.min.x);
  EXPECT_GT(around.max().y, a.max().y);
  EXPECT_EQ(m.nav.highlight()->GetComponent<engine::Canvas>()->sortingOrder, m.canvas->sortingOrder + 1);

  // A mouse move puts it away; keys bring it back where it was.
  m.input.injectMousePosition({100, 100});
  m.frames();
  // Neither mouse position lies on a button: C begins at y 170 and E ends at y 100, and (180, 140)
  // falls between them. Movement alone hides the highlight.
  m.input.injectMousePosition({180, 140});
  m.frames();
  EXPECT_FALSE(m.nav.highlightShown());
  m.key("Down");
  EXPECT_TRUE(m.nav.highlightShown());
  EXPECT_EQ(m.focused(), "A") << "showing again does not move";
  m.key("Down");
  EXPECT_EQ(m.focused(), "C");
  m.touchTap({400, 300});
  EXPECT_FALSE(m.nav.highlightShown());
}

TEST(NavigationTest, AWindowOnTopTakesTheFocusItsCancelButtonClosesItAndTheFocusComesBack) {
  Menu m;
  m.focusOn("D");
  GameObject* window = m.fullScreen("Window");
  m.image(window);
  Button* close = m.button("Close", {0, -200}, {200, 60}, window);
  m.button("Ok", {0, 0}, {200, 60}, window);
  close->cancel = true;
  // Runs besides the counting listener that button() added, so after the back press clicks holds
  // Close, and the last check looks for D alone.
  close->onClick.AddListener([window] { window->SetActive(false); });
  m.frames();
  EXPECT_EQ(m.focused(), "Ok") << "the window's first widget in reading order";
  ASSERT_EQ(m.nav.Reachable().size(), 2u) << "what lies under the window cannot be reached";
  EXPECT_EQ(m.nav.Reachable()[1], close);

  m.input.injectGamepadButton("b", true);
  m.frames();
  EXPECT_FALSE(m.input.GetGamepadButtonDown("b")) << "play does not see the back press";
  m.input.injectGamepadButton("b", false);
  m.frames();
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(m.focused(), "D") << "back on the button that had the focus";
  m.pad("b");
  EXPECT_TRUE(m.clicks.count("D") == 0) << "no cancel button here: the back press does nothing";

  // A screen's main button takes the first focus, even when it shows up late.
  Menu late;
  // Down only shows the focus, which starts on A; the button added afterwards still takes it over
  // because of focusFirst.
  late.key("Down");
  Button* start = late.button("Start", {0, 230}, {200, 60});
  start->focusFirst = true;
  late.frames();
  EXPECT_EQ(late.focused(), "Start");
}

TEST(NavigationTest, SlidersStepTextFieldsHoldTheKeysAndAControllerCannotOpenThem) {
  Menu m;
  GameObject* so = m.rect("Volume", {0, 230}, {300, 30});
  m.image(so);
  auto* slider = so->AddComponent<engine::Slider>();
  slider->setMaxValue(2);
  slider->setValue(1);
  m.frames();
  m.key("Tab");
  EXPECT_EQ(m.focused(), "Volume");
  m.key("Right");
  EXPECT_FLOAT_EQ(slider->value(), 1.1f) << "a twentieth of the range";
  m.key("Left");
  m.key("Left");
  EXPECT_FLOAT_EQ(slider->value(), 0.9f);
  slider->setWholeNumbers(true);
  // Raised before the value is set, so that 5 lies inside the range. A twentieth of 10 is 0.5,
  // which whole numbers lift to 1, giving 6.
  slider->setMaxValue(10);
  slider->setValue(5);
  m.key("Right");
  EXPECT_FLOAT_EQ(slider->value(), 6) << "whole numbers step by one at least";
  // Left and Right change the slider, but Down still moves the focus. A and B lie equally far to
  // either side below it, and A is taken.
  m.key("Down");
  EXPECT_EQ(m.focused(), "A");

  // Sits between A and B, 40 lower than their centres, and is nearer to A than B is, so Right from
  // A lands here.
  GameObject* fo = m.rect("Name", {0, 60}, {200, 40});
  m.image(fo);
  auto* field = fo->AddComponent<engine::InputField>();
  m.frames();
  m.key("Right");
  ASSERT_EQ(m.focused(), "Name");
  m.pad("a");
  EXPECT_FALSE(field->isFocused()) << "no way to type with a controller";
  m.key("Return");
  ASSERT_TRUE(field->isFocused());
  m.input.injectText("Mara Q");
  // Space as a key adds no character, since the text here comes from injectText; Down and Tab
  // leave the focus where it is.
  m.key("Space");
  m.key("Down");
  m.key("Tab");
  EXPECT_EQ(m.focused(), "Name") << "keys go to the text while it is edited";
  m.key("Return");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "Mara Q");
  EXPECT_TRUE(m.clicks.empty());
  m.key("Right");
  EXPECT_EQ(m.focused(), "B");
}

TEST(NavigationTest, OnlyWhatAPointerCouldPressIsReachable) {
  Menu m;
  // One reason per button to be left out: A opts out, B cannot be pressed, C is inactive and D
  // lies under an image. E stays, since the image above it ignores pointers.
  m.buttons["A"]->navigable = false;
  m.buttons["B"]->interactable = false;
  m.buttons["C"]->gameObject().SetActive(false);
  GameObject* cover = m.rect("Cover", {200, -100}, {200, 100});  // over D
  m.image(cover);
  GameObject* clear = m.rect("Glass", {0, -230}, {600, 100});  // over E, lets pointers through
  m.image(clear)->raycastTarget = false;
  m.frames();
  const auto reachable = m.nav.Reachable();
  ASSERT_EQ(reachable.size(), 1u);
  EXPECT_EQ(reachable[0], m.buttons["E"]);

  // In play (nothing reachable) the keys do nothing and nothing is drawn.
  m.buttons["E"]->navigable = false;
  m.key("Return");
  m.key("Down");
  EXPECT_EQ(m.focused(), "-");
  EXPECT_FALSE(m.nav.highlightShown());
}

}  // namespace

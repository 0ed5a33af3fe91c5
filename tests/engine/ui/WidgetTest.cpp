/*
 * Drives the slider, input field, toggle and button through simulated touches, clicks, keys and
 * typed text, then checks both their state and what their listeners heard. A test builds a
 * UiTestScene, lays a widget out in it (SliderRig and FieldRig do this for the two larger ones)
 * and records the notifications in vectors. Injected input takes effect when the scene runs
 * frames, so a check on input follows a frames() call or a helper such as touchTap. The
 * parameterised tests take their inputs and expected results from the case tables. Positions are
 * screen pixels, with a widget at offset 0, 0 centred on 400, 300.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using engine::GameObject;
using engine::InputField;
using engine::RectTransform;
using engine::Slider;
using engine::Vec2;
using engine::Vec4;
using uitest::UiTestScene;

// Fades and panel shakes are tweens over these getter/setter pairs.
static_assert(engine::AlphaTweenable<engine::Image>);
static_assert(engine::AlphaTweenable<engine::Text>);
static_assert(engine::AlphaTweenable<engine::CanvasGroup>);
static_assert(engine::AnchorTweenable<engine::RectTransform>);

// ---------------------------------------------------------------- slider

// A 200 x 20 slider across x 300..500 at y 300, laid out as sliders are:
// background, a fill area with the fill, a slide area with the handle.
struct SliderRig {
  Slider* slider;
  RectTransform* fill;
  RectTransform* handle;
  std::vector<float> changes;

  // The listener captures this, so a rig has to stay where it was constructed; a copy or a moved
  // rig would leave the slider writing to the old one.
  explicit SliderRig(UiTestScene& s) {
    GameObject* root = s.rect("Slider", {0, 0}, {200, 20});
    s.image(root);
    slider = root->AddComponent<Slider>();
    GameObject* fillArea = s.fullScreen("Fill Area", root);
    GameObject* fillObject = s.fullScreen("Fill", fillArea);
    s.image(fillObject);
    GameObject* slideArea = s.fullScreen("Handle Slide Area", root);
    // Both x anchors start at 0 and the y anchors span 0 to 1, so the handle is 20 wide and as
    // tall as its area. The slider then moves it by changing the x anchors, which the drag test
    // reads back.
    GameObject* handleObject = s.rect("Handle", {0, 0}, {20, 0}, slideArea, {0, 0}, {0, 1});
    s.image(handleObject);
    fill = fillObject->GetComponent<RectTransform>();
    handle = handleObject->GetComponent<RectTransform>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
};

// One press and one drag at y 300: pressX and dragX are screen positions, atPress and atDrag the
// values expected there.
struct SliderCase {
  const char* name;
  Slider::Direction direction;
  float min, max;
  bool whole;
  float pressX, atPress;
  float dragX, atDrag;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the struct's raw bytes.
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

// A value is min + (x - 300) / 200 * (max - min), measured from the other end for RightToLeft. So
// 350 gives 0.25 or 0.75; 362 on 0..10 gives 3.1, rounded to 3, and 441 gives 7.05, rounded to 7;
// 400 on 1..20 gives 1 + 0.5 * 19 = 10.5. The drags to 900, 100 and 0 leave the slider and must
// stop at the end of the range.
const SliderCase kSliderCases[] = {
    {"LeftToRight", Slider::Direction::LeftToRight, 0, 1, false, 350, 0.25f, 900, 1},
    {"RightToLeft", Slider::Direction::RightToLeft, 0, 1, false, 350, 0.75f, 100, 1},
    {"WholeNumbersRound", Slider::Direction::LeftToRight, 0, 10, true, 362, 3, 441, 7},
    {"OffsetRange", Slider::Direction::LeftToRight, 1, 20, false, 400, 10.5f, 0, 1},
};

class SliderDragTest : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderDragTest, PressSetsAndDragFollows) {
  const SliderCase& c = GetParam();
  UiTestScene scene;
  SliderRig rig(scene);
  rig.slider->direction = c.direction;
  // The maximum goes first so that OffsetRange never passes through an empty range: the slider
  // starts with a maximum of 1, which is also that case's minimum.
  rig.slider->setMaxValue(c.max);
  rig.slider->setMinValue(c.min);
  rig.slider->setWholeNumbers(c.whole);
  // Setting the range may itself move the value and notify; clearing here makes the press the
  // first recorded change.
  rig.changes.clear();
  scene.frames();

  scene.input.injectTouchBegan(0, {c.pressX, 300});
  scene.frames();
  EXPECT_NEAR(rig.slider->value(), c.atPress, 1e-4);
  // Sliders drag from the first pixel (no threshold), so a 5-pixel move already counts.
  scene.input.injectTouchMoved(0, {c.pressX + 5, 300});
  scene.frames();
  // With whole numbers the 5 pixels are too few to see: 367 gives 3.35, which still rounds to 3.
  // The absolute difference is used because the same move lowers a RightToLeft value, from 0.75 to
  // 0.725.
  if (!c.whole) {
    EXPECT_NEAR(std::fabs(rig.slider->value() - c.atPress), 5.0f / 200 * (c.max - c.min), 1e-4);
  }
  scene.input.injectTouchMoved(0, {c.dragX, 300});
  scene.frames();
  EXPECT_NEAR(rig.slider->value(), c.atDrag, 1e-4);
  scene.input.injectTouchEnded(0, {c.dragX, 300});
  scene.frames();

  ASSERT_FALSE(rig.changes.empty());
  EXPECT_NEAR(rig.changes.front(), c.atPress, 1e-4);
  EXPECT_NEAR(rig.changes.back(), c.atDrag, 1e-4);
  // Two equal neighbours would mean a notification without a change, for instance from the
  // release, which comes at the position the drag already reached.
  for (std::size_t i = 1; i < rig.changes.size(); ++i) EXPECT_NE(rig.changes[i], rig.changes[i - 1]);

  // The handle sits at the value along the slide area; the fill covers up to it.
  const float t = rig.slider->normalizedValue();
  const bool reversed = c.direction == Slider::Direction::RightToLeft;
  // t is measured in the slider's own direction, while anchors run from left to right, hence 1 - t
  // when reversed. After whole-number rounding the handle follows the value and not the finger: a
  // drag to 441 leaves it at 440.
  EXPECT_NEAR(rig.handle->anchorMin.x, reversed ? 1 - t : t, 1e-5);
  EXPECT_EQ(rig.handle->anchorMin.x, rig.handle->anchorMax.x);
  // The fill grows from the end where the value is lowest, so its moving edge is the right one
  // normally and the left one when reversed.
  EXPECT_NEAR(reversed ? rig.fill->anchorMin.x : rig.fill->anchorMax.x, reversed ? 1 - t : t, 1e-5);
  EXPECT_NEAR(rig.handle->screenCenter().x, 300 + 200 * (reversed ? 1 - t : t), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Ui, SliderDragTest, ::testing::ValuesIn(kSliderCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A press on the handle remembers how far from the centre it landed instead of jumping there.
// Gripped at 405 with the centre at 400, the offset is 5, so a drag to 455 puts the centre at 450,
// which is 0.75. Without the offset the press alone would change the value to 0.525.
TEST(SliderTest, GripOnTheHandleKeepsItsOffset) {
  UiTestScene scene;
  SliderRig rig(scene);
  rig.slider->setValue(0.5f);
  scene.frames();
  ASSERT_NEAR(rig.handle->screenCenter().x, 400, 1e-3);
  rig.changes.clear();
  scene.input.injectTouchBegan(0, {405, 300});  // on the handle, 5 right of its centre
  scene.frames();
  EXPECT_EQ(rig.slider->value(), 0.5f);
  EXPECT_TRUE(rig.changes.empty());
  scene.input.injectTouchMoved(0, {455, 300});
  scene.frames();
  EXPECT_NEAR(rig.slider->value(), 0.75f, 1e-5);
}

// Setting 5 is clamped to 1 and notifies; setting 1 again changes nothing and stays silent, as
// does SetValueWithoutNotify, so one entry is recorded in all.
TEST(SliderTest, CodeSetsClampAndNotifyOnlyOnChange) {
  UiTestScene scene;
  SliderRig rig(scene);
  rig.slider->setValue(5);
  rig.slider->setValue(1);
  rig.slider->SetValueWithoutNotify(0.2f);
  EXPECT_EQ(rig.changes, std::vector<float>{1});
  EXPECT_FLOAT_EQ(rig.slider->value(), 0.2f);

  // Not interactable: a press changes nothing.
  rig.slider->interactable = false;
  // On an interactable slider this press would give 0.9, well away from the 0.2 that must remain.
  scene.touchTap({480, 300});
  EXPECT_FLOAT_EQ(rig.slider->value(), 0.2f);
}

// ---------------------------------------------------------------- input field

struct FieldRig {
  InputField* field;
  engine::Text* label;
  engine::Text* placeholder;
  std::vector<std::string> changes, ends;

  // The field covers x 250 to 550 and y 380 to 420, so taps at 400, 400 hit it. As in SliderRig,
  // the listeners hold this and the rig must not move.
  explicit FieldRig(UiTestScene& s) {
    GameObject* root = s.rect("NameField", {0, 100}, {300, 40});
    s.image(root);
    field = root->AddComponent<InputField>();
    GameObject* textObject = s.fullScreen("Text", root);
    label = textObject->AddComponent<engine::Text>();
    // The label and the placeholder stretch over the whole field; keeping them out of hit testing
    // leaves the root's image to take the tap.
    label->raycastTarget = false;
    GameObject* placeholderObject = s.fullScreen("Placeholder", root);
    placeholder = placeholderObject->AddComponent<engine::Text>();
    placeholder->raycastTarget = false;
    field->textComponent = label;
    field->placeholder = placeholder;
    field->onValueChanged.AddListener([this](const std::string& v) { changes.push_back(v); });
    field->onEndEdit.AddListener([this](const std::string& v) { ends.push_back(v); });
  }
};

// The strings in typedPerFrame are injected one per frame, so a limit can be reached in the middle
// of a string or already be full when one arrives. A limit of 0 means none.
struct LimitCase {
  const char* name;
  int limit;
  std::vector<std::string> typedPerFrame;
  std::string expected;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// In LimitCutsTyping, "Gr" leaves room for three characters, "ell the" is cut to "ell" and "x"
// finds no room. The Japanese case keeps 3 characters, which are 9 bytes in UTF-8, so a limit
// counted in bytes would stop after the first.
const LimitCase kLimitCases[] = {
    {"NoLimit", 0, {"Grell the Stalker"}, "Grell the Stalker"},
    {"LimitCutsTyping", 5, {"Gr", "ell the", "x"}, "Grell"},
    {"LimitCountsCharactersNotBytes", 3, {"日本語テキスト"}, "日本語"},
    {"ControlCharactersDropped", 0, {"a\tb\nc"}, "abc"},
};

class InputFieldLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(InputFieldLimitTest, TypedTextStaysWithinTheLimit) {
  const LimitCase& c = GetParam();
  UiTestScene scene;
  FieldRig rig(scene);
  rig.field->characterLimit = c.limit;
  scene.frames();
  ASSERT_TRUE(scene.events.Tap(rig.field->gameObject()));
  scene.frames(2);
  ASSERT_TRUE(rig.field->isFocused());
  EXPECT_TRUE(scene.input.textInputActive());
  for (const std::string& typed : c.typedPerFrame) {
    scene.input.injectText(typed);
    scene.frames();
  }
  EXPECT_EQ(rig.field->text(), c.expected);
  EXPECT_EQ(rig.label->text, c.expected);
  // With no limit set, 1000 is just a bound far above the length of the texts in the table.
  EXPECT_LE(InputField::CodePointCount(rig.field->text()), c.limit > 0 ? c.limit : 1000);
  // Typing at the limit changes nothing, so no handler hears of it.
  EXPECT_EQ(rig.changes.back(), c.expected);
  // A notification for the refused "x" would record "Grell" a second time.
  EXPECT_EQ(std::count(rig.changes.begin(), rig.changes.end(), c.expected), 1);

  scene.input.injectKeyDown("Return");
  scene.frames();
  EXPECT_FALSE(rig.field->isFocused());
  EXPECT_FALSE(scene.input.textInputActive());
  EXPECT_EQ(rig.ends, std::vector<std::string>{c.expected});
  scene.input.injectText("more");
  scene.frames();
  EXPECT_EQ(rig.field->text(), c.expected);  // no focus, no typing
}

INSTANTIATE_TEST_SUITE_P(Ui, InputFieldLimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(InputFieldTest, EditingEndsByEscapeOrByPressingElsewhere) {
  UiTestScene scene;
  FieldRig rig(scene);
  // Press and release get a frame each, so that repeated calls arrive as separate key presses.
  auto press = [&](const char* key) {
    scene.input.injectKeyDown(key);
    scene.frames();
    scene.input.injectKeyUp(key);
    scene.frames();
  };
  rig.field->characterLimit = 4;
  rig.field->setText("Ysolde");  // code is held to the limit as typing is
  EXPECT_EQ(rig.field->text(), "Ysol");
  // Checked before a frame has run: setText itself must hide the placeholder.
  EXPECT_FALSE(rig.placeholder->enabled());
  scene.frames();

  // The text is queued while the field has no focus and must be dropped, not held back and
  // delivered once the tap gives focus.
  scene.input.injectText("ignored");  // typed before focus
  scene.touchTap({400, 400});
  EXPECT_TRUE(rig.field->isFocused());
  EXPECT_EQ(rig.field->text(), "Ysol");

  press("Backspace");
  // Backspace has left "Yso", so one character fits under the limit of 4. The result is 4
  // characters but 5 bytes, so the limit again counts characters.
  scene.input.injectText("é");
  scene.frames();
  EXPECT_EQ(rig.field->text(), "Ysoé");
  press("Backspace");
  EXPECT_EQ(rig.field->text(), "Yso");  // a two-byte character goes as one

  // Escape puts back the text the edit began with.
  press("Escape");
  EXPECT_FALSE(rig.field->isFocused());
  EXPECT_EQ(rig.field->text(), "Ysol");
  EXPECT_EQ(rig.ends, std::vector<std::string>{"Ysol"});

  // Pressing somewhere else (here: empty screen) ends the edit too.
  scene.touchTap({400, 400});
  ASSERT_TRUE(rig.field->isFocused());
  // The field holds four characters; the fifth press checks that Backspace on empty text does
  // nothing.
  for (int i = 0; i < 5; ++i) press("Backspace");
  EXPECT_EQ(rig.field->text(), "");
  EXPECT_TRUE(rig.placeholder->enabled());
  scene.touchTap({50, 50});
  EXPECT_FALSE(rig.field->isFocused());
  EXPECT_EQ(rig.ends.back(), "");

  // A field hidden while editing ends its edit.
  scene.touchTap({400, 400});
  ASSERT_TRUE(rig.field->isFocused());
  rig.field->gameObject().SetActive(false);
  // No frame runs after SetActive(false), so the edit has to end, and text input stop, within that
  // call.
  EXPECT_FALSE(rig.field->isFocused());
  EXPECT_FALSE(scene.input.textInputActive());
  // One end each for Escape, the press elsewhere and the hiding; none may be reported twice.
  EXPECT_EQ(rig.ends.size(), 3u);
}

// ---------------------------------------------------------------- toggle and button look

TEST(ToggleTest, ClickFlipsAndShowsTheMark) {
  UiTestScene scene;
  GameObject* box = scene.rect("MusicBox", {0, 0}, {40, 40});
  scene.image(box);
  auto* toggle = box->AddComponent<engine::Toggle>();
  GameObject* mark = scene.rect("Checkmark", {0, 0}, {30, 30}, box);
  toggle->graphic = scene.image(mark);
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  scene.frames();
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(mark->GetComponent<engine::Image>()->fadeAlpha, 1);

  scene.touchTap({400, 300});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(mark->GetComponent<engine::Image>()->fadeAlpha, 0);
  scene.click({400, 300});
  EXPECT_TRUE(toggle->isOn());
  // The parentheses are needed: the preprocessor would otherwise split the macro's arguments at
  // the comma inside the braces.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));

  toggle->interactable = false;
  scene.touchTap({400, 300});
  EXPECT_TRUE(toggle->isOn());
  toggle->SetIsOnWithoutNotify(false);
  // Neither the tap on the disabled toggle nor the silent setter may add to the two changes
  // already recorded.
  EXPECT_EQ(changes.size(), 2u);
}

// The button's state goes into the image's tint, separate from its color, so the red set here must
// survive being pressed and disabled.
TEST(ButtonTest, TintShowsPressedAndDisabledWithoutTouchingTheColour) {
  UiTestScene scene;
  GameObject* b = scene.rect("ReleaseButton", {0, 0}, {100, 100});
  engine::Image* image = scene.image(b);
  image->color = Vec4(1, 0, 0, 1);
  auto* button = b->AddComponent<engine::Button>();
  scene.frames();
  EXPECT_EQ(image->tint, button->normalColor);

  scene.input.injectTouchBegan(0, {400, 300});
  scene.frames();
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(image->tint, button->pressedColor);
  scene.input.injectTouchEnded(0, {400, 300});
  scene.frames();
  EXPECT_EQ(image->tint, button->normalColor);

  button->interactable = false;
  // The tint is compared after a frame, which gives the button time to take up the changed flag.
  scene.frames();
  EXPECT_EQ(image->tint, button->disabledColor);
  EXPECT_EQ(image->color, Vec4(1, 0, 0, 1));
}

}  // namespace

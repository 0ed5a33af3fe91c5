// The menu effects on small panels and texts of their own.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/KRV_SmoothBlinkText.h"
#include "game/frontend/KRV_TextBlink.h"
#include "game/frontend/KRV_Textcolorblinkeffect.h"
#include "game/frontend/SettingPanelFade.h"
#include "game/frontend/TypeWriterText.h"
#include "tests/support/FixedFrames.h"

namespace {

using testsupport::stepFor;

// Gives each test a fresh world with one canvas, under which make() and text() hang their objects.
// The world owns them; the pointers handed out are only borrowed and are good for the length of
// the test.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.log().setEchoToStderr(false);
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  engine::GameObject* make(const std::string& name) {
    engine::GameObject* o = world.CreateObject(name, &canvas->transform());
    o->AddComponent<engine::RectTransform>();
    return o;
  }
  engine::Text* text(const std::string& content) {
    auto* t = make("Text")->AddComponent<engine::Text>();
    t->text = content;
    return t;
  }

  engine::World world;
  engine::GameObject* canvas = nullptr;
};

// Follows the panel through delay, fade and endless flicker, then restarts it.
TEST_F(EffectsTest, APanelFadesInAfterItsDelayThenFlickersAndJittersWithinItsBoundsForever) {
  engine::GameObject* panel = make("Panel");
  auto* rect = panel->GetComponent<engine::RectTransform>();
  rect->setAnchoredPosition({30, -40});
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  auto* fade = panel->AddComponent<game::SettingPanelFade>();
  // The delay of 0.7 s plus half of the 1.8 s fade. Alpha is then about 0.5, and the scale 0.95 +
  // 0.05 * 0.5 = 0.975.
  stepFor(world, 0.7f + 0.9f);
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f) << "half way through the 1.8 s fade";
  EXPECT_NEAR(panel->transform().localScale().x, 0.975f, 0.003f);
  stepFor(world, 1.0f);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
  // Each extreme starts at the opposite end of its range, so the first sample replaces it. The 300
  // frames below cover five seconds.
  float lowest = 1, highest = 0, farthest = 0;
  for (int i = 0; i < 300; ++i) {
    stepFor(world, 1.0f / 60);
    lowest = std::min(lowest, group->alpha);
    highest = std::max(highest, group->alpha);
    // Measured from where the panel was placed, not from the last frame, so a jitter that slowly
    // drifted away would be caught.
    const engine::Vec2 off = rect->anchoredPosition() - engine::Vec2(30, -40);
    farthest = std::max({farthest, std::fabs(off.x), std::fabs(off.y)});
  }
  EXPECT_GE(lowest, 0.93f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_LT(lowest, highest) << "it never rests";
  EXPECT_LE(farthest, 2.0f);
  EXPECT_GT(farthest, 0.5f);

  // No frame is stepped before the checks, so the call itself has to reset the panel and run the
  // first bit of the fade.
  fade->OnEnablePanel();
  EXPECT_LT(group->alpha, 0.02f) << "a restart begins from transparent (its first frame already counts)";
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.95f + 0.05f * group->alpha);
}

TEST_F(EffectsTest, TheTypewriterRevealsOneCharacterPerStepAndAnEmptyTextEndsAtOnce) {
  engine::Text* t = text("Ab中");
  auto* writer = t->gameObject().AddComponent<game::TypeWriterText>();
  stepFor(world, 1.0f / 60);
  EXPECT_EQ(t->text, "");
  std::vector<std::string> shown{t->text};
  for (int i = 0; i < 20; ++i) {
    stepFor(world, 1.0f / 60);
    // Keeps only changes, so a character that stays for several frames counts once. The third
    // character takes three bytes in UTF-8 but has to appear in one piece.
    if (shown.back() != t->text) shown.push_back(t->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "A", "Ab", "Ab中"}));
  EXPECT_FALSE(writer->IsRoutineRunning("type"));

  engine::Text* empty = text("");
  auto* quiet = empty->gameObject().AddComponent<game::TypeWriterText>();
  stepFor(world, 1.0f / 60);
  EXPECT_TRUE(quiet->IsRoutineRunning("type"));
  stepFor(world, 0.05f);
  EXPECT_FALSE(quiet->IsRoutineRunning("type")) << "one step, then done";
  EXPECT_EQ(empty->text, "");
}

// The last four bytes are a single character, which UTF-16 would hold as two units. The list of
// changes must go from "a" straight to the whole text, with no broken half in between.
TEST_F(EffectsTest, ACharacterBeyondTheBasicPlaneAppearsWholeOnItsSecondStep) {
  engine::Text* t = text("a\xF0\x9F\x91\xBB");
  t->gameObject().AddComponent<game::TypeWriterText>()->typingSpeed = 0.1f;
  std::vector<std::string> shown;
  for (int i = 0; i < 40; ++i) {
    stepFor(world, 1.0f / 60);
    if (shown.empty() || shown.back() != t->text) shown.push_back(t->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "a", "a\xF0\x9F\x91\xBB"}));
}

// Runs three blinking texts side by side for 240 frames, or four seconds, and records how far each
// one swings.
TEST_F(EffectsTest, BlinkingTextsStayInTheirRanges) {
  engine::Text* smooth = text("a");
  smooth->color = {0.2f, 0.4f, 0.6f, 1};
  smooth->gameObject().AddComponent<game::KRV_SmoothBlinkText>();
  engine::Text* blink = text("b");
  blink->color = {1, 1, 1, 1};
  blink->gameObject().AddComponent<game::KRV_TextBlink>();
  engine::Text* fade = text("c");
  fade->gameObject().AddComponent<game::KRV_Textcolorblinkeffect>()->uiText = fade;

  float smoothLow = 1, smoothHigh = 0, fadeLow = 1;
  for (int i = 0; i < 240; ++i) {
    stepFor(world, 1.0f / 60);
    smoothLow = std::min(smoothLow, smooth->color.w);
    smoothHigh = std::max(smoothHigh, smooth->color.w);
    fadeLow = std::min(fadeLow, fade->color.w);
    // Frame 29 is the thirtieth, so half a second has passed and white has lost its green; after
    // sixty frames it is back.
    if (i == 29) {
      EXPECT_NEAR(blink->color.y, 0.0f, 0.05f) << "red after one leg of half a second";
    }
    if (i == 59) EXPECT_NEAR(blink->color.y, 1.0f, 0.05f) << "and back";
  }
  // The limits are 170 and 225 out of 255, about 0.67 and 0.88, so this text neither vanishes nor
  // becomes fully opaque.
  EXPECT_NEAR(smoothLow, 170 / 255.0f, 0.01f);
  EXPECT_NEAR(smoothHigh, 225 / 255.0f, 0.01f);
  EXPECT_EQ(smooth->color.x, 0.2f) << "only the alpha changes";
  EXPECT_NEAR(fadeLow, 0.59f, 0.01f);
}

}  // namespace

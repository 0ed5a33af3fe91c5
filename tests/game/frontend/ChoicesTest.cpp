// The check boxes of the menus and their radio groups, driven through the
// real start and main menus; and the font switch.
#include <gtest/gtest.h>

#include "FrontEndWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/frontend/KRV_CustomCheckBoxBehaviour.h"
#include "game/frontend/KRV_DifficultyMenuManager.h"
#include "game/frontend/KRV_QualityMenuManager.h"
#include "game/frontend/KRV_hindiGlyph.h"

namespace {

using frontendtest::FrontEndWorld;
using game::KRV_CustomCheckBoxBehaviour;
using game::KRV_VariablesGlobales;

// Both prefixes end in a slash, so a box's path is the prefix plus its name.
const std::string kWindow = "MainMenu/Settings/Window/Frame/General/";
const std::string kDifficulty = "MainMenu/Note/Difficulty/";

// Starts each test in the main menu with the settings window open and the difficulty boxes already
// showing, so boxes of either place can be pressed by path.
class ChoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.start("MainMenu");
    w.runFor(1.5f);  // the difficulty boxes show after 1.3 s
    w.press("MainMenu/SettingsButton");
    w.runFor(0.1f);
    // Drops what opening the menu and the window recorded, so sound counts begin at zero.
    w.clearEvents();
  }
  KRV_CustomCheckBoxBehaviour& box(const std::string& path) { return w.get<KRV_CustomCheckBoxBehaviour>(path); }
  // Counts the button sounds since the last clearEvents, so a test has to clear before the press
  // it wants to measure.
  int buttonSounds() const { return static_cast<int>(w.events("sound", {{"name", "button"}}).size()); }
  engine::KeyValueStore& store() { return w.world().service<engine::Application>().store(); }

  FrontEndWorld w;
};

TEST_F(ChoicesTest, EachKindOfBoxPlaysTheButtonSoundOnceOrTwice) {
  struct Case {
    std::string box;
    int sounds;  // the click, and the settings change where it plays one too
  };
  // Language and music play a second sound with the settings change; quality, difficulty and the
  // name box play only that of the click.
  const Case cases[] = {
      {kWindow + "Spanish", 2}, {kWindow + "MusicBox", 2}, {kWindow + "High", 1}, {kDifficulty + "Hard", 1},
      {"MainMenu/Note/OwnNameBox", 1}};
  for (const Case& c : cases) {
    // Names the box in a failure message, since all cases share one check.
    SCOPED_TRACE(c.box);
    w.clearEvents();
    w.press(c.box);
    EXPECT_EQ(buttonSounds(), c.sounds);
  }
}

TEST_F(ChoicesTest, ExactlyOneDifficultyStaysSelectedAndClickingTheSelectedOneKeepsIt) {
  const std::string names[] = {"Easy", "Normal", "Hard"};
  // Joins the names of all selected boxes, so one comparison proves that exactly one is on: two
  // would give "EasyNormal" and none an empty string.
  auto selected = [&] {
    std::string out;
    for (const std::string& n : names) out += box(kDifficulty + n).state ? n : "";
    return out;
  };
  EXPECT_EQ(selected(), "Normal") << "the default difficulty 1";
  w.press(kDifficulty + "Hard");
  EXPECT_EQ(selected(), "Hard");
  // The choice has to reach the global, the store and the box alike. The fallback of -1 tells a
  // missing entry from a stored difficulty.
  EXPECT_EQ(KRV_VariablesGlobales::difficultyMode, 2);
  EXPECT_EQ(store().getInt("diff", -1), 2);
  // The selected box's look: checked sprite, red tint, red label; the others white.
  EXPECT_EQ(box(kDifficulty + "Hard").graphic->color, engine::Graphic::Rgba255(255, 47, 47, 100));
  EXPECT_EQ(box(kDifficulty + "Hard").Text->color, engine::Graphic::Rgba255(255, 0, 0, 255));
  EXPECT_EQ(box(kDifficulty + "Easy").Text->color, engine::Graphic::Rgba255(255, 255, 255, 255));

  // With the store emptied, the 2 read below can only have been written by the second click.
  store().deleteAll();
  w.press(kDifficulty + "Hard");
  EXPECT_EQ(selected(), "Hard");
  EXPECT_EQ(store().getInt("diff", -1), 2) << "the same id is stored again";
}

TEST_F(ChoicesTest, MusicTwiceReturnsToTheFirstValueWithTheBoxMatching) {
  KRV_CustomCheckBoxBehaviour& music = box(kWindow + "MusicBox");
  // The two presses are read as off and then on, which holds only if music is on at the start.
  ASSERT_TRUE(KRV_VariablesGlobales::musicEnabled);
  w.press(kWindow + "MusicBox");
  EXPECT_EQ(store().getInt("music", -1), 0);
  EXPECT_FALSE(music.state);
  w.press(kWindow + "MusicBox");
  EXPECT_EQ(store().getInt("music", -1), 1);
  EXPECT_TRUE(music.state);
}

TEST_F(ChoicesTest, LanguageAndQualityGroupsSwitchTheSettingAndPaintTheLabels) {
  w.press(kWindow + "Chinese");
  // One click must carry through to the game's global, the engine's localisation and the stored
  // setting.
  EXPECT_EQ(KRV_VariablesGlobales::currentLanguage, "Chinese");
  EXPECT_EQ(w.world().service<engine::Application>().localization().currentLanguage(), "Chinese");
  EXPECT_EQ(store().getString("lang"), "Chinese");
  EXPECT_TRUE(box(kWindow + "Chinese").state);
  EXPECT_FALSE(box(kWindow + "English").state);
  EXPECT_EQ(box(kWindow + "Chinese").Text->color, engine::Graphic::Rgba255(138, 28, 28, 255));
  // Clicking the selected language keeps it.
  w.press(kWindow + "Chinese");
  EXPECT_TRUE(box(kWindow + "Chinese").state);
  EXPECT_EQ(KRV_VariablesGlobales::currentLanguage, "Chinese");

  w.press(kWindow + "Low");
  EXPECT_EQ(w.world().service<engine::Application>().qualityLevel(), 0);
  // Low is level 0, so the fallback has to be another number for a missing entry to show.
  EXPECT_EQ(store().getInt("quality", -1), 0);
  EXPECT_TRUE(box(kWindow + "Low").state);
  EXPECT_FALSE(box(kWindow + "Medium").state);
  EXPECT_EQ(box(kWindow + "Low").Text->color, engine::Graphic::Rgba255(138, 28, 28, 255));
  EXPECT_EQ(box(kWindow + "Medium").Text->color, engine::Graphic::Rgba255(255, 255, 255, 255));
}

// Builds its own world instead of using the fixture, because the global has to be -1 before the
// menu starts.
TEST(QualityGroupTest, TheDefaultStandsForMinusOneAndTheSelectedBoxStaysSelected) {
  FrontEndWorld w;
  KRV_VariablesGlobales::qualityMode = -1;
  w.start("StartMenu");
  w.runFor(0.1f);
  auto& medium = w.get<KRV_CustomCheckBoxBehaviour>("StartMenu/Settings/Window/Frame/General/Medium");
  EXPECT_TRUE(medium.state) << "-1 selects the default id 1";
  // Calls the box's handler directly. The group must treat -1 as id 1 here as well; otherwise the
  // click would count as a change away from the selected box.
  medium.OnSwitch();
  EXPECT_TRUE(medium.state) << "clicking it again, with the global still -1, keeps it";
  // The click replaces the -1 with the real id.
  EXPECT_EQ(KRV_VariablesGlobales::qualityMode, 1);
}

TEST(FontSwitchTest, ChineseSwapsTheListedFontsWithinASecondAndOtherLanguagesRestoreThem) {
  FrontEndWorld w;
  w.start("StartMenu");
  w.runFor(0.1f);
  auto& tagline = w.get<engine::Text>("StartMenu/Tagline");
  auto& title = w.get<engine::Text>("StartMenu/Title");
  EXPECT_EQ(tagline.font, "DejaVuSans");
  EXPECT_EQ(title.font, "DejaVuSerif");

  // Written straight to the store with no menu involved, so the font switch has to notice the
  // stored value by itself.
  w.world().service<engine::Application>().store().setString("lang", "Chinese");
  // Slightly more than the one second within which the fonts must follow.
  w.runFor(1.05f);
  EXPECT_EQ(tagline.font, "WenQuanYiMicroHei");
  // Both texts now share one font, so the way back cannot be worked out from the current font.
  EXPECT_EQ(title.font, "WenQuanYiMicroHei");
  w.world().service<engine::Application>().store().setString("lang", "Spanish");
  w.runFor(1.05f);
  EXPECT_EQ(tagline.font, "DejaVuSans");
  EXPECT_EQ(title.font, "DejaVuSerif") << "each list goes back to its own Latin font";
}

}  // namespace

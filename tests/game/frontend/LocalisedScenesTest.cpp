// Every text a player reads in the real scenes comes from the localisation
// tables in the chosen language, and follows a change of language.
#include <gtest/gtest.h>

#include <regex>

#include "FrontEndWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Text.h"
#include "game/frontend/KRV_Localize.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/frontend/TypeWriterText.h"

namespace {

using frontendtest::FrontEndWorld;

// Texts the game writes itself from data that is already in the player's
// language (the drawn name and street, the typed name) or from the tables
// (messages, day texts, labels of what the player looks at, the values of the
// desktop settings, the captions).
bool writtenByTheGame(const std::string& path) {
  static const std::regex kDynamic(
      "MainMenu/Note/(Name|Street[123]|OwnName/Text)|HUD/(MessageLabel|LiftLabel|NewDayPanel/DayText)|"
      "HUD/TouchControls/(ActionButton/Label|InteractionSprite/ItemName|CountdownText)|.*DevilNote.*|"
      ".*/Settings/Window/Frame/(ViewPage|DisplayPage|SoundPage)/[^/]+/Value|Captions/Line[123]|"
      // Key and button names as printed on keyboards and controllers, and the controls page's messages.
      ".*/ControlsPage/[^/]+/[^/]+/(Key|Pad)/Label|.*/ControlsPage/(Status|LookSpeed/Value)|"
      "HUD/TouchControls/[^/]+/Keycap/Label");
  return std::regex_match(path, kDynamic);
}

// Words a player reads: three letters in a row, or any character beyond
// ASCII; the pause sign "II" and the hint's "?" are not words.
bool hasWords(const std::string& s) {
  int run = 0;
  for (unsigned char c : s) {
    if (c >= 0x80) return true;
    run = std::isalpha(c) ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

void showEverything(engine::World& world) {
  for (engine::Text* t : world.FindObjectsOfType<engine::Text>(true)) {
    for (engine::Transform* at = &t->transform(); at; at = at->parent()) at->gameObject().SetActive(true);
  }
}

struct SceneCase {
  std::string scene;
  std::string language;
  friend void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene << " in " << c.language; }
};

class LocalisedScenesTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(LocalisedScenesTest, EveryTextWithWordsIsTheTablesTextInThatLanguage) {
  const SceneCase& c = GetParam();
  FrontEndWorld w(c.language);
  w.start(c.scene);
  w.runFor(0.1f);
  showEverything(w.world());
  const engine::Localization& tables = w.world().service<engine::Application>().localization();
  ASSERT_EQ(tables.currentLanguage(), c.language);
  int checked = 0;
  for (engine::Text* t : w.world().FindObjectsOfType<engine::Text>(true)) {
    const std::string path = t->gameObject().path();
    const auto* localize = t->gameObject().GetComponent<game::KRV_Localize>();
    if (!localize && (!hasWords(t->text) || writtenByTheGame(path))) continue;
    if (localize && localize->term.empty()) continue;  // a street line: data of the language
    ASSERT_NE(localize, nullptr) << path << " shows \"" << t->text << "\" and is not localised";
    auto cell = tables.text(localize->term, c.language);
    ASSERT_TRUE(cell.has_value()) << path << ": no term " << localize->term;
    std::string expected = *cell;
    if (const auto at = expected.find("{0}"); at != std::string::npos) {
      expected.replace(at, 3, game::KRV_VariablesGlobales::DisplayName());
    }
    if (t->gameObject().GetComponent<game::TypeWriterText>()) {
      EXPECT_EQ(expected.rfind(t->text, 0), 0u) << path << " types out " << expected << ", shows " << t->text;
    } else {
      EXPECT_EQ(t->text, expected) << path;
    }
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, LocalisedScenesTest,
    ::testing::Values(SceneCase{"Boot", "Spanish"}, SceneCase{"StartMenu", "Spanish"}, SceneCase{"StartMenu", "Chinese"},
                      SceneCase{"MainMenu", "Spanish"}, SceneCase{"MainMenu", "Chinese"},
                      SceneCase{"KRV_Intro", "Chinese"}, SceneCase{"KRV_School Scene", "Spanish"},
                      SceneCase{"KRV_School Scene", "Chinese"}),
    [](const auto& info) {
      std::string name = info.param.scene + "_" + info.param.language;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(LanguageChangeTest, TextsOnScreenFollowTheLanguageAndTheNameFillsItsPlace) {
  FrontEndWorld w;
  w.start("KRV_School Scene");
  w.runFor(0.1f);
  game::KRV_VariablesGlobales::ownName = true;
  game::KRV_VariablesGlobales::playerOwnName = "Mara";
  w.find("HUD/GameOverPanel").SetActive(true);
  auto& crouch = w.get<engine::Text>("HUD/TouchControls/StandupButton/Label");
  auto& over = w.get<engine::Text>("HUD/GameOverPanel/Title");
  EXPECT_EQ(crouch.text, "Crouch");
  EXPECT_EQ(over.text, "Mara never left the school.");
  w.setLanguage("Spanish");
  EXPECT_EQ(crouch.text, "Agacharse");
  EXPECT_EQ(over.text, "Mara nunca salió de la escuela.");
  w.setLanguage("Chinese");
  EXPECT_EQ(crouch.text, "蹲下");
  // Hidden texts catch up when they are shown again.
  w.find("HUD/GameOverPanel").SetActive(false);
  w.setLanguage("English");
  w.find("HUD/GameOverPanel").SetActive(true);
  EXPECT_EQ(over.text, "Mara never left the school.");
}

}  // namespace

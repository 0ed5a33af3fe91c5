// The start and main menus: the drawn name and street, the own name and its
// entry, the start and back buttons, and the back key.
#include <gtest/gtest.h>

#include <set>

#include "FrontEndWorld.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/frontend/KRV_MenuManager.h"
#include "game/frontend/KRV_OwnNameInput.h"

namespace {

using frontendtest::FrontEndWorld;
using game::KRV_MenuManager;
using game::KRV_VariablesGlobales;

// Plays the start and main menus through a FrontEndWorld that each test builds for itself. A test
// starts a scene, lets it run so that its objects are set up, presses objects by path, and then
// checks texts, active states, logged scene loads and ad calls. The name in use is shared through
// KRV_VariablesGlobales, which the note and the name entry are compared with. This helper returns
// a copy of a label's text, so a value read earlier still stands after the label changes.
std::string textOf(FrontEndWorld& w, const std::string& path) { return w.get<engine::Text>(path).text; }

TEST(MenusTest, TheStartMenuShowsTheBannerAndItsStartButtonFadesToTheMainMenuOnce) {
  FrontEndWorld w;
  w.start("StartMenu");
  w.runFor(0.1f);
  EXPECT_EQ(w.ads.count("ShowBigBanner"), 1);
  w.press("StartMenu/StartButton");
  EXPECT_FALSE(w.find("StartMenu/StartButton").activeSelf()) << "hidden, so it cannot be pressed twice";
  const double pressed = w.now();
  ASSERT_TRUE(w.runUntil([&] { return !w.events("scene_loaded", {{"index", 2}}).empty(); }, 2));
  // The delay is taken from the event's own time, so it does not depend on when the wait above
  // notices the load; the 2 s there are only an upper limit.
  EXPECT_NEAR(w.events("scene_loaded", {{"index", 2}}).front().t - pressed, 1.0, 0.05);
}

TEST(MenusTest, BackGoesToTheStartMenuInOneSecondWithAnInterstitial) {
  FrontEndWorld w;
  w.start("MainMenu");
  w.runFor(0.1f);
  w.press("MainMenu/BackButton");
  // Counted before any waiting, so the ad has to come with the press and not with the scene load a
  // second later.
  EXPECT_EQ(w.ads.count("ShowInterstitial"), 1);
  const double pressed = w.now();
  ASSERT_TRUE(w.runUntil([&] { return !w.events("scene_loaded", {{"index", 1}}).empty(); }, 2));
  EXPECT_NEAR(w.events("scene_loaded", {{"index", 1}}).front().t - pressed, 1.0, 0.05);
}

TEST(MenusTest, TheNoteDrawsANameFromTheListsAndAStreetOfTheCurrentLanguage) {
  FrontEndWorld w("Spanish");
  w.start("MainMenu");
  w.runFor(1.5f);
  KRV_MenuManager* menu = KRV_MenuManager::instance;
  ASSERT_NE(menu, nullptr);
  const std::string name = textOf(w, "MainMenu/Note/Name");
  EXPECT_EQ(name, KRV_VariablesGlobales::randomName);
  // The first blank parts the two names, and everything after it must be found in the list of last
  // names.
  const auto blank = name.find(' ');
  ASSERT_NE(blank, std::string::npos);
  EXPECT_NE(menu->names.find(name.substr(0, blank)), std::string::npos);
  EXPECT_NE(menu->lastnames.find(name.substr(blank + 1)), std::string::npos);
  // Index 1 has to be the Spanish entry; reordering the languages in the scene's data breaks this
  // check.
  EXPECT_NE(menu->streetsByLanguages[1].data.find(textOf(w, "MainMenu/Note/Street1")), std::string::npos)
      << "a Spanish street";
  EXPECT_TRUE(w.find("MainMenu/EnterButton").activeSelf()) << "revealed after 1.3 s";
}

TEST(MenusTest, StreetCandidatesFillUpToThreeLinesAndEmptyTheRest) {
  FrontEndWorld w;
  w.start("MainMenu");
  w.runFor(0.1f);
  KRV_MenuManager* menu = KRV_MenuManager::instance;
  // A semicolon parts the candidates and a comma the lines of one candidate, so this entry offers
  // two: A with B, and C alone.
  menu->streetsByLanguages = {{"English", "A,B;C"}};
  std::set<std::string> seen;
  // The draw is random, so it is repeated until both candidates should have come up. If they are
  // equally likely, 40 draws miss one of them about once in 550 billion runs.
  for (int i = 0; i < 40; ++i) {
    menu->DrawStreet();
    const std::string lines =
        textOf(w, "MainMenu/Note/Street1") + "|" + textOf(w, "MainMenu/Note/Street2") + "|" + textOf(w, "MainMenu/Note/Street3");
    seen.insert(lines);
  }
  // "C||" needs the second line emptied after an earlier "A|B|"; a line left over would add "C|B|"
  // to the set and fail.
  EXPECT_EQ(seen, (std::set<std::string>{"A|B|", "C||"}));
  // A language without an entry keeps the lines as they are.
  menu->streetsByLanguages = {{"Chinese", "X,Y,Z"}};
  // No draw from X, Y, Z gives this word, so it survives only if the lines are left untouched.
  w.get<engine::Text>("MainMenu/Note/Street1").text = "kept";
  menu->DrawStreet();
  EXPECT_EQ(textOf(w, "MainMenu/Note/Street1"), "kept");
}

TEST(MenusTest, TheOwnNameSwitchHidesTheDrawnNameAndBringsTheSameOneBack) {
  FrontEndWorld w;
  w.start("MainMenu");
  w.runFor(0.1f);
  const std::string drawn = KRV_VariablesGlobales::randomName;
  w.press("MainMenu/Note/OwnNameBox");
  EXPECT_TRUE(KRV_VariablesGlobales::ownName);
  EXPECT_FALSE(w.find("MainMenu/Note/Name").activeSelf());
  EXPECT_TRUE(w.find("MainMenu/Note/OwnName").activeSelf()) << "the entry takes its place";
  w.press("MainMenu/Note/OwnNameBox");
  EXPECT_FALSE(KRV_VariablesGlobales::ownName);
  EXPECT_TRUE(w.find("MainMenu/Note/Name").activeSelf());
  EXPECT_EQ(textOf(w, "MainMenu/Note/Name"), drawn);
}

TEST(MenusTest, TheOwnNameIsBoundedAndHoldsOnlyWhatTheFontsDraw) {
  FrontEndWorld w;
  w.start("MainMenu");
  w.runFor(0.1f);
  auto& entry = w.get<game::KRV_OwnNameInput>("MainMenu/Note/OwnName");
  struct Case {
    std::string typed, kept;
  };
  // The literals are split before "e" and "B" because both are hex digits and would otherwise be
  // read as part of the escape in front of them.
  const Case cases[] = {
      {"Mara", "Mara"},
      {"Maximiliana Rosalind", "Maximiliana Rosa"},  // 16 characters
      {"李小龙", "李小龙"},
      {"  Ana", "Ana"},
      {"Jo\xF0\x93\x80\x80" "e", "Joe"},                 // a hieroglyph no font of the game has
      {"\xEE\x80\x80Zed\xEF\xBF\xBE", "Zed"},            // a private-use character and a non-character
      {"A\xC3" "B", "AB"},                               // a broken byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(entry.Accepted(c.typed), c.kept);
  }

  // Through the field, as typed: the field and the name show only what is kept.
  w.press("MainMenu/Note/OwnNameBox");
  auto& field = w.get<engine::InputField>("MainMenu/Note/OwnName");
  field.ActivateInputField();
  // The unknown character goes first and does not count towards the 16: "Rosa Maximiliana" is 4 +
  // 1 + 11 characters. Cutting before filtering would leave "Rosa Maximilian".
  w.world().service<engine::Input>().injectText("Ro\xF0\x93\x80\x80sa Maximiliana Jones");
  w.runFor(0.05f);
  EXPECT_EQ(field.text(), "Rosa Maximiliana");
  EXPECT_EQ(KRV_VariablesGlobales::playerOwnName, "Rosa Maximiliana");
  // The enter button is revealed only after 1.3 s, so the press has to wait for it.
  w.runFor(1.5f);
  w.press("MainMenu/EnterButton");
  EXPECT_EQ(w.world().service<engine::Application>().store().getString("own_name"), "Rosa Maximiliana");
  EXPECT_FALSE(w.find("MainMenu/EnterButton").activeSelf());
}

TEST(MenusTest, HoldingTheBackKeyQuitsFromAMenu) {
  FrontEndWorld w;
  w.start("StartMenu");
  w.runFor(0.1f);
  EXPECT_FALSE(w.world().service<engine::Application>().quitRequested());
  // The key is never released here, so the request to quit must come while it is down.
  w.world().service<engine::Input>().injectKeyDown("Escape");
  w.runFor(0.05f);
  EXPECT_TRUE(w.world().service<engine::Application>().quitRequested());
}

}  // namespace

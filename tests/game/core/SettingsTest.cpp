/*
 * Checks how stored settings reach the game's globals and how changes get back into the store. A
 * test prepares the store of a new world and then calls startSettings, which adds the controller
 * and runs the single frame that loads the values. Anything meant to be loaded must therefore be
 * written before that call. The globals are reset whenever a RunSpineWorld is made, so tests do
 * not see each other's values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "RunSpineWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Slider.h"
#include "game/core/KRV_GameManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_SettingsController.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace {

using game::KRV_VariablesGlobales;
using test::RunSpineWorld;

// The store belongs to the world's application service, so the reference is valid only while w
// exists.
engine::KeyValueStore& storeOf(RunSpineWorld& w) { return w.world().service<engine::Application>().store(); }

// The settings controller's first frame: what a start of the game loads.
void startSettings(RunSpineWorld& w) {
  w.addSettingsController();
  // One frame is needed because the test wants the values as they are after the controller has
  // started. A target of 1/60 s makes runUntil step exactly once.
  w.runFor(RunSpineWorld::kFrame);
}

// Shared by the empty-store test and the delete test, so deleting the preferences is held to the
// same result as a real first start.
void expectFirstStartValues() {
  EXPECT_TRUE(KRV_VariablesGlobales::musicEnabled);
  EXPECT_EQ(KRV_VariablesGlobales::currentLanguage, "");
  EXPECT_EQ(KRV_VariablesGlobales::difficultyMode, 1);
  EXPECT_EQ(KRV_VariablesGlobales::qualityMode, 1);
  EXPECT_EQ(KRV_VariablesGlobales::plays, 0);
}

TEST(SettingsTest, FirstStartWithAnEmptyStore) {
  RunSpineWorld w;
  startSettings(w);
  expectFirstStartValues();
  EXPECT_EQ(w.world().service<engine::Application>().sleepTimeout, engine::Application::kNeverSleep);
}

struct StoredMusic {
  int stored;
  bool enabled;
};
class StoredMusicTest : public ::testing::TestWithParam<StoredMusic> {};

// The value 2 is the telling case: a plain non-zero test would turn the music on, but only an
// exact 1 may.
TEST_P(StoredMusicTest, OnlyOneTurnsTheMusicOn) {
  RunSpineWorld w;
  storeOf(w).setInt("music", GetParam().stored);
  startSettings(w);
  EXPECT_EQ(KRV_VariablesGlobales::musicEnabled, GetParam().enabled);
}
INSTANTIATE_TEST_SUITE_P(Values, StoredMusicTest,
                         ::testing::Values(StoredMusic{1, true}, StoredMusic{0, false}, StoredMusic{2, false}));

struct OutOfRange {
  const char* key;
  int stored;
  int expected;  // the static the key feeds, after loading
  bool warned;
};
class OutOfRangeSettingTest : public ::testing::TestWithParam<OutOfRange> {};

// A hand-edited or damaged store must not feed the game a difficulty or a
// quality it has no table for; the first-start value is used, with a warning.
TEST_P(OutOfRangeSettingTest, IsReplacedByItsDefaultWithAWarning) {
  const OutOfRange& c = GetParam();
  RunSpineWorld w;
  std::vector<std::string> warnings;
  // Added before the settings are loaded, since that is when the warnings are written. Other
  // levels are ignored.
  w.world().log().addSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  storeOf(w).setInt(c.key, c.stored);
  startSettings(w);
  const std::string key = c.key;
  // Picks the global that the tested key feeds. Music is the last branch and becomes 1 or 0, so
  // that all four keys compare as int.
  const int loaded = key == "diff"      ? KRV_VariablesGlobales::difficultyMode
                     : key == "quality" ? KRV_VariablesGlobales::qualityMode
                     : key == "plays"   ? KRV_VariablesGlobales::plays
                                        : (KRV_VariablesGlobales::musicEnabled ? 1 : 0);
  EXPECT_EQ(loaded, c.expected);
  // Exactly one warning for a bad value and none for a good one, so a noisy loader fails as well.
  // The key is searched for with its quotes, which makes the warning name the setting that was
  // replaced.
  ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
  if (c.warned) EXPECT_NE(warnings[0].find('"' + key + '"'), std::string::npos) << warnings[0];
}
// The limits differ by key: -1 is refused for diff, which becomes 1, but accepted for quality.
// Quality 3 is just past the top and falls back to 1. Music 5 loads as off with a warning,
// although a first start has music on, and a negative plays count becomes 0.
INSTANTIATE_TEST_SUITE_P(Values, OutOfRangeSettingTest,
                         ::testing::Values(OutOfRange{"diff", 99, 1, true}, OutOfRange{"diff", -1, 1, true},
                                           OutOfRange{"diff", 2, 2, false}, OutOfRange{"quality", -7, 1, true},
                                           OutOfRange{"quality", 3, 1, true}, OutOfRange{"quality", -1, -1, false},
                                           OutOfRange{"music", 5, 0, true}, OutOfRange{"plays", -3, 0, true}));

TEST(SettingsTest, StoredValuesAreLoadedAndTheLanguageIsApplied) {
  RunSpineWorld w;
  engine::KeyValueStore& store = storeOf(w);
  store.setString("lang", "Spanish");
  store.setInt("diff", 0);
  store.setInt("quality", 2);
  store.setInt("plays", 7);
  startSettings(w);
  EXPECT_EQ(KRV_VariablesGlobales::currentLanguage, "Spanish");
  EXPECT_EQ(w.world().service<engine::Application>().localization().currentLanguage(), "Spanish");
  EXPECT_EQ(KRV_VariablesGlobales::difficultyMode, 0);
  EXPECT_EQ(KRV_VariablesGlobales::qualityMode, 2);
  EXPECT_EQ(KRV_VariablesGlobales::plays, 7);
  // The stored 2 reaches the global, but the application's own level stays at 1 after loading.
  EXPECT_EQ(w.world().service<engine::Application>().qualityLevel(), 1) << "quality applies only when changed";
}

TEST(SettingsTest, ChangesAreStoredUnderTheirKeys) {
  RunSpineWorld w;
  startSettings(w);
  engine::KeyValueStore& store = storeOf(w);
  auto& app = w.world().service<engine::Application>();

  // Music is on after a first start, so the first call switches it off and stores 0 and the second
  // stores 1. The default of -1 in getInt tells a missing key from a stored 0.
  w.call("KRV_SettingsController", "OnMusicChange");
  EXPECT_FALSE(KRV_VariablesGlobales::musicEnabled);
  EXPECT_EQ(store.getInt("music", -1), 0);
  w.call("KRV_SettingsController", "OnMusicChange");
  EXPECT_EQ(store.getInt("music", -1), 1);

  w.call("KRV_SettingsController", "OnChangeLanguage", nlohmann::json::array({"Chinese"}));
  EXPECT_EQ(KRV_VariablesGlobales::currentLanguage, "Chinese");
  EXPECT_EQ(app.localization().currentLanguage(), "Chinese");
  EXPECT_EQ(store.getString("lang"), "Chinese");

  // Unlike loading, a change made by the player reaches the application's quality level at once.
  w.call("KRV_SettingsController", "OnChangeQuality", nlohmann::json::array({0}));
  EXPECT_EQ(KRV_VariablesGlobales::qualityMode, 0);
  EXPECT_EQ(store.getInt("quality", -1), 0);
  EXPECT_EQ(app.qualityLevel(), 0);
}

TEST(SettingsTest, DeletePrefsThenReloadGivesFirstStartValues) {
  // The process id in the name keeps test processes running at the same time apart. The folder is
  // removed first as well, in case an earlier run with the same id ended before its clean-up.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("grell_settings_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // A real folder is needed, because an in-memory store would be gone with this world and the
    // second one would look like a first start whatever DeletePrefs did. The inner blocks end the
    // first world before the second opens the same folder.
    RunSpineWorld w(dir.string());
    engine::KeyValueStore& store = storeOf(w);
    store.setString("lang", "Spanish");
    store.setInt("music", 0);
    store.setInt("diff", 2);
    store.setInt("quality", 0);
    store.setInt("plays", 12);
    store.setFloat("sensivityFactor", 4.5f);
    store.save();
    startSettings(w);
    // Proves that values other than the defaults were loaded; otherwise the first-start values
    // seen later would say nothing about the deletion.
    ASSERT_FALSE(KRV_VariablesGlobales::musicEnabled);
    ASSERT_EQ(KRV_VariablesGlobales::difficultyMode, 2);

    w.world().CreateObject("GameManager")->AddComponent<game::KRV_GameManager>();
    w.call("KRV_GameManager", "DeletePrefs");
    EXPECT_FALSE(store.hasKey("lang"));
    EXPECT_FALSE(store.hasKey("sensivityFactor"));
    EXPECT_EQ(KRV_VariablesGlobales::difficultyMode, 2) << "statics keep their values until the next load";
  }
  {
    // The next start of the game, on the same store file.
    RunSpineWorld w(dir.string());
    startSettings(w);
    expectFirstStartValues();
    w.loadScene("KRV_School Scene");
    w.runFor(RunSpineWorld::kFrame);
    // The stored 4.5 must be gone: the slider shows 10, the value for a store without that key.
    EXPECT_FLOAT_EQ(game::KRV_GameUIController::instance->slider->value(), 10.0f);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

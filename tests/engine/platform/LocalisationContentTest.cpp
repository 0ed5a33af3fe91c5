// The game's own tables: they parse cleanly, and every term that the game's
// code asks for by name has a text in each language the menus offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Localization.h"

using engine::Localization;
using engine::LogLevel;

namespace {

// Message keys, texts and labels the game's code uses by name; a composed
// term is listed by its prefix.
const char* const kGameTerms[] = {
    // day cycle, HUD, player
    "day", "last_day", "initial_message", "must_be_hidden",
    // the Grell and its test switch
    "grell_start_pray", "grell_exploded", "gun_loaded", "Grellon", "Grelloff",
    // touchables, doors, locks, keys, the safe
    "window_tip", "key_closed", "need_code_door", "use_locker_code", "find_key_again", "cant_take_grell_key",
    "enter_safe_key", "need_safe_key",
    // code pads
    "correct_code", "incomplete_code", "incorrect_code", "master_room_code",
    // elevator and shutters
    "elevator_item_advice", "elevator_items_amount", "elevator_fix_weight", "elevator_works", "elevator_fix_oil",
    "elevator_broken", "elevator_on_using", "elevator_on_use", "entrance_button_description", "dollput",
    "cant_remove",
    // generator, pedestal, ritual
    "lever_description", "lever_success", "lever_try", "need_fit_space", "need_matchbox", "skeleton_description",
    "need_fire_on", "skeleton_set_object_fail", "skeleton_set_object",
    // escape
    "need_master_key",
    // trap door, nails, props
    "blocked", "need_hammer", "radio_dont_work", "mannequin", "mannequin_drop"};

const std::vector<std::string> kLanguages = {"English", "Spanish", "Chinese"};

bool hasCjk(const std::string& s) {
  // Every CJK ideograph and CJK punctuation used is a three-byte UTF-8 sequence starting E3..E9.
  for (unsigned char c : s) {
    if (c >= 0xE3 && c <= 0xE9) return true;
  }
  return false;
}

class LocalisationContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.setEchoToStderr(false);
    log_.addSink([this](LogLevel level, std::string_view text) {
      if (level != LogLevel::Info) warnings_.emplace_back(text);
    });
    ASSERT_TRUE(loc_.load(std::string(GRELL_CONTENT_DIR) + "/localisation"));
  }
  engine::Log log_;
  std::vector<std::string> warnings_;
  Localization loc_{log_};
};

TEST_F(LocalisationContentTest, TheTablesParseWithEveryColumnOnEveryRow) {
  EXPECT_TRUE(loc_.problems().empty()) << loc_.problems().front();
  EXPECT_EQ(loc_.languages(), kLanguages);
  for (const std::string& term : loc_.terms()) {
    for (const std::string& language : kLanguages) {
      auto text = loc_.text(term, language);
      ASSERT_TRUE(text.has_value());
      EXPECT_FALSE(text->empty()) << term << " has no " << language << " text";
    }
  }
}

TEST_F(LocalisationContentTest, EveryTermTheGameUsesIsTranslatedIntoEveryLanguage) {
  for (const char* term : kGameTerms) {
    SCOPED_TRACE(term);
    ASSERT_TRUE(loc_.hasTerm(term));
    auto english = loc_.text(term, "English");
    auto spanish = loc_.text(term, "Spanish");
    auto chinese = loc_.text(term, "Chinese");
    ASSERT_TRUE(english && spanish && chinese);
    EXPECT_FALSE(english->empty());
    EXPECT_FALSE(spanish->empty());
    EXPECT_NE(*spanish, *english) << "Spanish is a copy of the English text";
    EXPECT_TRUE(hasCjk(*chinese)) << "Chinese text is not Chinese: " << *chinese;
    // "{0}" is only filled in by callers that pass a value; none of these do.
    EXPECT_EQ(english->find("{0}"), std::string::npos);
  }
}

TEST_F(LocalisationContentTest, TheComposedTermsOfTheGameResolveWithoutWarnings) {
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(loc_.setLanguage(language));
    struct Case {
      std::string term;
      std::string prefix;
      std::string value;
    };
    const Case cases[] = {{"elevator_items_amount 1", "elevator_items_amount", "1"},
                          {"elevator_items_amount0", "elevator_items_amount", "0"},
                          {"master_room_code 408", "master_room_code", "408"},
                          {"skeleton_set_object 3", "skeleton_set_object", "3"}};
    for (const Case& c : cases) {
      EXPECT_EQ(loc_.translate(c.term), *loc_.text(c.prefix, language) + " " + c.value);
    }
  }
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

}  // namespace

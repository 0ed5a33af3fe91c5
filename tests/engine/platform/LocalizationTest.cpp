/*
 * Writes small tab-separated tables into a fresh temporary folder, loads them through Localization
 * and checks lookups, fallbacks, composed terms, listeners and format problems. The fixture owns
 * the folder and a log whose warnings it collects, so a test can count what a lookup reported.
 * Tables have to be written before load, and load has to run before a language can be chosen.
 * Mistakes in a table are checked through problems(), failed lookups through the collected
 * warnings.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Localization.h"

namespace fs = std::filesystem;
using engine::Localization;
using engine::LogLevel;

namespace {

// Fixture table: a prefix whose translation ends in a blank, two prefixes that
// nest ("floor" and "floor2"), an untranslated cell and every escape.
const char* kTable =
    "# fixture\n"
    "Key\tEnglish\tSpanish\tChinese\n"
    "day\tDay\tDía\t天数\n"
    "items\tItems in the lift:\tObjetos en el montacargas:\t货梯里的东西：\n"
    "code\tThe code is \tEl código es \t密码是\n"
    "floor\tFloor\tPlanta\t楼层\n"
    "floor2\tUpper floor\tPlanta alta\t上层\n"
    "door\tDoor\t\t门\n"
    "escapes\tA\\tB\\nC\\\\D\tx\ty\n";

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six trailing X characters in place, so it needs a writable string,
    // and pattern holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "grell-loc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log_.setEchoToStderr(false);
    log_.addSink([this](LogLevel level, std::string_view text) {
      // Other levels are dropped here, so the warning counts in the tests are not disturbed by
      // informational messages.
      if (level == LogLevel::Warning) warnings_.emplace_back(text);
    });
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of the teardown.
    fs::remove_all(dir_, ec);
  }
  // Binary mode puts the bytes on disk unchanged, which the BOM and CRLF table relies on. The
  // temporary stream closes at the end of the statement, so the file is complete before load reads
  // it.
  void write(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  // Counts warnings that contain the text, not occurrences within one warning. Callers include the
  // quotation marks in what, so that a term does not match inside a longer one.
  int warningsMentioning(const std::string& what) const {
    int n = 0;
    for (const auto& w : warnings_) n += w.find(what) != std::string::npos;
    return n;
  }

  fs::path dir_;
  engine::Log log_;
  std::vector<std::string> warnings_;
};

TEST_F(LocalizationTest, TranslatesInTheCurrentLanguage) {
  write("a.tsv", kTable);
  Localization loc(log_);
  ASSERT_TRUE(loc.load(dir_));
  EXPECT_TRUE(loc.problems().empty());
  EXPECT_EQ(loc.languages(), (std::vector<std::string>{"English", "Spanish", "Chinese"}));
  EXPECT_EQ(loc.currentLanguage(), "English");
  EXPECT_EQ(loc.translate("day"), "Day");
  // The C++ literal doubles its backslashes, so the file holds a backslash followed by t, n or
  // another backslash. Loading turns these into a tab, a line break and a single backslash.
  EXPECT_EQ(loc.translate("escapes"), "A\tB\nC\\D");
  ASSERT_TRUE(loc.setLanguage("Chinese"));
  EXPECT_EQ(loc.translate("day"), "天数");
  ASSERT_TRUE(loc.setLanguage("Spanish"));
  EXPECT_EQ(loc.translate("day"), "Día");
  // An empty term gives an empty text and, as the next check shows, does not count as missing.
  EXPECT_EQ(loc.translate(""), "");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(LocalizationTest, AMissingTermGivesTheTermItselfAndWarnsOncePerTerm) {
  write("a.tsv", kTable);
  Localization loc(log_);
  loc.load(dir_);
  EXPECT_EQ(loc.translate("need_hammer"), "need_hammer");
  EXPECT_EQ(loc.translate("need_hammer"), "need_hammer");
  loc.setLanguage("Chinese");
  EXPECT_EQ(loc.translate("need_hammer"), "need_hammer");
  EXPECT_EQ(loc.translate("Day"), "Day");  // terms are matched exactly
  // Three lookups in two languages give one warning: changing the language does not make a term
  // count as new.
  EXPECT_EQ(warningsMentioning("\"need_hammer\""), 1);
  EXPECT_EQ(warningsMentioning("\"Day\""), 1);
  EXPECT_EQ(warnings_.size(), 2u);
}

TEST_F(LocalizationTest, AnEmptyCellFallsBackToTheFirstLanguageWithOneWarning) {
  write("a.tsv", kTable);
  Localization loc(log_);
  loc.load(dir_);
  loc.setLanguage("Spanish");
  // The Spanish cell is empty, so the text comes from English, the first language column of the
  // table.
  EXPECT_EQ(loc.translate("door"), "Door");
  EXPECT_EQ(loc.translate("door"), "Door");
  EXPECT_EQ(warningsMentioning("\"door\""), 1);
  loc.setLanguage("Chinese");
  EXPECT_EQ(loc.translate("door"), "门");
}

// One lookup in a given language. Where warns is true, the cases expect the term back unchanged.
struct ComposedCase {
  const char* language;
  const char* term;
  const char* expected;
  bool warns;
};

// The fixture base already derives from Test, so the parameter comes in through WithParamInterface
// instead of TestWithParam, which would add a second Test base.
class ComposedTermTest : public LocalizationTest, public ::testing::WithParamInterface<ComposedCase> {};

TEST_P(ComposedTermTest, ShowsTheTranslatedPrefixFollowedByTheValue) {
  write("a.tsv", kTable);
  Localization loc(log_);
  loc.load(dir_);
  const ComposedCase& c = GetParam();
  ASSERT_TRUE(loc.setLanguage(c.language));
  EXPECT_EQ(loc.translate(c.term), c.expected);
  // Checks the total, so an unexpected warning from load or setLanguage fails the case too.
  EXPECT_EQ(warnings_.size(), c.warns ? 1u : 0u);
}

// A blank is added only where the translation lacks one: "items 3" gains it after the colon, while
// "code 4810" already has it. The value is kept as text, so 007 keeps its zeros. "floor25" matches
// floor2 and leaves 5, but in "floor 25" the blank rules out floor2, so floor takes 25.
INSTANTIATE_TEST_SUITE_P(
    Terms, ComposedTermTest,
    ::testing::Values(
        // prefix, blank, count; and the same prefix without the blank
        ComposedCase{"English", "items 3", "Items in the lift: 3", false},
        ComposedCase{"English", "items0", "Items in the lift: 0", false},
        ComposedCase{"Spanish", "items 12", "Objetos en el montacargas: 12", false},
        ComposedCase{"Chinese", "items 2", "货梯里的东西： 2", false},
        // a code, with a translation that already ends in a blank
        ComposedCase{"English", "code 4810", "The code is 4810", false},
        ComposedCase{"Chinese", "code 007", "密码是 007", false},
        // nested prefixes: the longest key wins
        ComposedCase{"English", "floor25", "Upper floor 5", false},
        ComposedCase{"English", "floor 25", "Floor 25", false},
        ComposedCase{"English", "floor3", "Floor 3", false},
        // blanks without a value: the prefix alone
        ComposedCase{"Spanish", "code ", "El código es ", false},
        // what is not a prefix followed by a number stays unknown
        ComposedCase{"English", "items x", "items x", true},
        ComposedCase{"English", "items3a", "items3a", true},
        ComposedCase{"English", "item 3", "item 3", true},
        ComposedCase{"English", "42", "42", true},
        ComposedCase{"English", " 42", " 42", true}));

TEST_F(LocalizationTest, ListenersHearEveryLanguageChangeAndOnlyChanges) {
  write("a.tsv", kTable);
  Localization loc(log_);
  loc.load(dir_);
  std::vector<std::string> heard;
  // This listener translates inside the callback, so hearing Día proves that the new language is
  // in effect before listeners are called.
  int a = loc.subscribe([&] { heard.push_back("a:" + loc.translate("day")); });
  loc.subscribe([&] { heard.push_back("b:" + loc.currentLanguage()); });

  loc.setLanguage("Spanish");
  // Listeners are called in the order in which they subscribed.
  EXPECT_EQ(heard, (std::vector<std::string>{"a:Día", "b:Spanish"}));
  heard.clear();
  loc.setLanguage("Spanish");  // no change
  EXPECT_FALSE(loc.setLanguage("Klingon"));
  EXPECT_EQ(loc.currentLanguage(), "Spanish");
  EXPECT_EQ(warningsMentioning("\"Klingon\""), 1);
  EXPECT_TRUE(heard.empty());

  loc.unsubscribe(a);
  loc.setLanguage("Chinese");
  EXPECT_EQ(heard, (std::vector<std::string>{"b:Chinese"}));
}

TEST_F(LocalizationTest, AListenerRemovedDuringANotificationIsNotCalled) {
  write("a.tsv", kTable);
  Localization loc(log_);
  loc.load(dir_);
  int calls = 0;
  int second = 0;
  // Captures second by reference because its id is known only after the next subscribe. This
  // listener runs first, so it removes the other one while the notification is still under way.
  loc.subscribe([&] { loc.unsubscribe(second); });
  second = loc.subscribe([&] { ++calls; });
  loc.setLanguage("Chinese");
  EXPECT_EQ(calls, 0);
}

TEST_F(LocalizationTest, TablesMergeByLanguageNameAndKeepTheCurrentLanguageOnReload) {
  write("a.tsv", "Key\tEnglish\tSpanish\nday\tDay\tDía\n");
  // A second table with its columns in another order, a new language, a BOM and CRLF line ends.
  write("b.tsv", "\xEF\xBB\xBFKey\tChinese\tEnglish\r\nlast_day\t最后一天\tThe last day\r\n");
  Localization loc(log_);
  ASSERT_TRUE(loc.load(dir_));
  EXPECT_TRUE(loc.problems().empty()) << loc.problems().front();
  // Languages keep the order of first appearance: a.tsv gives English and Spanish, then b.tsv adds
  // Chinese. Columns are matched by name, so English is not listed twice.
  EXPECT_EQ(loc.languages(), (std::vector<std::string>{"English", "Spanish", "Chinese"}));
  loc.setLanguage("Chinese");
  EXPECT_EQ(loc.translate("last_day"), "最后一天");
  // A known term without a text in a known language gives an empty string, not nullopt, and the
  // gap between tables is not a format problem.
  EXPECT_EQ(loc.text("day", "Chinese"), std::optional<std::string>(""));
  EXPECT_EQ(loc.text("last_day", "Spanish"), std::optional<std::string>(""));

  int notified = 0;
  loc.subscribe([&] { ++notified; });
  ASSERT_TRUE(loc.load(dir_));
  EXPECT_EQ(loc.currentLanguage(), "Chinese");
  // A reload notifies listeners once even though the language stays the same.
  EXPECT_EQ(notified, 1);
}

TEST_F(LocalizationTest, FormatProblemsAreReportedWithTheirLine) {
  write("a.tsv",
        "# comment\n"
        "Key\tEnglish\tSpanish\n"
        "short\tonly English\n"       // line 3
        "odd\tback\\qslash\tx\n"      // line 4
        "short\tagain\totra vez\n"    // line 5
        " padded \tP\tP\n"            // line 6
        "\tno key\tsin clave\n"       // line 7
        "bad\t\xC3\x28\tx\n");        // line 8
  Localization loc(log_);
  ASSERT_TRUE(loc.load(dir_));
  const auto& p = loc.problems();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_NE(p[0].find("a.tsv:3: expected 3 columns, found 2"), std::string::npos) << p[0];
  EXPECT_NE(p[1].find(":4:"), std::string::npos) << p[1];
  EXPECT_NE(p[1].find("\\q"), std::string::npos) << p[1];
  EXPECT_NE(p[2].find(":5:"), std::string::npos) << p[2];
  EXPECT_NE(p[2].find("defined again"), std::string::npos) << p[2];
  EXPECT_NE(p[3].find(":6:"), std::string::npos) << p[3];
  EXPECT_NE(p[4].find(":7:"), std::string::npos) << p[4];
  EXPECT_NE(p[5].find(":8:"), std::string::npos) << p[5];
  EXPECT_NE(p[5].find("UTF-8"), std::string::npos) << p[5];

  // What could be read is there; the first definition of a key wins.
  loc.setLanguage("Spanish");
  EXPECT_EQ(loc.translate("short"), "only English");
  EXPECT_EQ(loc.translate("odd"), "x");
  // An unknown escape is reported but kept as written, backslash included.
  EXPECT_EQ(loc.text("odd", "English"), std::optional<std::string>("back\\qslash"));
  // Blanks around a key are reported and trimmed, so the term is found by its bare name.
  EXPECT_TRUE(loc.hasTerm("padded"));
  // The bad byte is replaced, so no text carries bytes the writers refuse.
  EXPECT_EQ(loc.text("bad", "English"), std::optional<std::string>("\xEF\xBF\xBD("));
}

TEST_F(LocalizationTest, WithoutTablesEveryTermStaysAsItIs) {
  Localization loc(log_);
  EXPECT_FALSE(loc.load(dir_ / "missing"));
  EXPECT_EQ(loc.problems().size(), 1u);
  // With no table loaded there is no language at all, so even English is refused below.
  EXPECT_EQ(loc.currentLanguage(), "");
  EXPECT_EQ(loc.translate("day"), "day");
  EXPECT_FALSE(loc.setLanguage("English"));
}

TEST_F(LocalizationTest, ATableWithoutAKeyColumnIsSkipped) {
  write("a.tsv", "Term\tEnglish\nday\tDay\n");
  Localization loc(log_);
  // The only table is skipped, which leaves nothing loaded and makes load return false.
  EXPECT_FALSE(loc.load(dir_));
  ASSERT_EQ(loc.problems().size(), 1u);
  EXPECT_NE(loc.problems()[0].find("\"Key\""), std::string::npos);
}

}  // namespace

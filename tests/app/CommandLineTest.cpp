/*
 * Checks CommandLine::parse from both sides: one long valid command line whose values must land in
 * the options, and a table of bad ones whose error must name the argument at fault. Parsing
 * reports failure through the error string, which is empty on success.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using app::CommandLine;

TEST(CommandLine, ReadsEveryOption) {
  const auto r = CommandLine::parse({"--headless", "--scene", "KRV_School Scene", "--seed", "7", "--difficulty", "2",
                                     "--language", "Spanish", "--data-dir", "/tmp/x", "--script", "-", "--events",
                                     "out.jsonl", "--quit-after", "12.5", "--width", "800", "--height", "600",
                                     "--fullscreen", "--sound-device"});
  // An assertion that stops the test, because the optional values below are dereferenced and may
  // be empty after a failed parse.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.scene, "KRV_School Scene");
  EXPECT_EQ(*r.options.seed, 7u);
  EXPECT_EQ(*r.options.difficulty, 2);
  EXPECT_EQ(*r.options.language, "Spanish");
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  // A lone dash counts as the value of --script, not as another option.
  EXPECT_EQ(r.options.scriptPath, "-");
  EXPECT_EQ(r.options.eventsPath, "out.jsonl");
  EXPECT_DOUBLE_EQ(*r.options.quitAfter, 12.5);
  EXPECT_EQ(r.options.width, 800);
  EXPECT_EQ(r.options.height, 600);
  EXPECT_TRUE(r.options.fullscreen);
  EXPECT_TRUE(r.options.soundDevice);
}

struct BadCase {
  std::vector<std::string> args;
  std::string mentions;
};

class CommandLineErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineErrors, NameTheOptionOnOneLine) {
  const auto r = CommandLine::parse(GetParam().args);
  // Only a part of the message is compared, so its wording can change as long as the option is
  // named.
  EXPECT_NE(r.error.find(GetParam().mentions), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find('\n'), std::string::npos);
}

// Covers an unknown option, a missing value, a value that isn't a number, values out of range and
// a pair that can't be combined. The last case has a line break inside the argument, which the
// message must show as the text \x0a to stay on one line.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineErrors,
                         ::testing::Values(BadCase{{"--bogus"}, "--bogus"}, BadCase{{"--seed"}, "--seed"},
                                           BadCase{{"--seed", "x1"}, "--seed"},
                                           BadCase{{"--difficulty", "3"}, "--difficulty"},
                                           BadCase{{"--quit-after", "-1"}, "--quit-after"},
                                           BadCase{{"--width", "12"}, "--width"},
                                           BadCase{{"--headless", "--screenshot", "a.png"}, "--screenshot"},
                                           BadCase{{"--head\nless"}, "--head\\x0aless"}));

}  // namespace

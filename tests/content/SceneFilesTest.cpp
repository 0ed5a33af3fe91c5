#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentWorld.h"

namespace {

// Every scene of the game, loaded headless with every registered component of
// the executable (the boot scene first, as the game starts), runs two seconds
// without an error in the log.
class EverySceneTest : public ::testing::TestWithParam<std::string> {};

TEST_P(EverySceneTest, LoadsWithTheGamesComponentsAndRunsWithoutErrors) {
  contenttest::ContentWorld w;
  std::string error;
  ASSERT_TRUE(w.start(GetParam(), error)) << error;
  EXPECT_EQ(w.world().activeScene().name, GetParam());
  EXPECT_FALSE(w.world().roots().empty());
  w.runFor(2.0f);
  EXPECT_EQ(w.world().activeScene().name, GetParam()) << "no scene switch in the first two seconds";
  for (const std::string& line : w.errors()) ADD_FAILURE() << "error logged: " << line;
}

INSTANTIATE_TEST_SUITE_P(Scenes, EverySceneTest,
                         ::testing::Values("Boot", "StartMenu", "MainMenu", "KRV_Intro", "KRV_School Scene",
                                           "SchoolSceneMenu"),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string name;
                           for (char c : i.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace

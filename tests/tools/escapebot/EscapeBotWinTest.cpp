// The bot plays one whole run of the real school in the easiest mode, the
// Grell and the second creature loose, and escapes: the run ends with the
// game's own "game_completed", and the bot's steps came in the chain's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/EventStream.h"
#include "engine/core/World.h"
#include "tests/tools/escapebot/SchoolRun.h"
#include "tools/escapebot/EscapeBot.h"

namespace {

// A seed the bot wins with the school as it stands (day 2, about 6,600 game s); the whole chain,
// prayer and shot included. Runs are deterministic per seed, but a change to the bot, the Grell or the doors
// may move which seeds win: then pick another that does.
constexpr unsigned long long kWinningSeed = 4;

TEST(EscapeBotRun, WinsTheEasiestModeWithTheGrellLoose) {
  escapebottest::SchoolRun run("grell-bot-win-test", kWinningSeed, 0, 15000);
  app::GameHost host(run.options);
  escapebot::EscapeBot bot(host);

  int completedDays = 0;
  std::vector<std::string> stepsDone;
  std::string lastBot;
  host.world().service<engine::EventStream>().addListener(
      [&](const std::string& name, const engine::EventStream::Fields& f) {
        if (name == "analytics" && f.value("name", "") == "game_completed") {
          completedDays = f.contains("params") ? f["params"].value("days", -1) : -1;
        }
        if (name != "bot") return;
        lastBot = f.value("step", "") + " " + f.value("status", "") + " " + f.value("detail", "");
        if (f.value("status", "") == "done") stepsDone.push_back(f.value("step", ""));
      });
  host.setFrameDriver([&] { bot.update(); });
  const int code = host.run();

  EXPECT_EQ(code, 0) << "the last thing the bot reported: " << lastBot;
  ASSERT_NE(completedDays, 0) << "no game_completed; the last thing the bot reported: " << lastBot;
  EXPECT_GE(completedDays, 1);
  EXPECT_LE(completedDays, 5);
  // The chain in its order, from the first search to the master key.
  ASSERT_FALSE(stepsDone.empty());
  EXPECT_EQ(stepsDone.front(), "search_outer_school");
  const std::vector<std::string> inOrder = {"power_on", "prayer_code", "shoot_grell", "open_safe"};
  std::size_t at = 0;
  for (const std::string& s : stepsDone) {
    if (at < inOrder.size() && s == inOrder[at]) ++at;
  }
  EXPECT_EQ(at, inOrder.size()) << "steps out of order or missing";
}

}  // namespace

// The escape bot: the real game, headless, played to the exit door by a
// player that knows the puzzle chain and nothing of the seed's deal.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "tools/escapebot/EscapeBot.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::CommandLine::parse(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "grell_escape_bot: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs("grell_escape_bot: the game's options (see grell --help); the school is played headless\n"
               "by the bot, which reports each step as a \"bot\" event. Exit 0 when it escapes, 3 when not.\n",
               stdout);
    return 0;
  }
  app::LaunchOptions options = parsed.options;
  if (!options.offscreen) options.headless = true;
  if (options.scene.empty()) options.scene = "KRV_School Scene";
  // A fresh store each run unless one is given, so runs neither read nor leave settings behind.
  std::filesystem::path scratch;
  if (options.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "grell-bot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "grell_escape_bot: cannot make a data folder\n");
      return 1;
    }
    scratch = pattern;
    options.dataDir = scratch.string();
  }
  int code = 1;
  try {
    app::GameHost host(options);
    escapebot::EscapeBot bot(host);
    host.setFrameDriver([&bot] { bot.update(); });
    code = host.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "grell_escape_bot: fatal error: %s\n", e.what());
  }
  if (!scratch.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }
  return code;
}

// The escape bot: the real game, headless, played to the exit door by a
// player that knows the puzzle chain and nothing of the seed's deal.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_HiddenTrigger.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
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
    // A debugging aid for the chain's later steps: both creatures held away by the harness (never by
    // the bot), as the search test does. Such a run proves nothing about evasion and says so.
    // Set to a step's name, they are let loose when the bot begins that step.
    const char* held = std::getenv("GRELL_BOT_WITHOUT_CREATURES");
    const bool withoutCreatures = held != nullptr;
    const std::string releaseAt = held ? held : "";
    const bool harmless = std::getenv("GRELL_BOT_HARMLESS_GRELL") != nullptr;
    if (harmless) std::fprintf(stderr, "grell_escape_bot: the Grell cannot catch (a debugging run)\n");
    if (withoutCreatures) std::fprintf(stderr, "grell_escape_bot: creatures held away (a debugging run)\n");
    const bool trace = std::getenv("GRELL_BOT_TRACE") != nullptr;
    bool dealShown = false;
    host.setFrameDriver([&bot, &host, withoutCreatures, releaseAt, harmless, trace, &dealShown] {
      if (harmless) {
        // The Grell walks, hears and prays but is blind, so it never chases nor catches: for the late steps.
        if (game::KRV_ZombieBehaviour::instance) game::KRV_ZombieBehaviour::instance->distanceToSeePlayer = 0;
        if (engine::GameObject* y = host.world().Find("Ysolde"); y && y->activeSelf()) y->SetActive(false);
      }
      if (withoutCreatures && !bot.reached(releaseAt)) {
        for (const char* creature : {"Grell", "Ysolde"}) {
          if (engine::GameObject* g = host.world().Find(creature); g && g->activeSelf()) g->SetActive(false);
        }
      }
      if (trace && !dealShown && host.world().time().time() > 2.0) {
        dealShown = true;  // what the deal did, for whoever reads the trace (the bot never sees this)
        for (engine::GameObject* o : host.world().FindGameObjectsWithTag("Takeable")) {
          const engine::Vec3 p = o->transform().position();
          std::fprintf(stderr, "item %s at %.2f %.2f %.2f\n", o->path().c_str(), p.x, p.y, p.z);
        }
        for (auto* h : host.world().FindObjectsOfType<game::KRV_FastHide>()) {
          const engine::Vec3 p = h->transform().position();
          std::fprintf(stderr, "quick hide %s at %.2f %.2f %.2f\n", h->gameObject().path().c_str(), p.x, p.y, p.z);
        }
        for (auto* h : host.world().FindObjectsOfType<game::KRV_HiddenTrigger>()) {
          const engine::Vec3 p = h->transform().position();
          std::fprintf(stderr, "hide %s at %.2f %.2f %.2f\n", h->gameObject().path().c_str(), p.x, p.y, p.z);
        }
      }
      if (trace && host.world().time().frameCount() % 15 == 0) {
        // Where the Grell really is, for whoever reads the trace beside the bot's own.
        for (auto* g : host.world().FindObjectsOfType<game::KRV_ZombieBehaviour>()) {
          const engine::Vec3 p = g->transform().position();
          std::fprintf(stderr, "t=%.2f %s %.2f %.2f %.2f state %d see %d\n", host.world().time().time(),
                       g == game::KRV_ZombieBehaviour::instance ? "grell" : "ysolde", p.x, p.y, p.z,
                       static_cast<int>(g->state()), g->canSeePlayer ? 1 : 0);
        }
      }
      bot.update();
    });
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

// The bot's machinery in the real school, with the Grell and the second
// creature switched off by the test (never by the bot): it walks out of the
// start room, opens the doors on its way and every outer container, and
// finds exactly what the deal put into them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/world/KRV_GrellKeyBehaviour.h"
#include "game/world/KRV_ItemPositionBehaviour.h"
#include "game/world/KRV_ItemsContainerBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "tests/tools/escapebot/SchoolRun.h"
#include "tools/escapebot/EscapeBot.h"

namespace {

// A container is named after its place; a drawer's box or a locker's shell sits below that name.
std::string containerName(engine::GameObject& o) {
  for (engine::GameObject* at = &o; at; at = at->transform().parent() ? &at->transform().parent()->gameObject() : nullptr) {
    const std::string& n = at->name();
    if (n.find("LOCKER") != std::string::npos || n.find("TOILE") != std::string::npos ||
        n.find("DRAWER") != std::string::npos || n.find("_BED") != std::string::npos) {
      return n;
    }
  }
  return o.name();
}

// Which item the deal put into each container, as the test (not the bot) can see it.
std::map<std::string, int> dealtItems(engine::World& world) {
  std::map<std::string, int> out;
  for (auto* container : world.FindObjectsOfType<game::KRV_ItemsContainerBehaviour>()) {
    for (const auto& spot : container->positions) {
      if (!spot) continue;
      for (engine::GameObject* o : world.FindGameObjectsWithTag("Takeable")) {
        auto* item = o->GetComponent<game::KRV_TakeableObject>();
        if (item && glm::length(o->transform().position() - spot->transform().position()) < 0.3f) {
          out[containerName(container->gameObject())] = item->id;
        }
      }
    }
  }
  return out;
}

class EscapeBotSearch : public ::testing::TestWithParam<unsigned long long> {};

TEST_P(EscapeBotSearch, SearchesEveryOuterContainerAndFindsWhatWasDealtThere) {
  escapebottest::SchoolRun run("grell-bot-search-test", GetParam(), 0, 500);
  app::GameHost host(run.options);
  escapebot::EscapeBot bot(host);

  std::map<std::string, std::string> searched;  // container -> what the bot said it saw
  std::map<std::string, int> dealt;
  bool innerBegun = false;
  int held = 0;  // what the game says is in the player's hand
  host.world().service<engine::EventStream>().addListener(
      [&](const std::string& name, const engine::EventStream::Fields& f) {
        if (name == "item") {
          const std::string action = f.value("action", "");
          if (action == "taken") held = f.value("id", 0);
          if (action == "released" && held == f.value("id", 0)) held = 0;
        }
        if (name != "bot") return;
        if (f.value("status", "") == "searched") {
          const std::string detail = f.value("detail", "");
          const auto colon = detail.find(": ");
          const std::string path = detail.substr(0, colon);
          searched[path.substr(path.rfind('/') + 1)] = detail.substr(colon + 2);
        }
        if (f.value("step", "") == "open_inner_school" && f.value("status", "") == "begin") {
          innerBegun = true;
          host.requestQuit(0);
        }
      });
  host.setFrameDriver([&] {
    engine::World& w = host.world();
    // Both creatures held away for the whole run, and the deal read once it is done.
    for (const char* creature : {"Grell", "Ysolde"}) {
      if (engine::GameObject* g = w.Find(creature); g && g->activeSelf()) g->SetActive(false);
    }
    if (dealt.empty() && w.time().time() > 1.0) dealt = dealtItems(w);
    bot.update();
  });
  ASSERT_EQ(host.run(), 0);

  EXPECT_TRUE(innerBegun) << "the outer search did not end";
  const char* outer[] = {"LOCKER_1", "LOCKER_2", "LOCKER_3", "LOCKER_4", "LOCKER_5",
                         "TOILET_1", "TOILET_2", "TOILER_3", "TOILET_4", "TOILET_5", "TOILER_6",
                         "DENTAL_DRAWER1", "DENTAL_DRAWER2", "DENTAL_DRAWER_3", "LAB_BED"};
  int found = 0;
  for (const char* c : outer) {
    ASSERT_TRUE(searched.count(c)) << c << " was never searched";
    const auto d = dealt.find(c);
    if (d == dealt.end()) {
      EXPECT_EQ(searched[c], "empty") << c;
    } else {
      EXPECT_EQ(searched[c], "item " + std::to_string(d->second) + " ") << c;
      ++found;
    }
  }
  EXPECT_GT(found, 0) << "the deal put something into the outer school";

  // It leaves the outer school carrying what the chain uses first of what lay there (the kitchen key,
  // the locker note, the cable, the padlock key, the matches, a ritual piece, the gun box's key).
  const int chainOrder[] = {70, 45, 1, 71, 153, 41, 42, 43, 152};
  int first = 0;
  for (int id : chainOrder) {
    for (const char* c : outer) {
      if (!first && dealt.count(c) && dealt[c] == id) first = id;
    }
  }
  ASSERT_NE(first, 0) << "nothing the chain needs was dealt into the outer school";
  if (first >= 41 && first <= 43) {
    EXPECT_TRUE(held >= 41 && held <= 43) << "holds " << held;  // the pieces are needed at once, in any order
  } else {
    EXPECT_EQ(held, first);
  }
}

// Deals with items in lockers, toilets, drawers and the bed; seed 7 puts one in LOCKER_2, below
// the corridor's noise trap, whose zone once took the touch ray.
INSTANTIATE_TEST_SUITE_P(Deals, EscapeBotSearch, ::testing::Values(1ull, 7ull));

}  // namespace

// The safe, set up by the test (not the bot): the player stands in the head's office with the safe
// key in hand, the creatures held away. The bot puts the key in, turns the crank and takes the master
// key from the safe's floor; the safe's door, once open, is never shut again.
TEST(EscapeBotSafe, OpensTheSafeAndTakesTheMasterKey) {
  escapebottest::SchoolRun run("grell-bot-safe-test", 1, 0, 300);
  app::GameHost host(run.options);
  escapebot::EscapeBot bot(host, "open_safe");

  bool masterKeyTaken = false;
  std::string lastEvents;
  int safeShut = 0;
  bool safeOpen = false;
  host.world().service<engine::EventStream>().addListener(
      [&](const std::string& name, const engine::EventStream::Fields& f) {
        if (name == "bot" || name == "item") lastEvents += name + " " + f.dump() + "\n";
        if (name == "item" && f.value("action", "") == "taken" && f.value("id", 0) == 50) {
          masterKeyTaken = true;
          host.requestQuit(0);
        }
        if (name == "door" && f.value("object", "") == "School/Floor1/HeadsRoom/Safe/Door") {
          if (f.value("state", "") == "OPENED") safeOpen = true;
          if (safeOpen && f.value("state", "") == "CLOSING") ++safeShut;
        }
      });
  bool placed = false;
  host.setFrameDriver([&] {
    engine::World& w = host.world();
    // The Grell goes once its key has been started with it (an object never awake cannot be taken).
    for (const char* creature : {"Grell", "Ysolde"}) {
      engine::GameObject* g = w.Find(creature);
      if (g && g->activeSelf() && (placed || std::string(creature) == "Ysolde")) g->SetActive(false);
    }
    auto* avatar = w.service<engine::AutomationAvatars>().get();
    if (!placed && avatar && w.time().time() > 1.5) {
      std::string reason;
      ASSERT_TRUE(avatar->teleportTo({2.5f, 0.0f, 6.0f}, reason)) << reason;
      engine::GameObject* key = w.Find("Grell/Model/Hips/StrongboxKey", true);
      ASSERT_NE(key, nullptr);
      auto* grellKey = key->GetComponent<game::KRV_GrellKeyBehaviour>();
      ASSERT_NE(grellKey, nullptr);
      grellKey->KeyReleased();  // as the knocked-down Grell lets it fall
      grellKey->DropFromGrell();
      grellKey->Touched(true, false);
      placed = true;
    }
    if (placed) bot.update();
  });
  const int code = host.run();

  EXPECT_EQ(code, 0) << lastEvents;
  EXPECT_TRUE(safeOpen) << "the safe never opened";
  EXPECT_TRUE(masterKeyTaken) << "the master key was not taken";
  EXPECT_EQ(safeShut, 0) << "the open safe was shut again";
}

// The puzzle chain played in the real school through the automation
// interface, as a player does it: walking to each object, turning the view to
// it and pressing the action key. The Grell is switched off and the deal of
// items is skipped, so every item lies where the level lays it out. The
// script only walks, looks, presses keys and waits: no teleport, no call.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/LaunchOptions.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::vector<Json> readEvents(const fs::path& file) {
  std::vector<Json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(Json::parse(line));
  }
  return out;
}

TEST(SchoolChain, TheWholeChainToTheDollBombByWalkingThroughTheSchool) {
  const fs::path dir = fs::temp_directory_path() / ("grell_school_chain_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  app::LaunchOptions options;
  options.headless = true;
  options.scene = "KRV_School Scene";
  options.seed = 3;
  options.dataDir = (dir / "data").string();
  options.scriptPath = std::string(GRELL_TEST_SOURCE_DIR) + "/data/SchoolChainWalk.jsonl";
  options.eventsPath = (dir / "events.jsonl").string();
  options.quitAfter = 900.0;
  int code = -1;
  {
    app::GameHost host(options);
    code = host.run();
  }
  EXPECT_EQ(code, 0);
  {
    std::ifstream script(options.scriptPath);
    for (std::string line; std::getline(script, line);) {
      const Json c = Json::parse(line);
      EXPECT_FALSE(c.contains("teleport") || c.contains("call")) << "reached by walking: " << line;
    }
  }
  const std::vector<Json> events = readEvents(dir / "events.jsonl");
  ASSERT_FALSE(events.empty());

  // The switched-off Grell takes no decision once the first day has set it going, and never catches the player.
  double dayStart = -1;
  for (const Json& e : events) {
    if (e["event"] == "player" && e["action"] == "control" && dayStart < 0) dayStart = e["t"].get<double>();
    if (e["event"] == "capture") ADD_FAILURE() << e.dump();
    if (e["event"] == "grell" && dayStart >= 0 && e["t"].get<double>() > dayStart + 1.0) ADD_FAILURE() << e.dump();
  }
  EXPECT_GE(dayStart, 0.0);

  std::vector<std::string> steps;
  for (const Json& e : events) {
    if (e["event"] == "script" && e["status"] == "failed") ADD_FAILURE() << e.dump();
    // Things in the cage are judged by where they end up: a toss may bounce out over the sill and back.
    if (e["event"] != "puzzle" || e["step"] == "code_set" || e["step"] == "cage_item") continue;
    steps.push_back(e["step"].get<std::string>() + " " + e["object"].get<std::string>());
  }
  const std::string lift = "School/Floor1/KitchenSmall/Elevator";
  const std::string skeleton = "School/Floor2/RitualRoom/RitualSkeleton";
  const std::vector<std::string> expected = {
      "shutter_opened School/Floor1/Corridor1/ShutterS1/Curtain",
      "shutter_opened School/Floor2/Corridor2/ShutterS2/Curtain",
      "power_on School/Floor1/SwitchZone/Lever/Handle",
      "shutter_opened School/Floor1/Lobby/EntranceShutter/Curtain",
      "board_freed " + lift + "/Board",
      "shutter_opened " + lift + "/ShaftShutter/Curtain",
      "elevator_repaired " + lift,
      // The oil sets the empty cage going once.
      "elevator_run " + lift, "elevator_run " + lift, "elevator_run " + lift, "elevator_run " + lift,
      "book_placed School/Floor1/Classroom1/Pedestal/Column",
      "pedestal_risen School/Floor1/Classroom1/Pedestal/Column",
      "fire_lit School/Floor2/RitualRoom/FirePit",
      "piece_set " + skeleton, "piece_set " + skeleton, "piece_set " + skeleton,
      "ritual_complete " + skeleton,
      // The doll, the rope coil and the dynamite called down: the cage comes back with the doll bomb.
      "elevator_run " + lift, "elevator_run " + lift, "elevator_run " + lift,
      "doll_crafted " + lift,
      "elevator_run " + lift,
  };

  EXPECT_EQ(steps, expected);

  // The items the chain spends were taken by the hand and used where they belong.
  auto used = [&](int id) {
    for (const Json& e : events) {
      if (e["event"] == "item" && e["id"] == id && e["action"] == "used") return true;
    }
    return false;
  };
  EXPECT_TRUE(used(45)) << "the locker-code note";
  EXPECT_TRUE(used(72)) << "the boiler key";
  EXPECT_TRUE(used(1)) << "the cable";
  EXPECT_TRUE(used(90)) << "the crank, on the pantry's shutter";
  EXPECT_TRUE(used(510)) << "the oil, on the lift's machinery";
  for (int id : {71, 41, 42, 43}) EXPECT_TRUE(used(id)) << "the padlock key or a ritual piece: " << id;
  // Where each thing ended: the bomb's materials went down in the cage, the bomb came back up in it.
  auto lastInCage = [&](int id) {
    bool in = false;
    for (const Json& e : events) {
      if (e["event"] == "puzzle" && e["step"] == "cage_item" && e["id"] == id) in = e["action"] == "in";
    }
    return in;
  };
  EXPECT_TRUE(lastInCage(1000)) << "the doll bomb";
  fs::remove_all(dir);
}

}  // namespace

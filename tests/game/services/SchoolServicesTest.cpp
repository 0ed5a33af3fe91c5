// The services in the real school, started as `grell --scene "KRV_School Scene"`
// starts it, with the remote switch served by a loopback server: a capture
// revived through a watched rewarded ad, the extra day likewise, and the
// analytics of a run in the data folder and at the collector.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "ContentWorld.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/ui/Button.h"
#include "game/core/KRV_GameManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/services/KRV_DeploymentSettings.h"
#include "game/services/KRV_TallowInit.h"
#include "game/services/KRV_Vestrainit.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::LoopbackHttpServer;

constexpr float kFrame = contenttest::ContentWorld::kFrame;

json deployment(const LoopbackHttpServer& server) {
  return {{"ads",
           {{"appKey", "school-test-key"},
            {"interstitialAdUnitId", "school-inter"},
            {"rewardedAdUnitId", "school-reward"},
            {"mrecAdUnitId", "school-mrec"}}},
          {"cloud",
           {{"remoteConfigUrl", server.url()},
            {"remoteConfigTimeoutSeconds", 2.0},
            {"analyticsCollectorUrl", server.url("/collect")}}}};
}

class SchoolServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setReply({200, R"({"Permission": true})", 0});
    dir = fs::temp_directory_path() / ("grell_school_services_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// A run of the school on the data folder; consent given on an earlier run when `consented`.
  std::unique_ptr<contenttest::ContentWorld> startSchool(bool consented) {
    auto w = std::make_unique<contenttest::ContentWorld>(3);
    auto& app = w->world().service<engine::Application>();
    app.openStore(dir);
    if (consented) app.store().setInt("Permission", 1);
    w->world().service<game::KRV_DeploymentSettings>().apply(deployment(server));
    events = std::make_unique<testsupport::EventRecorder>();
    events->listenTo(w->world());
    std::string error;
    EXPECT_TRUE(w->start("KRV_School Scene", error)) << error;
    return w;
  }

  /// Frames until `done`, with real time for the fetch's thread in between.
  static bool stepUntil(contenttest::ContentWorld& w, const std::function<bool()>& done, float maxSeconds) {
    for (float t = 0; t < maxSeconds; t += kFrame) {
      if (done()) return true;
      w.world().step(kFrame);
      usleep(500);
    }
    return done();
  }

  static void press(engine::World& world, const std::string& path) {
    engine::GameObject* o = world.Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->Press();
  }

  LoopbackHttpServer server;
  fs::path dir;
  std::unique_ptr<testsupport::EventRecorder> events;
};

// The Grell a step in front of the player, chasing him: it catches him on its next decision.
void catchThePlayer(engine::World& world) {
  game::KRV_ZombieBehaviour* grell = game::KRV_ZombieBehaviour::instance;
  game::KRV_MyController* player = game::KRV_PlayersManager::CurrentChild();
  ASSERT_NE(grell, nullptr);
  ASSERT_NE(player, nullptr);
  grell->StopAllRoutines();
  const engine::Vec3 corridor{-20.0f, 0.0f, 0.0f};
  grell->Teleport(corridor - (grell->feetPosition ? grell->feetPosition->localPosition() : engine::Vec3(0)));
  grell->ClearDestination();
  grell->transform().setEulerAngles({0, 90, 0});
  player->transform().setPosition(corridor + engine::Vec3(1.0f, 0, 0) - player->feetPosition->localPosition());
  player->transform().setEulerAngles({0, -90, 0});
  world.service<engine::PhysicsWorld>().SyncTransforms();
  grell->StartFollowingPlayer();
  grell->timerLostSeenPlayer = static_cast<float>(world.time().time());
  grell->IA();
  ASSERT_EQ(grell->state(), game::GrellState::ATTACK);
}

TEST_F(SchoolServicesTest, ACaptureRevivedAndTheExtraDayGrantedByWatchedRewardedAds) {
  auto w = startSchool(true);
  engine::World& world = w->world();
  // The remote switch asks for consent, which an earlier run gave: the ad network starts.
  ASSERT_TRUE(stepUntil(*w, [] { return Mavo::KRV_Vestrainit::Accepted; }, 5.0f));
  ASSERT_TRUE(stepUntil(*w, [] { return game::KRV_TallowInit::Instance->IsRewardedAdReady; }, 10.0f));
  ASSERT_TRUE(stepUntil(*w, [&] { return !events->named("day", {{"day", 1}}).empty(); }, 3.0f));
  w->runFor(6.0f);

  catchThePlayer(world);
  engine::GameObject* revive = world.Find("HUD/RevivePanel", true);
  ASSERT_TRUE(stepUntil(*w, [&] { return revive->activeSelf(); }, 10.0f));
  w->runFor(1.2f);
  press(world, "HUD/RevivePanel/WatchButton");
  w->runFor(1.1f);
  ASSERT_NE(world.Find("HouseAds/HouseRewarded"), nullptr) << "the house ad plays after the lead-in";
  w->runFor(1.0f);
  const std::size_t controls = events->named("player", {{"action", "control"}}).size();
  press(world, "HouseAds/HouseRewarded/Close");
  // Revived the moment the ad closes, early as it was: the same day, control back.
  EXPECT_FALSE(revive->activeSelf());
  EXPECT_EQ(events->named("player", {{"action", "control"}}).size(), controls + 1);
  EXPECT_EQ(game::KRV_ProgressManager::instance->day, 1);

  // The last day lost: the extra day comes when the rewarded ad closes by itself.
  w->runFor(4.0f);  // the next rewarded ad has loaded
  ASSERT_TRUE(game::KRV_TallowInit::Instance->IsRewardedAdReady);
  game::KRV_ProgressManager::instance->day = 5;
  game::KRV_GameUIController::instance->ShowNewDayPanel();
  engine::GameObject* offer = world.Find("HUD/WatchAdPanel", true);
  ASSERT_TRUE(offer->activeSelf());
  w->runFor(1.2f);
  press(world, "HUD/WatchAdPanel/WatchButton");
  ASSERT_TRUE(stepUntil(*w, [&] { return world.Find("HouseAds/HouseRewarded") != nullptr; }, 1.2f));
  ASSERT_TRUE(stepUntil(*w, [&] { return world.Find("HouseAds/HouseRewarded") == nullptr; }, 8.0f));
  EXPECT_FALSE(offer->activeSelf()) << "granted at the close";
  EXPECT_TRUE(game::KRV_GameUIController::instance->Watchad);
  ASSERT_TRUE(stepUntil(*w, [&] { return !events->named("day", {{"day", 5}, {"text", "The last day"}}).empty(); },
                        3.2f));
  EXPECT_TRUE(w->errors().empty());
}

std::vector<json> analyticsFile(const fs::path& dir) {
  std::vector<json> out;
  std::ifstream in(dir / engine::AnalyticsSink::kFileName);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

int count(const std::vector<json>& lines, const std::string& name) {
  int n = 0;
  for (const json& l : lines) n += l["name"] == name ? 1 : 0;
  return n;
}

TEST_F(SchoolServicesTest, LeavingTheStartRoomIsReportedOncePerInstallToTheFileAndTheCollector) {
  const engine::Vec3 outside{-25.0f, 0.0f, -9.0f};  // past the start-room door, in the passage
  const engine::Vec3 inside{-21.0f, 0.0f, -9.0f};
  auto walkThrough = [](engine::World& world, const engine::Vec3& out, const engine::Vec3& in) {
    game::KRV_MyController* player = game::KRV_PlayersManager::CurrentChild();
    // In steps of a few centimetres a frame, as walking moves the body.
    engine::Vec3 from = player->transform().position() + player->feetPosition->localPosition();
    for (const engine::Vec3& to : {out, in, out}) {
      for (int i = 1; i <= 40; ++i) {
        const engine::Vec3 at = from + (to - from) * (static_cast<float>(i) / 40.0f);
        player->transform().setPosition(at - player->feetPosition->localPosition());
        world.step(kFrame);
      }
      from = to;
    }
  };
  {
    auto w = startSchool(false);
    ASSERT_TRUE(stepUntil(*w, [&] { return !events->named("day", {{"day", 1}}).empty(); }, 3.0f));
    walkThrough(w->world(), outside, inside);
    EXPECT_EQ(events->named("analytics", {{"name", "Exit_First_Room"}}).size(), 1u) << "twice through, once sent";
    EXPECT_EQ(w->world().service<engine::Application>().store().getInt("analytics_trigger_0", 0), 1);
    w->world().service<engine::AnalyticsSink>().flush();
  }
  {
    auto w = startSchool(false);
    ASSERT_TRUE(stepUntil(*w, [&] { return !events->named("day", {{"day", 1}}).empty(); }, 3.0f));
    walkThrough(w->world(), outside, inside);
    EXPECT_TRUE(events->named("analytics", {{"name", "Exit_First_Room"}}).empty()) << "a later run sends nothing";
    // Erasing the store lets it fire once more.
    game::KRV_GameManager::instance->DeletePrefs();
    walkThrough(w->world(), inside, outside);
    EXPECT_EQ(events->named("analytics", {{"name", "Exit_First_Room"}}).size(), 1u);
    w->world().service<engine::AnalyticsSink>().flush();
  }
  const std::vector<json> lines = analyticsFile(dir);
  EXPECT_EQ(count(lines, "start_game"), 2);
  EXPECT_EQ(count(lines, "on_died"), 2);
  EXPECT_EQ(count(lines, "Exit_First_Room"), 2);
  for (const json& l : lines) EXPECT_TRUE(l["params"].is_object()) << l.dump();

  std::string posted;
  for (const auto& r : server.requests()) {
    if (r.method == "POST" && r.path == "/collect") posted += r.body;
  }
  int postedExits = 0;
  for (size_t at = posted.find("\"Exit_First_Room\""); at != std::string::npos;
       at = posted.find("\"Exit_First_Room\"", at + 1)) {
    ++postedExits;
  }
  EXPECT_EQ(postedExits, 2);
  EXPECT_NE(posted.find("\"start_game\""), std::string::npos);
}

}  // namespace

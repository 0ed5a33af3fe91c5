/*
 * Boots the game's services against a local HTTP server and checks how the fetched Permission and
 * BannerStop switches decide on the consent panel, the ads and the scene change out of the boot
 * scene. A test sets the server's reply before boot(), then steps the world until Accepted is set
 * or the panel shows, and reads the static state the consent flow leaves behind. One test keeps
 * its data directory across two worlds to see the consent survive a restart. Where a server is
 * used it is declared ahead of the world, so it outlives the world that talks to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ServicesWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/services/AdNetwork.h"
#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_TallowInit.h"
#include "game/services/KRV_Vestrainit.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using Mavo::KRV_Vestrainit;
using test::ServicesWorld;
using testsupport::LoopbackHttpServer;

// The process id keeps test programs running side by side apart, and the wipe drops what an
// earlier run with the same id left. The caller removes the directory when done.
std::filesystem::path freshDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("grell_services_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The half-second default makes the slow case's 1500 ms reply miss the timeout; the test with a
// pending fetch passes 2 s so that its 150 ms reply arrives. An empty url means no address is
// configured.
nlohmann::json deploymentFor(const std::string& url, float timeout = 0.5f) {
  return {{"ads", ServicesWorld::adDeployment()},
          {"cloud", {{"remoteConfigUrl", url}, {"remoteConfigTimeoutSeconds", timeout}, {"projectId", "test"}}},
          {"privacyPolicyUrl", "https://grell.example/privacy-test"}};
}

bool panelShown(ServicesWorld& w) { return w.find("Vestrainit/PermissionPanel")->activeSelf(); }

// Everything that keeps the remote switch from reading true ends the same way:
// no consent panel, consent counted as given, scene changes go ahead, no ads.
struct NoConsentCase {
  const char* name;
  int status;
  std::string body;
  int delayMs;
  // When set, the address is a closed port, so the status, body and delay of the case play no
  // part.
  bool serverDown;
  // The cases end in the same state, so this line is what shows which path was taken.
  const char* logLine;
};

class NoConsentTest : public ::testing::TestWithParam<NoConsentCase> {};

TEST_P(NoConsentTest, NoPanelNoAdsAndTheBootSceneFades) {
  const NoConsentCase& c = GetParam();
  LoopbackHttpServer server;
  server.setReply({c.status, c.body, c.delayMs});
  const std::string url = c.serverDown ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/c"
                                       : server.url();
  ServicesWorld w(deploymentFor(url), {});
  w.boot();
  ASSERT_TRUE(w.runUntil([] { return KRV_Vestrainit::Accepted; })) << c.name;
  EXPECT_TRUE(w.logged(c.logLine)) << c.name;
  EXPECT_FALSE(KRV_Vestrainit::PermissionRequired);
  EXPECT_FALSE(panelShown(w));
  w.runFor(9.0);
  EXPECT_EQ(w.scenesLoaded(), std::vector<std::string>{"StartMenu"}) << "the boot scene fades after 8 s";
  EXPECT_FALSE(game::KRV_TallowInit::Instance->_initRequested) << "no ad network on this path";
  EXPECT_TRUE(w.world().service<engine::AdNetwork>().fullScreenAds().empty());
}

// In the slow case the reply says true and would bring up the panel if it came in time, so the
// timeout is what decides. A 429 is told apart from a 503: Throttled against Error.
INSTANTIATE_TEST_SUITE_P(
    Server, NoConsentTest,
    ::testing::Values(NoConsentCase{"switch off", 200, R"({"Permission": false})", 0, false, "Remote config data applied."},
                      NoConsentCase{"switch absent", 200, R"({"Other": true})", 0, false, "Remote config data applied."},
                      NoConsentCase{"down", 200, "", 0, true, "Remote config fetch failed: Error, using local defaults."},
                      NoConsentCase{"slow", 200, R"({"Permission": true})", 1500, false,
                                    "Remote config fetch failed: Error, using local defaults."},
                      NoConsentCase{"garbled", 200, R"({"Permission": tr)", 0, false,
                                    "Remote config fetch failed: Invalid, using local defaults."},
                      NoConsentCase{"throttled", 429, "{}", 0, false,
                                    "Remote config fetch failed: Throttled, using local defaults."},
                      NoConsentCase{"server error", 503, "{}", 0, false,
                                    "Remote config fetch failed: Error, using local defaults."}),
    [](const auto& param) {
      std::string n = param.param.name;
      // Test names may hold letters, digits and underscores, so "switch off" becomes switch_off.
      // The cast is there because isalnum is undefined for negative char values.
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST(RemoteConfigTest, NoAddressConfiguredUsesTheLocalDefaults) {
  ServicesWorld w(deploymentFor(""), {});
  w.boot();
  ASSERT_TRUE(w.runUntil([] { return KRV_Vestrainit::Accepted; }));
  EXPECT_TRUE(w.logged("using local defaults"));
  EXPECT_FALSE(panelShown(w));
}

// The first block asks and stores, the second starts over in the same directory. Each world is
// destroyed at the end of its block, so the second one has to read the consent from disk.
TEST(ConsentTest, AskedOnceAgreedStoredAndNotAskedAgain) {
  LoopbackHttpServer server;
  server.setReply({200, R"({"Permission": true, "BannerStop": false})", 0});
  const auto dir = freshDir("consent");
  {
    ServicesWorld w(deploymentFor(server.url()), dir);
    w.boot();
    ASSERT_TRUE(w.runUntil([&] { return panelShown(w); }));
    EXPECT_TRUE(KRV_Vestrainit::PermissionRequired);
    EXPECT_FALSE(KRV_Vestrainit::Accepted);
    // Twelve seconds exceed the 8 s after which the boot scene fades once consent is given, so the
    // empty list shows the scene change being held.
    w.runFor(12.0);
    EXPECT_TRUE(w.scenesLoaded().empty()) << "scene changes wait for consent";

    w.press("Vestrainit/PermissionPanel/DisagreeButton");
    EXPECT_EQ(w.world().service<engine::Application>().openedURLs(),
              std::vector<std::string>{"https://grell.example/privacy-test"});
    EXPECT_TRUE(panelShown(w)) << "a disagreeing player stays on the panel";
    EXPECT_FALSE(KRV_Vestrainit::Accepted);

    w.press("Vestrainit/PermissionPanel/AgreeButton");
    EXPECT_FALSE(panelShown(w));
    EXPECT_TRUE(KRV_Vestrainit::Accepted);
    {
      // Written to disk at once, not left to the store's own saving.
      engine::Log quiet;
      quiet.setEchoToStderr(false);
      // A second store opened on the same file while the world is still alive: it cannot see the
      // first one's memory, so the 1 has to be on disk already.
      engine::KeyValueStore onDisk(engine::KeyValueStore::fileIn(dir), quiet);
      EXPECT_EQ(onDisk.getInt("Permission", 0), 1);
    }
    // The desktop has no plug-in: the ad network starts 3 s later without it.
    EXPECT_TRUE(w.logged("Failed to initialize plugin instance."));
    EXPECT_EQ(w.world().service<engine::Application>().store().getInt("AdUser", -1), 0);
    // Just past the 8 s fade, and long enough for the ad network's start after 3 s to be finished
    // as well.
    w.runFor(8.1);
    EXPECT_EQ(w.scenesLoaded(), std::vector<std::string>{"StartMenu"});
    EXPECT_TRUE(game::KRV_TallowInit::Instance->IsInitialized());
  }
  {
    ServicesWorld w(deploymentFor(server.url()), dir);
    w.boot();
    ASSERT_TRUE(w.runUntil([] { return KRV_Vestrainit::Accepted; }));
    EXPECT_FALSE(panelShown(w)) << "the stored consent counts";
    EXPECT_TRUE(game::KRV_TallowInit::Instance != nullptr);
    w.runFor(4.0);
    EXPECT_TRUE(game::KRV_TallowInit::Instance->_initRequested) << "the ad network starts on later runs too";
  }
  std::filesystem::remove_all(dir);
}

TEST(ConsentTest, BannerStopKeepsEveryBannerAway) {
  LoopbackHttpServer server;
  // The switches need not be JSON booleans: the string "true" and the number 1 both read as on.
  server.setReply({200, R"({"Permission": "true", "BannerStop": 1})", 0});
  ServicesWorld w(deploymentFor(server.url()), {});
  // Consent stored before boot() lets the flow accept without a press on the panel.
  w.world().service<engine::Application>().store().setInt("Permission", 1);
  w.boot();
  ASSERT_TRUE(w.runUntil([] { return KRV_Vestrainit::Accepted; }));
  EXPECT_TRUE(KRV_Vestrainit::Bannerstop);
  w.runFor(6.0);
  ASSERT_TRUE(game::KRV_TallowInit::Instance->IsInitialized());
  Mavo::KRV_AdManager::instance->ShowBigBanner();
  w.runFor(2.0);
  Mavo::KRV_AdManager::instance->HideBigBanner();
  EXPECT_TRUE(w.world().service<engine::AdNetwork>().banners().empty());
  EXPECT_EQ(game::KRV_TallowInit::Instance->mrecAd, nullptr);
  EXPECT_EQ(Mavo::KRV_AdManager::ISMRECT, 0);
  EXPECT_FALSE(w.world().service<engine::AdNetwork>().fullScreenAds().empty()) << "the other formats still run";
}

TEST(OfflineTest, NoConnectionFreezesTimeBehindThePanelUntilItReturns) {
  ServicesWorld w(deploymentFor(""), {});
  auto& app = w.world().service<engine::Application>();
  app.internetReachability = engine::NetworkReachability::NotReachable;
  w.boot();
  engine::GameObject* panel = w.find("Vestrainit/NetworkPanel");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(KRV_Vestrainit::GameTime);
  EXPECT_EQ(w.world().time().timeScale(), 0.0f);
  // The consent flow finishes at time scale 0, so its waits do not hang on the scaled clock that
  // holds the fade.
  ASSERT_TRUE(w.runUntil([] { return KRV_Vestrainit::Accepted; })) << "the fetch still ends in the defaults";
  w.runFor(20.0);
  EXPECT_TRUE(w.scenesLoaded().empty()) << "the boot fade stands still while frozen";
  EXPECT_TRUE(panel->activeSelf());

  // Back online: time runs at scale 1 whatever it was, the panel goes.
  app.internetReachability = engine::NetworkReachability::ReachableViaCarrier;
  w.runFor(0.05);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(w.world().time().timeScale(), 1.0f);
  w.runFor(8.5);
  EXPECT_EQ(w.scenesLoaded(), std::vector<std::string>{"StartMenu"});

  // Losing it under a paused clock and getting it back resumes at scale 1.
  w.world().time().setTimeScale(0);
  app.internetReachability = engine::NetworkReachability::NotReachable;
  w.runFor(0.5);
  EXPECT_TRUE(panel->activeSelf());
  app.internetReachability = engine::NetworkReachability::ReachableViaLocalArea;
  w.runFor(0.05);
  EXPECT_EQ(w.world().time().timeScale(), 1.0f);
}

}  // namespace

namespace {

// A completion that finds another fetch still out: the flow waits for that one
// instead of stopping for good, and its answer settles the consent.
TEST(RemoteConfigTest, AFetchStillPendingIsWaitedForAndItsAnswerApplied) {
  LoopbackHttpServer server;
  // The 150 ms delay keeps the first fetch out while the second is asked for.
  server.setReply({200, R"({"Permission": true})", 150});
  ServicesWorld w(deploymentFor(server.url(), 2.0f), {});
  w.boot();
  ASSERT_TRUE(w.runUntil([] { return KRV_Vestrainit::Instance->_isVestraInitialized; }));
  KRV_Vestrainit::Instance->FetchDataAsync();  // a second fetch while the first is out
  ASSERT_TRUE(w.runUntil([&] { return w.logged("Latest Fetch call still pending."); }));
  EXPECT_FALSE(KRV_Vestrainit::Accepted);
  ASSERT_TRUE(w.runUntil([&] { return panelShown(w); }));
  EXPECT_TRUE(KRV_Vestrainit::PermissionRequired);
  EXPECT_FALSE(w.logged("still pending, using local defaults"));
  // Both fetches reached the server: the second is neither dropped nor merged with the first.
  EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace

/*
 * The constructor registers the components, indexes the content folder, opens the store and
 * applies the deployment; boot() then instantiates the service prefabs into that world. Log lines,
 * events and names of loaded scenes collect in members through listeners, and tests read them
 * after stepping frames with runFor or runUntil. The services keep state in statics, which is
 * checked before the world is built and after it is gone, so a second world must not be built
 * while a booted one lives.
 */
#include "ServicesWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/scene/register/EngineComponents.h"
#include "engine/ui/Button.h"
#include "game/core/KRV_GameManager.h"
#include "game/frontend/KRV_TransitionManager.h"
#include "game/frontend/RegisterFrontendComponents.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/core/RegisterCoreComponents.h"
#include "game/services/ButtonManager.h"
#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_DeploymentSettings.h"
#include "game/services/KRV_TallowInit.h"
#include "game/services/KRV_Vestrainit.h"
#include "game/services/RegisterServiceComponents.h"
#include "tests/support/FixedFrames.h"

namespace test {

// EXPECT rather than ASSERT, so one call reports each stale static. GameTime and OpenApp rest at
// true, unlike the other flags.
void expectServiceStaticsClear() {
  EXPECT_EQ(Mavo::KRV_AdManager::instance, nullptr);
  EXPECT_EQ(Mavo::KRV_Vestrainit::Instance, nullptr);
  EXPECT_EQ(game::KRV_TallowInit::Instance, nullptr);
  EXPECT_EQ(game::ButtonManager::ins, nullptr);
  EXPECT_FALSE(Mavo::KRV_Vestrainit::Accepted);
  EXPECT_FALSE(Mavo::KRV_Vestrainit::PermissionRequired);
  EXPECT_FALSE(Mavo::KRV_Vestrainit::Bannerstop);
  EXPECT_TRUE(Mavo::KRV_Vestrainit::GameTime);
  EXPECT_TRUE(Mavo::KRV_AdManager::OpenApp);
  EXPECT_EQ(Mavo::KRV_AdManager::ISMRECT, 0);
}

// Returns just the object that goes under the "ads" key of a deployment; the caller wraps it.
nlohmann::json ServicesWorld::adDeployment(const nlohmann::json& houseAds) {
  return {{"appKey", "secret-app-key-0042"},
          {"interstitialAdUnitId", "unit-inter-7781"},
          {"rewardedAdUnitId", "unit-reward-7782"},
          {"mrecAdUnitId", "unit-mrec-7783"},
          {"houseAds", houseAds}};
}

ServicesWorld::ServicesWorld(const nlohmann::json& deployment, const std::filesystem::path& storeDir) {
  game::KRV_VariablesGlobales::ResetToDefaults();
  expectServiceStaticsClear();
  engine::registerEngineComponents(registry_);
  game::registerCoreComponents(registry_);
  game::registerServiceComponents(registry_);
  // The boot prefabs carry the transition's own components and localised texts.
  game::registerFrontendComponents(registry_);
  library_ = std::make_unique<engine::SceneLibrary>(registry_, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  std::string error;
  EXPECT_TRUE(library_->loadIndex(&error)) << error;

  world_ = std::make_unique<engine::World>();
  world_->log().setEchoToStderr(false);
  world_->log().addSink([this](engine::LogLevel, std::string_view text) { logLines_.emplace_back(text); });
  auto& app = world_->service<engine::Application>();
  app.openStore(storeDir);
  events_.listenTo(*world_);
  world_->service<game::KRV_DeploymentSettings>().apply(deployment);
  world_->setBuildTable({"Boot", "StartMenu", "MainMenu", "KRV_Intro", "KRV_School Scene"});
  // Reports success without building anything, so a scene change needs no scene content here.
  world_->setSceneLoader([](engine::World&, const std::string&, std::string&) { return true; });
  world_->AddSceneLoadedListener([this](const engine::SceneInfo& s) { scenes_.push_back(s.name); });
}

ServicesWorld::~ServicesWorld() {
  // Destroyed by hand because events_, logLines_ and scenes_ are declared after world_ and would
  // otherwise die before it, while its listeners still refer to them. The check below also needs
  // the services gone.
  world_.reset();
  expectServiceStaticsClear();
}

void ServicesWorld::boot() {
  std::string error;
  // A failed ASSERT returns from boot() alone; the calling test carries on.
  for (const char* prefab : {"Core/GameManager", "Core/TransitionManager", "Core/AdManager", "Core/Vestrainit"}) {
    ASSERT_NE(library_->Instantiate(*world_, prefab, &error), nullptr) << prefab << ": " << error;
  }
  world_->step(testsupport::kFixedFrame);
}

void ServicesWorld::runFor(double seconds) { testsupport::stepFor(*world_, static_cast<float>(seconds)); }

// The condition is tested before a frame is stepped, so one that already holds costs none. The
// limit is real time: with at least 1 ms of sleep a frame, the default 5 s allows up to about 5000
// frames, some 83 s of game time.
bool ServicesWorld::runUntil(const std::function<bool()>& done, double realSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    world_->step(testsupport::kFixedFrame);
    // The fetch runs on its own thread; leave it room between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool ServicesWorld::logged(const std::string& text) const {
  for (const std::string& line : logLines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void ServicesWorld::press(const std::string& path) {
  engine::GameObject* o = world_->Find(path);
  ASSERT_NE(o, nullptr) << path;
  auto* button = o->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr) << path;
  button->Press();
}

}  // namespace test

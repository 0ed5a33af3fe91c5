/*
 * Builds a headless game world in code and drives it for the run tests. The constructor resets the
 * globals, fills the component registry and installs a scene loader that makes the school's panels
 * by hand instead of reading scene files. A test then adds boot objects, calls loadScene, and
 * moves the game on with runUntil and call, while the event recorder keeps what happens. Panel
 * pointers sit in school_ and messages_; the loader empties and refills them, so read them after a
 * load and fetch them again after the next one.
 */
#include "RunSpineWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/scene/register/EngineComponents.h"
#include "game/player/RegisterPlayerComponents.h"
#include "game/world/RegisterTouchableComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_DeploymentSettings.h"
#include "game/services/KRV_TallowInit.h"
#include "game/services/KRV_Vestrainit.h"
#include "game/services/RegisterServiceComponents.h"
#include "engine/services/AdNetwork.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/KRV_MusicManager.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/core/KRV_SettingsController.h"
#include "game/frontend/KRV_TransitionManager.h"
#include "game/frontend/RegisterFrontendComponents.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/core/RegisterCoreComponents.h"
#include "tests/support/SilentClip.h"

namespace test {

// Scene names given to the world at construction. Only the two names starting with KRV_ get the
// school's panels; for the other three the loader creates nothing and still reports success.
const std::vector<std::string> RunSpineWorld::kBuildTable{"Boot", "StartMenu", "MainMenu", "KRV_Intro",
                                                          "KRV_School Scene"};

namespace {

// Uses EXPECT rather than ASSERT, so one run reports every singleton that is still set instead of
// stopping at the first. The trace text tells whether the leftover was found before the world was
// made or after it was destroyed.
void expectStaticsClear(const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(game::KRV_SettingsController::instance, nullptr);
  EXPECT_EQ(game::KRV_ProgressManager::instance, nullptr);
  EXPECT_EQ(game::KRV_GameManager::instance, nullptr);
  EXPECT_EQ(game::KRV_AudioManager::instance, nullptr);
  EXPECT_EQ(game::KRV_MusicManager::instance, nullptr);
  EXPECT_EQ(game::KRV_MessagesManager::instance, nullptr);
  EXPECT_EQ(game::KRV_GameUIController::instance, nullptr);
  EXPECT_EQ(game::KRV_TransitionManager::instance, nullptr);
  EXPECT_EQ(Mavo::KRV_AdManager::instance, nullptr);
  EXPECT_EQ(game::KRV_TallowInit::Instance, nullptr);
}

// Makes a black image under the given parent. Alpha and the active flag are separate: the new-day
// panel starts at alpha 1 and active, while the others start at alpha 0 and inactive, so both have
// to change before they can be seen.
engine::GameObject* panel(engine::World& w, engine::Transform& parent, const char* name, float alpha, bool active) {
  engine::GameObject* o = w.CreateObject(name, &parent);
  auto* image = o->AddComponent<engine::Image>();
  image->color = {0, 0, 0, alpha};
  o->SetActive(active);
  return o;
}

}  // namespace

RunSpineWorld::RunSpineWorld(const std::string& storeDir, bool engineComponents) {
  // These globals outlive a world, so values left by an earlier test in the same process would
  // otherwise leak into this one.
  game::KRV_VariablesGlobales::ResetToDefaults();
  expectStaticsClear("before the world");
  // No remote configuration here: consent counts as settled, as with the local defaults.
  Mavo::KRV_Vestrainit::Accepted = true;
  // The panels built here use C++ types directly and do not need these entries. Prefab files name
  // their components as text, so a test that loads them must pass true.
  if (engineComponents) engine::registerEngineComponents(registry_);
  game::registerCoreComponents(registry_);
  game::registerServiceComponents(registry_);
  // The school's HUD holds the player's controls.
  game::registerTouchableComponents(registry_);
  game::registerPlayerComponents(registry_);
  game::registerFrontendComponents(registry_);

  world_ = std::make_unique<engine::World>();
  world_->log().setEchoToStderr(false);
  auto& app = world_->service<engine::Application>();
  // The store is opened in the constructor so that tests can write values into it before they add
  // the component that loads them.
  app.openStore(storeDir);
  app.loadLocalization(std::string(GRELL_CONTENT_DIR) + "/localisation");
  // Recording starts before a scene can load, so events from the first frame of a scene are kept
  // too.
  events_.listenTo(*world_);
  world_->setBuildTable(kBuildTable);
  // The lambda holds this, so the world must not outlive the object; the destructor resets it
  // explicitly. Both members are cleared for every scene, so loading a menu after the school
  // leaves null pointers instead of pointers to the replaced scene's panels.
  world_->setSceneLoader([this](engine::World&, const std::string& name, std::string&) {
    school_ = SchoolUi{};
    messages_ = nullptr;
    if (name == "KRV_School Scene" || name == "KRV_Intro") buildSchool();
    return true;
  });
}

RunSpineWorld::~RunSpineWorld() {
  // Members are destroyed only after this body ends, so without the explicit reset the check below
  // would run while the world still exists. It also makes the world go while the registry and the
  // event recorder are still alive.
  world_.reset();
  Mavo::KRV_Vestrainit::ResetStatics();
  expectStaticsClear("after the world");
}

std::shared_ptr<const engine::AudioClip> RunSpineWorld::clip(const std::string& name, double seconds) {
  return testsupport::silentClip(name, seconds);
}

// The clip list is left empty; the caller fills it with the sounds its test expects to hear.
game::KRV_AudioManager* RunSpineWorld::addAudioManager() {
  engine::GameObject* o = world_->CreateObject("AudioManager");
  auto* source = o->AddComponent<engine::AudioSource>();
  auto* audio = o->AddComponent<game::KRV_AudioManager>();
  audio->source = source;
  return audio;
}

// The source has its looping 48 s clip before the manager joins the same object. Unlike in
// addAudioManager, the manager is not handed the source through a field.
game::KRV_MusicManager* RunSpineWorld::addMusicManager() {
  engine::GameObject* o = world_->CreateObject("MusicManager");
  auto* source = o->AddComponent<engine::AudioSource>();
  source->setClip(clip("music_theme", 48));
  source->setLoop(true);
  return o->AddComponent<game::KRV_MusicManager>();
}

Mavo::KRV_AdManager* RunSpineWorld::addAdManager(const nlohmann::json& network) {
  // The settings are applied before InitTallow runs below, so the network starts with the test's
  // keys and with the house-ad options the caller passed.
  world_->service<game::KRV_DeploymentSettings>().apply(
      {{"ads",
        {{"appKey", "test-app-key"},
         {"interstitialAdUnitId", "test-interstitial"},
         {"rewardedAdUnitId", "test-rewarded"},
         {"mrecAdUnitId", "test-mrec"},
         {"houseAds", network}}}});
  engine::GameObject* o = world_->CreateObject("AdManager");
  auto* ads = o->AddComponent<Mavo::KRV_AdManager>();
  engine::GameObject* loading = world_->CreateObject("LoadingAds", &o->transform());
  loading->SetActive(false);
  ads->loadingAds = loading;
  // Past the consent and the plug-in step: the network is started directly.
  o->AddComponent<game::KRV_TallowInit>()->InitTallow();
  return ads;
}

// Read from the live settings, so a test can work out when an ad closes without repeating its
// length.
float RunSpineWorld::rewardedAdSeconds() { return world_->service<engine::AdNetwork>().settings().rewarded.showSeconds; }

game::KRV_SettingsController* RunSpineWorld::addSettingsController() {
  // On a persistent object, as in the boot scene: the settings screens of later scenes call it.
  engine::GameObject* o = world_->CreateObject("SettingsController");
  world_->DontDestroyOnLoad(o);
  return o->AddComponent<game::KRV_SettingsController>();
}

// Runs inside the scene loader. Panels are made first and the controller is added last, then
// linked to them; no frame is stepped in between, so the next step already finds every link set.
void RunSpineWorld::buildSchool() {
  engine::World& w = *world_;
  w.CreateObject("ProgressManager")->AddComponent<game::KRV_ProgressManager>();

  engine::GameObject* hud = w.CreateObject("HUD");
  hud->AddComponent<engine::Canvas>();
  engine::Transform& root = hud->transform();

  engine::GameObject* label = w.CreateObject("MessageLabel", &root);
  auto* labelText = label->AddComponent<engine::Text>();
  label->SetActive(false);
  engine::GameObject* lift = w.CreateObject("LiftLabel", &root);
  auto* liftText = lift->AddComponent<engine::Text>();
  lift->SetActive(false);
  messages_ = hud->AddComponent<game::KRV_MessagesManager>();
  messages_->label = labelText;
  messages_->Lifttxt = liftText;

  // A reference, so filling s fills the struct that school() hands to the tests.
  SchoolUi& s = school_;
  // The new-day panel is opaque from the first frame: nothing fades it in before the first day.
  s.newDayPanel = panel(w, root, "NewDayPanel", 1, true);
  engine::GameObject* dayText = w.CreateObject("DayText", &s.newDayPanel->transform());
  s.txt = dayText->AddComponent<engine::Text>();
  // White but fully transparent: the text is there from the start on the opaque panel, yet cannot
  // be seen until its alpha is raised.
  s.txt->color = {1, 1, 1, 0};
  s.blackimage = panel(w, root, "BlackImage", 0, false);
  s.blackScreen = panel(w, root, "BlackScreen", 0, false);
  s.gameOverPanel = panel(w, root, "GameOverPanel", 0, false);
  s.gamecompletePanel = panel(w, root, "GameCompletePanel", 0, false);
  // A child of the complete panel with its own inactive flag, so showing the panel does not show
  // this text as well.
  s.exitTxt = w.CreateObject("ExitText", &s.gamecompletePanel->transform());
  s.exitTxt->AddComponent<engine::Text>();
  s.exitTxt->SetActive(false);
  s.RevivePanel = panel(w, root, "RevivePanel", 0, false);
  s.Watchadpanel = panel(w, root, "WatchAdPanel", 0, false);
  engine::GameObject* sliderObject = w.CreateObject("SensitivitySlider", &root);
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  // The range has to include 10, the value SettingsTest expects on the slider after a first start.
  slider->setMinValue(1);
  slider->setMaxValue(20);
  engine::GameObject* blood = w.CreateObject("BloodDecals", &root);
  blood->AddComponent<engine::CanvasGroup>();
  blood->SetActive(false);

  auto* ui = hud->AddComponent<game::KRV_GameUIController>();
  ui->newDayPanel = s.newDayPanel;
  ui->txt = s.txt;
  ui->blackimage = s.blackimage;
  ui->blackScreen = s.blackScreen;
  ui->gameOverPanel = s.gameOverPanel;
  ui->gamecompletePanel = s.gamecompletePanel;
  ui->exitTxt = s.exitTxt;
  ui->RevivePanel = s.RevivePanel;
  ui->Watchadpanel = s.Watchadpanel;
  ui->slider = slider;
  ui->bloodDecals = blood;
  s.controller = ui;
}

// A failed ASSERT leaves only this helper; the calling test carries on with its next line. The
// same holds for call below.
void RunSpineWorld::loadScene(const std::string& name) {
  std::string error;
  ASSERT_TRUE(world_->LoadSceneNow(name, &error)) << error;
}

void RunSpineWorld::runUntil(double t) {
  // Half a frame of slack, so that a target on a frame boundary is not missed by rounding.
  while (world_->time().time() + kFrame * 0.5 < t) world_->step(kFrame);
}

void RunSpineWorld::call(const std::string& component, const std::string& op, const nlohmann::json& args) {
  engine::Component* target = registry_.findFirst(*world_, component);
  ASSERT_NE(target, nullptr) << component;
  std::string error;
  ASSERT_TRUE(registry_.call(*target, op, args, &error)) << component << "." << op << ": " << error;
}

// Returns -1 for a null object or one without an image. That lies outside the alpha range of 0 to
// 1, so a missing panel cannot pass an equality check for a real alpha.
float RunSpineWorld::alphaOf(engine::GameObject* panelObject) {
  auto* image = panelObject ? panelObject->GetComponent<engine::Image>() : nullptr;
  return image ? image->getAlpha() : -1.0f;
}

}  // namespace test

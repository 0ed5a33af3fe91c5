/*
 * Fetches the remote configuration, settles data consent and freezes the game while the device is
 * offline. Start begins a chain of service callbacks: dependency check, default app, defaults,
 * fetch, activation, reading of the values. A failed check or fetch leads to ApplyLocalDefaults
 * instead, and both ways meet in RunConsentFlow, which accepts at once or asks the player. The
 * outcome is shared through statics. Separately, Update polls the connection, and GameTime tells a
 * coroutine when to let time run again.
 */
#include "game/services/KRV_Vestrainit.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/services/RemoteConfigService.h"
#include "game/services/ButtonManager.h"
#include "game/services/KRV_DeploymentSettings.h"

namespace Mavo {

KRV_Vestrainit* KRV_Vestrainit::Instance = nullptr;
bool KRV_Vestrainit::PermissionRequired = false;
bool KRV_Vestrainit::Bannerstop = false;
bool KRV_Vestrainit::Accepted = false;
bool KRV_Vestrainit::GameTime = true;

namespace {
// Wrap a continuation so it does nothing once its object is gone.
template <class Fn>
auto guarded(const std::shared_ptr<int>& alive, Fn fn) {
  // The capture is weak because a shared one would keep the token alive past its object, and the
  // test would never fail. The token is not held during the call, so this relies on callbacks and
  // destruction sharing the main thread.
  return [weak = std::weak_ptr<int>(alive), fn = std::move(fn)](const auto&... args) {
    if (!weak.expired()) fn(args...);
  };
}
}  // namespace

// Statics outlive the component, so both Awake and OnDestroy call this; otherwise a second world
// in the same process would start with the first one's consent.
void KRV_Vestrainit::ResetStatics() {
  PermissionRequired = false;
  Bannerstop = false;
  Accepted = false;
  GameTime = true;
}

void KRV_Vestrainit::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  // Comes after the duplicate check, because a second copy must not wipe consent that is already
  // settled.
  ResetStatics();
  world().DontDestroyOnLoad(&gameObject());
  auto& deployment = world().service<game::KRV_DeploymentSettings>();
  deployment.ensureLoaded();
  if (appId.empty()) appId = deployment.appId;
  if (apiKey.empty()) apiKey = deployment.apiKey;
  if (projectId.empty()) projectId = deployment.projectId;
  privacyPolicyUrl_ = deployment.privacyPolicyUrl;
  // The endpoint is set here because Start begins the chain that leads to the fetch.
  world().service<engine::RemoteConfigService>().setEndpoint(deployment.remoteConfigUrl,
                                                             deployment.remoteConfigTimeoutSeconds);
}

void KRV_Vestrainit::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  ResetStatics();
}

void KRV_Vestrainit::Start() {
  if (Instance != this) return;
  InitializeVestra();
  CheckConnectivity();
}

void KRV_Vestrainit::Update() {
  if (Instance == this) CheckConnectivity();
}

void KRV_Vestrainit::InitializeVestra() {
  if (_isVestraInitialized || _isInitializing) return;
  _isInitializing = true;
  auto& remote = world().service<engine::RemoteConfigService>();
  remote.checkAndFixDependencies(guarded(alive_, [this](const engine::TaskResult& task, engine::DependencyStatus status) {
    _isInitializing = false;
    if (task.canceled || task.faulted) {
      world().log().error("Cloud services dependency check failed: " + task.error);
      // Failure exits have to reach the consent flow too, since scene changes wait for Accepted.
      ApplyLocalDefaults();
      return;
    }
    if (status != engine::DependencyStatus::Available) {
      world().log().error(std::string("Could not resolve all cloud dependencies: ") + engine::dependencyStatusName(status));
      ApplyLocalDefaults();
      return;
    }
    try {
      auto& service = world().service<engine::RemoteConfigService>();
      // An app that already exists is kept, so the ids held here matter only when there is none.
      if (!service.hasDefaultApp()) service.createDefaultApp({appId, apiKey, projectId});
      service.setDefaults(nlohmann::json::object(), guarded(alive_, [this](const engine::TaskResult&) {
                            _isVestraInitialized = true;
                            FetchDataAsync();
                          }));
    } catch (const std::exception& e) {
      world().log().error(std::string("Cloud services start failed: ") + e.what());
      ApplyLocalDefaults();
    }
  }));
}

void KRV_Vestrainit::FetchDataAsync() {
  world().log().info("Fetching remote config data...");
  world().service<engine::RemoteConfigService>().fetch(
      0, guarded(alive_, [this](const engine::TaskResult& task) { OnFetchCompleted(task); }));
}

// A task that ended without error does not yet prove a good fetch, so the service's last status
// decides. Only Success goes on to activation, and the values are read in its completion, not
// before.
void KRV_Vestrainit::OnFetchCompleted(const engine::TaskResult& task) {
  if (task.canceled) {
    world().log().warning("Remote config fetch canceled.");
    ApplyLocalDefaults();
    return;
  }
  if (task.faulted) {
    world().log().error("Remote config fetch error: " + task.error);
    ApplyLocalDefaults();
    return;
  }
  auto& remote = world().service<engine::RemoteConfigService>();
  const engine::FetchInfo info = remote.info();
  switch (info.lastFetchStatus) {
    case engine::LastFetchStatus::Pending:
      world().log().info("Latest Fetch call still pending.");
      StartRoutine("WaitForPendingFetch", WaitForPendingFetch());
      return;
    case engine::LastFetchStatus::Failure:
      world().log().warning(std::string("Remote config fetch failed: ") +
                            engine::fetchFailureReasonName(info.lastFetchFailureReason) + ", using local defaults.");
      ApplyLocalDefaults();
      return;
    case engine::LastFetchStatus::Success:
      remote.activate(guarded(alive_, [this](const engine::TaskResult&, bool) {
        world().log().info("Remote data loaded (last fetch time " +
                           world().service<engine::RemoteConfigService>().info().fetchTime + ").");
        ReadRemoteValues();
      }));
      return;
  }
}

// A fetch still pending when its completion arrives would leave the consent
// flow unrun and every scene change waiting for good. The fetch that keeps it
// pending is bounded by the service's timeout, and its own completion carries
// on (a timed-out fetch is a failure and applies the local defaults). Should
// the service report pending with nothing out, that counts as a failure now.
engine::Routine KRV_Vestrainit::WaitForPendingFetch() {
  auto& remote = world().service<engine::RemoteConfigService>();
  while (remote.info().lastFetchStatus == engine::LastFetchStatus::Pending && remote.fetchesInFlight() > 0) {
    co_await engine::NextFrame{};
  }
  // If the status has changed, the fetch's own completion handles it; acting here as well would
  // run the consent flow twice.
  if (remote.info().lastFetchStatus == engine::LastFetchStatus::Pending) {
    world().log().warning("Remote config fetch failed: still pending, using local defaults.");
    ApplyLocalDefaults();
  }
}

// Both switches are set before the consent flow runs: the flow branches on PermissionRequired, and
// KRV_TallowInit reads Bannerstop when it creates its units.
void KRV_Vestrainit::ReadRemoteValues() {
  auto& remote = world().service<engine::RemoteConfigService>();
  PermissionRequired = remote.getBoolean("Permission");
  Bannerstop = remote.getBoolean("BannerStop");
  world().log().info("Remote config data applied.");
  RunConsentFlow();
}

// With PermissionRequired false the consent flow accepts at once, so a failed service does not
// hold up the game.
void KRV_Vestrainit::ApplyLocalDefaults() {
  PermissionRequired = false;
  RunConsentFlow();
}

// Accepted starts false and turns true at once when no consent is required or when a "Permission"
// key is stored; the key's presence counts, not its value. Once the panel is up, it stays false
// until OnAgreeButton.
void KRV_Vestrainit::RunConsentFlow() {
  Accepted = false;
  if (!PermissionRequired) {
    Accepted = true;
    return;
  }
  if (world().service<engine::Application>().store().hasKey("Permission")) {
    Accepted = true;
    StartAdNetworkSafely();
    return;
  }
  if (permissionPanel) {
    permissionPanel->SetActive(true);
    return;
  }
  world().log().warning("PermissionPanel reference is missing in inspector.");
  StartAdNetworkSafely();
}

void KRV_Vestrainit::OnAgreeButton() {
  engine::KeyValueStore& store = world().service<engine::Application>().store();
  store.setInt("Permission", 1);
  // Saved at once, so the answer does not depend on some later save; RunConsentFlow looks for this
  // key.
  store.save();
  if (permissionPanel) permissionPanel->SetActive(false);
  Accepted = true;
  StartAdNetworkSafely();
}

// Stores nothing and leaves the panel as it is, so the player can still agree after reading the
// policy.
void KRV_Vestrainit::OnDisagreeButton() {
  world().service<engine::Application>().openURL(privacyPolicyUrl_);
  Accepted = false;
}

// A standard exception from the ad start ends in a log line, so it cannot break the consent flow
// or the button handler that called it.
void KRV_Vestrainit::StartAdNetworkSafely() {
  try {
    if (game::ButtonManager::ins) game::ButtonManager::ins->CheckProguard();
  } catch (const std::exception& e) {
    world().log().error(std::string("Error during AdNetworkInit: ") + e.what());
  }
}

// Runs every frame, so the activeSelf() tests limit SetActive to real changes of the panel.
void KRV_Vestrainit::CheckConnectivity() {
  const bool online =
      world().service<engine::Application>().internetReachability != engine::NetworkReachability::NotReachable;
  if (online) {
    GameTime = true;
    if (networkPanel && networkPanel->activeSelf()) networkPanel->SetActive(false);
    return;
  }
  GameTime = false;
  if (networkPanel && !networkPanel->activeSelf()) networkPanel->SetActive(true);
  // The flag keeps a long outage from starting another routine on each poll.
  if (!_resumeCoroutineRunning) StartRoutine("ResumeWhenOnline", ResumeWhenOnline());
}

// Time stands still from the start of the routine until a poll in CheckConnectivity sets GameTime.
// It waits frame by frame and measures no time, so the zero time scale is no obstacle to its own
// check.
engine::Routine KRV_Vestrainit::ResumeWhenOnline() {
  _resumeCoroutineRunning = true;
  world().time().setTimeScale(0);
  while (!GameTime) co_await engine::NextFrame{};
  world().time().setTimeScale(1);
  _resumeCoroutineRunning = false;
}

}  // namespace Mavo

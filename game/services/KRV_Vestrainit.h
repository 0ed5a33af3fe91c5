#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
struct TaskResult;
}  // namespace engine

namespace Mavo {

// The cloud app and remote configuration, the data-consent flow and the
// offline freeze. Two remote switches decide whether consent is asked and
// whether banners may show; anything that goes wrong falls back to the local
// defaults. Every continuation of the services runs on the main thread.
class KRV_Vestrainit : public engine::Component {
 public:
  static KRV_Vestrainit* Instance;
  /// The consent flow must ask the player ("Permission" on the server).
  static bool PermissionRequired;
  /// No medium-rectangle banner may be created or shown ("BannerStop" on the server).
  static bool Bannerstop;
  /// Consent settled; every scene change waits for it.
  static bool Accepted;
  /// The device reports a connection.
  static bool GameTime;

  const char* typeName() const override { return "KRV_Vestrainit"; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitializeVestra();
  void FetchDataAsync();
  void OnAgreeButton();
  void OnDisagreeButton();
  void CheckConnectivity();
  /// The statics as a fresh process has them.
  static void ResetStatics();

  /// Identity of the cloud project; empty ones are taken from the deployment settings.
  std::string appId;
  std::string apiKey;
  std::string projectId;
  engine::Ref<engine::GameObject> networkPanel;
  engine::Ref<engine::GameObject> permissionPanel;

  bool _isVestraInitialized = false;
  bool _isInitializing = false;
  bool _resumeCoroutineRunning = false;

 private:
  void OnFetchCompleted(const engine::TaskResult& task);
  void ReadRemoteValues();
  void ApplyLocalDefaults();
  void RunConsentFlow();
  void StartAdNetworkSafely();
  engine::Routine WaitForPendingFetch();
  engine::Routine ResumeWhenOnline();

  // Continuations of the services test it: the object may be gone when they arrive.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::string privacyPolicyUrl_;
};

}  // namespace Mavo

#pragma once

#include "engine/core/Component.h"

namespace engine {
struct SceneInfo;
}

namespace game {

// The persistent object of the boot scene: asks for the next scene behind a
// fade, erases the stored keys on request and switches the music when a
// scene arrives.
class KRV_GameManager : public engine::Component {
 public:
  static KRV_GameManager* instance;

  /// The boot scene waits this long (fading to black) before the start menu. [Units: s]
  static constexpr int kBootFadeSeconds = 8;

  const char* typeName() const override { return "KRV_GameManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Fades to black over `secondfade` seconds, then loads build index `index`.
  void OnLoadScene(int index, int secondfade);
  /// Erases every key of the store; the settings keep their values until the next load.
  void DeletePrefs();
  /// Called for every scene above the boot scene once it has arrived.
  void OnSceneLoaded(const engine::SceneInfo& scene);
};

}  // namespace game

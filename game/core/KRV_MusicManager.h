#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace game {

// The background music: one source on a persistent object that fades in when
// the school arrives and stops in the menus.
class KRV_MusicManager : public engine::Component {
 public:
  static KRV_MusicManager* instance;
  /// Fade-in when the school arrives. [Units: s]
  static constexpr float kFadeInSeconds = 2.0f;
  /// Fade down to kGameOverVolume after a lost run. [Units: s]
  static constexpr float kGameOverFadeSeconds = 2.0f;
  static constexpr float kGameOverVolume = 0.25f;

  const char* typeName() const override { return "KRV_MusicManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  /// The school has arrived: muted without music, else a fade in from silence.
  void OnGameLoaded();
  void OnMenuLoaded();
  /// Routes the music through the pause group.
  void OnPaused();
  /// Routes the music back to the output it had at creation.
  void OnContinue();
  void OnGameOver();

  /// The object's own source, holding the music clip.
  engine::Ref<engine::AudioSource> source;
  /// Name of the mixer group OnPaused routes through.
  std::string aMixer = "paused";

 private:
  void report(const char* action);

  engine::AudioMixerGroup* defaultOutput_ = nullptr;
};

}  // namespace game

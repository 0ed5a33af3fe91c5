#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "game/core/KRV_CustomSoundClip.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// Plays short sounds by name so that gameplay code never holds clips of its own.
class KRV_AudioManager : public engine::Component {
 public:
  static KRV_AudioManager* instance;

  const char* typeName() const override { return "KRV_AudioManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  /// Nothing plays (and nothing is reported) for a name the table does not hold.
  void PlaySound(const std::string& soundName);
  /// Plays a named sound through the scene's manager, when there is one.
  static void Play(const std::string& soundName) {
    if (instance) instance->PlaySound(soundName);
  }
  void PlaySound(std::shared_ptr<const engine::AudioClip> clip, float vol);
  /// A one-shot on a temporary positional source that goes when the clip ends.
  void PlaySoundAtPoint(const std::string& soundName, const engine::Vec3& pos);
  /// Callers pass only names the table holds; an unknown name gives null.
  std::shared_ptr<const engine::AudioClip> GetClip(const std::string& name) const;

  /// The sound table; the first entry with a name wins. An entry without a clip plays the
  /// clip library's clip of the same name (the generated sounds are named as they are played).
  std::vector<KRV_CustomSoundClip> clips;
  /// 2-D source that plays every named sound as a one-shot.
  engine::Ref<engine::AudioSource> source;

 private:
  const KRV_CustomSoundClip* find(const std::string& name) const;
  std::shared_ptr<const engine::AudioClip> clipOf(const KRV_CustomSoundClip& entry) const;
};

}  // namespace game

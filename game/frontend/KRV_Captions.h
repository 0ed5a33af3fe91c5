#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class GameObject;
class Text;
struct PlayedSound;
}  // namespace engine

namespace game {

// Captions for players who cannot hear the sounds that matter: a short line
// at the bottom of the screen for each listed sound as it starts, with the
// side it comes from when it plays at a point, in the current language. Off
// until the player switches them on in the settings. One line per kind of
// sound: a repeated sound (steps) keeps its line and updates its side, and a
// looping one (the heartbeat) stays while it plays.
class KRV_Captions : public engine::Component {
 public:
  static KRV_Captions* instance;

  const char* typeName() const override { return "KRV_Captions"; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Whether captions are being collected (the setting, checked every frame).
  bool listening() const { return playListener_ != 0; }

  /// Sound names and their caption terms, two lists of the same length; a name ending in "*" stands for every
  /// sound starting with what comes before it.
  std::vector<std::string> soundNames;
  std::vector<std::string> captionTerms;
  /// The lines, bottom first.
  std::vector<engine::Ref<engine::Text>> lines;
  /// Shown behind the lines while any is.
  engine::Ref<engine::GameObject> backing;
  /// How long a line stays after its sound started. [Units: s, unscaled] [Limits: > 0]
  float lineSeconds = 4.0f;
  /// Sounds at a point farther than this from the ear are not captioned: they are too faint to matter. [Units: m]
  float hearingRange = 30.0f;
  /// A sound this far above or below the ear is on another floor. [Units: m]
  float floorHeight = 2.5f;

 private:
  struct Line {
    std::string term;
    std::string direction;  // a term, or empty
    double until = 0;
    engine::Ref<engine::AudioSource> loopSource;
    const void* loopClip = nullptr;
  };
  void setListening(bool on);
  void onPlayed(const engine::PlayedSound& sound);
  const std::string* termFor(const std::string& clip) const;
  std::string directionOf(const engine::Vec3& position, bool& audible) const;
  std::string compose(const Line& line) const;
  void show();

  std::vector<Line> active_;  // newest first
  int playListener_ = 0;
  int localeSubscription_ = 0;
};

}  // namespace game

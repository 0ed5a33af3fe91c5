#pragma once

#include <string>

#include "game/extras/KRV_WaypointMover.h"

namespace engine {
class AudioSource;
}

namespace game {

// A figure heard walking: a footstep at the start of every leg and then at
// a steady pace until the leg ends.
class KRV_MoveOnEnableManu : public KRV_WaypointMover {
 public:
  const char* typeName() const override { return "KRV_MoveOnEnableManu"; }

  engine::Ref<engine::AudioSource> audioSource;
  /// A clip of the sound library, by name.
  std::string footstepClip;
  /// [Units: s] [Limits: > 0]
  float footstepInterval = 1;

 protected:
  void legStarted() override;
  void legEnded() override;
  void stopped() override;

 private:
  engine::Routine footstepRoutine();
};

}  // namespace game

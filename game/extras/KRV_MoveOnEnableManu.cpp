/*
 * Runs a footstep loop beside the base mover's legs: legStarted launches it, and legEnded or
 * stopped ends it by the same routine name.
 */
#include "game/extras/KRV_MoveOnEnableManu.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EventStream.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

namespace {
const char* const kFootsteps = "FootstepRoutine";
}

void KRV_MoveOnEnableManu::legStarted() {
  // Ending an earlier loop first keeps two from overlapping, and the fresh one steps at once.
  StopRoutine(kFootsteps);
  StartRoutine(kFootsteps, footstepRoutine());
}

void KRV_MoveOnEnableManu::legEnded() { StopRoutine(kFootsteps); }

void KRV_MoveOnEnableManu::stopped() { StopRoutine(kFootsteps); }

engine::Routine KRV_MoveOnEnableManu::footstepRoutine() {
  for (;;) {
    if (audioSource && !footstepClip.empty()) {
      // A name the library does not know is silent, and is looked up again after the next
      // interval.
      if (auto clip = world().service<engine::AudioSystem>().clips().get(footstepClip)) {
        audioSource->PlayOneShot(clip);
        engine::EventStream::Emit(world(), "sound", {{"name", footstepClip},
                                                     {"pos", engine::EventStream::Position(audioSource->transform().position())}});
      }
    }
    // Outside the checks on purpose: the loop must yield even when nothing can be played, or it
    // would never return.
    co_await engine::WaitForSeconds{footstepInterval};
  }
}

}  // namespace game

/*
 * Keeps the list of nails still in a board and lets the board's body go once that list is empty.
 * Nail removal arrives through OnRemovedClavo; a touch while nails remain only gives a message,
 * and one on an unused free board spins it the other way.
 */
#include "game/world/puzzles/KRV_ElevatorBlockerBehaviour.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_ElevatorBlockerBehaviour::Initialize() { rb_.reset(gameObject().GetComponent<engine::Rigidbody>()); }

void KRV_ElevatorBlockerBehaviour::freeBoard(float spin) {
  if (!rb_) return;
  rb_->isKinematic = false;
  rb_->AddTorque(transform().forward() * spin, engine::ForceMode::Impulse);
}

void KRV_ElevatorBlockerBehaviour::OnRemovedClavo(engine::Transform* clavo) {
  // References that have gone empty are dropped too, so a nail that no longer exists cannot hold
  // the board up.
  std::erase_if(clavos, [clavo](const auto& r) { return !r || r.get() == clavo; });
  if (!clavos.empty()) return;
  freeBoard(kFreeSpin);
  if (persiana) persiana->interactuable = true;
  puzzle::Step(*this, "board_freed");
}

void KRV_ElevatorBlockerBehaviour::Touched(bool, bool) {
  if (!clavos.empty() || used) {
    puzzle::Say("cant_remove");
    return;
  }
  freeBoard(-kFreeSpin);
}

void KRV_ElevatorBlockerBehaviour::OnCollisionEnter(const engine::Collision&) {
  if (auto* sound = gameObject().GetComponent<engine::AudioSource>()) sound->Play();
}

}  // namespace game

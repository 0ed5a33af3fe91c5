#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animation;
class AudioSource;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class KRV_ElevatorCageTrigger;
class KRV_ElevatorMechanicSystemBehaviour;
class KRV_TakeableObject;

// The goods lift: broken until oiled or loaded to the mark, then every call
// runs the cage down, waits at the bottom and brings it back up. What rides
// down is gone, except that the doll-bomb materials come back as the doll bomb.
class KRV_ElevatorBehaviour : public engine::Component {
 public:
  static KRV_ElevatorBehaviour* instance;
  /// The clip of the cage's run from top to bottom; the up run plays it backwards.
  static constexpr const char* kRunClip = "KRV_go_down";
  /// Load at which the needle reaches the mark and the lift starts working. [Units: kg]
  static constexpr float kRepairWeight = 2.0f;
  /// The cage waits this long at the bottom. [Units: s]
  static constexpr float kBottomWait = 20.0f;
  /// Needle angle about its Z axis when empty and at the mark. [Units: degrees]
  static constexpr float kNeedleEmpty = 30.0f;
  static constexpr float kNeedleFull = -30.0f;

  const char* typeName() const override { return "KRV_ElevatorBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  void UpdateWeight(const std::vector<engine::Collider*>& items);
  void UseElevator();
  /// The lift is repaired (by weight or oil); the caller starts the first run.
  void Repair(const char* by);

  /// [Units: kg]
  float currentWeight = 0;
  engine::Ref<engine::Transform> aguja;
  engine::Ref<engine::Animation> anim;
  bool works = false;
  bool busy = false;
  engine::Ref<KRV_ElevatorCageTrigger> cagetrigger;
  /// The doll bomb appears at this object's local position inside the cage trigger.
  engine::Ref<engine::Transform> itemPosition;
  /// The doll bomb, inactive until made.
  engine::Ref<KRV_TakeableObject> explosiveBomb;
  engine::Ref<KRV_ElevatorMechanicSystemBehaviour> mechanic;
  engine::Ref<engine::AudioSource> cageAudioSource;
  /// Sound names of the running cage and of its stop.
  std::string loopClip = "elevator_loop";
  std::string finishClip = "elevator_stop";

 private:
  engine::Routine Run();
  void playCage(const std::string& clip, bool loop);
  void makeDollBomb();
  void holdCargo(engine::Rigidbody* body);
  void releaseCargo();

  // Loose bodies riding in the cage, held still while it moves: the
  // animation moves the cage's transform, which a simulated body does not
  // follow, and a sleeping one would hang in the air above it.
  std::vector<engine::Ref<engine::Rigidbody>> heldCargo_;
};

}  // namespace game

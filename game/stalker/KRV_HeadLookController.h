#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class KRV_BendingSegment;
class KRV_NonAffectedJoints;
class KRV_ZombieBehaviour;

// On the Grell's skeleton root, after the animation: while the Grell has the
// player in mind (seen, chased, attacking, hearing) or the player is dead, its
// bending segments turn toward the main camera, each within its limits, and
// the turn of a segment is shared out over its bones.
class KRV_HeadLookController : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_HeadLookController"; }

  void Start() override;
  void LateUpdate() override;

  /// Whose forward the look vectors are given in; this object when left unset.
  engine::Ref<engine::Transform> rootNode;
  std::vector<engine::Ref<KRV_BendingSegment>> segments;
  std::vector<engine::Ref<KRV_NonAffectedJoints>> nonAffectedJoints;
  /// The rest pose's look and up directions in the root's space. [Units: direction]
  engine::Vec3 headLookVector{0, 0, 1};
  engine::Vec3 headUpVector{0, 1, 0};
  /// The point looked at; the main camera while the controller acts. [Units: m]
  engine::Vec3 target{0, 0, 0};
  /// Share of each segment's turn that reaches its bones. [Limits: 0..1]
  float effect = 1;
  /// Start every frame from the rest pose instead of the animated one.
  bool overrideAnimation = false;

  /// Turns the segments toward `target` for a frame of `dt` seconds.
  void Bend(float dt);

 private:
  struct Chain {
    std::vector<engine::Transform*> bones;
    /// What this controller wrote last frame and what it found there before, to tell whether
    /// the animation wrote the bone since: a bone no clip writes would otherwise turn further
    /// every frame.
    std::vector<engine::Quat> written, animated;
  };
  void setUp(KRV_BendingSegment& segment, Chain& chain);
  bool acting() const;

  KRV_ZombieBehaviour* grell_ = nullptr;
  std::vector<Chain> chains_;
};

}  // namespace game

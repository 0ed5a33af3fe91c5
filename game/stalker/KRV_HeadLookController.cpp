/*
 * Bends chains of bones toward a point after the animation has posed them. Start records each
 * segment's rest directions and bones, and LateUpdate picks the target and calls Bend. Bend
 * restores the pose, turns the goal into two limited and smoothed angles, and spreads the
 * resulting rotation over the chain. Last, it turns the listed joints back toward their earlier
 * aim. Start has to run first, because a segment without a chain is skipped.
 */
#include "game/stalker/KRV_HeadLookController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_BendingSegment.h"
#include "game/stalker/KRV_NonAffectedJoints.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kEpsilon = 1e-6f;
/// How fast the segment's up direction follows its look. [Units: 1/s]
constexpr float kUpFollow = 5.0f;

float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// A vector too short to have a direction gives `fallback`, which avoids dividing by zero.
Vec3 normalised(const Vec3& v, const Vec3& fallback) {
  const float len = glm::length(v);
  return len > kEpsilon ? v / len : fallback;
}

// Any unit direction at right angles to `v`.
Vec3 perpendicular(const Vec3& v) {
  // The helper axis must not be nearly parallel to `v`, or the cross product would be too short to
  // normalize.
  const Vec3 other = std::abs(v.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  return glm::normalize(glm::cross(v, other));
}

// `normal` made unit length and `tangent` made unit length at right angles to it.
void orthoNormalize(Vec3& normal, Vec3& tangent) {
  normal = normalised(normal, Vec3(0, 0, 1));
  // Removes the part of `tangent` along `normal`. If the two are parallel nothing is left, so a
  // substitute direction is needed.
  tangent = tangent - normal * glm::dot(tangent, normal);
  tangent = glm::length(tangent) > kEpsilon ? glm::normalize(tangent) : perpendicular(normal);
}

// Signed angle from a to b about `axis`, both measured in the plane normal to the axis.
float signedAngleAbout(const Vec3& a, const Vec3& b, const Vec3& axis) {
  const Vec3 n = normalised(axis, Vec3(0, 1, 0));
  const Vec3 pa = a - n * glm::dot(a, n);
  const Vec3 pb = b - n * glm::dot(b, n);
  return engine::math::signedAngle(pa, pb, n);
}

// Spherical interpolation between two unit directions.
Vec3 slerpDirection(const Vec3& a, const Vec3& b, float t) {
  const float angle = engine::math::angleBetween(a, b);
  if (angle < 1e-4f) return b;
  Vec3 axis = glm::cross(a, b);
  // Opposite directions have no unique axis between them, so any perpendicular one will do.
  if (glm::length(axis) < kEpsilon) axis = perpendicular(a);
  return engine::math::angleAxis(angle * t, axis) * a;
}

// The bend a segment aims for, for a measured angle: none within the dead zone, a share of
// the rest, but never lagging by more than maxAngleDifference, within maxBendingAngle.
float bendFor(float a, const KRV_BendingSegment& s) {
  const float a1 = std::max(0.0f, std::abs(a) - s.thresholdAngleDifference) * sign(a);
  // With the default settings an angle of 50 gives max(30, 20) = 30, and 100 gives max(60, 70) =
  // 70. An angle of 120 gives 90, which the clamp cuts to 80, so the bending limit wins over the
  // lag limit.
  const float bent = std::max(std::abs(a1) * std::abs(s.bendingMultiplier), std::abs(a) - s.maxAngleDifference) *
                     sign(a) * sign(s.bendingMultiplier);
  return std::clamp(bent, -s.maxBendingAngle, s.maxBendingAngle);
}

Quat parentRotation(const engine::Transform& t) {
  return t.parent() ? t.parent()->rotation() : Quat(1, 0, 0, 0);
}

}  // namespace

void KRV_HeadLookController::Start() {
  grell_ = transform().root()->gameObject().GetComponent<KRV_ZombieBehaviour>();
  if (!rootNode) rootNode.reset(&transform());
  // Chains share their index with `segments`. An unset segment keeps an empty chain, which Bend
  // passes over.
  chains_.assign(segments.size(), Chain{});
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i]) setUp(*segments[i], chains_[i]);
  }
  for (const auto& j : nonAffectedJoints) {
    if (j && !j->joint) j->joint.reset(&j->transform());
  }
}

void KRV_HeadLookController::setUp(KRV_BendingSegment& s, Chain& chain) {
  if (!s.firstTransform) s.firstTransform.reset(&s.transform());
  if (!s.lastTransform) return;
  // The rest directions are kept in the space of the first bone's parent, so they follow the body
  // but not the segment's own bend.
  const Quat toParent = glm::inverse(parentRotation(*s.firstTransform));
  const Quat root = rootNode->rotation();
  s.referenceLookDir = toParent * (root * normalised(headLookVector, Vec3(0, 0, 1)));
  s.referenceUpDir = toParent * (root * normalised(headUpVector, Vec3(0, 1, 0)));
  s.angleH = s.angleV = 0;
  s.dirUp = s.referenceUpDir;
  chain.bones.clear();
  // Walks upward, so index 0 is the last bone. The bone that stops the walk is included; if
  // neither stop is met, the chain runs to the top of the hierarchy.
  for (engine::Transform* t = s.lastTransform.get(); t; t = t->parent()) {
    chain.bones.push_back(t);
    if (t == s.firstTransform.get() || t == rootNode.get()) break;
  }
  s.chainLength = static_cast<int>(chain.bones.size());
  s.origRotations.clear();
  for (engine::Transform* t : chain.bones) s.origRotations.push_back(t->localRotation());
  // A zero quaternion matches no real rotation, so on the first frame Bend takes the pose it finds
  // as the animated one.
  chain.written.assign(chain.bones.size(), Quat(0, 0, 0, 0));
  chain.animated = s.origRotations;
}

bool KRV_HeadLookController::acting() const {
  // A dead player switches the look on whatever the Grell's state, even when no
  // KRV_ZombieBehaviour was found.
  if (const KRV_MyController* player = KRV_PlayersManager::CurrentChild(); player && player->dead) return true;
  if (!grell_) return false;
  switch (grell_->state()) {
    case GrellState::SEEN_PLAYER:
    case GrellState::FOLLOWING_PLAYER:
    case GrellState::ATTACK:
    case GrellState::HEAR_NOISE:
    case GrellState::LOOKING_DOLL:
      return true;
    default:
      return false;
  }
}

void KRV_HeadLookController::LateUpdate() {
  const float dt = world().time().deltaTime();
  if (dt <= 0 || !acting()) return;
  // Without a main camera the previous target stays in use.
  if (engine::Camera* camera = engine::Camera::main(world())) target = camera->transform().position();
  Bend(dt);
}

void KRV_HeadLookController::Bend(float dt) {
  // The aims must be taken before any segment turns, since the last loop compares against them. A
  // joint's aim runs to its first child; without a child it is zero and the joint is skipped
  // later.
  std::vector<Vec3> aims(nonAffectedJoints.size(), Vec3(0));
  auto aimOf = [](const engine::Transform& joint) {
    return joint.childCount() > 0 ? joint.child(0)->position() - joint.position() : Vec3(0);
  };
  for (std::size_t i = 0; i < nonAffectedJoints.size(); ++i) {
    if (nonAffectedJoints[i] && nonAffectedJoints[i]->joint) aims[i] = aimOf(*nonAffectedJoints[i]->joint);
  }

  for (std::size_t i = 0; i < segments.size() && i < chains_.size(); ++i) {
    KRV_BendingSegment* s = segments[i].get();
    Chain& chain = chains_[i];
    if (!s || chain.bones.empty()) continue;
    for (std::size_t b = 0; b < chain.bones.size(); ++b) {
      engine::Transform& bone = *chain.bones[b];
      if (overrideAnimation) {
        bone.setLocalRotation(s->origRotations[b]);
      } else if (bone.localRotation() == chain.written[b]) {
        bone.setLocalRotation(chain.animated[b]);  // no clip wrote it: start from the pose found last
      }
      chain.animated[b] = bone.localRotation();
    }

    const Quat parent = parentRotation(*s->firstTransform);
    const Quat toParent = glm::inverse(parent);
    // A target right at the last bone has no direction, so the segment aims straight ahead.
    const Vec3 goal = normalised(toParent * (target - s->lastTransform->position()), s->referenceLookDir);
    const Vec3& up = s->referenceUpDir;
    const float h = signedAngleAbout(s->referenceLookDir, goal, up);
    // The vertical angle is measured from the goal's own level part, which keeps it separate from
    // the horizontal angle.
    const Vec3 level = goal - up * glm::dot(goal, up);
    const float v = signedAngleAbout(level, goal, glm::cross(up, goal));

    // With a responsiveness of 5 and a frame of 0.02 s, a tenth of the gap is closed. The clamp
    // keeps a long frame from overshooting.
    const float follow = std::clamp(dt * s->responsiveness, 0.0f, 1.0f);
    s->angleH += (bendFor(h, *s) - s->angleH) * follow;
    s->angleV += (bendFor(v, *s) - s->angleV) * follow;

    const Vec3 right = glm::cross(up, s->referenceLookDir);
    Vec3 look = engine::math::angleAxis(s->angleH, up) * (engine::math::angleAxis(s->angleV, right) * s->referenceLookDir);
    Vec3 lookUp = up;
    orthoNormalize(look, lookUp);
    s->dirUp = slerpDirection(s->dirUp, lookUp, std::clamp(dt * kUpFollow, 0.0f, 1.0f));
    // Easing can leave `dirUp` off the right angle to the new look, so it is squared up again.
    orthoNormalize(look, s->dirUp);

    // The world-space rotation that carries the rest orientation to the wanted one.
    const Quat turn = (parent * engine::math::lookRotation(look, s->dirUp)) *
                      glm::inverse(parent * engine::math::lookRotation(s->referenceLookDir, up));
    // Turning a bone also carries the bones below it, so the equal shares add up along the chain.
    // With three bones, effect 1 and a turn of 60 degrees, the first bone turns 20 and the last
    // ends up turned by 60.
    const Quat share = glm::slerp(Quat(1, 0, 0, 0), turn, effect / static_cast<float>(chain.bones.size()));
    for (engine::Transform* bone : chain.bones) bone->setRotation(glm::normalize(share * bone->rotation()));
    // Read back only after the whole chain is turned, so that next frame's exact comparison uses
    // the values the bones really hold.
    for (std::size_t b = 0; b < chain.bones.size(); ++b) chain.written[b] = chain.bones[b]->localRotation();
  }

  for (std::size_t i = 0; i < nonAffectedJoints.size(); ++i) {
    KRV_NonAffectedJoints* j = nonAffectedJoints[i].get();
    if (!j || !j->joint) continue;
    const Vec3 now = aimOf(*j->joint);
    if (glm::length(now) < kEpsilon || glm::length(aims[i]) < kEpsilon) continue;
    const Vec3 a = glm::normalize(now);
    // An effect of 0 brings back the aim from before the bend, and 1 leaves the joint as the
    // segments turned it.
    const Vec3 kept = slerpDirection(glm::normalize(aims[i]), a, std::clamp(j->effect, 0.0f, 1.0f));
    const float angle = engine::math::angleBetween(a, kept);
    if (angle < 1e-4f) continue;
    j->joint->setRotation(glm::normalize(engine::math::angleAxis(angle, glm::cross(a, kept)) * j->joint->rotation()));
  }
}

}  // namespace game

#pragma once

#include "engine/core/MathTypes.h"

namespace game {

// What the player, the HUD and carried objects need of the Grell, seen
// through one small interface so that this side builds and runs before the
// Grell exists. The Grell implements it and publishes itself in `instance`
// while it lives (this is KRV_ZombieBehaviour::instance as the player side
// sees it); callers test `instance` first, so a scene without a Grell skips
// every Grell step.
class StalkerLink {
 public:
  virtual ~StalkerLink() = default;

  /// The scene's Grell, or null.
  static StalkerLink* instance;
  /// Set by the day cycle just before a revive; the player's control start reads and clears it.
  static bool Isrevive;

  /// Horizontal distance, or the full distance plus 5 when the heights differ by more than 1.5 m:
  /// every Grell threshold and the player's tension logic measure with it. [Units: m]
  static float GetDistanceBetween(const engine::Vec3& a, const engine::Vec3& b);

  virtual engine::Vec3 stalkerPosition() const = 0;
  /// The point the player's view turns to when caught.
  virtual engine::Vec3 headPoint() const = 0;

  // State, as the player side distinguishes it.
  /// State NONE (not yet acting).
  virtual bool isInactive() const = 0;
  /// State ATTACK.
  virtual bool isAttacking() const = 0;
  /// State SEEN_PLAYER.
  virtual bool hasSeenPlayer() const = 0;

  /// The Grell is inside the player's view cone.
  virtual bool IsInPlayersFOV() = 0;
  /// The player is inside the Grell's view cone (it faces the player).
  virtual bool IsInFOV() = 0;
  /// The Grell's own sight flag of its last tick.
  virtual bool canSeePlayer() const = 0;
  virtual void setSawPlayerHiding(bool saw) = 0;
  /// Low body, crawling (a scripted character never crawls).
  virtual bool isCrawling() const { return false; }
  /// Chasing the player in sight or running to where he was last seen.
  virtual bool isChasingPlayer() const { return false; }

  virtual void OnDidNoiseWithObject(const engine::Vec3& point, float noiseDistance) = 0;
  virtual void AddNoise(const engine::Vec3& point, float amount) = 0;
  /// Freezes the Grell where it is (the player fell).
  virtual void BlockGrell() = 0;
  /// A new day: idle at a random common position.
  virtual void ResetGrell() = 0;
  /// The game-over pose at the ritual point.
  virtual void SetPrayingInRitual() = 0;
  /// Knocked down by a blast at `point`.
  virtual void StartRagDoll(const engine::Vec3& point) = 0;
};

}  // namespace game

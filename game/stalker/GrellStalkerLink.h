#pragma once

#include "game/links/StalkerLink.h"
#include "game/links/DoorStalkerLink.h"

namespace game {

class KRV_ZombieBehaviour;

// The Grell as the player side and the doors see it: KRV_ZombieBehaviour
// publishes one of these in StalkerLink::instance and DoorStalkerLink::instance
// while it lives. A separate object, because the Grell's own field names
// (canSeePlayer) are the link's query names.
class GrellStalkerLink final : public StalkerLink, public DoorStalkerLink {
 public:
  explicit GrellStalkerLink(KRV_ZombieBehaviour& grell) : grell_(grell) {}

  engine::Vec3 stalkerPosition() const override;
  engine::Vec3 headPoint() const override;
  bool isInactive() const override;
  bool isAttacking() const override;
  bool hasSeenPlayer() const override;
  bool IsInPlayersFOV() override;
  bool IsInFOV() override;
  bool canSeePlayer() const override;
  void setSawPlayerHiding(bool saw) override;
  bool isCrawling() const override;
  bool isChasingPlayer() const override;
  void OnDidNoiseWithObject(const engine::Vec3& point, float noiseDistance) override;
  void AddNoise(const engine::Vec3& point, float amount) override;
  void BlockGrell() override;
  void ResetGrell() override;
  void SetPrayingInRitual() override;
  void StartRagDoll(const engine::Vec3& point) override;

  void OnUsedDoor(KRV_OpenCloseBehaviour& door) override;
  bool targetIsPlayer() const override;

 private:
  KRV_ZombieBehaviour& grell_;
};

}  // namespace game

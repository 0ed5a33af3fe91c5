/*
 * Turns one bone toward the player's eyes on top of the frame's animated pose. Start finds the
 * Grell on the root object and takes the bone's rotation as the starting point for smoothing.
 * LateUpdate measures the signed angle from the root's forward, limits it and lets
 * KRV_BoneTurn::Apply blend and write the rotation.
 */
#include "game/stalker/KRV_HeadBehaviour.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_BoneTurn.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

void KRV_HeadBehaviour::Start() {
  grell_ = transform().root()->gameObject().GetComponent<KRV_ZombieBehaviour>();
  currentRotation = transform().localRotation();
}

void KRV_HeadBehaviour::LateUpdate() {
  if (!grell_) return;
  if (grell_->state() != GrellState::NONE && grell_->state() != GrellState::FOLLOWING_PLAYER) return;
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!player || !player->eyesTrans) return;
  const engine::Vec3 d = player->eyesTrans->position() - (transform().position() + transform().right() * 0.5f);
  float angle = KRV_BoneTurn::SignedAngle(d, transform().root()->forward());
  if (angle < 0) angle += 360;
  // The angle now runs from 0 to 360, so the negative side is limited near 360. With limits of -60
  // and 60, a bearing of -90 becomes 270 and is raised to 300, while 90 is lowered to 60.
  angle = angle > 180 ? std::max(angle, minAngle + 360.0f) : std::min(angle, static_cast<float>(maxAngle));
  rotationAngle = angle;
  KRV_BoneTurn::Apply(transform(), currentRotation, angle, turnAxis, smoothRotation * world().time().deltaTime());
}

}  // namespace game

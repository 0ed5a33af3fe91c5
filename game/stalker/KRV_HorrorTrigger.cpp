/*
 * Shows or hides a scare object at the moment the player enters, judged by the player's yaw and
 * the Grell's distance; the choice then stands until the next entry.
 */
#include "game/stalker/KRV_HorrorTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

void KRV_HorrorTrigger::Start() {
  if (engine::GameObject* p = world().FindWithTag("Player")) player = &p->transform();
}

void KRV_HorrorTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player") || !player) return;
  // With the default range, -100 to -50, this accepts a yaw from 80 to 130 degrees.
  const float r = player->eulerAngles().y - 180.0f;
  if (r < minYRotation || r > maxYRotation) return;
  engine::GameObject* grell = world().FindWithTag("Grell");
  if (!grell || !horrorObject) return;
  horrorObject->SetActive(glm::distance(player->position(), grell->transform().position()) > radius);
}

}  // namespace game

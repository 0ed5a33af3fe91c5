/*
 * Shuts or frees a passage by switching a box collider and a navmesh cut together, so that physics
 * and path-finding agree. Awake saves the cut's size before Start may empty it, and DoEnable
 * restores from that copy.
 */
#include "game/world/KRV_EasyModeColliderBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavCut.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace game {

void KRV_EasyModeColliderBehaviour::Awake() {
  if (auto* cut = gameObject().GetComponent<engine::NavCut>()) rect = cut->rectangle;
}

void KRV_EasyModeColliderBehaviour::Start() {
  if (automatic && KRV_VariablesGlobales::difficultyMode > 0) DoDisable();
}

void KRV_EasyModeColliderBehaviour::setCut(const engine::Vec2& size) {
  if (auto* cut = gameObject().GetComponent<engine::NavCut>()) {
    cut->rectangle = size;
    cut->Refresh();
  }
}

void KRV_EasyModeColliderBehaviour::DoDisable() {
  if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->setEnabled(false);
  // A zero-size rectangle empties the cut while leaving the component there to be restored.
  setCut({0, 0});
}

void KRV_EasyModeColliderBehaviour::DoEnable() {
  if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->setEnabled(true);
  setCut(rect);
}

}  // namespace game

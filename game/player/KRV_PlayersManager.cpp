#include "game/player/KRV_PlayersManager.h"

#include "engine/core/Transform.h"
#include "game/player/KRV_MyController.h"
#include "game/links/StalkerLink.h"

namespace game {

KRV_PlayersManager* KRV_PlayersManager::instance = nullptr;

namespace {
constexpr float kBackToChildDelay = 1.5f;  // [Units: s]
}

void KRV_PlayersManager::Awake() { instance = this; }

void KRV_PlayersManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

KRV_MyController* KRV_PlayersManager::CurrentChild() { return instance ? instance->child.get() : nullptr; }

void KRV_PlayersManager::StartChild() {
  isBaby = false;
  if (child) child->StartControlling();
}

void KRV_PlayersManager::BackToChild() {
  isBaby = false;
  if (child) child->BackToControlling();
}

void KRV_PlayersManager::WaitAndBackToChild() {
  Invoke("BackToChild", kBackToChildDelay, [this] { BackToChild(); });
}

void KRV_PlayersManager::ExplodeDoll() {
  if (StalkerLink::instance) StalkerLink::instance->StartRagDoll(transform().position());
}

}  // namespace game

/*
 * Asks the world for the menu scene on each Update that finds Escape held.
 */
#include "game/world/KRV_SceneExit.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace game {

void KRV_SceneExit::Update() {
  if (world().service<engine::Input>().GetKey("Escape")) world().LoadScene(std::string("SchoolSceneMenu"));
}

}  // namespace game

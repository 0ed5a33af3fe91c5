#pragma once

// A headless world that loads the game's scene files in process, with every
// component the game registers, the settings at their defaults and a store
// kept in memory. The Grell's long runs in the real school and in schools
// built from scene files start from it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ComponentCatalog.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {

class SceneFileWorld {
 public:
  explicit SceneFileWorld(int difficulty = 1, unsigned seed = 1) {
    game::KRV_VariablesGlobales::ResetToDefaults();
    game::KRV_VariablesGlobales::difficultyMode = difficulty;
    app::registerAllComponents(registry_);
    library_ = std::make_unique<engine::SceneLibrary>(registry_, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
    std::string error;
    EXPECT_TRUE(library_->loadIndex(&error)) << error;
    world_ = std::make_unique<engine::World>();
    world_->log().setEchoToStderr(false);
    world_->random().setSeed(seed);
    world_->service<engine::Application>().openStore("");
  }
  ~SceneFileWorld() {
    world_.reset();
    EXPECT_EQ(game::KRV_ZombieBehaviour::instance, nullptr);
  }

  engine::World& world() { return *world_; }
  engine::SceneLibrary& library() { return *library_; }

 private:
  engine::ComponentRegistry registry_;
  std::unique_ptr<engine::SceneLibrary> library_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace test

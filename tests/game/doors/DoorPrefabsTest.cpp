// Every door-like prefab loads with the game's own component catalog and
// holds what the level relies on.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavCut.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace doortest {
namespace {

using game::KRV_objectType;

// One row stands for one openable, not one prefab, so the double door has a row for each leaf.
struct PrefabCase {
  const char* prefab;
  const char* openable;  // path of the openable below the root
  KRV_objectType kind;
  const char* audioOpen;
  const char* audioClose;
  bool source;  // an audio source of its own, so its sounds come from where it is
  // Whether the openable carries a NavCut. In the table below the rows with a cut are exactly the
  // rows with enter points.
  bool cut;
  // Expected size of openPositionForEnemie: two for a DOOR, one for a LOCKER and none for the
  // other kinds.
  std::size_t enterPoints;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrefabCase. A failure then shows the prefab path instead of the bytes of the struct.
void PrintTo(const PrefabCase& c, std::ostream* os) { *os << c.prefab; }

const PrefabCase kPrefabs[] = {
    {"Doors/Door", "Leaf", KRV_objectType::DOOR, "door_open", "door_close", true, true, 2},
    {"Doors/DoubleDoor", "Left/Leaf", KRV_objectType::DOOR, "door_open", "door_close", true, true, 2},
    {"Doors/DoubleDoor", "Right/Leaf", KRV_objectType::DOOR, "", "", true, true, 2},
    {"Doors/Locker", "Leaf", KRV_objectType::LOCKER, "locker_open", "locker_close", true, true, 1},
    {"Doors/Wardrobe", "Leaf", KRV_objectType::LOCKER, "door_open", "door_close", true, true, 1},
    {"Doors/Drawer", "Box", KRV_objectType::DRAWER, "drawer_open", "drawer_close", true, false, 0},
    {"Doors/Shutter", "Curtain", KRV_objectType::PERSIANA, "shutter_open", "shutter_close", true, false, 0},
    {"Doors/Window", "Sash", KRV_objectType::WINDOW, "", "", false, false, 0},
    {"Doors/Lever", "Handle", KRV_objectType::PALANCA, "", "", true, false, 0},
    {"Doors/OvenDoor", "Leaf", KRV_objectType::PUERTA_HORNO, "locker_open", "locker_close", true, false, 0},
};

class DoorPrefabs : public ::testing::TestWithParam<PrefabCase> {};

TEST_P(DoorPrefabs, LoadWithTheGameCatalogAndHoldTheirParts) {
  const PrefabCase& c = GetParam();
  // Locals are destroyed in reverse order, so the world and its instances go before the library
  // and the registry they were made from.
  engine::ComponentRegistry registry;
  app::registerAllComponents(registry);
  engine::SceneLibrary library(registry, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  std::string error;
  ASSERT_TRUE(library.loadIndex(&error)) << error;
  engine::World world;
  world.log().setEchoToStderr(false);
  world.setBuildTable({"Empty"});
  // Builds nothing and reports success, which leaves an empty active scene for the prefab to be
  // placed in.
  world.setSceneLoader([](engine::World&, const std::string&, std::string&) { return true; });
  ASSERT_TRUE(world.LoadSceneNow("Empty", &error)) << error;

  engine::GameObject* root = library.Instantiate(world, c.prefab, &error);
  ASSERT_NE(root, nullptr) << error;
  engine::Transform* at = root->transform().find(c.openable);
  ASSERT_NE(at, nullptr);
  auto* d = at->gameObject().GetComponent<game::KRV_OpenCloseBehaviour>();
  ASSERT_NE(d, nullptr);
  // One step lets the components start; the initialized flag and the collider list are read only
  // after it.
  world.step(1.0f / 60);
  EXPECT_TRUE(d->initialized);
  EXPECT_EQ(d->type, c.kind);
  EXPECT_EQ(d->audioOpen, c.audioOpen);
  EXPECT_EQ(d->audioClose, c.audioClose);
  EXPECT_EQ(d->state, game::openState::CLOSED);
  EXPECT_EQ(at->gameObject().tag(), "Touchable");
  // An assert, because calling front() on an empty list in the next check would be undefined.
  ASSERT_FALSE(d->colliders.empty()) << "its own collider, switched while the Grell moves it";
  EXPECT_FALSE(d->colliders.front()->isTrigger);
  EXPECT_EQ(d->source.get() != nullptr, c.source);
  auto* cut = at->gameObject().GetComponent<engine::NavCut>();
  EXPECT_EQ(cut != nullptr, c.cut);
  if (cut) {
    EXPECT_EQ(cut->rectangle, engine::Vec2(0, 0)) << "closed, it cuts nothing";
  }
  EXPECT_EQ(d->openPositionForEnemie.size(), c.enterPoints);
  for (const auto& enter : d->openPositionForEnemie) {
    ASSERT_TRUE(enter);
    // An enter point faces the leaf, so the Grell turns to it there.
    const engine::Vec3 toLeaf = at->position() - enter->position();
    // Height is dropped, so only the horizontal facing counts. A positive dot product means less
    // than 90 degrees off: forward (0, 0, 1) with the leaf at (0.3, 1, 0.8) from the point gives
    // 0.8 and passes. It checks the side faced, not an exact aim.
    EXPECT_GT(glm::dot(enter->forward(), engine::Vec3(toLeaf.x, 0, toLeaf.z)), 0.0f);
  }
}

// Cases are named by row number because a prefab path holds a slash, which test names may not
// contain, and one prefab appears twice. The right leaf of the double door is "case2".
INSTANTIATE_TEST_SUITE_P(Doors, DoorPrefabs, ::testing::ValuesIn(kPrefabs),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

}  // namespace
}  // namespace doortest

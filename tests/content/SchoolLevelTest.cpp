#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOcclusion.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavDebugData.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_HiddenTrigger.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/player/KRV_HoleTrigger.h"
#include "game/player/KRV_MyController.h"
#include "engine/physics/Collider.h"
#include "game/stalker/KRV_NoiseBehaviour.h"
#include "game/stalker/KRV_PushBehaviour.h"
#include "game/world/KRV_ItemPositionBehaviour.h"
#include "game/world/KRV_ItemsContainerBehaviour.h"
#include "game/world/KRV_ItemsManager.h"
#include "game/world/KRV_PositionBehaviour.h"
#include "game/world/KRV_PositionsController.h"

namespace {

using contenttest::ContentWorld;
using engine::GameObject;
using engine::Vec3;

constexpr const char* kSchool = "KRV_School Scene";

// Every value of the enumerations, as the level must hold them.
const std::vector<std::string> kPlaces = {
    "START_ROOM", "MAIN_ENTRANCE_ROOM", "STAIRS_ZONE_FLOOR1", "STAIRS_ZONE_FLOOR2", "HEADS_ROOM", "SKELETON_ZONE",
    "GYM", "BATHS", "CLASSROOM1", "CLASSROOM2", "KITCHEN_BIG", "KITCHEN_SMALL", "FLOOR1_PASS1", "FLOOR1_PASS2",
    "FLOOR1_PASS3", "FLOOR1_PASS4", "BATH1", "BATH2", "BATH3", "SWITCH_ZONE", "HOLE_ROOM", "CLASSROOM3",
    "GRELL_ROOM1", "GRELLS_ROOMS_PASILLO", "RITUAL_ROOM", "START_ROOM_PASILLO"};
const std::vector<std::string> kItemPlaces = {
    "DENTAL_DRAWER1", "DENTAL_DRAWER2", "DENTAL_DRAWER_3", "KITCHEN_DRAWER_1", "KITCHEN_DRAWER_2", "KITCHEN_DRAWER_3",
    "FRIDGE", "LOCKER_1", "LOCKER_2", "LOCKER_3", "LOCKER_4", "LOCKER_5", "LOCKER_6", "LOCKER_7", "LOCKER_8",
    "LOCKER_9", "LOCKER_10", "KITCHEN_SELF_1", "TOILET_1", "TOILET_2", "TOILER_3", "TOILET_4", "TOILET_5",
    "TOILER_6", "LAB_BED", "POTRO"};
// Areas behind the shutters of the corridors.
const std::set<std::string> kInner = {"GYM", "KITCHEN_BIG", "KITCHEN_SMALL", "FLOOR1_PASS4", "SWITCH_ZONE",
                                      "HOLE_ROOM", "CLASSROOM3", "GRELL_ROOM1", "GRELLS_ROOMS_PASILLO", "RITUAL_ROOM"};

class SchoolLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(w.start(kSchool, error)) << error;
    w.runFor(1.0f);  // past every Start and the item deal 0.5 s after the first frame
  }

  GameObject* find(const std::string& path) { return w.world().Find("School/" + path, true); }
  Vec3 at(const std::string& path) {
    GameObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->transform().position() : Vec3(0);
  }
  engine::NavMesh& nav() { return w.world().service<engine::NavMeshSurface>().navMesh(); }
  static std::string placeName(const game::KRV_PositionBehaviour& p, const std::vector<std::string>& names) {
    return names.at(static_cast<std::size_t>(p.place));
  }

  ContentWorld w;
};

TEST_F(SchoolLevelTest, EveryAreaHasOneCentreOnTheNavmeshAndTheInnerOnesWaitForTheSchoolToOpen) {
  std::map<std::string, int> centres, points;
  for (auto* p : w.world().FindObjectsOfType<game::KRV_PositionBehaviour>(true)) {
    const std::string place = placeName(*p, kPlaces);
    ++points[place];
    if (!p->isCenter) continue;
    ++centres[place];
    EXPECT_EQ(p->needSchoolOpened, kInner.count(place) == 1) << place;
    EXPECT_TRUE(nav().nearestPoint(p->transform().position(), 0.6f).has_value())
        << place << ": the Grell must be able to walk to its centre";
  }
  for (const std::string& place : kPlaces) {
    EXPECT_EQ(centres[place], 1) << place;
    EXPECT_GE(points[place], 3) << place << ": a centre and at least two more points";
  }
  ASSERT_NE(game::KRV_PositionsController::instance, nullptr);
  EXPECT_EQ(game::KRV_PositionsController::instance->positions.size(), kPlaces.size());
}

TEST_F(SchoolLevelTest, EveryContainerHasSpotsAndTheDealPutsEachItemInADifferentOneNeverTheKitchenKeyInTheKitchen) {
  std::set<std::string> containers;
  // A drawer's or locker's container is its moving box or its shell; the place is named on the piece of furniture.
  for (auto* c : w.world().FindObjectsOfType<game::KRV_ItemsContainerBehaviour>(true)) {
    EXPECT_FALSE(c->positions.empty()) << c->gameObject().path();
    for (const engine::Transform* t = &c->transform(); t; t = t->parent()) {
      if (std::find(kItemPlaces.begin(), kItemPlaces.end(), t->gameObject().name()) != kItemPlaces.end()) {
        EXPECT_TRUE(containers.insert(t->gameObject().name()).second) << "two containers named " << t->gameObject().name();
        break;
      }
    }
  }
  for (const std::string& place : kItemPlaces) EXPECT_EQ(containers.count(place), 1u) << place;

  auto* manager = game::KRV_ItemsManager::instance;
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->reorderableItems.size(), 15u) << "one item of every kind";
  std::set<int> kinds;
  std::set<const engine::Transform*> used;
  for (const auto& entry : manager->reorderableItems) {
    ASSERT_TRUE(entry.item) << "a dealt item is missing";
    kinds.insert(static_cast<int>(entry.type));
    const engine::Transform* container = entry.item->parent();
    ASSERT_NE(container, nullptr) << entry.item->gameObject().name() << " was not dealt";
    EXPECT_NE(container->gameObject().GetComponent<game::KRV_ItemsContainerBehaviour>(), nullptr)
        << entry.item->gameObject().name() << " sits in " << container->gameObject().path();
    EXPECT_TRUE(used.insert(container).second) << "two items in " << container->gameObject().path();
    if (entry.item->gameObject().name() == "NewKey") {
      EXPECT_EQ(container->gameObject().path().find("KitchenBig"), std::string::npos)
          << "the kitchen's key was dealt behind the kitchen's door";
    }
  }
  EXPECT_EQ(kinds.size(), 15u);
}

TEST_F(SchoolLevelTest, TheNavmeshJoinsBothFloorsAndTheShuttersKeepTheInnerSchoolShut) {
  ASSERT_TRUE(w.world().service<engine::NavMeshSurface>().hasMesh());
  struct Route {
    const char* from;
    const char* to;
    bool complete;
  };
  const Route routes[] = {
      {"Floor1/StartRoom/Area_START_ROOM/Center", "Floor1/Corridor1/Area_FLOOR1_PASS3/Center", true},
      {"Floor1/StartRoom/Area_START_ROOM/Center", "Floor1/Lobby/Area_MAIN_ENTRANCE_ROOM/Center", true},
      {"Floor1/StartRoom/Area_START_ROOM/Center", "Floor2/Stairs2/Area_STAIRS_ZONE_FLOOR2/Landing", true},
      {"Floor1/Lab/Area_SKELETON_ZONE/Center", "Floor2/Bath1/Area_BATH1/Center", true},
      {"Floor1/Baths/Area_BATHS/Center", "Floor2/Bath3/Area_BATH3/Center", true},
      {"Floor1/Gym/Area_GYM/Center", "Floor1/KitchenBig/Area_KITCHEN_BIG/Center", true},
      {"Floor2/Classroom3/Area_CLASSROOM3/Center", "Floor2/RitualRoom/Area_RITUAL_ROOM/Center", true},
      // The corridor shutters cut the inner school off until they are raised.
      {"Floor1/StartRoom/Area_START_ROOM/Center", "Floor1/KitchenBig/Area_KITCHEN_BIG/Center", false},
      {"Floor1/StartRoom/Area_START_ROOM/Center", "Floor1/Gym/Area_GYM/Center", false},
      {"Floor2/Classroom2/Area_CLASSROOM2/Center", "Floor2/RitualRoom/Area_RITUAL_ROOM/Center", false},
  };
  for (const Route& r : routes) {
    std::vector<Vec3> corners;
    const engine::NavPathStatus status = nav().findPath(at(r.from), at(r.to), corners);
    EXPECT_EQ(status == engine::NavPathStatus::Complete, r.complete) << r.from << " -> " << r.to;
  }
}

TEST_F(SchoolLevelTest, CrawlSpacesAreCrawlFloorAndThePitHasNoFloorAtAll) {
  engine::NavDebugData dump;
  nav().debugDump(dump);
  // A crawl polygon whose footprint holds the point, at its height.
  auto crawlAt = [&](Vec3 p) {
    for (const auto& poly : dump.polygons) {
      if (poly.area != engine::NavArea::Crawl || poly.vertices.empty()) continue;
      Vec3 lo = poly.vertices.front(), hi = lo;
      for (const Vec3& v : poly.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z && std::abs(p.y - (lo.y + hi.y) / 2) < 0.5f) return true;
    }
    return false;
  };
  EXPECT_TRUE(crawlAt({-16.5f, -1.25f, -9.0f})) << "the tunnel under the start room";
  EXPECT_TRUE(crawlAt({12.0f, 0.05f, -10.0f})) << "the low hole between the hole room and the gym";
  // The tunnel leads up into the lab; the trap door's blocker closes its start-room end.
  std::vector<Vec3> corners;
  EXPECT_EQ(nav().findPath({-16.5f, -1.3f, -9.0f}, at("Floor1/Lab/Area_SKELETON_ZONE/Center"), corners),
            engine::NavPathStatus::Complete);
  EXPECT_FALSE(nav().nearestPoint({9.0f, -2.5f, -8.0f}, 0.8f).has_value()) << "nothing walkable in the pit";
  EXPECT_FALSE(nav().nearestPoint({20.0f, -3.2f, 10.95f}, 0.8f).has_value()) << "nothing walkable in the lift shaft";
}

// The school and the intro are the same building on the same night, and sound the same: the bed of
// the building under everything, and walls, floors and ceilings that muffle what is heard through them.
struct BuildingSound {
  const char* name;
  const char* scene;
  const char* start;  ///< where the player wakes
  Vec3 along;         ///< from the ear to a sound in the same room or corridor, nothing between
};
class BuildingSoundTest : public ::testing::TestWithParam<BuildingSound> {};

TEST_P(BuildingSoundTest, TheAmbienceBedPlaysUnderEverythingAndTheStructureMuffles) {
  ContentWorld w;
  std::string error;
  ASSERT_TRUE(w.start(GetParam().scene, error)) << error;
  w.runFor(0.5f);
  GameObject* bed = w.world().Find("Ambience", true);
  ASSERT_NE(bed, nullptr);
  auto* source = bed->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip(), nullptr) << "the generated ambience clip";
  EXPECT_EQ(source->clip()->name(), "ambience");
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop());
  EXPECT_FALSE(source->spatial()) << "heard the same all over the building";
  EXPECT_GT(source->volume(), 0.0f);
  EXPECT_LT(source->volume(), 0.5f) << "a bed under the steps, not over them";

  auto acoustics = w.world().FindObjectsOfType<engine::AudioOcclusion>();
  ASSERT_EQ(acoustics.size(), 1u);
  GameObject* start = w.world().Find(GetParam().start, true);
  ASSERT_NE(start, nullptr);
  const Vec3 ear = start->transform().position() + Vec3(0, 1.4f, 0);
  const engine::SoundPath open = acoustics.front()->Probe(ear, ear + GetParam().along, nullptr);
  EXPECT_EQ(open, engine::SoundPath{}) << "nothing between";
  // The next storey up: through the ceiling (and the floor above, in the school).
  const engine::SoundPath above = acoustics.front()->Probe(ear, ear + Vec3(0, 3.5f, 0), nullptr);
  EXPECT_LT(above.gain, 0.5f);
  EXPECT_LT(above.gainHF, 0.5f) << "darker as well as quieter";
}

INSTANTIATE_TEST_SUITE_P(Scenes, BuildingSoundTest,
                         ::testing::Values(BuildingSound{"School", kSchool, "School/Floor1/StartRoom/PlayerStart", {0, 0, -1.5f}},
                                           BuildingSound{"Intro", "KRV_Intro", "Corridor/PlayerStart", {0, 0, 9.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchoolLevelTest, HidingPlacesTrapsAndLandmarksAreInPlace) {
  EXPECT_GE(w.world().FindObjectsOfType<game::KRV_FastHide>(true).size(), 5u) << "beds, the lab bed, curtains";
  EXPECT_GE(w.world().FindObjectsOfType<game::KRV_HiddenTrigger>(true).size(), 5u) << "wardrobes and lockers";
  EXPECT_GE(w.world().FindObjectsOfType<game::KRV_HoleTrigger>(true).size(), 1u);
  EXPECT_GE(w.world().FindObjectsOfType<game::KRV_NoiseBehaviour>(true).size(), 4u);
  EXPECT_GE(w.world().FindObjectsOfType<game::KRV_PushBehaviour>(true).size(), 8u);
  for (auto* hide : w.world().FindObjectsOfType<game::KRV_FastHide>(true)) {
    EXPECT_TRUE(hide->camPosition && hide->grellPositionDiscover) << hide->gameObject().path();
  }
  for (auto* hide : w.world().FindObjectsOfType<game::KRV_HiddenTrigger>(true)) {
    EXPECT_TRUE(hide->door) << hide->gameObject().path() << " needs the door that closes it";
  }
  EXPECT_EQ(w.world().FindGameObjectsWithTag("PrayZone").size(), 1u);
  EXPECT_GE(w.world().FindGameObjectsWithTag("CrawlEntrance").size(), 3u);
  for (const char* path : {"Floor1/StartRoom/PlayerStart", "Floor1/Lobby/PlayerStartIntro", "Floor1/StartRoom/Door",
                           "Floor1/StartRoom/TrapDoor/Lid", "Floor1/Lobby/ExitDoor", "Floor2/RitualRoom/PrayPoint",
                           "Floor2/RitualRoom/RitualPrayPoint"}) {
    EXPECT_NE(find(path), nullptr) << path;
  }
}

// The touch ray stops at the first thing in its mask, triggers included: a volume there that offers
// nothing would hide what stands behind it (a noise trap's zone once hid the lockers below it).
TEST_F(SchoolLevelTest, NoTriggerVolumeStandsInTheWayOfTheTouchRay) {
  std::uint32_t touchMask = 0;
  for (auto* player : w.world().FindObjectsOfType<game::KRV_MyController>(true)) touchMask |= player->touchableLayer;
  ASSERT_NE(touchMask, 0u);
  for (auto* collider : w.world().FindObjectsOfType<engine::Collider>(true)) {
    GameObject& o = collider->gameObject();
    if (!collider->isTrigger || !(touchMask & (1u << o.layer()))) continue;
    EXPECT_TRUE(o.compareTag("Touchable") || o.compareTag("Takeable") || o.compareTag("Epic"))
        << o.path() << " is a trigger on layer " << o.layer() << ", which the touch ray meets";
  }
}

// A player walks into every cupboard one can hide in, pulls its door shut from inside and is hidden:
// the corridors' hiding lockers were once narrower than the player's body, which stopped in front.
TEST_F(SchoolLevelTest, ThePlayerWalksIntoEveryHidingCupboardAndIsHiddenWhenTheDoorShuts) {
  for (const char* creature : {"Grell", "Ysolde"}) {
    if (GameObject* g = w.world().Find(creature)) g->SetActive(false);
  }
  engine::AutomationAvatar* avatar = w.world().service<engine::AutomationAvatars>().get();
  ASSERT_NE(avatar, nullptr);
  auto* player = w.world().FindObjectsOfType<game::KRV_MyController>().front();
  auto& input = w.world().service<engine::Input>();
  std::string error;
  auto look = [&](const Vec3& p) { ASSERT_TRUE(w.lookToward(p, error, 0.5f)) << error; };
  auto leafCentre = [](game::KRV_OpenCloseBehaviour& leaf) { return ContentWorld::boxCentre(leaf.gameObject()); };
  const auto cupboards = w.world().FindObjectsOfType<game::KRV_HiddenTrigger>();
  ASSERT_FALSE(cupboards.empty());
  for (auto* inside : cupboards) {
    const std::string name = inside->gameObject().path();
    auto* leaf = dynamic_cast<game::KRV_OpenCloseBehaviour*>(inside->door.get());
    ASSERT_NE(leaf, nullptr) << name;
    GameObject* enter = w.world().Find(inside->transform().parent()->gameObject().path() + "/Enter");
    ASSERT_NE(enter, nullptr) << name;
    ASSERT_TRUE(avatar->teleportTo(enter->transform().position(), error)) << name << ": " << error;
    w.runFor(0.3f);
    look(leafCentre(*leaf));
    w.tapKey("E");
    w.runFor(1.2f);
    ASSERT_TRUE(leaf->isOpenedOrOpening()) << name << " does not open from the front";
    // Walk in, as far as the body goes.
    const Vec3 in = inside->transform().position();
    look({in.x, in.y + 0.6f, in.z});
    input.injectKeyDown("W");
    w.runFor(1.2f);
    input.injectKeyUp("W");
    w.runFor(0.3f);
    look(leafCentre(*leaf));
    EXPECT_TRUE(player->hasTouchableInFront) << name << ": the open door is out of reach from inside";
    w.tapKey("E");
    w.runFor(1.2f);
    EXPECT_TRUE(player->isHidden) << name << ": the body stops at " << avatar->feetPosition().z << ", inside is at " << in.z;
    // What the hidden player sees and lights must not start inside a board of the cupboard.
    for (const char* eye : {"Player/CameraRig/Holder/MainCamera", "Player/CameraRig/Holder/MainCamera/Torch"}) {
      EXPECT_EQ(w.drawnMeshAround(w.world().Find(eye)->transform().position()), "") << name << ": " << eye;
    }
    // And out again.
    look(leafCentre(*leaf));
    w.tapKey("E");
    w.runFor(1.0f);
    EXPECT_FALSE(player->isHidden) << name;
    ASSERT_TRUE(avatar->teleportTo(enter->transform().position(), error)) << error;
    w.runFor(0.3f);
  }
}

// Behind a curtain or under a bed the view is parked at the hide's camera point: neither the eyes nor
// the torch just ahead of them may sit inside the cloth or the bed, or the torch's shadow blacks out
// the whole view (a curtain's camera point once stood so close that the torch was in the cloth).
TEST_F(SchoolLevelTest, NothingDrawnEnclosesTheEyesOrTheTorchOfAPlayerInAQuickHide) {
  for (const char* creature : {"Grell", "Ysolde"}) {
    if (GameObject* g = w.world().Find(creature)) g->SetActive(false);
  }
  const auto hides = w.world().FindObjectsOfType<game::KRV_FastHide>();
  ASSERT_FALSE(hides.empty());
  for (auto* hide : hides) {
    hide->OnHide();
    w.runFor(0.2f);
    for (const char* eye : {"Player/CameraRig/Holder/MainCamera", "Player/CameraRig/Holder/MainCamera/Torch"}) {
      EXPECT_EQ(w.drawnMeshAround(w.world().Find(eye)->transform().position()), "") << hide->gameObject().path() << ": " << eye;
    }
    hide->OnExitHide();
    w.runFor(0.2f);
  }
}

}  // namespace

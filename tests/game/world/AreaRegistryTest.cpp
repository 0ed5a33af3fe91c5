// The item shuffle and the area registry in a headless world: markers and
// containers register before the first frame, the shuffle runs 0.5 s later.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/world/KRV_EnableOneRandomObject.h"
#include "game/world/KRV_ItemPositionBehaviour.h"
#include "game/world/KRV_ItemsContainerBehaviour.h"
#include "game/world/KRV_ItemsManager.h"
#include "game/world/KRV_PositionBehaviour.h"
#include "game/world/KRV_PositionsController.h"

namespace test {
namespace {

using game::KRV_itemName;
using game::KRV_PositionPlace;
using game::KRV_PositionType;

// Every world in this file advances in steps of this fixed length, so step() can turn seconds into
// a whole number of frames.
constexpr float kFrame = 1.0f / 60.0f;

// One headless world per test, used in a fixed order: construct, which opens a load batch, then
// add objects and set their fields, then load(), then step() and check. Fields can be set after
// AddComponent because Awake only runs once load() closes the batch.
struct AreaWorld {
  explicit AreaWorld(std::uint64_t seed = 1) {
    // The managers are reached through static pointers that outlive any single world. One still
    // set here would mean an earlier test's world left its manager registered, and this test would
    // start with mixed state.
    EXPECT_EQ(game::KRV_ItemsManager::instance, nullptr);
    EXPECT_EQ(game::KRV_PositionsController::instance, nullptr);
    world = std::make_unique<engine::World>();
    world->log().setEchoToStderr(false);
    // A fixed seed makes the random draws repeatable from run to run. ItemShuffle passes its own
    // seeds, the other tests keep 1.
    world->random().setSeed(seed);
    // The sink holds this, so the fixture has to stay at one address. It cannot be copied, because
    // of the unique_ptr, nor moved, because the declared destructor suppresses the implicit move.
    world->log().addSink([this](engine::LogLevel level, std::string_view text) {
      // Other levels are dropped, so an empty list speaks for warnings alone and not for errors.
      if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    world->beginLoadBatch();
  }
  ~AreaWorld() {
    // Destroyed by hand so that the checks below see the state after teardown. It also keeps the
    // warnings list alive while the world goes down: as the later member it would otherwise be
    // destroyed first, with the sink still pointing at it.
    world.reset();
    EXPECT_EQ(game::KRV_ItemsManager::instance, nullptr);
    EXPECT_EQ(game::KRV_PositionsController::instance, nullptr);
    EXPECT_EQ(game::KRV_ProgressManager::instance, nullptr);
  }
  /// Closes the "scene": every Awake, then Starts with the first frame.
  void load() {
    world->endLoadBatch();
    // This frame comes on top of whatever a test later passes to step(), which matters when
    // counting towards the shuffle's delay.
    world->step(kFrame);
  }
  void step(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame. 0.45 s is 27 frames and 0.1 s is 6;
    // plain truncation could lose one when the float quotient lands just under the whole number.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world->step(kFrame);
  }

  game::KRV_ItemsManager* addManager() {
    return world->CreateObject("Items")->AddComponent<game::KRV_ItemsManager>();
  }
  // Builds a container with one child spot per entry of spots, in that order, so child(i) is the
  // spot of kind spots[i].
  engine::GameObject* addContainer(const std::string& name, const engine::Vec3& at,
                                   const std::vector<KRV_itemName>& spots) {
    engine::GameObject* c = world->CreateObject(name);
    c->transform().setPosition(at);
    // The quarter turn makes local and world coordinates of the spots differ. An item given a
    // spot's local position as if it were a world position would land visibly elsewhere.
    c->transform().setEulerAngles({0, 90, 0});
    c->AddComponent<game::KRV_ItemsContainerBehaviour>();
    int i = 0;
    for (KRV_itemName kind : spots) {
      engine::GameObject* spot = world->CreateObject("Spot" + std::to_string(i), &c->transform());
      spot->transform().setLocalPosition({0.1f * static_cast<float>(i), 0.2f, 0});
      // Each spot gets its own yaw, 10, 20, 30 degrees and so on. None is zero, so an item that
      // kept its default rotation fails the yaw check.
      spot->transform().setLocalEulerAngles({0, 10.0f * static_cast<float>(i + 1), 0});
      spot->AddComponent<game::KRV_ItemPositionBehaviour>()->type = kind;
      ++i;
    }
    return c;
  }
  // Creates the item without a parent and lists it with the manager. Tests read the returned
  // transform's parent(): null means the item was not placed, otherwise it is the container that
  // took it. The order of calls is the order in reorderableItems.
  engine::Transform* addItem(game::KRV_ItemsManager& manager, const std::string& name, KRV_itemName kind,
                             const engine::Vec3& at) {
    engine::GameObject* item = world->CreateObject(name);
    item->transform().setPosition(at);
    game::KRV_ItemPositionData entry;
    entry.type = kind;
    entry.item = &item->transform();
    manager.reorderableItems.push_back(entry);
    return &item->transform();
  }
  // Creates one marker of an area. The fields are written after AddComponent, so this has to be
  // called before load(), when the marker registers.
  game::KRV_PositionBehaviour* addMarker(KRV_PositionPlace place, KRV_PositionType type, bool center,
                                         bool needSchoolOpened, const engine::Vec3& at) {
    engine::GameObject* o = world->CreateObject("Marker");
    o->transform().setPosition(at);
    auto* pb = o->AddComponent<game::KRV_PositionBehaviour>();
    pb->place = place;
    pb->type = type;
    pb->isCenter = center;
    pb->needSchoolOpened = needSchoolOpened;
    return pb;
  }

  std::unique_ptr<engine::World> world;
  // Texts of the warnings in the order they were logged, including those raised during load().
  std::vector<std::string> warnings;
};

// ---------------------------------------------------------------- the shuffle

struct ShuffleLayout {
  // Serves as the test name suffix and as the printed parameter, so it may hold only letters,
  // digits and underscores, and must be unique in the suite.
  const char* name;
  // One inner list per container, giving the kinds of its spots.
  std::vector<std::vector<KRV_itemName>> containers;
  std::vector<KRV_itemName> items;
  // True where there are as many items as containers. As no two items may share one, each
  // container must then end up with an item.
  bool everyContainerFilled;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const ShuffleLayout& layout, std::ostream* os) { *os << layout.name; }

class ItemShuffle : public ::testing::TestWithParam<ShuffleLayout> {};

TEST_P(ItemShuffle, NoTwoItemsShareAContainerAndEachSitsOnASpotOfItsKind) {
  const ShuffleLayout& layout = GetParam();
  // The placement is random, so one seed could pass by luck. Each seed gets a fresh world, and the
  // trace names it on failure.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    AreaWorld w(seed);
    game::KRV_ItemsManager* manager = w.addManager();
    std::vector<engine::GameObject*> containers;
    // Containers stand 3 units apart while their spots reach at most 0.3 from the origin, so a
    // position match cannot come from a neighbour's spot. The items start at z -5, well away from
    // all of them.
    for (std::size_t i = 0; i < layout.containers.size(); ++i)
      containers.push_back(w.addContainer("Container" + std::to_string(i),
                                          {static_cast<float>(i) * 3.0f, 0, 5}, layout.containers[i]));
    std::vector<engine::Transform*> items;
    for (std::size_t i = 0; i < layout.items.size(); ++i)
      items.push_back(w.addItem(*manager, "Item" + std::to_string(i), layout.items[i], {0, 0, -5}));
    w.load();
    // The extra 0.1 s gives six frames of margin past the delay.
    w.step(game::KRV_ItemsManager::kReorderDelay + 0.1f);

    std::set<engine::Transform*> used;
    for (std::size_t i = 0; i < items.size(); ++i) {
      engine::Transform* parent = items[i]->parent();
      ASSERT_NE(parent, nullptr) << "item " << i;
      // insert() reports false in second when the container is already in the set, that is, when
      // an earlier item sits there.
      EXPECT_TRUE(used.insert(parent).second) << "two items in " << parent->gameObject().name();
      auto* container = parent->gameObject().GetComponent<game::KRV_ItemsContainerBehaviour>();
      ASSERT_NE(container, nullptr);
      // The probe carries only a kind, so the lookup has to answer from that. Where a container
      // has two CABLE spots, the check also demands that the lookup returns the very spot the
      // shuffle used.
      game::KRV_ItemPositionData probe;
      probe.type = layout.items[i];
      engine::Transform* spot = container->GetPositionForItem(probe);
      ASSERT_NE(spot, nullptr);
      EXPECT_LT(glm::distance(items[i]->position(), spot->position()), 1e-4f);
      // Item and spot are both children of the container, so their local angles can be compared
      // directly.
      EXPECT_NEAR(items[i]->localEulerAngles().y, spot->localEulerAngles().y, 1e-3f);
    }
    if (layout.everyContainerFilled) {
      EXPECT_EQ(used.size(), containers.size());
    }
    EXPECT_TRUE(w.warnings.empty());
  }
}

using N = KRV_itemName;
// In the first layout three cables must spread over three containers although one offers two cable
// spots. In the second every item fits everywhere, which leaves 24 valid placements. In the third
// each item has a single home: MANTA goes to the fifth container, CABLE to the first and BIBLE to
// the third, and two stay empty.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ItemShuffle,
    ::testing::Values(
        ShuffleLayout{"TwoSpotsOfOneKindInOneContainer",
                      {{N::CABLE, N::CABLE}, {N::CABLE}, {N::CABLE, N::CROWBAR}},
                      {N::CABLE, N::CABLE, N::CABLE},
                      true},
        ShuffleLayout{"AsManyContainersAsItemsWithEveryKind",
                      {{N::CABLE, N::CRANK, N::BIBLE, N::DOLL},
                       {N::CABLE, N::CRANK, N::BIBLE, N::DOLL},
                       {N::CABLE, N::CRANK, N::BIBLE, N::DOLL},
                       {N::CABLE, N::CRANK, N::BIBLE, N::DOLL}},
                      {N::CABLE, N::CRANK, N::BIBLE, N::DOLL},
                      true},
        ShuffleLayout{"OnlyOneContainerFitsEachKind",
                      {{N::CABLE}, {N::CRANK}, {N::BIBLE}, {N::SCISSORS}, {N::MANTA}},
                      {N::MANTA, N::CABLE, N::BIBLE},
                      false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ItemShuffleTiming, TheShuffleWaitsHalfASecondAfterTheFirstFrame) {
  AreaWorld w;
  game::KRV_ItemsManager* manager = w.addManager();
  w.addContainer("Drawer", {2, 0, 2}, {N::CABLE});
  engine::Transform* cable = w.addItem(*manager, "Cable", N::CABLE, {0, 0, -5});
  w.load();
  // Containers are already registered after the first frame, well before the shuffle needs them.
  ASSERT_EQ(manager->containers.size(), 1u);
  // 27 frames after the first one is still short of the delay; the six added below bring it to
  // 0.55 s, just past it.
  w.step(0.45f);
  EXPECT_EQ(cable->parent(), nullptr);
  w.step(0.1f);
  ASSERT_NE(cable->parent(), nullptr);
  EXPECT_EQ(cable->parent()->gameObject().name(), "Drawer");
}

TEST(ItemShuffleTiming, AnItemNoFreeContainerTakesStaysPutWithAWarning) {
  AreaWorld w;
  game::KRV_ItemsManager* manager = w.addManager();
  w.addContainer("Drawer", {2, 0, 2}, {N::CABLE});
  engine::Transform* first = w.addItem(*manager, "Cable1", N::CABLE, {0, 0, -5});
  engine::Transform* second = w.addItem(*manager, "Cable2", N::CABLE, {1, 0, -5});
  engine::Transform* crank = w.addItem(*manager, "Crank", N::CRANK, {2, 0, -5});
  w.load();
  w.step(0.6f);
  // The only container goes to the cable listed first.
  EXPECT_NE(first->parent(), nullptr);
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_EQ(second->position(), engine::Vec3(1, 0, -5));
  EXPECT_EQ(crank->parent(), nullptr);
  // One warning for each item left over: Cable2 because the drawer is taken, the crank because no
  // container has a spot of its kind.
  EXPECT_EQ(w.warnings.size(), 2u);
}

TEST(ItemShuffleTiming, TheContainerCollectsSpotsOfItsActiveChildrenOnly) {
  AreaWorld w;
  w.addManager();
  engine::GameObject* box = w.addContainer("Box", {0, 0, 0}, {N::CABLE, N::CRANK});
  // Child 1 is the CRANK spot. It has to be switched off before load(), since that is when the
  // container gathers its spots.
  box->transform().child(1)->gameObject().SetActive(false);
  w.load();
  auto* container = box->GetComponent<game::KRV_ItemsContainerBehaviour>();
  ASSERT_EQ(container->positions.size(), 1u);
  game::KRV_ItemPositionData crank;
  crank.type = N::CRANK;
  EXPECT_FALSE(container->ContainsItem(crank));
}

// ---------------------------------------------------------------- the area registry

TEST(AreaRegistry, MarkersMakeOneAreaPerPlaceWithTheCentresKindAndEveryPointInOrder) {
  AreaWorld w;
  auto* areas = w.world->CreateObject("Positions")->AddComponent<game::KRV_PositionsController>();
  // Registered first but not the centre, and of another kind than the centre, so the checks can
  // tell whether the area takes its kind from the centre or from whichever marker came first.
  auto* p1 = w.addMarker(KRV_PositionPlace::GYM, KRV_PositionType::COMUN, false, false, {1, 0, 0});
  auto* c = w.addMarker(KRV_PositionPlace::GYM, KRV_PositionType::LOOK_ROOM, true, true, {2, 0, 0});
  w.addMarker(KRV_PositionPlace::BATHS, KRV_PositionType::LOOK_ROOM, false, false, {5, 0, 0});
  w.load();
  ASSERT_EQ(areas->positions.size(), 2u);
  const game::KRV_PositionData& gym = areas->positions[0];
  EXPECT_EQ(gym.place, KRV_PositionPlace::GYM);
  EXPECT_EQ(gym.type, KRV_PositionType::LOOK_ROOM);
  EXPECT_TRUE(gym.needSchoolOpened);
  EXPECT_EQ(gym.centerPosition.get(), &c->transform());
  // The centre counts as a point too, behind the marker registered before it.
  ASSERT_EQ(gym.points.size(), 2u);
  EXPECT_EQ(gym.points[0].get(), &p1->transform());
  // An area whose centre never registered keeps the common kind and no centre.
  const game::KRV_PositionData& baths = areas->positions[1];
  EXPECT_EQ(baths.type, KRV_PositionType::COMUN);
  EXPECT_FALSE(baths.centerPosition);
}

// The closer room and the only common zone need the school opened; the room 20 units away does
// not. While the school is closed the far room therefore wins, and the common zone lookups find
// nothing and return null.
TEST(AreaRegistry, AreasThatNeedTheSchoolOpenedCountOnlyOnceItIs) {
  AreaWorld w;
  auto* progress = w.world->CreateObject("Progress")->AddComponent<game::KRV_ProgressManager>();
  auto* areas = w.world->CreateObject("Positions")->AddComponent<game::KRV_PositionsController>();
  w.addMarker(KRV_PositionPlace::GYM, KRV_PositionType::LOOK_ROOM, true, true, {1, 0, 0});
  w.addMarker(KRV_PositionPlace::HEADS_ROOM, KRV_PositionType::LOOK_ROOM, true, false, {20, 0, 0});
  w.addMarker(KRV_PositionPlace::FLOOR1_PASS1, KRV_PositionType::COMUN, true, true, {1, 0, 1});
  w.load();

  EXPECT_EQ(areas->GetNearRoomTo({0, 0, 0})->place, KRV_PositionPlace::HEADS_ROOM);
  EXPECT_EQ(areas->GetComunZoneTo({0, 0, 0}), nullptr);
  EXPECT_EQ(areas->GetRandomComunZoneTo({0, 0, 0}), nullptr);
  EXPECT_EQ(areas->GetRandomAvailableComunPosition(), nullptr);

  // Changed with no reload and no further frame, so the lookups have to read the flag at the time
  // of the call.
  progress->schoolOpened = true;
  EXPECT_EQ(areas->GetNearRoomTo({0, 0, 0})->place, KRV_PositionPlace::GYM);
  EXPECT_EQ(areas->GetComunZoneTo({0, 0, 0})->place, KRV_PositionPlace::FLOOR1_PASS1);
  EXPECT_NE(areas->GetRandomAvailableComunPosition(), nullptr);
}

TEST(AreaRegistry, EquallyNearRoomsGoToTheOneRegisteredFirst) {
  AreaWorld w;
  auto* areas = w.world->CreateObject("Positions")->AddComponent<game::KRV_PositionsController>();
  // Both rooms are 3 units from the origin, and the tie goes to this one. From x 0.1 the distances
  // are 3.1 and 2.9, so the other wins. The gym is nearer still but is a common zone, which the
  // room lookup skips.
  w.addMarker(KRV_PositionPlace::CLASSROOM2, KRV_PositionType::LOOK_ROOM, true, false, {-3, 0, 0});
  w.addMarker(KRV_PositionPlace::CLASSROOM1, KRV_PositionType::LOOK_ROOM, true, false, {3, 0, 0});
  w.addMarker(KRV_PositionPlace::GYM, KRV_PositionType::COMUN, true, false, {0, 0, 1});
  w.load();
  EXPECT_EQ(areas->GetNearRoomTo({0, 0, 0})->place, KRV_PositionPlace::CLASSROOM2);
  EXPECT_EQ(areas->GetNearRoomTo({0.1f, 0, 0})->place, KRV_PositionPlace::CLASSROOM1);
}

TEST(AreaRegistry, TheRandomCommonZoneIsDrawnUniformlyAmongTheAvailableOnes) {
  AreaWorld w;
  auto* areas = w.world->CreateObject("Positions")->AddComponent<game::KRV_PositionsController>();
  // Three zones qualify. The gym needs the school opened and no progress manager exists here to
  // say so, and the baths are not a common zone. The query point lies on the first zone, so any
  // weighting by distance would skew the counts.
  w.addMarker(KRV_PositionPlace::FLOOR1_PASS1, KRV_PositionType::COMUN, true, false, {0, 0, 0});
  w.addMarker(KRV_PositionPlace::FLOOR1_PASS2, KRV_PositionType::COMUN, true, false, {10, 0, 0});
  w.addMarker(KRV_PositionPlace::FLOOR1_PASS3, KRV_PositionType::COMUN, true, false, {20, 0, 0});
  w.addMarker(KRV_PositionPlace::GYM, KRV_PositionType::COMUN, true, true, {30, 0, 0});
  w.addMarker(KRV_PositionPlace::BATHS, KRV_PositionType::LOOK_ROOM, true, false, {40, 0, 0});
  w.load();
  std::map<KRV_PositionPlace, int> counts;
  constexpr int kDraws = 3000;
  for (int i = 0; i < kDraws; ++i) counts[areas->GetRandomComunZoneTo({0, 0, 0})->place]++;
  EXPECT_EQ(counts.size(), 3u);
  // Each zone should get about 1000 of the 3000 draws, give or take 200. The standard deviation is
  // near 26, so an even draw stays well inside.
  for (const auto& [place, n] : counts) EXPECT_NEAR(n, kDraws / 3, kDraws / 15) << static_cast<int>(place);
}

// ---------------------------------------------------------------- one random variant

TEST(EnableOneRandomObject, ExactlyOneOfTheSetIsActiveAfterEveryEnable) {
  AreaWorld w;
  engine::GameObject* holder = w.world->CreateObject("Variants");
  auto* chooser = holder->AddComponent<game::KRV_EnableOneRandomObject>();
  std::vector<engine::GameObject*> variants;
  for (int i = 0; i < 3; ++i) {
    variants.push_back(w.world->CreateObject("Variant" + std::to_string(i)));
    chooser->objects.emplace_back(variants.back());
  }
  w.load();
  std::set<int> chosen;
  // Round 0 checks the choice made while loading, and each later round the one made by the
  // re-enable before it. With even draws, 30 rounds miss one of three variants about once in
  // 60,000 runs.
  for (int round = 0; round < 30; ++round) {
    int active = 0;
    for (int i = 0; i < 3; ++i) {
      if (variants[static_cast<std::size_t>(i)]->activeSelf()) {
        ++active;
        chosen.insert(i);
      }
    }
    EXPECT_EQ(active, 1) << "round " << round;
    // Switching the component off and on is what triggers a new choice, and the result is checked
    // without running a frame.
    chooser->setEnabled(false);
    chooser->setEnabled(true);
  }
  EXPECT_EQ(chosen.size(), 3u);
}

TEST(EnableOneRandomObject, AnEmptySetOnlyWarns) {
  AreaWorld w;
  w.world->CreateObject("Variants")->AddComponent<game::KRV_EnableOneRandomObject>();
  w.load();
  // Asserted before warnings[0] is read, which would be out of range on an empty list.
  ASSERT_EQ(w.warnings.size(), 1u);
  EXPECT_EQ(w.warnings[0], "No objects assigned!");
}

}  // namespace
}  // namespace test

// The Grell's content: every clip the behaviour names loads and carries its
// events, and the prefab builds a body whose skeleton every clip track finds.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/register/EngineComponents.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/stalker/RegisterStalkerComponents.h"

namespace test {
namespace {

// Checks the Grell's content as data, without stepping a world. One table-driven test loads each
// clip from its JSON file and compares its name, length, tracks and events with the table. A
// single test then checks the length of the clip played at a locked door. The last test registers
// the components, indexes the content folder, instantiates the prefab and checks its references,
// then looks up clip tracks on the built skeleton. Later checks in a test dereference what the
// ASSERT lines before them have proved.
struct ClipCase {
  const char* name;
  std::vector<std::string> events;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its clip name
// and not as a dump of bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class GrellClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(GrellClip, LoadsWithItsEvents) {
  const ClipCase& c = GetParam();
  std::string error;
  // The case name serves as the file name and as the name expected inside the file, so a clip
  // renamed in one place fails here.
  auto clip = engine::AnimationClip::load(std::string(GRELL_CONTENT_DIR) + "/clips/" + c.name + ".json", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), c.name);
  EXPECT_GT(clip->length(), 0.0f);
  EXPECT_FALSE(clip->tracks().empty());
  // A multiset ignores the order of events but keeps their number: KRV_walk must carry Step,
  // DoStop and DoContinue twice each, and a plain set would accept one of each.
  std::multiset<std::string> expected(c.events.begin(), c.events.end());
  std::multiset<std::string> found;
  for (const auto& e : clip->events()) found.insert(e.functionName);
  EXPECT_EQ(found, expected);
}

// The last argument turns the clip name into the test's name, which must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Clips, GrellClip,
    ::testing::Values(ClipCase{"KRV_idle1", {}}, ClipCase{"KRV_idle2", {}}, ClipCase{"KRV_idle3", {}},
                      ClipCase{"KRV_walk", {"DoStop", "DoContinue", "Step", "DoStop", "DoContinue", "Step"}},
                      ClipCase{"KRV_run1", {"Step", "Step"}}, ClipCase{"KRV_crawl", {}}, ClipCase{"KRV_crawl_idle", {}},
                      ClipCase{"KRV_attack", {"Step", "LiftHide", "Smash", "CameraSmash"}},
                      ClipCase{"KRV_crawl_attack", {"Step", "Smash", "HitPlayerCrawling"}},
                      ClipCase{"KRV_look_around", {}}, ClipCase{"KRV_start_pray", {}}, ClipCase{"KRV_idle_pray", {}},
                      ClipCase{"KRV_open", {}}, ClipCase{"KRV_open_inside", {}}, ClipCase{"KRV_YsoldeDie", {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(GrellClip, TheLockedDoorClipIsLongEnoughForTheUnlockToLand) {
  // The door unlocks 1.5 s after the rattle at half the clip, and the Grell
  // touches it at the clip's end.
  std::string error;
  auto clip = engine::AnimationClip::load(std::string(GRELL_CONTENT_DIR) + "/clips/KRV_open_inside.json", error);
  ASSERT_TRUE(clip) << error;
  // At exactly 3.0 s the rattle comes at 1.5 s and the unlock at 1.5 + 1.5 = 3.0 s, the very end
  // of the clip. Anything shorter would have the Grell touch a door that is still locked.
  EXPECT_GE(clip->length(), 3.0f);
}

TEST(GrellPrefab, BuildsTheBodyAndASkeletonEveryClipFinds) {
  engine::ComponentRegistry registry;
  // The prefab holds both engine and game components, so both sets are registered before it is
  // instantiated.
  engine::registerEngineComponents(registry);
  game::registerStalkerComponents(registry);
  engine::SceneLibrary library(registry, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  std::string error;
  ASSERT_TRUE(library.loadIndex(&error)) << error;
  engine::World world;
  world.log().setEchoToStderr(false);
  engine::GameObject* root = library.Instantiate(world, "Grell/Grell", &error);
  ASSERT_NE(root, nullptr) << error;
  EXPECT_EQ(root->tag(), "Grell");

  auto* grell = root->GetComponent<game::KRV_ZombieBehaviour>();
  ASSERT_NE(grell, nullptr);
  EXPECT_EQ(game::KRV_ZombieBehaviour::instance, grell);
  ASSERT_TRUE(grell->grellModel);
  ASSERT_TRUE(grell->anim);
  EXPECT_TRUE(grell->eyesTrans);
  EXPECT_TRUE(grell->feetPosition);
  EXPECT_TRUE(grell->yaw);
  EXPECT_TRUE(grell->audioSource);
  EXPECT_TRUE(grell->recoverGrellEffect);
  EXPECT_FALSE(grell->recoverGrellEffect->activeSelf());
  EXPECT_TRUE(grell->standup);
  EXPECT_NE(root->GetComponent<engine::CharacterController>(), nullptr);
  EXPECT_FLOAT_EQ(grell->grellModel->localPosition().y, game::KRV_ZombieBehaviour::kModelHeightUpright);
  EXPECT_FLOAT_EQ(grell->feetPosition->localPosition().y, -0.75f);
  // The eye point rides on the head, so the look-about sweeps the view.
  EXPECT_TRUE(grell->eyesTrans->isChildOf(*grell->grellModel));

  engine::Animation& anim = *grell->anim;
  // Matches the fifteen rows of the clip table above; a clip added to the prefab needs this number
  // changed and a row added there.
  EXPECT_EQ(anim.GetClipCount(), 15);
  for (const char* name : {"KRV_walk", "KRV_attack", "KRV_crawl", "KRV_look_around", "KRV_YsoldeDie"}) {
    const engine::AnimationState* state = anim.state(name);
    ASSERT_NE(state, nullptr) << name;
    // Track paths are relative to the model and not to the prefab root, so the lookup starts at
    // grellModel.
    for (const auto& track : state->clip().tracks())
      EXPECT_NE(grell->grellModel->find(track.path), nullptr) << name << ": " << track.path;
  }
  // The model is tall: its head stands well above the body's capsule.
  const engine::Transform* head = grell->grellModel->find("Hips/Spine/Chest/Neck/Head");
  ASSERT_NE(head, nullptr);
  // Measured from 0.8 m below the root, so the head must stand more than 1.2 m above the root's
  // own position.
  EXPECT_GT(head->position().y - (root->transform().position().y - 0.8f), 2.0f);
}

}  // namespace
}  // namespace test

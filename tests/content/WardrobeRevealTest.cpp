// Being found in a hiding place of the real school: the player hides in the
// start room's wardrobe (or under one of its beds), the Grell is set on him,
// opens the leaf (or tips the bed away) and catches him. The capture must be
// seen: the view ends up on the Grell's head, with nothing drawn in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ContentWorld.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_HiddenTrigger.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace {

using contenttest::ContentWorld;
using engine::GameObject;
using engine::Vec3;

constexpr const char* kWardrobe = "School/Floor1/StartRoom/Wardrobe/Cupboard";
constexpr const char* kCamera = "Player/CameraRig/Holder/MainCamera";
constexpr const char* kHead = "Grell/Model/Hips/Spine/Chest/Neck/Head";

float degreesBetween(const Vec3& a, const Vec3& b) {
  const float c = glm::dot(glm::normalize(a), glm::normalize(b));
  return std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.29578f;
}

// The angle between the view and the Grell's head, and the first drawn mesh other than the Grell on the
// line from the eyes to the head (empty when the line is clear).
struct ViewOfTheHead {
  float degrees = 0;
  std::string blocking;
};

ViewOfTheHead viewOfTheHead(ContentWorld& w) {
  const engine::Transform& c = w.world().Find(kCamera)->transform();
  const Vec3 from = c.position(), to = w.world().Find(kHead)->transform().position();
  ViewOfTheHead view{degreesBetween(c.forward(), to - from), ""};
  for (float k = 0; k < 1.0f && view.blocking.empty(); k += 0.02f) {
    view.blocking = w.drawnMeshAround(glm::mix(from, to, k), "Grell");
    if (!view.blocking.empty()) view.blocking += " at " + std::to_string(k * glm::distance(from, to)) + " m from the eyes";
  }
  return view;
}


// The Grell knows where the player hid and comes for him; true once it has caught him.
bool setTheGrellOnThePlayer(ContentWorld& w) {
  game::KRV_ZombieBehaviour* grell = game::KRV_ZombieBehaviour::instance;
  if (!grell) return false;
  grell->sawPlayerHiding = true;
  grell->StartFollowingPlayer();
  for (float t = 0; t < 60 && grell->state() != game::GrellState::ATTACK; t += ContentWorld::kFrame) {
    w.runFor(ContentWorld::kFrame);
  }
  return grell->state() == game::GrellState::ATTACK;
}

// The real school with the second creature out of the way, and the player to move about in it.
class CaptureInSchool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.start("KRV_School Scene", error)) << error;
    w.runFor(1.5f);
    if (GameObject* ysolde = w.world().Find("Ysolde")) ysolde->SetActive(false);
    avatar = w.world().service<engine::AutomationAvatars>().get();
    ASSERT_NE(avatar, nullptr);
    player = w.world().FindObjectsOfType<game::KRV_MyController>().front();
  }

  ContentWorld w{3};
  std::string error;
  engine::AutomationAvatar* avatar = nullptr;
  game::KRV_MyController* player = nullptr;
};

using WardrobeReveal = CaptureInSchool;

TEST_F(WardrobeReveal, TheCapturedPlayerLooksTheGrellInTheFace) {
  GameObject* inside = w.world().Find(std::string(kWardrobe) + "/Inside");
  GameObject* enter = w.world().Find(std::string(kWardrobe) + "/Enter");
  GameObject* leafObject = w.world().Find(std::string(kWardrobe) + "/Leaf");
  ASSERT_TRUE(inside && enter && leafObject);
  auto* leaf = leafObject->GetComponent<game::KRV_OpenCloseBehaviour>();

  ASSERT_TRUE(avatar->teleportTo(enter->transform().position(), error)) << error;
  ASSERT_TRUE(w.lookToward(ContentWorld::boxCentre(*leafObject), error)) << error;
  w.tapKey("E");
  w.runFor(1.2f);
  ASSERT_TRUE(leaf->isOpenedOrOpening());
  const Vec3 in = inside->transform().position();
  ASSERT_TRUE(avatar->teleportTo({in.x, 0, in.z}, error)) << error;
  ASSERT_TRUE(w.lookToward(ContentWorld::boxCentre(*leafObject), error)) << error;
  w.tapKey("E");
  w.runFor(1.2f);
  ASSERT_TRUE(player->isHidden);

  ASSERT_TRUE(setTheGrellOnThePlayer(w));
  EXPECT_TRUE(leaf->isOpenedOrOpening());
  // The view turns in 0.2 s and stays on the head until the blow, 1.45 s in (the attack clip
  // starts at 0.5 s and strikes 0.95 s later); the head sways and leans over the player meanwhile.
  float worst = 0;
  for (float t = 0; t < 1.2f; t += ContentWorld::kFrame) {
    w.runFor(ContentWorld::kFrame);
    if (t < 0.25f) continue;
    const ViewOfTheHead view = viewOfTheHead(w);
    worst = std::max(worst, view.degrees);
    // Nothing drawn between the eyes and the head: not the leaf, not the wardrobe round the eyes.
    ASSERT_EQ(view.blocking, "") << "at " << t << " s";
  }
  EXPECT_LT(worst, 8.0f) << "degrees between the view and the Grell's head";
  const Vec3 torch = w.world().Find("Player/CameraRig/Holder/MainCamera/Torch")->transform().position();
  EXPECT_EQ(w.drawnMeshAround(torch), "") << "the torch is inside a drawn mesh and shadows the whole view";
}

// A quick hide stands between the eyes and the Grell's head: under a bed the eyes are 0.22 m above the
// floor and the head steeply above them, past the mattress; behind a curtain the cloth hangs in between.
// As the attack raises its arms the Grell tips the bed away or tears the curtain down, so that before
// the blow the player sees it. The blow hands over to the revive panel at once, and the hide itself goes
// 0.5 s later, all of it, while the items dealt onto it stay in the run.
struct QuickHide {
  const char* name;
  const char* root;     // the whole hiding place
  const char* hide;     // the object that holds the hide, below the root ("" for the root itself)
  bool dealOntoIt;      // put an item on it as the item deal does
};

class QuickHideReveal : public CaptureInSchool, public ::testing::WithParamInterface<QuickHide> {};

TEST_P(QuickHideReveal, TheCapturedPlayerSeesTheGrellsFaceBeforeTheBlowAndTheHideGoesWhole) {
  const QuickHide& c = GetParam();
  const std::string root = c.root;
  GameObject* place = w.world().Find(root);
  GameObject* hide = *c.hide ? w.world().Find(root + "/" + c.hide) : place;
  ASSERT_TRUE(place && hide);
  ASSERT_NE(hide->GetComponent<game::KRV_FastHide>(), nullptr);
  if (c.dealOntoIt) {
    GameObject* item = nullptr;
    for (auto* takeable : w.world().FindObjectsOfType<game::KRV_TakeableObject>()) {
      const engine::Rigidbody* body = takeable->gameObject().GetComponent<engine::Rigidbody>();
      if (takeable->gameObject().path().rfind("School/", 0) == 0 && body && !body->isKinematic) item = &takeable->gameObject();
    }
    ASSERT_NE(item, nullptr);
    item->transform().setParent(&place->transform(), true);
    item->transform().setPosition(place->transform().position() + Vec3(0, 0.72f, 0));
  }
  // Whatever lies on the place when the Grell comes: the deal's items and the one put there above.
  std::vector<engine::Ref<GameObject>> items;
  for (auto* takeable : w.world().FindObjectsOfType<game::KRV_TakeableObject>()) {
    if (takeable->gameObject().path().rfind(root + "/", 0) == 0) items.emplace_back(&takeable->gameObject());
  }

  const Vec3 zone = ContentWorld::boxCentre(*hide);
  ASSERT_TRUE(avatar->teleportTo({zone.x, place->transform().position().y, zone.z}, error)) << error;
  w.runFor(0.3f);
  w.tapKey("h");
  w.runFor(0.5f);
  ASSERT_TRUE(player->isHidden);
  ASSERT_EQ(player->currentHide.get(), hide->GetComponent<game::KRV_HiddenElement>());
  // The Grell comes from a few steps off in the same room, so no locked door nor a noise on its way
  // turns it aside.
  game::KRV_ZombieBehaviour* grell = game::KRV_ZombieBehaviour::instance;
  ASSERT_NE(grell, nullptr);
  const engine::Transform& discover = w.world().Find(root + "/Discover")->transform();
  const Vec3 from = discover.position() - discover.forward() * 2.0f;
  const Vec3 feet = grell->feetPosition ? grell->feetPosition->localPosition() : Vec3(0);
  grell->Teleport(from - feet + Vec3(0, 0.05f, 0));
  grell->ClearDestination();
  // Hidden, the hide itself is in the way of the head.
  ASSERT_TRUE(setTheGrellOnThePlayer(w));
  EXPECT_NE(viewOfTheHead(w).blocking, "");

  GameObject* revive = game::KRV_GameUIController::instance->RevivePanel.get();
  ASSERT_NE(revive, nullptr);
  float smash = -1, worst = 0, clearFrom = -1;
  for (float t = 0; t < 3.0f && smash < 0; t += ContentWorld::kFrame) {
    w.runFor(ContentWorld::kFrame);
    if (!player->currentHide) {
      smash = t;
      EXPECT_TRUE(revive->activeSelf()) << "the revive panel comes with the blow";
      break;
    }
    EXPECT_FALSE(revive->activeSelf()) << "at " << t << " s, before the blow";
    const ViewOfTheHead view = viewOfTheHead(w);
    if (view.blocking.empty()) {
      if (clearFrom < 0) clearFrom = t;
      // Until the lunge, 0.75 s into the attack: then the head plunges at the eyes.
      if (t < 1.2f) worst = std::max(worst, view.degrees);
    } else {
      // Once the hide is out of the way it stays out of the way.
      EXPECT_LT(clearFrom, 0) << "at " << t << " s: " << view.blocking;
    }
  }
  ASSERT_GT(smash, 0) << "no blow";
  ASSERT_GT(clearFrom, 0) << "the head was never in sight before the blow";
  EXPECT_GT(smash - clearFrom, 0.15f) << "the head is in sight from " << clearFrom << " s, the blow at " << smash << " s";
  // Under a bed the eyes are 1.5 m under the head, so its lean as the arms go up moves it farther in
  // the view than in a wardrobe; 12 degrees is still in the middle fifth of the 62-degree view.
  EXPECT_LT(worst, 12.0f) << "degrees between the view and the Grell's head";

  const std::string hidePath = hide->path();
  w.runFor(0.4f);
  EXPECT_NE(w.world().Find(hidePath), nullptr) << "the hide goes 0.5 s after the blow, not before";
  w.runFor(0.2f);
  EXPECT_EQ(w.world().Find(hidePath), nullptr) << "the smashed hide is gone";
  auto isItem = [&](const std::string& path) {
    return std::any_of(items.begin(), items.end(), [&](const auto& i) { return i && path.rfind(i->path(), 0) == 0; });
  };
  for (const engine::MeshRenderer* r : w.world().FindObjectsOfType<engine::MeshRenderer>()) {
    const std::string path = r->gameObject().path();
    EXPECT_TRUE(path.rfind(root + "/", 0) != 0 || isItem(path)) << path << " is still drawn";
  }
  w.runFor(1.5f);
  for (const auto& item : items) {
    ASSERT_TRUE(item) << "an item that lay on the hide went with it";
    EXPECT_LT(item->transform().position().y, 0.3f) << item->path() << " falls to the floor";
  }
}

INSTANTIATE_TEST_SUITE_P(School, QuickHideReveal,
                         ::testing::Values(QuickHide{"StartRoomBed", "School/Floor1/StartRoom/BedSouth", "Frame", true},
                                           QuickHide{"LabBed", "School/Floor1/Lab/LAB_BED", "Frame", false},
                                           QuickHide{"Classroom2Curtain", "School/Floor2/Classroom2/Curtain", "", false},
                                           QuickHide{"GymStageCurtain", "School/Floor1/Gym/StageCurtain", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

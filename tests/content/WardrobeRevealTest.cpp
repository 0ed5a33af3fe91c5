// Being found in a wardrobe of the real school: the player hides in the start
// room's wardrobe, the Grell is set on him, opens the leaf and catches him.
// The capture must be seen: the view ends up on the Grell's head.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ContentWorld.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/KRV_HiddenTrigger.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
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

TEST(WardrobeReveal, TheCapturedPlayerLooksTheGrellInTheFace) {
  ContentWorld w(3);
  std::string error;
  ASSERT_TRUE(w.start("KRV_School Scene", error)) << error;
  w.runFor(1.5f);
  if (GameObject* ysolde = w.world().Find("Ysolde")) ysolde->SetActive(false);
  engine::AutomationAvatar* avatar = w.world().service<engine::AutomationAvatars>().get();
  ASSERT_NE(avatar, nullptr);
  auto* player = w.world().FindObjectsOfType<game::KRV_MyController>().front();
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

  game::KRV_ZombieBehaviour* grell = game::KRV_ZombieBehaviour::instance;
  ASSERT_NE(grell, nullptr);
  grell->sawPlayerHiding = true;
  grell->StartFollowingPlayer();
  for (float t = 0; t < 60 && grell->state() != game::GrellState::ATTACK; t += ContentWorld::kFrame) w.runFor(ContentWorld::kFrame);
  ASSERT_EQ(grell->state(), game::GrellState::ATTACK);
  EXPECT_TRUE(leaf->isOpenedOrOpening());

  GameObject* camera = w.world().Find(kCamera);
  GameObject* head = w.world().Find(kHead);
  ASSERT_TRUE(camera && head);
  auto offHead = [&] {
    const engine::Transform& c = camera->transform();
    return degreesBetween(c.forward(), head->transform().position() - c.position());
  };
  // The view turns in 0.2 s and stays on the head until the blow, 1.45 s in (the attack clip
  // starts at 0.5 s and strikes 0.95 s later); the head sways and leans over the player meanwhile.
  float worst = 0;
  for (float t = 0; t < 1.2f; t += ContentWorld::kFrame) {
    w.runFor(ContentWorld::kFrame);
    if (t < 0.25f) continue;
    worst = std::max(worst, offHead());
    // Nothing drawn between the eyes and the head: not the leaf, not the wardrobe round the eyes.
    const Vec3 from = camera->transform().position(), to = head->transform().position();
    for (float k = 0; k < 1.0f; k += 0.02f) {
      const std::string blocking = w.drawnMeshAround(glm::mix(from, to, k), "Grell");
      ASSERT_EQ(blocking, "") << "at " << t << " s, " << k * glm::distance(from, to) << " m from the eyes";
    }
  }
  EXPECT_LT(worst, 8.0f) << "degrees between the view and the Grell's head";
  const Vec3 torch = w.world().Find("Player/CameraRig/Holder/MainCamera/Torch")->transform().position();
  EXPECT_EQ(w.drawnMeshAround(torch), "") << "the torch is inside a drawn mesh and shadows the whole view";
}

}  // namespace

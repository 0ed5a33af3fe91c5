// The real school rendered off-screen: culling by rooms and portals leaves
// out what cannot be seen and never changes a pixel. From every room, looking
// four ways, and through a classroom door shut and open, each frame is drawn
// with room culling and without, and the two must be the same image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ContentWorld.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/OcclusionArea.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureImage.h"
#include "engine/render/Window.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;

class SchoolRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    engine::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.offscreen = true;
    ASSERT_TRUE(window.open(o, error)) << "no off-screen GL context: " << error;
    renderer = std::make_unique<engine::Renderer>(window);
    ASSERT_TRUE(renderer->initialize(error)) << error;
    world = std::make_unique<contenttest::ContentWorld>(7);
    ASSERT_TRUE(world->start("KRV_School Scene", error)) << error;
    world->world().service<engine::Input>().setScreenSize(kWidth, kHeight);
    // Grain changes every frame; the comparison needs two frames alike.
    world->world().service<engine::RenderSettings>().filmGrain = 0;
    world->runFor(7.0f);  // the player takes control after the opening fade
    // The Grell is drawn where it stands; hunting, it would take the view away between the views.
    ASSERT_NE(game::KRV_ZombieBehaviour::instance, nullptr);
    game::KRV_ZombieBehaviour::instance->setEnabled(false);
    avatar = world->world().service<engine::AutomationAvatars>().get();
    ASSERT_NE(avatar, nullptr);
  }

  bool go(const engine::Vec3& feet, const engine::Vec3& target) {
    std::string reason;
    const bool ok = avatar->teleportTo(feet, reason) && (world->runFor(0.2f), avatar->lookToward(target, reason));
    if (!ok) ADD_FAILURE() << "cannot stand at " << feet.x << ", " << feet.y << ", " << feet.z << ": " << reason;
    world->runFor(0.1f);
    return ok;
  }

  // Renders the view both ways; the number of pixels that differ (and the renderers left out by rooms).
  int differingPixels(const std::string& name, int* roomCulled = nullptr) {
    auto& settings = world->world().service<engine::RenderSettings>();
    settings.roomCulling = false;
    renderer->render(world->world());
    const engine::TextureImage all = renderer->readFrame();
    window.swap();
    settings.roomCulling = true;
    renderer->render(world->world());
    const engine::TextureImage culled = renderer->readFrame();
    window.swap();
    if (roomCulled) *roomCulled = renderer->stats().roomCulled;
    int differing = 0;
    engine::TextureImage diff = culled;
    for (std::size_t i = 0; i + 3 < all.rgba.size(); i += 4) {
      bool differs = false;
      for (std::size_t c = 0; c < 3; ++c) differs = differs || std::abs(int(all.rgba[i + c]) - int(culled.rgba[i + c])) > 2;
      if (differs) {
        ++differing;
        diff.rgba[i] = 255;
        diff.rgba[i + 1] = diff.rgba[i + 2] = 0;
      }
    }
    if (differing > 0) {
      // What was lost, marked in red on the culled frame, and both frames, for whoever fixes the level.
      const auto dir = std::filesystem::temp_directory_path();
      all.savePng((dir / ("school_all_" + name + ".png")).string());
      diff.savePng((dir / ("school_lost_" + name + ".png")).string());
    }
    return differing;
  }

  engine::Window window;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<contenttest::ContentWorld> world;
  engine::AutomationAvatar* avatar = nullptr;
};

TEST_F(SchoolRenderTest, RoomCullingNeverChangesAPixel) {
  std::vector<engine::Bounds> rooms;
  for (const engine::OcclusionArea* a : world->world().service<engine::RenderRegistry>().areas()) {
    rooms.push_back(a->worldBounds());
  }
  ASSERT_GE(rooms.size(), 20u) << "every room of the school is an OcclusionArea";
  int culledSomewhere = 0;
  for (int q : {1, 2}) {
    world->world().service<engine::RenderSettings>().setQualityLevel(q);
    for (std::size_t r = 0; r < rooms.size(); ++r) {
      const engine::Vec3 c = rooms[r].center();
      const engine::Vec3 feet(c.x, rooms[r].min.y + 0.05f, c.z);
      for (int d = 0; d < 4; ++d) {
        const engine::Vec3 dir = d == 0 ? engine::Vec3(0, 0, 1) : d == 1 ? engine::Vec3(1, 0, 0) : d == 2 ? engine::Vec3(0, 0, -1) : engine::Vec3(-1, 0, 0);
        if (!go(feet, feet + dir * 6.0f + engine::Vec3(0, 1.2f, 0))) continue;
        const std::string name = "q" + std::to_string(q) + "_room" + std::to_string(r) + "_dir" + std::to_string(d);
        int roomCulled = 0;
        EXPECT_EQ(differingPixels(name, &roomCulled), 0) << name << " at " << feet.x << ", " << feet.z;
        culledSomewhere += roomCulled;
      }
    }
  }
  EXPECT_GT(culledSomewhere, 0) << "rooms out of sight were left out somewhere";
}

TEST_F(SchoolRenderTest, AShutDoorHidesTheRoomBehindItAndAnOpenOneShowsIt) {
  engine::GameObject* leaf = world->world().Find("School/Floor1/Classroom1/Door/Leaf");
  ASSERT_NE(leaf, nullptr);
  auto* door = leaf->GetComponent<game::KRV_OpenCloseBehaviour>();
  ASSERT_NE(door, nullptr);
  ASSERT_NE(door->portal.get(), nullptr) << "the classroom door closes its doorway's portal";
  const engine::Vec3 feet(-9.6f, 0, -1.0f), target(-8.0f, 1.2f, 6.0f);
  ASSERT_TRUE(go(feet, target));
  EXPECT_FALSE(door->portal->open);
  int shutCulled = 0;
  EXPECT_EQ(differingPixels("shut_door", &shutCulled), 0);
  door->Touched(true, false);
  EXPECT_TRUE(door->portal->open) << "the portal opens as the door starts to open";
  world->runFor(1.5f);
  ASSERT_TRUE(go(feet, target));
  int openCulled = 0;
  EXPECT_EQ(differingPixels("open_door", &openCulled), 0);
  // The classroom's desks and walls are left out behind the shut door, drawn through the open one.
  EXPECT_GT(shutCulled, openCulled);
}

}  // namespace

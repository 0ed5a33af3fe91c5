// What the bot knows of its own noise in the real school: what it opens or
// shuts by hand, scaled by the mode as the Grell's hearing scales it, and
// fading by half a metre a second. The test (not the bot) opens the doors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "tests/tools/escapebot/SchoolRun.h"
#include "tools/escapebot/BotSenses.h"

namespace {

struct Case {
  int mode;
  float afterLocker;  // a corridor locker opened
  float afterDoor;    // then the start room's door opened
  float afterShut;    // then that door shut again
};

class OwnNoise : public ::testing::TestWithParam<Case> {};

TEST_P(OwnNoise, AddsUpByModeAndFades) {
  const Case c = GetParam();
  escapebottest::SchoolRun run("grell-bot-noise-test", 3, c.mode, 14);
  app::GameHost host(run.options);
  escapebot::BotSenses senses(host.world());

  auto leaf = [&](const char* path) {
    engine::GameObject* o = host.world().Find(std::string("School/") + path);
    return o ? o->GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
  };
  float atStart = -1, locker = -1, door = -1, shut = -1, faded = -1;
  double shutAt = 0;
  int phase = 0;
  host.setFrameDriver([&] {
    const double t = host.world().time().time();
    for (const char* creature : {"Grell", "Ysolde"}) {
      if (engine::GameObject* g = host.world().Find(creature); g && g->activeSelf()) g->SetActive(false);
    }
    auto* lockerLeaf = leaf("Floor1/Corridor1/Lockers/LOCKER_1/Leaf");
    auto* doorLeaf = leaf("Floor1/StartRoom/Door/Leaf");
    ASSERT_NE(lockerLeaf, nullptr);
    ASSERT_NE(doorLeaf, nullptr);
    if (phase == 0 && t > 2.0) {
      atStart = senses.ownNoiseLevel();
      lockerLeaf->Touched(true, false);
      phase = 1;
    } else if (phase == 1 && t > 2.1) {
      locker = senses.ownNoiseLevel();
      doorLeaf->Touched(true, false);
      phase = 2;
    } else if (phase == 2 && t > 2.2) {
      door = senses.ownNoiseLevel();
      phase = 3;
    } else if (phase == 3 && doorLeaf->doorState() == static_cast<int>(game::openState::OPENED)) {
      doorLeaf->Touched(true, false);
      phase = 4;
    } else if (phase == 4 && doorLeaf->doorState() == static_cast<int>(game::openState::CLOSED)) {
      // In the hardest mode the closing is heard again once it ends.
      shut = senses.ownNoiseLevel();
      shutAt = t;
      phase = 5;
    } else if (phase == 5 && t > shutAt + 6.0) {
      faded = senses.ownNoiseLevel();
      phase = 6;
    }
  });
  host.run();

  ASSERT_EQ(phase, 6) << "the doors did not open and shut in time";
  EXPECT_FLOAT_EQ(atStart, 0.0f);
  EXPECT_NEAR(locker, c.afterLocker, 0.1f);
  EXPECT_NEAR(door, c.afterDoor, 0.2f);
  // The door took a moment to open and shut: the level faded meanwhile.
  EXPECT_LE(shut, c.afterShut + 0.1f);
  EXPECT_GE(shut, c.afterShut - 2.0f);
  EXPECT_NEAR(faded, std::max(0.0f, shut - 3.0f), 0.1f);
}

// Opening: 10 scaled by 0.5, 1 or 2, but in the easiest mode only doors are heard opening.
// Shutting by hand: about 6 (2 to 10), and in the hardest mode 10 more once the closing ends.
INSTANTIATE_TEST_SUITE_P(ByMode, OwnNoise,
                         ::testing::Values(Case{0, 0.0f, 5.0f, 8.0f}, Case{1, 10.0f, 20.0f, 26.0f},
                                           Case{2, 20.0f, 40.0f, 50.0f}));

}  // namespace

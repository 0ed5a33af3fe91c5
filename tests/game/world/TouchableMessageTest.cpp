// Message props and the window tip.
#include <gtest/gtest.h>

#include "PlayerTestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/KRV_PlayerController.h"
#include "game/world/KRV_TouchableMessage.h"
#include "game/world/KRV_WindowMessageTrigger.h"

namespace playertest {
namespace {

TEST(TouchableMessage, ShowsItsMessageAndPlaysItsSoundWhenTouched) {
  PlayerTestWorld w;
  GameObject* o = w.box("Poster", {2, 1, 2}, {1, 1, 0.1f}, PlayerTestWorld::kTouchableLayer, "Touchable");
  auto* poster = o->AddComponent<game::KRV_TouchableMessage>();
  poster->key = "poster_text";
  poster->playSound = true;
  poster->source.reset(o->AddComponent<engine::AudioSource>());
  poster->source->setClip(silentClip("paper", 1.0));
  w.frames(2);
  EXPECT_TRUE(poster->interactuable) << "selectable from the start by default";
  poster->Touched(true, false);
  EXPECT_EQ(w.eventsOf("message", {{"key", "poster_text"}}).size(), 1u);
  EXPECT_TRUE(poster->source->isPlaying());

  // Stopped by hand, so that if the source is playing after the next touch, that touch must have
  // started it.
  poster->source->Stop();
  poster->key.clear();
  poster->playSound = false;
  poster->Touched(true, false);
  // Counts messages of every key, so one sent with an empty key would show up here as a second
  // event.
  EXPECT_EQ(w.eventsOf("message").size(), 1u) << "an empty key shows nothing";
  EXPECT_FALSE(poster->source->isPlaying());
}

TEST(WindowMessageTrigger, ShowsTheTipOnTheFirstVisitOnly) {
  PlayerTestWorld w;
  w.startDay();
  // Covers x and z from 5 to 7, well away from the origin, which the player leaves for and returns
  // to below.
  GameObject* volume = w.trigger("WindowTip", {6, 1, 6}, {2, 2, 2});
  auto* tip = volume->AddComponent<game::KRV_WindowMessageTrigger>();
  w.teleport({6, PlayerTestWorld::kStandY, 6});
  w.runFor(0.2);
  // The player has to leave the volume in between, otherwise the third teleport would not be a new
  // entry. The short runs give the physics time to notice each move.
  w.teleport({0, PlayerTestWorld::kStandY, 0});
  w.runFor(0.2);
  w.teleport({6, PlayerTestWorld::kStandY, 6});
  w.runFor(0.2);
  EXPECT_TRUE(tip->used);
  // Two visits but one message: the tip marks itself as used on the first and stays quiet on the
  // second.
  EXPECT_EQ(w.eventsOf("message", {{"key", "window_tip"}}).size(), 1u);
}

}  // namespace
}  // namespace playertest

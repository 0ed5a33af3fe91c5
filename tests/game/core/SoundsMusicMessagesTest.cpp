/*
 * Tests named sounds, the music and the on-screen messages, each test in a RunSpineWorld of its
 * own whose clock the test moves on. A test calls a manager directly or by name through the world,
 * advances time with runFor or runUntil, then checks live state (channels, sources, text lines)
 * and the recorded events. Checks placed just before and just after a deadline pin a duration
 * down. The sound and message cases share fixtures that keep raw pointers into the world, while
 * the music and transition cases put their few objects together themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "RunSpineWorld.h"
#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameManager.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/KRV_MusicManager.h"
#include "game/frontend/KRV_TransitionManager.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace {

using test::RunSpineWorld;

// ---- Named sounds ----------------------------------------------------------------

class SoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = w.addAudioManager();
    // Lengths tell the clips apart: a one-shot sounds for its clip's length.
    audio->clips = {{"button", 1, RunSpineWorld::clip("short", 0.5)},
                    {"button", 1, RunSpineWorld::clip("long", 3.0)},
                    {"grab", 0.5f, RunSpineWorld::clip("grab", 0.5)}};
  }
  // Counts the one-shots still playing on the manager's own source. A finished one drops out, so
  // the count at a known time tells which clip was started.
  std::size_t sounding() { return audio->source->channel().oneShotCount(); }

  // Owns what the raw pointer below points to. The fixture is built anew for each test, so no
  // sound carries over to the next.
  RunSpineWorld w;
  game::KRV_AudioManager* audio = nullptr;
};

TEST_F(SoundsTest, FirstEntryOfANameWins) {
  // Goes through the by-name call with JSON arguments; the tests below call the C++ methods
  // directly.
  w.call("KRV_AudioManager", "PlaySound", nlohmann::json::array({"button"}));
  ASSERT_EQ(w.eventsOf("sound", {{"name", "button"}}).size(), 1u);
  // At 0.2 s either "button" clip would still sound, so this only shows that one started. At 0.7 s
  // the 0.5 s clip is over while the 3 s one would still be counted.
  w.runFor(0.2);
  EXPECT_EQ(sounding(), 1u);
  w.runFor(0.5);
  EXPECT_EQ(sounding(), 0u) << "the 0.5 s clip of the first entry played, not the 3 s one";
  EXPECT_EQ(audio->GetClip("button")->name(), "short");
}

TEST_F(SoundsTest, NamesAreExactAndUnknownNamesAreSilent) {
  // Wrong case and a trailing space must not match: the lookup neither folds case nor trims.
  for (const char* name : {"Button", "button ", "missing", ""}) {
    audio->PlaySound(name);
    audio->PlaySoundAtPoint(name, {1, 2, 3});
  }
  // The shortest clip lasts 0.5 s, so a sound started by mistake would still be counted at 0.1 s.
  w.runFor(0.1);
  EXPECT_EQ(sounding(), 0u);
  EXPECT_TRUE(w.eventsOf("sound").empty());
  EXPECT_EQ(audio->GetClip("Button"), nullptr);
}

TEST_F(SoundsTest, SoundAtAPointIsReportedWithItsPosition) {
  audio->PlaySoundAtPoint("grab", {1.5f, 0, -2});
  const auto sounds = w.eventsOf("sound", {{"name", "grab"}});
  ASSERT_EQ(sounds.size(), 1u);
  // These values have exact binary forms, so the floats passed in compare equal to the double
  // literals here.
  EXPECT_EQ(sounds[0].fields["pos"], nlohmann::json({1.5, 0.0, -2.0}));
  EXPECT_EQ(sounding(), 0u) << "a temporary source plays it, not the 2-D one";
}

// ---- Music -------------------------------------------------------------------------

struct Arrival {
  // Build index of the scene arrived at; it also picks the scene name from kBuildTable.
  int index;
  bool musicOn;
  bool playing;
  // Kept apart from playing because music switched off in the settings is muted, not stopped: the
  // last case expects both flags true.
  bool muted;
};
class MusicArrivalTest : public ::testing::TestWithParam<Arrival> {};

TEST_P(MusicArrivalTest, SceneArrivalSwitchesTheMusic) {
  const Arrival a = GetParam();
  RunSpineWorld w;
  game::KRV_MusicManager* music = w.addMusicManager();
  auto* manager = w.world().CreateObject("GameManager")->AddComponent<game::KRV_GameManager>();
  // A static rather than part of the world, so each case writes it before the arrival that depends
  // on it.
  game::KRV_VariablesGlobales::musicEnabled = a.musicOn;
  engine::AudioSource& source = *music->source;
  // Starts from playing at 0.6, so that stopping, leaving alone and fading in from zero each leave
  // a different trace.
  source.Play();
  source.setVolume(0.6f);

  // Hands over the arrival notice itself without loading a scene. Index and name come from the
  // same table row, so they agree.
  manager->OnSceneLoaded({a.index, RunSpineWorld::kBuildTable[a.index], 1});
  EXPECT_EQ(source.isPlaying(), a.playing);
  EXPECT_EQ(source.mute(), a.muted);
  // Only the school with music on fades in; the muted school case ends with the two checks above.
  if (a.index == 4 && a.musicOn) {
    EXPECT_FLOAT_EQ(source.volume(), 0.0f) << "from silence";
    // After 1 s the volume must be strictly between 0 and 1, and after 2.05 s in total exactly 1,
    // not the 0.6 it had before the arrival. The fade therefore ends somewhere between those two
    // times.
    w.runFor(1.0);
    EXPECT_GT(source.volume(), 0.0f);
    EXPECT_LT(source.volume(), 1.0f);
    w.runFor(1.05);
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
    EXPECT_EQ(w.eventsOf("music", {{"clip", "music_theme"}, {"action", "play"}}).size(), 1u);
  }
}
INSTANTIATE_TEST_SUITE_P(Scenes, MusicArrivalTest,
                         ::testing::Values(Arrival{1, true, false, false},  // menus stop it
                                           Arrival{2, true, false, false},
                                           Arrival{3, true, true, false},   // the intro leaves it
                                           Arrival{4, true, true, false},   // the school fades it in
                                           Arrival{4, false, true, true}));  // playing on, muted

TEST(TransitionTest, BootFadesToTheStartMenuAndFadesItIn) {
  RunSpineWorld w;
  game::KRV_MusicManager* music = w.addMusicManager();
  music->source->Play();
  engine::GameObject* canvasObject = w.world().CreateObject("Transition");
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  // Canvas off, image transparent and raycastTarget false: the checks after the first frame can
  // then pass only if the transition switched things on itself.
  canvas->setEnabled(false);
  engine::GameObject* black = w.world().CreateObject("FadeBackground", &canvasObject->transform());
  auto* image = black->AddComponent<engine::Image>();
  image->color = {0, 0, 0, 0};
  image->raycastTarget = false;
  auto* transition = canvasObject->AddComponent<game::KRV_TransitionManager>();
  transition->fadeBackground = image;
  w.world().CreateObject("GameManager")->AddComponent<game::KRV_GameManager>();
  // The objects and their links are complete before this frame, and this one frame is enough to
  // start the fade.
  w.runFor(RunSpineWorld::kFrame);
  // Taken one frame after set-up, so the deadlines below carry a 0.1 s margin.
  const double start = w.now();

  EXPECT_TRUE(canvas->enabled());
  EXPECT_TRUE(image->raycastTarget);
  w.runUntil(start + 4.0);
  EXPECT_GT(image->getAlpha(), 0.0f);
  EXPECT_LT(image->getAlpha(), 1.0f);
  // Halfway through the fade the music is still untouched; it stops with the arrival in the start
  // menu.
  EXPECT_TRUE(w.eventsOf("music").empty());
  w.runUntil(start + 8.1);
  EXPECT_EQ(w.world().activeScene().index, 1);
  // The image stops taking pointer hits as soon as the menu is there, although the fade-in is
  // still running and the canvas stays enabled for up to another second.
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_FALSE(music->source->isPlaying()) << "the start menu stops the music";
  EXPECT_EQ(w.eventsOf("music", {{"action", "stop"}}).size(), 1u);
  EXPECT_TRUE(canvas->enabled());
  w.runUntil(start + 9.1);
  EXPECT_FLOAT_EQ(image->getAlpha(), 0.0f);
  EXPECT_FALSE(canvas->enabled());
}

// ---- Messages ----------------------------------------------------------------------

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene supplies a manager with both text lines already linked, which the pointers below
    // rely on.
    w.loadScene("KRV_School Scene");
    messages = w.messages();
    label = messages->label.get();
    lift = messages->Lifttxt.get();
  }
  // Reads the active flag of the object that holds the text, not the enabled state of the Text
  // component.
  bool shown(engine::Text* t) const { return t->gameObject().activeSelf(); }

  RunSpineWorld w;
  game::KRV_MessagesManager* messages = nullptr;
  engine::Text* label = nullptr;
  engine::Text* lift = nullptr;
};

TEST_F(MessagesTest, ASecondMessageRestartsTheFiveSeconds) {
  const double start = w.now();
  w.call("KRV_MessagesManager", "ShowMessage", nlohmann::json::array({"initial_message"}));
  EXPECT_TRUE(shown(label));
  EXPECT_EQ(label->text, "Don't make a sound. Find a way out before it finds you.");
  // The first message alone would be hidden at 5 s. The second comes at 3 s and moves that to 3 +
  // 5 = 8 s, hence the checks at 7.95 s and 8.05 s.
  w.runUntil(start + 3.0);
  messages->ShowMessage("must_be_hidden");
  EXPECT_EQ(label->text, "You have to be hidden to use it.");
  w.runUntil(start + 7.95);
  EXPECT_TRUE(shown(label));
  w.runUntil(start + 8.05);
  EXPECT_FALSE(shown(label));
  EXPECT_EQ(label->text, "");

  const auto lines = w.eventsOf("message", {{"line", "main"}});
  // An assert, because the lines below index into the list.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].fields["key"], "must_be_hidden");
  EXPECT_EQ(lines[1].fields["text"], "You have to be hidden to use it.");
}

TEST_F(MessagesTest, TheLiftLineSharesThePendingHide) {
  const double start = w.now();
  messages->ShowMessage("initial_message");
  w.runUntil(start + 2.0);
  // Shown at 2 s, the lift line puts the one shared hide at 7 s. The main line, due at 5 s by
  // itself, stays up with it and both go together.
  messages->ShowMessagelift("must_be_hidden");
  EXPECT_TRUE(shown(lift));
  EXPECT_EQ(lift->text, "You have to be hidden to use it.");
  EXPECT_EQ(w.eventsOf("message", {{"line", "lift"}}).size(), 1u);
  w.runUntil(start + 6.95);
  EXPECT_TRUE(shown(label));
  EXPECT_TRUE(shown(lift));
  w.runUntil(start + 7.05);
  EXPECT_FALSE(shown(label));
  EXPECT_FALSE(shown(lift));
}

TEST_F(MessagesTest, PlaceholdersAreReplacedAfterTranslation) {
  // The pattern is passed as the key: having no translation it is used as it stands, and both
  // placeholders take the same argument.
  messages->ShowMessage("{0} hears {0}", "Ana");
  EXPECT_EQ(label->text, "Ana hears Ana");
  messages->ShowMessage("some_unknown_term");
  EXPECT_EQ(label->text, "some_unknown_term") << "the previous message never stays behind an unknown term";
}

}  // namespace

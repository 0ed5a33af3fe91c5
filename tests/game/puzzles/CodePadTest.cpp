// The two wall pads driven through their keys: entries judged, the display,
// the buzzer's noise for the Grell, the door, and the code notes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DoorTestWorld.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/puzzles/KRV_AbcdCodeBehaviour.h"
#include "game/world/puzzles/KRV_CodeButtonBehaviour.h"
#include "game/world/puzzles/KRV_CodeTouchBehivour.h"
#include "game/world/puzzles/KRV_RoomCodeBehaviour.h"
#include "tests/support/SilentClip.h"

namespace doortest {
namespace {

using game::KRV_CodePadBehaviour;
using game::openState;
using Strings = std::vector<std::string>;

// The pointers are borrowed from the DoorTestWorld handed to makePad, so a Pad is only usable
// while that world is alive.
struct Pad {
  engine::GameObject* root = nullptr;
  KRV_CodePadBehaviour* pad = nullptr;
  game::KRV_OpenCloseBehaviour* door = nullptr;
};

// A pad from the school's prefab, its door a locked code door beside it.
Pad makePad(DoorTestWorld& w, bool room) {
  Pad p;
  // Half a second of silence stands under the buzzer's name before the pad is spawned, so a
  // rejected entry has a clip to play and the tests can find it by that name among the sound
  // events.
  w.world().service<engine::AudioSystem>().clips().add(testsupport::silentClip("code_wrong", 0.5));
  p.door = w.makeDoor({{"state", "CLOSED_BY_KEY"}, {"id", 100}}, {3, 0, 0});
  nlohmann::json params = nlohmann::json::object();
  // The parameters name the behaviours the prefab puts on the pad and its keys. The empty object
  // keeps the prefab's defaults, which give the three-digit pad.
  if (room) params = {{"pad", "KRV_RoomCodeBehaviour"}, {"button", "KRV_RoomCodeButtonBehaviour"}};
  p.root = w.spawn("school/props/CodePad", {1.5f, 1.25f, 0}, params);
  // Looked up by the base class, so the same line finds either variant of the pad.
  p.pad = p.root->GetComponent<KRV_CodePadBehaviour>();
  p.pad->door = p.door;
  // The pad gets its first frame here, with the door already linked. A test that wants a fixed
  // code calls SetCode after this, once startup is over.
  w.frames(1);
  return p;
}

// Presses keys by their names: digits, A (accept), C (clear).
void press(DoorTestWorld& w, const Pad& p, const std::string& keys) {
  // Each character becomes a child's name under "Keys": '5' gives "Keys/Key5" and 'A' gives
  // "Keys/KeyAccept". A failed ASSERT leaves only this helper; the calling test carries on.
  for (char k : keys) {
    const std::string name = k == 'A' ? "KeyAccept" : k == 'C' ? "KeyClear" : std::string("Key") + k;
    engine::Transform* key = p.root->transform().find("Keys/" + name);
    ASSERT_NE(key, nullptr) << name;
    key->gameObject().GetComponent<game::KRV_CodeButtonBehaviour>()->Touched(true, false);
    // Longer than a key's travel in and back, which KeyIsPushedInAndSpringsBack sees finished
    // after 0.55 s, so each key is at rest before the next one is pressed.
    w.step(0.6f);
  }
}

// Joins the slots from first to last. On the four-slot display the entry "12" reads "__12",
// because digits fill up from the right.
std::string display(const Pad& p) {
  std::string out;
  for (const auto& slot : p.pad->text) out += slot->text.empty() ? "_" : slot->text;
  return out;
}

struct Case {
  const char* name;
  bool room;
  const char* code;  // null: the pad's own
  const char* keys;
  Strings messages;
  const char* shown;  // the display afterwards, "_" for an empty slot
  // Checked twice: against the loud noises the Grell heard and against the buzzer sounds played,
  // so a rejection has to cause one of each.
  int noises;
  bool opens;
};

class CodePadCases : public ::testing::TestWithParam<Case> {};

TEST_P(CodePadCases, EntryIsJudged) {
  const Case& c = GetParam();
  DoorTestWorld w;
  Pad p = makePad(w, c.room);
  if (c.code) p.pad->SetCode(c.code);
  // Drops what the setup emitted, leaving only the messages and sounds the keys cause.
  w.clearEvents();

  press(w, p, c.keys);
  // Gives the door time to finish its motion, as the state expected below is OPENED and not a
  // state on the way there.
  w.step(2.0f);

  EXPECT_EQ(w.messages(), c.messages);
  EXPECT_EQ(display(p), c.shown);
  // The door makes its own opening noise; the pad's are the loud ones at the pad.
  int padNoises = 0;
  for (const auto& n : w.grell()->noises) {
    if (n.amount != 80.0f) continue;
    ++padNoises;
    // The Grell must be drawn to the pad itself, not to the door three metres along.
    EXPECT_LT(glm::distance(n.point, p.root->transform().position()), 1e-4f);
  }
  EXPECT_EQ(padNoises, c.noises);
  EXPECT_EQ(p.door->state, c.opens ? openState::OPENED : openState::CLOSED_BY_KEY);
  int buzzes = 0;
  // The comparison adds 1 for a buzz and 0 for any other sound.
  for (const Event& e : w.eventsNamed("sound")) buzzes += e.fields["name"] == "code_wrong";
  EXPECT_EQ(buzzes, c.noises);
}

// A short entry keeps its digits: in "12A3A" the first accept reports incomplete, then 3 completes
// 123. A wrong entry of three or more digits empties the display. Digits past the fourth are
// dropped, so 12345 shows 1234. A correct accept does not clear either, which is why a 4 typed
// afterwards gives 1234.
INSTANTIATE_TEST_SUITE_P(
    Pads, CodePadCases,
    ::testing::Values(
        Case{"Correct", false, "123", "123A", {"correct_code"}, "_123", 0, true},
        Case{"Incomplete", false, "123", "12A", {"incomplete_code"}, "__12", 1, false},
        Case{"IncompleteThenCompleted", false, "123", "12A3A", {"incomplete_code", "correct_code"}, "_123", 1, true},
        Case{"Incorrect", false, "123", "456A", {"incorrect_code"}, "____", 1, false},
        Case{"FourDigitsOnTheThreeDigitPad", false, "123", "1234A", {"incorrect_code"}, "____", 1, false},
        Case{"FifthDigitIgnored", false, "123", "12345", {}, "1234", 0, false},
        Case{"Clear", false, "123", "12C", {}, "____", 0, false},
        Case{"EmptyAcceptIsIncomplete", false, "123", "A", {"incomplete_code"}, "____", 1, false},
        Case{"RoomPadBeforePrayerRejectsFourDigits", true, nullptr, "0123A", {"incorrect_code"}, "____", 1, false},
        Case{"RoomPadBeforePrayerShortIsIncomplete", true, nullptr, "012A", {"incomplete_code"}, "_012", 1, false},
        Case{"RoomPadAfterPrayer", true, "0816", "0816A", {"correct_code"}, "0816", 0, true},
        Case{"DigitAfterCorrectAcceptIsAdded", false, "123", "123A4", {"correct_code"}, "1234", 0, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The buzz must not depend on a listener being there. One digit against a three-digit code counts
// as incomplete, not incorrect.
TEST(CodePad, RejectedEntryWithoutAGrellStillBuzzes) {
  DoorTestWorld w(DoorTestWorld::Options{.grell = false});
  Pad p = makePad(w, false);
  p.pad->SetCode("123");
  w.clearEvents();
  press(w, p, "9A");
  EXPECT_EQ(w.messages(), (Strings{"incomplete_code"}));
  // Has to be an ASSERT, since back() on an empty list is undefined.
  ASSERT_FALSE(w.sounds().empty());
  EXPECT_EQ(w.sounds().back(), "code_wrong");
}

TEST(CodePad, KeyIsPushedInAndSpringsBack) {
  DoorTestWorld w;
  Pad p = makePad(w, false);
  engine::Transform* key = p.root->transform().find("Keys/Key5");
  key->gameObject().GetComponent<game::KRV_CodeButtonBehaviour>()->Touched(true, false);
  // The two samples catch the key pushed in at 0.2 s and back at its resting x of 0.033 at 0.55 s.
  w.step(0.2f);
  EXPECT_NEAR(key->localPosition().x, 0.02f, 1e-3f);
  w.step(0.35f);
  EXPECT_NEAR(key->localPosition().x, 0.033f, 1e-3f);
}

TEST(CodePad, GeneratedCodeShowsOnTheTaggedTextAndOneNoteWhichReadsItOut) {
  DoorTestWorld w;
  engine::GameObject* scrawl = w.world().CreateObject("Scrawl");
  // The pad is never given this text directly; the tag is the only link between them, so the
  // object is made before the pad is spawned.
  scrawl->setTag("Codetxt");
  auto* text = scrawl->AddComponent<engine::Text>();
  std::vector<engine::GameObject*> notes;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* n = w.world().CreateObject("Note" + std::to_string(i));
    n->AddComponent<game::KRV_CodeTouchBehivour>();
    notes.push_back(n);
  }
  engine::GameObject* root = w.spawn("school/props/CodePad", {1.5f, 1.25f, 0});
  auto* pad = root->GetComponent<game::KRV_AbcdCodeBehaviour>();
  // The notes are handed over before the first frame, after which the code and the chosen note are
  // both expected to be settled.
  for (auto* n : notes) pad->Codeobj.emplace_back(n);
  w.frames(1);

  ASSERT_EQ(pad->currentCode.size(), 3u);
  // The digits run from 0 to 8, so a 9 in the code fails here.
  EXPECT_EQ(pad->currentCode.find_first_not_of("012345678"), std::string::npos) << pad->currentCode;
  EXPECT_EQ(text->text, pad->currentCode);
  int shown = 0;
  engine::GameObject* visible = nullptr;
  for (auto* n : notes) {
    if (n->activeSelf()) {
      ++shown;
      visible = n;
    }
  }
  // Stops the test unless exactly one note is active, which also guarantees that visible is set
  // before it is used below.
  ASSERT_EQ(shown, 1);
  w.clearEvents();
  visible->GetComponent<game::KRV_CodeTouchBehivour>()->Touched(true, false);
  EXPECT_EQ(w.messages(), (Strings{"master_room_code " + pad->currentCode}));
}

}  // namespace
}  // namespace doortest

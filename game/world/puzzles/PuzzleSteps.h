#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class AudioSource;
class Component;
}  // namespace engine

namespace game {

class KRV_MyController;
class KRV_TakeableObject;

// What every puzzle of the world does the same way: it reads the item in the
// player's hand, uses it up, speaks through the message line and the named
// sounds, and reports each step it takes to the automation log as a "puzzle"
// event (step, object, then the step's own fields).
namespace puzzle {

/// The item the current player holds now, or null.
KRV_TakeableObject* HeldItem();
/// Id of the held item, or -1 with an empty hand.
int HeldId();
/// The held item is spent: its object is destroyed, the hand emptied and the release button hidden.
void UseUpHeldItem(KRV_MyController& player);
/// The message line shows `term`, when the scene has one.
void Say(const std::string& term);
/// Plays the source's own clip and logs it as a sound at the source.
void PlaySource(engine::AudioSource& source);
/// Emits {"event": "puzzle", "step": step, "object": <by's path>, ...fields}.
void Step(engine::Component& by, const char* step, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

}  // namespace puzzle
}  // namespace game

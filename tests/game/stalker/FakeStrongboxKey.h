#pragma once

#include "engine/core/Component.h"
#include "game/links/GrellKeyLink.h"

namespace grelltest {

// The strong-box key as the Grell sees it: counts drops and releases.
class FakeStrongboxKey : public engine::Component, public game::GrellKeyLink {
 public:
  bool hasGrell() const override { return onGrell; }
  void DropFromGrell() override { ++drops; }
  void KeyReleased() override {
    onGrell = false;
    ++releases;
  }
  bool onGrell = true;
  int drops = 0;
  int releases = 0;
};

}  // namespace grelltest

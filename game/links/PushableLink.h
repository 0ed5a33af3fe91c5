#pragma once

namespace game {

// A pushable prop, told when the player's body shoves it (it may then make noise).
class PushableLink {
 public:
  virtual ~PushableLink() = default;
  virtual void ContactWithPlayer() = 0;
};

}  // namespace game

#pragma once

namespace game {

// A noise trap, re-armed by the player's control start at each new day.
class NoiseTrapLink {
 public:
  virtual ~NoiseTrapLink() = default;
  virtual void Reset() = 0;
};

}  // namespace game

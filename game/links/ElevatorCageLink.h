#pragma once

namespace engine {
class Collider;
}

namespace game {

// The elevator cage's item list: a picked-up item leaves it.
class ElevatorCageLink {
 public:
  virtual ~ElevatorCageLink() = default;
  virtual void RemoveItem(engine::Collider* collider) = 0;
};

}  // namespace game

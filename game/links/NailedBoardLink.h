#pragma once

namespace engine {
class Transform;
}

namespace game {

// A board held by nails (over the lift shaft, over the trap door): a nail tells
// the board on its object's parents when it has been pulled.
class NailedBoardLink {
 public:
  virtual ~NailedBoardLink() = default;
  /// The nail `clavo` is out; the last one frees the board.
  virtual void OnRemovedClavo(engine::Transform* clavo) = 0;
};

}  // namespace game

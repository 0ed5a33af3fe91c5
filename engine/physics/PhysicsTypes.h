#pragma once

#include <cstdint>

namespace engine {

// How AddForce and its relatives treat their vector: Force and Acceleration
// act over the next fixed step (N, m/s²); Impulse and VelocityChange act at
// once (N·s, m/s). Torques follow the same modes (N·m, N·m·s).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Whether a query sees trigger volumes: UseGlobal follows
// PhysicsWorld::queriesHitTriggers (true by default).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Continuous bodies are swept when they move farther than about half their
// size in one step, so a thrown item cannot tunnel through a thin floor.
enum class CollisionDetectionMode { Discrete, Continuous };

// Sides of a character controller that touched something during its last Move.
enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool hasFlag(CollisionFlags flags, CollisionFlags flag) { return (flags & flag) != CollisionFlags::None; }

// Character controller moves and sphere casts answered from the memo of an
// identical last one in unchanged surroundings.
struct PhysicsMemoStats {
  long replayedMoves = 0;
  long replayedCasts = 0;
  long verified = 0;    // of those, worked out afresh as well (verification on)
  long mismatched = 0;  // and found to differ
};

}  // namespace engine

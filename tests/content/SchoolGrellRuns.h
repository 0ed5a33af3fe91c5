#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace contenttest {

// Seeded runs of the Grell in the real school, shared by the suite's short
// checks and the long soaks (GRELL_LONG_SOAK=1), which print their figures.

/// The player left alone in the start room for `seconds`; the Grell's feet sampled every second.
struct PatrolFigures {
  /// Longest time within half a metre of one spot, counting only seconds outside
  /// idling, looking about, praying and a capture. [Units: s]
  int longestStill = 0;
  engine::Vec3 stillAt{0};
  std::string stillState;
  /// Walks given up for want of headway, and walks planned afresh for it.
  int givenUp = 0;
  int replanned = 0;
  bool groundFloor = false;
  bool upperFloor = false;
  int captures = 0;
};
PatrolFigures RunPatrol(unsigned long long seed, int difficulty, float seconds);

enum class ChaseEnd { Caught, Lost, Frozen };
const char* ChaseEndName(ChaseEnd end);

struct ChaseFigures {
  ChaseEnd end = ChaseEnd::Frozen;
  /// When the chase ended (caught or lost) after it began. [Units: s]
  float after = 0;
  /// Longest time the Grell made no headway while chasing. [Units: s]
  float longestNoHeadway = 0;
  engine::Vec3 grellAt{0};
};
/// The player stands still at `spot` once day 1 has begun; the Grell, wherever
/// the day put it, is set on him and given `limit` seconds.
ChaseFigures RunChase(unsigned long long seed, int difficulty, const engine::Vec3& spot, float limit);

/// The first `seconds` of a seeded run: captures, attack clips and revive offers seen.
struct DayStartFigures {
  int captures = 0;
  int attackClips = 0;
  int reviveOffers = 0;
};
DayStartFigures RunDayStart(unsigned long long seed, int difficulty, float seconds);

/// A capture near the start room, then a revive: how long the player had
/// control before the next capture (or `watch` when none came). [Units: s]
struct ReviveFigures {
  bool captured = false;
  bool revived = false;
  float controlBeforeCatch = 0;
  float grellDistanceAtRevive = 0;
};
ReviveFigures RunRevive(unsigned long long seed, int difficulty, float watch);

/// Impact noises reported by dealt items that nothing touched, in the first `seconds`.
struct ImpactFigures {
  int untouchedImpacts = 0;
  std::string firstItem;
};
ImpactFigures RunDealtItems(unsigned long long seed, float seconds);

/// Start spots for chases: both corridors, the stair halls and doorways.
std::vector<engine::Vec3> ChaseSpots();

/// Long soaks run only when the environment asks for them.
bool LongSoakRequested();

}  // namespace contenttest

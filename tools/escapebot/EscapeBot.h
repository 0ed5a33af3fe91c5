#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "tools/escapebot/BotSenses.h"

namespace app {
class ScriptHost;
}
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {
class KRV_FastHide;
class KRV_OpenCloseBehaviour;
}

namespace escapebot {

class BotBody;

// A player that knows the school's puzzle chain as the level design note
// tells it (which containers an item may be dealt into, what opens what, where
// to hide) but not the deal itself, and plays to the exit door: it searches
// containers, carries one item at a time to where it is used, listens for the
// Grell and watches for it, and hides when it comes near. Every step is
// reported as a "bot" event. It acts only through ordinary input.
class EscapeBot {
 public:
  /// `firstStep` starts the plan at that step, for tests that set the school up to where it begins.
  explicit EscapeBot(app::ScriptHost& host, const std::string& firstStep = "");
  ~EscapeBot();

  /// Once per frame, before the world steps.
  void update();
  bool finished() const { return finished_; }
  /// The plan has begun the step of this name (or a later one).
  bool reached(const std::string& stepName) const;

 private:
  struct Step;
  void emit(const std::string& status, const std::string& detail = "");
  void finish(int code, const std::string& status, const std::string& detail);
  void restartPlan();
  bool inDanger() const;
  /// A creature heard near a noise the bot made a moment ago: it comes to look.
  bool comingToMyNoise() const;
  /// A creature was last heard or seen this close. [Units: m]
  bool creatureWithin(float distance) const;
  /// A creature would hear a noise of `amount` (before the mode's scale) made at `at` now.
  bool heardFrom(const engine::Vec3& at, float amount) const;
  /// Opening this by hand is heard in the mode played.
  bool doorOpeningHeard(const game::KRV_OpenCloseBehaviour& door) const;
  /// Holding the loaded gun, waiting to shoot the Grell.
  bool armed() const;
  /// Nothing but walls stands between these two places' floors (one floor, or the stair well).
  bool inView(const engine::Vec3& a, const engine::Vec3& b) const;
  /// The walk passes where a creature was last heard or seen.
  bool wayNearGrell(const std::vector<engine::Vec3>& path) const;
  void noticeItems();
  engine::World& world() const;

  engine::Routine plan();
  engine::Routine runStep(std::size_t index);
  struct HidingPlace;
  engine::Routine hide();
  engine::Routine flee();
  engine::Routine hideIn(const HidingPlace& place);
  engine::Routine hideInCupboard(const HidingPlace& place);
  engine::Routine leaveCupboard(const HidingPlace& place);
  const HidingPlace* safestHide() const;
  engine::Routine outOfSight(double seconds);
  float grellSpeed(bool seen) const;
  /// Seconds the bot would be at `p` (a walk of `mine` away) before the Grell could be. [Units: s]
  float timeMargin(const engine::Vec3& p, float mine, const BotSenses::Threat& grell) const;
  /// The walk to `p` goes through no door known to be locked and still shut.
  bool wayIsOpen(const engine::Vec3& p) const;
  /// The path to `p` keeps this far from the Grell's last known place. [Units: m]
  bool pathKeepsClear(const engine::Vec3& p, const engine::Vec3& grell, float clearance) const;
  bool pathKeepsClear(const engine::Vec3& from, const engine::Vec3& p, const engine::Vec3& grell, float clearance) const;
  /// Standing at `p`, the bot would be in the Grell's line of sight from `grell`, within its range.
  bool inSightOf(const engine::Vec3& p, const engine::Vec3& grell) const;
  /// The walk to `p` sets off toward `grell` (within 60 degrees of it).
  bool firstStepsToward(const engine::Vec3& p, const engine::Vec3& grell) const;
  /// From `p` a way leads on, farther from the Grell, without passing it: `p` is no dead end.
  bool hasWayOn(const engine::Vec3& p, const engine::Vec3& grell) const;
  bool calm() const;
  void learnTheSchool();
  engine::Routine answerPanels();

  // Chain pieces.
  engine::Routine fetch(int id);
  engine::Routine takeSeen(int id);
  /// Shuts open lockers near `point` whose leaves may stand in the way, but not the one it lies in.
  engine::Routine shutOpenLockersNear(engine::Vec3 point);
  engine::Routine search(const std::vector<std::string>& containers, int wanted);
  engine::Routine searchContainer(const std::string& path);
  engine::Routine useOn(int id, std::string targetPath);
  engine::Routine touchPath(std::string path);
  engine::Routine readCode(std::string textPath, std::string* into);
  engine::Routine enterCode(std::string padPath, const std::string* code);
  /// The digits a pad's screen shows.
  std::string padDisplay(const std::string& padPath) const;
  engine::Routine openInnerSchool();
  engine::Routine fallingKey();
  engine::Routine waitForPrayerNote();
  engine::Routine takeGun();
  engine::Routine shootGrell();
  engine::Routine placeRitualPieces();
  engine::Routine openSafe();
  engine::Routine escape();
  engine::Routine release();

  app::ScriptHost& host_;
  std::unique_ptr<BotSenses> senses_;
  std::unique_ptr<BotBody> body_;
  std::vector<Step> steps_;
  std::size_t step_ = 0;
  int failures_ = 0;
  bool stepOk_ = false;
  std::string stepWhy_;

  engine::Routine planRoutine_;
  engine::Routine hideRoutine_;
  engine::Routine panelRoutine_;
  bool hiding_ = false;
  bool finished_ = false;
  bool started_ = false;
  double finishAt_ = -1;

  std::map<int, engine::Ref<engine::GameObject>> seen_;  // where an item was last seen (gone once destroyed)
  /// An item was seen and still exists.
  bool knows(int id) const;
  /// The first step from the current one on that uses the item up, or the largest size_t.
  std::size_t neededAt(int id) const;
  std::map<int, std::string> seenIn_;        // the container it was seen in, if any
  std::map<int, engine::Vec3> seenFrom_;     // where the bot stood when it saw it
  std::set<std::string> searched_;
  std::vector<engine::GameObject*> areaCentres_;  // the rooms' centres, from the level's markers
  std::vector<engine::GameObject*> areaPoints_;   // every point of the common zones
  std::vector<HidingPlace> hidingPlaces_;
  std::map<const engine::GameObject*, double> shunned_;
  std::optional<engine::Vec3> fleeingTo_, fleeingFrom_;  // the flight's last leg  // hiding places it could not get into, until then
  engine::GameObject* stairHall_ = nullptr;
  std::vector<game::KRV_OpenCloseBehaviour*> lockedDoors_;
  std::string code3_, code4_;
  int hides_ = 0;
  std::string lastEmitted_;
  double lastEmitAt_ = -1;
  int days_ = 1;
  engine::Vec3 stunnedAt_{0};  // where the shot Grell lies, until then
  double stunnedUntil_ = -1;
};

}  // namespace escapebot

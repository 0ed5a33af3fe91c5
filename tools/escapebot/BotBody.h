#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Routine.h"

namespace app {
class ScriptHost;
}
namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace game {
class KRV_OpenCloseBehaviour;
}

namespace escapebot {

class BotSenses;

// The bot's hands and feet: everything it does goes through the host's
// ordinary input (keys held and pressed, the view turned, screen taps), as
// a player's would. Walks follow the navmesh's walkable polygons only (the
// body does not crawl), and open the closed doors on the way.
class BotBody {
 public:
  BotBody(app::ScriptHost& host, BotSenses& senses);

  /// Whether the last routine reached its goal, and why not.
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

  /// Walks until the feet are within `radius` (horizontally) of `target`.
  engine::Routine walkTo(engine::Vec3 target, float radius, float timeout);
  /// Walks near `aim` and acts on what the crosshair then rests on, if it is `target` or inside it.
  /// Walks straight at `target`, off the mesh if need be (into a cupboard), until within `radius`.
  engine::Routine stepStraight(engine::Vec3 target, float radius, float timeout);
  engine::Routine touch(engine::GameObject* target, engine::Vec3 aim, float timeout = 60);
  engine::Routine press(std::string key);
  engine::Routine tap(std::string hudPath);
  /// Turns the view toward a point, as the look area does.
  bool look(const engine::Vec3& point);
  void stop();

  /// A point of the walkable mesh near `p`, or `p` itself.
  engine::Vec3 walkablePointNear(const engine::Vec3& p, float maxDistance) const;
  /// Corners of a walk-only path; empty when there is none.
  std::vector<engine::Vec3> walkPath(const engine::Vec3& from, const engine::Vec3& to, bool* complete = nullptr) const;
  /// Walking length of the walk-only path, or a huge number. [Units: m]
  float walkDistance(const engine::Vec3& to) const;
  /// The point a touch aims at on an object: the centre of its collider.
  static engine::Vec3 aimPointOf(engine::GameObject& object);
  /// Where to stand to touch `aim` on `target`: in reach, in plain view, the shortest walk away.
  engine::Vec3 standingPointFor(engine::GameObject& target, const engine::Vec3& aim) const;

  /// Whether `path` goes through `door`'s doorway within its first `within` metres.
  static bool pathCrossesDoor(const std::vector<engine::Vec3>& path, game::KRV_OpenCloseBehaviour& door, float within);

  /// Asked of every walk's way while `cautious`: true holds the walk where it stands for a while.
  std::function<bool(const std::vector<engine::Vec3>&)> wayUnsafe;
  bool cautious = true;
  /// Walks go diagonally (forward and right held together), which is faster than straight ahead.
  bool brisk = false;
  /// Told how long a walk was held, once it goes on (or gives up waiting). [Units: s]
  std::function<void(double)> onHeld;

  /// Doors the bot found locked (it tried them); walks avoid nothing, but report them.
  std::vector<game::KRV_OpenCloseBehaviour*> lockedDoors;

 private:
  engine::World& world() const;
  game::KRV_OpenCloseBehaviour* closedDoorAhead(const std::vector<engine::Vec3>& path) const;
  engine::Routine openDoor(game::KRV_OpenCloseBehaviour* door);
  engine::Routine unstick(int attempt);
  /// Holds forward (and right with it when `sideways`: only a walk's own steering turns the view for that).
  void holdForward(bool on, bool sideways = false);
  /// A wall (or solid furniture) stands on the straight line from a floor point toward another, at knee height.
  bool wallBetween(const engine::Vec3& from, const engine::Vec3& to) const;
  /// The nearest walkable point the body can walk to in a straight line from `feet` (no wall between).
  engine::Vec3 backOntoMesh(const engine::Vec3& feet) const;
  /// `p` moved off the walls near it by up to the body's width.
  engine::Vec3 clearOfWalls(const engine::Vec3& p) const;
  engine::Vec2 steerClear(const engine::Vec3& feet, engine::Vec2 heading) const;

  app::ScriptHost& host_;
  BotSenses& senses_;
  bool ok_ = true;
  std::string why_;
  bool walking_ = false;
  bool strafing_ = false;
  std::vector<game::KRV_OpenCloseBehaviour*> doors_;
};

}  // namespace escapebot

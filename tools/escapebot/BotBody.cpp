#include "tools/escapebot/BotBody.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/ScriptHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavPolyFlags.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/EventSystem.h"
#include "game/links/KRV_objectType.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_StrongBoxBehaviour.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_MyController.h"
#include "game/world/KRV_TouchableElement.h"
#include "tools/escapebot/BotSenses.h"

namespace escapebot {

namespace {

using engine::Vec3;

float flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Horizontal distance from p to the segment ab.
float flatToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const engine::Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-8f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(ap - ab * t);
}

/// The interaction ray reaches this far from the eyes; aim from a little closer. [Units: m]
constexpr float kReach = 2.0f;
/// A closed door this close ahead on the path is opened before walking on. [Units: m]
constexpr float kDoorStop = 1.5f;
/// Headway under which a walker counts as stuck over `kStuckWindow`. [Units: m, s]
constexpr float kStuckHeadway = 0.25f;
constexpr double kStuckWindow = 1.5;
/// A walk waits at most this long for its way to clear. [Units: s]
constexpr double kMostHeld = 40.0;

bool within(const engine::GameObject* hit, const engine::GameObject& target) {
  for (const engine::GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    if (o == &target) return true;
  }
  return false;
}

}  // namespace

BotBody::BotBody(app::ScriptHost& host, BotSenses& senses) : host_(host), senses_(senses) {}

engine::World& BotBody::world() const { return host_.world(); }

void BotBody::holdForward(bool on, bool sideways) {
  const bool strafe = on && sideways;
  if (strafe != strafing_) {
    host_.setKey("D", strafe);
    strafing_ = strafe;
  }
  if (on == walking_) return;
  host_.setKey("W", on);
  walking_ = on;
}

void BotBody::stop() { holdForward(false); }

bool BotBody::look(const Vec3& point) {
  std::string reason;
  return host_.lookAt(point, reason);
}

Vec3 BotBody::aimPointOf(engine::GameObject& object) {
  if (auto* box = object.GetComponent<engine::BoxCollider>()) return object.transform().transformPoint(box->center);
  return object.transform().position();
}

Vec3 BotBody::walkablePointNear(const Vec3& p, float maxDistance) const {
  const auto& nav = world().service<engine::NavMeshSurface>().navMesh();
  dtNavMeshQuery* q = nav.detourQuery();
  const dtQueryFilter* base = nav.detourFilter();
  if (!q || !base) return p;
  dtQueryFilter filter = *base;
  filter.setExcludeFlags(engine::navpoly::kFlagCrawl);
  const float pos[3] = {p.x, p.y, p.z};
  const float ext[3] = {maxDistance, 2.0f, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(q->findNearestPoly(pos, ext, &filter, &ref, nearest)) || !ref) return p;
  return {nearest[0], nearest[1], nearest[2]};
}

std::vector<Vec3> BotBody::walkPath(const Vec3& from, const Vec3& to, bool* complete) const {
  if (complete) *complete = false;
  const auto& nav = world().service<engine::NavMeshSurface>().navMesh();
  dtNavMeshQuery* q = nav.detourQuery();
  const dtQueryFilter* base = nav.detourFilter();
  if (!q || !base) {
    if (complete) *complete = true;
    return {from, to};
  }
  dtQueryFilter filter = *base;
  filter.setExcludeFlags(engine::navpoly::kFlagCrawl);
  const float ext[3] = {1.0f, 2.0f, 1.0f};
  const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
  dtPolyRef startRef = 0, goalRef = 0;
  float start[3], goal[3];
  if (dtStatusFailed(q->findNearestPoly(a, ext, &filter, &startRef, start)) || !startRef) return {};
  if (dtStatusFailed(q->findNearestPoly(b, ext, &filter, &goalRef, goal)) || !goalRef) return {};
  constexpr int kMaxPolys = 512;
  dtPolyRef polys[kMaxPolys];
  int count = 0;
  const dtStatus status = q->findPath(startRef, goalRef, start, goal, &filter, polys, &count, kMaxPolys);
  if (dtStatusFailed(status) || count == 0) return {};
  const bool reached = (status & DT_PARTIAL_RESULT) == 0 && polys[count - 1] == goalRef;
  float end[3] = {goal[0], goal[1], goal[2]};
  if (!reached) q->closestPointOnPoly(polys[count - 1], goal, end, nullptr);
  constexpr int kMaxCorners = 128;
  float straight[kMaxCorners * 3];
  int corners = 0;
  if (dtStatusFailed(q->findStraightPath(start, end, polys, count, straight, nullptr, nullptr, &corners, kMaxCorners))) {
    return {};
  }
  std::vector<Vec3> out;
  for (int i = 0; i < corners; ++i) out.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  if (complete) *complete = reached;
  return out;
}

float BotBody::walkDistance(const Vec3& to) const {
  bool complete = false;
  const auto path = walkPath(senses_.feet(), to, &complete);
  if (!complete || path.empty()) return std::numeric_limits<float>::max();
  float length = 0;
  for (std::size_t i = 1; i < path.size(); ++i) length += glm::length(path[i] - path[i - 1]);
  return length;
}

bool BotBody::pathCrossesDoor(const std::vector<Vec3>& path, game::KRV_OpenCloseBehaviour& door, float within) {
  engine::Transform* frame = door.transform().parent();
  if (!frame || path.empty()) return false;
  const Vec3 doorway = frame->position();
  // Close to the doorway and through it: a path along the corridor wall passes close by every door
  // on that side without going in.
  const Vec3 n3 = frame->forward();
  const engine::Vec2 n = glm::length(engine::Vec2(n3.x, n3.z)) > 1e-4f ? glm::normalize(engine::Vec2(n3.x, n3.z))
                                                                     : engine::Vec2(0, 1);
  auto side = [&](const Vec3& p) { return glm::dot(engine::Vec2(p.x - doorway.x, p.z - doorway.z), n); };
  float walked = 0;
  bool near = false, crosses = false;
  const float start = side(path.front());
  for (std::size_t i = 1; i < path.size() && walked < within; ++i) {
    if (std::fabs(path[i].y - doorway.y) < 1.2f && flatToSegment(doorway, path[i - 1], path[i]) < 0.6f) near = true;
    if (side(path[i]) * start < 0 || std::fabs(start) < 0.2f) crosses = true;
    walked += glm::length(path[i] - path[i - 1]);
  }
  return near && crosses;
}

game::KRV_OpenCloseBehaviour* BotBody::closedDoorAhead(const std::vector<Vec3>& path) const {
  const Vec3 feet = senses_.feet();
  game::KRV_OpenCloseBehaviour* best = nullptr;
  float bestDistance = kDoorStop;
  for (auto* door : world().FindObjectsOfType<game::KRV_OpenCloseBehaviour>()) {
    if (door->type != game::KRV_objectType::DOOR || door->isOpenedOrOpening()) continue;
    engine::Transform* frame = door->transform().parent();
    if (!frame) continue;
    const Vec3 doorway = frame->position();
    if (std::fabs(doorway.y - feet.y) > 1.2f) continue;
    const float away = flat(doorway, feet);
    if (away > bestDistance) continue;
    std::vector<Vec3> ahead = path;
    if (!ahead.empty()) ahead.front() = feet;
    if (!pathCrossesDoor(ahead, *door, 4.0f)) continue;
    best = door;
    bestDistance = away;
  }
  return best;
}

bool BotBody::wallBetween(const Vec3& from, const Vec3& to) const {
  // Short of `to` by a little: what hangs on a wall stands at the wall's face.
  constexpr std::uint32_t kWalls = (1u << 0) | (1u << 8) | (1u << 16);
  const Vec3 d(to.x - from.x, 0, to.z - from.z);
  const float length = glm::length(d) - 0.2f;
  return length > 1e-3f && engine::PhysicsWorld::Raycast(world(), from + Vec3(0, 0.5f, 0), glm::normalize(d), nullptr, length,
                                                         kWalls, engine::QueryTriggerInteraction::Ignore);
}

Vec3 BotBody::backOntoMesh(const Vec3& feet) const {
  // The nearest walkable point may lie through a wall (off the mesh in a corner of a room, the
  // corridor beyond is nearer than the room's own floor): the nearest one in a straight walk.
  const Vec3 nearest = walkablePointNear(feet, 1.2f);
  if (flat(nearest, feet) <= 0.3f) return nearest;
  constexpr std::uint32_t kWalls = (1u << 0) | (1u << 8) | (1u << 16);
  auto clear = [&](const Vec3& p) {
    const Vec3 from = feet + Vec3(0, 0.5f, 0);
    const Vec3 d(p.x - feet.x, 0, p.z - feet.z);
    const float length = glm::length(d);
    return length < 1e-3f || !engine::PhysicsWorld::Raycast(world(), from, d / length, nullptr, length + 0.3f, kWalls,
                                                            engine::QueryTriggerInteraction::Ignore);
  };
  if (clear(nearest)) return nearest;
  Vec3 best = nearest;
  float bestDistance = std::numeric_limits<float>::max();
  for (float r : {0.5f, 0.9f, 1.4f, 2.0f}) {
    for (int k = 0; k < 12; ++k) {
      const float a = glm::radians(30.0f * static_cast<float>(k));
      const Vec3 want(feet.x + std::cos(a) * r, feet.y, feet.z + std::sin(a) * r);
      const Vec3 p = walkablePointNear(want, 0.3f);
      if (flat(p, want) > 0.35f || std::fabs(p.y - feet.y) > 0.6f) continue;
      const float d = flat(p, feet);
      if (d < bestDistance && clear(p)) {
        bestDistance = d;
        best = p;
      }
    }
    if (bestDistance < std::numeric_limits<float>::max()) break;
  }
  return best;
}

Vec3 BotBody::clearOfWalls(const Vec3& p) const {
  constexpr std::uint32_t kWalls = (1u << 0) | (1u << 8) | (1u << 16);
  constexpr float kBody = 0.45f;
  engine::Vec2 push(0);
  for (int k = 0; k < 8; ++k) {
    const float a = glm::radians(45.0f * static_cast<float>(k));
    const Vec3 dir(std::cos(a), 0, std::sin(a));
    engine::RaycastHit hit;
    if (engine::PhysicsWorld::Raycast(world(), p + Vec3(0, 0.5f, 0), dir, &hit, kBody, kWalls,
                                      engine::QueryTriggerInteraction::Ignore)) {
      push -= engine::Vec2(dir.x, dir.z) * (kBody - hit.distance);
    }
  }
  if (glm::length(push) > kBody) push = glm::normalize(push) * kBody;
  return {p.x + push.x, p.y, p.z + push.y};
}

engine::Vec2 BotBody::steerClear(const Vec3& feet, engine::Vec2 heading) const {
  // Whiskers at the body's sides: the mesh keeps its distance from a wall's plane, not from its
  // thickness, so a corner cut close can catch the shoulder.
  constexpr std::uint32_t kWalls = (1u << 0) | (1u << 8) | (1u << 16);
  const engine::Vec2 side(heading.y, -heading.x);
  auto blocked = [&](float offset) {
    const Vec3 from(feet.x + side.x * offset, feet.y + 0.5f, feet.z + side.y * offset);
    return engine::PhysicsWorld::Raycast(world(), from, Vec3(heading.x, 0, heading.y), nullptr, 0.55f, kWalls,
                                         engine::QueryTriggerInteraction::Ignore);
  };
  const bool right = blocked(0.28f), left = blocked(-0.28f);
  if (right == left) return heading;
  const float turn = glm::radians(right ? -30.0f : 30.0f);
  const float c = std::cos(turn), s = std::sin(turn);
  return {heading.x * c - heading.y * s, heading.x * s + heading.y * c};
}

engine::Routine BotBody::press(std::string key) {
  host_.setKey(key, true);
  co_await engine::NextFrame{};
  host_.setKey(key, false);
  co_await engine::NextFrame{};
}

engine::Routine BotBody::tap(std::string hudPath) {
  ok_ = false;
  engine::GameObject* o = world().Find(hudPath, true);
  if (!o || !o->activeInHierarchy()) {
    why_ = "'" + hudPath + "' is not on the screen";
    co_return;
  }
  auto at = host_.screenPointOf(*o);
  if (!at) {
    why_ = "'" + hudPath + "' has no place on the screen";
    co_return;
  }
  host_.pointer(7, app::PointerPhase::Down, *at);
  co_await engine::NextFrame{};
  host_.pointer(7, app::PointerPhase::Up, *at);
  co_await engine::NextFrame{};
  ok_ = true;
}

engine::Routine BotBody::openDoor(game::KRV_OpenCloseBehaviour* door) {
  stop();
  ok_ = false;
  const double until = senses_.now() + 1.5;
  engine::GameObject& leaf = door->gameObject();
  look(aimPointOf(leaf));
  co_await engine::NextFrame{};
  if (!within(senses_.crosshairObject(kReach), leaf)) {
    why_ = "cannot reach the door " + leaf.path();
    co_return;
  }
  co_await press("E");
  while (senses_.now() < until && !door->isOpenedOrOpening()) co_await engine::NextFrame{};
  if (!door->isOpenedOrOpening()) {
    if (std::find(lockedDoors.begin(), lockedDoors.end(), door) == lockedDoors.end()) lockedDoors.push_back(door);
    why_ = "the door " + leaf.path() + " stays shut";
    co_return;
  }
  while (senses_.now() < until + 1.0 && door->doorState() != static_cast<int>(game::openState::OPENED)) {
    co_await engine::NextFrame{};
  }
  ok_ = true;
}

engine::Routine BotBody::unstick(int attempt) {
  stop();
  // Something in front may be a shut door or drawer the path runs through; else step aside and
  // back. An open one is left open (the safe, a cupboard the bot is about to use).
  // Only a room's door: a cupboard or drawer opened here would stand out into the way.
  game::KRV_OpenCloseBehaviour* ahead = nullptr;
  for (engine::GameObject* o = senses_.crosshairObject(kReach); o && !ahead;
       o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    ahead = o->GetComponent<game::KRV_OpenCloseBehaviour>();
  }
  if (ahead && ahead->type == game::KRV_objectType::DOOR && !ahead->isOpenedOrOpening()) co_await press("E");
  // Boxed in by a cupboard's open leaf (in a corner with a door swung into the room): shut it.
  if (attempt >= 2) {
    const Vec3 feet = senses_.feet();
    for (auto* leaf : world().FindObjectsOfType<game::KRV_OpenCloseBehaviour>()) {
      if (leaf->type != game::KRV_objectType::LOCKER || !leaf->isOpenedOrOpening()) continue;
      if (dynamic_cast<game::KRV_StrongBoxBehaviour*>(leaf)) continue;  // the safe's small door boxes in nothing
      const Vec3 aim = aimPointOf(leaf->gameObject());
      if (flat(aim, feet) > 1.3f || std::fabs(aim.y - feet.y) > 2.0f) continue;
      for (int settle = 0; settle < 3; ++settle) {
        look(aim);
        co_await engine::NextFrame{};
      }
      if (within(senses_.crosshairObject(kReach), leaf->gameObject()) && senses_.hudShown("HUD/TouchControls/ActionButton")) {
        co_await press("E");
        co_await engine::WaitForSeconds{0.8f};
        break;
      }
    }
  }
  const char* side = attempt % 2 ? "A" : "D";
  host_.setKey("S", true);
  co_await engine::WaitForSeconds{0.35f};
  host_.setKey("S", false);
  host_.setKey(side, true);
  co_await engine::WaitForSeconds{0.45f};
  host_.setKey(side, false);
  co_await engine::NextFrame{};
}

engine::Routine BotBody::walkTo(Vec3 target, float radius, float timeout) {
  ok_ = false;
  why_.clear();
  const double deadline = senses_.now() + timeout;
  std::vector<Vec3> path;
  double planned = -1;
  Vec3 lastPlace = senses_.feet();
  double lastProgress = senses_.now();
  int unstuck = 0;
  int doorTries = 0;
  double held = 0;  // seconds spent waiting for the way to clear
  // Told once the walk ends, however it ends (a hide may cut it short).
  struct HeldReport {
    const std::function<void(double)>& report;
    const double& held;
    ~HeldReport() {
      if (held > 0 && report) report(held);
    }
  } heldReport{onHeld, held};
  for (;;) {
    if (senses_.blocked()) {
      stop();
      why_ = "the player is held";
      co_return;
    }
    const Vec3 feet = senses_.feet();
    if (flat(feet, target) <= radius && std::fabs(feet.y - target.y) < 1.6f) break;
    if (senses_.now() > deadline + held) {
      stop();
      why_ = "did not arrive in time";
      co_return;
    }
    if (planned < 0 || senses_.now() - planned > 0.25) {
      bool complete = false;
      path = walkPath(feet, target, &complete);
      planned = senses_.now();
      if (path.empty()) {
        stop();
        why_ = "no walkable way there";
        co_return;
      }
      if (!complete && flat(path.back(), target) > radius + 0.6f) {
        stop();
        why_ = "the way there is shut";
        co_return;
      }
      // Where the Grell was last heard along the way, wait for it to move off; not for ever, though.
      if (cautious && wayUnsafe && held < kMostHeld && wayUnsafe(path)) {
        stop();
        co_await engine::WaitForSeconds{0.5f};
        held += 0.5;
        planned = -1;
        lastProgress = senses_.now();
        lastPlace = senses_.feet();
        continue;
      }

    }
    if (auto* door = closedDoorAhead(path)) {
      if (++doorTries > 3) {
        stop();
        why_ = "a door on the way stays shut: " + door->gameObject().path();
        co_return;
      }
      co_await openDoor(door);
      planned = -1;
      lastProgress = senses_.now();
      continue;
    }
    // The first corner is where the path was planned from, already behind. The mesh's corners hug
    // a wall's end closer than the body can pass: each is aimed at a little off the walls.
    Vec3 next = path.back();
    for (std::size_t i = 1; i < path.size(); ++i) {
      const Vec3 corner = i + 1 < path.size() ? clearOfWalls(path[i]) : path[i];
      if (flat(corner, feet) > 0.2f) {
        next = corner;
        break;
      }
    }
    // Pushed off the mesh (into an open cupboard, behind a swinging door): back onto it first.
    const Vec3 onMesh = backOntoMesh(feet);
    if (flat(onMesh, feet) > 0.3f) next = onMesh;
    engine::Vec2 heading = glm::normalize(engine::Vec2(next.x - feet.x, next.z - feet.z) + engine::Vec2(1e-6f, 0));
    if (flat(onMesh, feet) <= 0.3f) heading = steerClear(feet, heading);
    const Vec3 eye = senses_.eye();
    engine::Vec2 facing = heading;
    if (brisk) {
      // Forward and sideways at once add up unnormalised (half as fast again): the view is turned
      // an eighth left of the way, so that forward plus right runs along it.
      constexpr float k = 0.70710678f;
      facing = engine::Vec2((heading.x - heading.y) * k, (heading.y + heading.x) * k);
    }
    look({eye.x + facing.x * 5.0f, eye.y, eye.z + facing.y * 5.0f});
    holdForward(true, brisk);
    if (std::getenv("GRELL_BOT_TRACE") && world().time().frameCount() % 30 == 0)
      std::fprintf(stderr, "t=%.1f feet %.2f %.2f %.2f next %.2f %.2f %.2f target %.2f %.2f %.2f corners %zu\n", senses_.now(), feet.x, feet.y, feet.z, next.x, next.y, next.z, target.x, target.y, target.z, path.size());
    if (flat(feet, lastPlace) > kStuckHeadway) {
      lastPlace = feet;
      lastProgress = senses_.now();
    } else if (senses_.now() - lastProgress > kStuckWindow) {
      if (++unstuck > 8) {
        stop();
        why_ = "stuck";
        co_return;
      }
      co_await unstick(unstuck);
      planned = -1;
      lastPlace = senses_.feet();
      lastProgress = senses_.now();
      continue;
    }
    co_await engine::NextFrame{};
  }
  stop();
  ok_ = true;
}

Vec3 BotBody::standingPointFor(engine::GameObject& target, const Vec3& aim) const {
  // Where the aim is in easy reach and in plain view, the shortest walk away: the walkable point
  // nearest to it may lie behind the wall it hangs on, or in the next room.
  // Failing a clear view, the nearest floor on the aim's side of the walls (the floor nearest an
  // item at a wall's foot may be the next room's).
  Vec3 best = walkablePointNear(aim, 1.6f);
  const float floorBelow = aim.y - 0.8f;  // the floor it is reached from, not the one above (the bot may stand upstairs)
  for (float r : {0.6f, 1.0f, 1.4f}) {
    bool found = false;
    for (int k = 0; k < 12 && !found; ++k) {
      const float a = glm::radians(30.0f * static_cast<float>(k));
      const Vec3 want(aim.x + std::cos(a) * r, floorBelow, aim.z + std::sin(a) * r);
      const Vec3 p = walkablePointNear(want, 0.35f);
      if (p != want && std::fabs(p.y - floorBelow) < 1.2f && !wallBetween(p, Vec3(aim.x, p.y, aim.z)) &&
          walkDistance(p) < std::numeric_limits<float>::max()) {
        best = p;
        found = true;
      }
    }
    if (found) break;
  }
  float bestWalk = std::numeric_limits<float>::max();
  for (float r : {0.8f, 1.1f}) {
    for (int k = 0; k < 12; ++k) {
      const float a = glm::radians(30.0f * static_cast<float>(k));
      const Vec3 want(aim.x + std::cos(a) * r, floorBelow, aim.z + std::sin(a) * r);
      const Vec3 p = walkablePointNear(want, 0.35f);
      // (Given back unchanged, it is no floor at all.)
      if (p == want || flat(p, want) > 0.4f || std::fabs(p.y - aim.y) > 2.2f) continue;
      const Vec3 eye = p + Vec3(0, 1.26f, 0);  // the camera stands this far above the walkable surface
      const Vec3 d = aim - eye;
      const float length = glm::length(d);
      if (length > kReach - 0.15f) continue;
      // In plain view with a margin: a ray that only grazes an edge (a box's rim, its side seen along
      // the front face) is lost to the smallest turn of the view. The first thing met must be the
      // target itself, along the ray to the aim and to points a little above and to either side.
      const engine::Vec2 across = glm::length(engine::Vec2(d.x, d.z)) > 1e-3f
                                      ? glm::normalize(engine::Vec2(-d.z, d.x)) * 0.04f
                                      : engine::Vec2(0.04f, 0);
      // (The rays beside the aim may meet what stands flush with the target, a pad's next key.)
      bool clear = true;
      for (const Vec3 off : {Vec3(0), Vec3(0, 0.05f, 0), Vec3(across.x, 0, across.y), Vec3(-across.x, 0, -across.y)}) {
        const Vec3 to = d + off;
        const float l = glm::length(to);
        const float margin = glm::length(off) > 0 ? 0.1f : 0.02f;
        engine::RaycastHit hit;
        if (engine::PhysicsWorld::Raycast(world(), eye, to / l, &hit, l + 0.1f, (1u << 8) | (1u << 0) | (1u << 11) | (1u << 16),
                                          engine::QueryTriggerInteraction::Ignore) &&
            !within(hit.gameObject, target) && hit.distance < l - margin) {
          clear = false;
        }
      }
      if (!clear) continue;
      const float walk = walkDistance(p);
      if (walk < bestWalk) {
        bestWalk = walk;
        best = p;
      }
    }
    if (bestWalk < std::numeric_limits<float>::max()) break;
  }
  return best;
}

engine::Routine BotBody::stepStraight(Vec3 target, float radius, float timeout) {
  ok_ = false;
  const double until = senses_.now() + timeout;
  while (senses_.now() < until && !senses_.blocked()) {
    const Vec3 feet = senses_.feet();
    if (flat(feet, target) <= radius) {
      ok_ = true;
      break;
    }
    const Vec3 eye = senses_.eye();
    look({target.x, eye.y, target.z});
    holdForward(true);
    if (std::getenv("GRELL_BOT_TRACE") && world().time().frameCount() % 10 == 0)
      std::fprintf(stderr, "t=%.2f step feet %.2f %.2f %.2f to %.2f %.2f\n", senses_.now(), feet.x, feet.y, feet.z, target.x, target.z);
    co_await engine::NextFrame{};
  }
  stop();
  if (!ok_) why_ = "could not step there";
}

engine::Routine BotBody::touch(engine::GameObject* target, Vec3 aim, float timeout) {
  ok_ = false;
  if (!target) {
    why_ = "nothing to touch";
    co_return;
  }
  const engine::Ref<engine::GameObject> alive(target);  // it may be destroyed while the body walks
  co_await walkTo(standingPointFor(*target, aim), 0.55f, timeout);
  if (!alive) {
    ok_ = false;
    why_ = "it is gone";
    co_return;
  }
  if (!ok_) {
    // Close enough is good enough when the aim is within reach anyway.
    if (glm::length(aim - senses_.eye()) > kReach - 0.2f) co_return;
  }
  ok_ = false;
  bool offered = true;
  // Where the centre is hidden (a fallen bucket, an open neighbour's door), another part of the
  // collider may still be in plain view.
  std::vector<Vec3> aims{aim};
  if (auto* box = target->GetComponent<engine::BoxCollider>()) {
    for (const Vec3 f : {Vec3(0, 0.35f, 0), Vec3(0, -0.35f, 0), Vec3(0.35f, 0, 0), Vec3(-0.35f, 0, 0)}) {
      aims.push_back(target->transform().transformPoint(box->center.get() + box->size.get() * f));
    }
  }
  for (int attempt = 0; attempt < 3 * static_cast<int>(aims.size()); ++attempt) {
    aim = aims[attempt % aims.size()];
    look(aim);
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (!alive) break;
    if (std::getenv("GRELL_BOT_TRACE")) {
      engine::GameObject* c = senses_.crosshairObject(kReach);
      const Vec3 e = senses_.eye();
      const Vec3 cp = c ? c->transform().position() : Vec3(0);
      std::fprintf(stderr, "t=%.2f aim at %s (%.2f %.2f %.2f) from %.2f %.2f %.2f: crosshair %s at %.2f %.2f %.2f\n", senses_.now(),
                   target->path().c_str(), aim.x, aim.y, aim.z, e.x, e.y, e.z, c ? c->path().c_str() : "-", cp.x, cp.y, cp.z);
    }
    if (within(senses_.crosshairObject(kReach), *target)) {
      // The action button comes back half a second after the last action; without it the key does nothing.
      const double until = senses_.now() + 1.5;
      while (!senses_.hudShown("HUD/TouchControls/ActionButton") && senses_.now() < until) {
        co_await engine::NextFrame{};
      }
      // The button still names what it was last shown for a frame or two after it comes back: a key
      // of a pad pressed at once can be its neighbour.
      for (int settle = 0; settle < 3; ++settle) {
        look(aim);
        co_await engine::NextFrame{};
      }
      if (!alive) break;
      if (senses_.hudShown("HUD/TouchControls/ActionButton") && within(senses_.crosshairObject(kReach), *target)) {
        if (std::getenv("GRELL_BOT_TRACE")) {
          auto* pl = game::KRV_PlayersManager::CurrentChild();
          std::fprintf(stderr, "t=%.2f touch %s crosshair %s current %s\n", senses_.now(), target->path().c_str(),
                       senses_.crosshairObject(kReach)->path().c_str(),
                       pl && pl->current ? pl->current->gameObject().path().c_str() : "-");
        }
        co_await press("E");
        ok_ = true;
        co_return;
      }
      offered = false;
      continue;
    }
    if ((attempt + 1) % aims.size() != 0) continue;
    // Step closer along the line to the aim.
    const Vec3 now = senses_.feet();
    const Vec3 toward = walkablePointNear(now + (Vec3(aim.x, now.y, aim.z) - now) * 0.5f, 0.8f);
    if (wallBetween(toward, Vec3(aim.x, toward.y, aim.z))) continue;  // that floor is the next room's
    co_await walkTo(toward, 0.3f, 4);
    if (!alive) break;
  }
  ok_ = false;  // the steps closer may have arrived, but nothing was touched
  if (!alive) {
    why_ = "it is gone";
    co_return;
  }
  why_ = offered ? "the crosshair does not rest on " + target->path() : target->path() + " is not offered for touching";
}

}  // namespace escapebot

// The character controller's collide-and-slide sweeps, probes and overlap recovery.

#include "engine/physics/BulletScene.h"


#include "engine/core/World.h"
#include "engine/physics/BulletSceneQueryCallbacks.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"

namespace engine::physics {

using namespace scene_detail;

// ------------------------------------------------------------------ character controller

struct BulletScene::SweepResult {
  bool hit = false;
  float fraction = 1;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
  ColliderEntry* entry = nullptr;
};

namespace {

ControllerFilter controllerFilter(const ColliderEntry& e, const std::array<std::uint32_t, 32>& masks) {
  return ControllerFilter{&e.collider->gameObject(), masks[static_cast<std::size_t>(e.layer)]};
}

enum class Pass { Up, Side, Down };

struct SlideOutcome {
  bool landed = false;
  bool landedWalkable = false;
  float landedPointY = 0;
  float highestSideHit = -1e30f;
  float lowestSideHit = 1e30f;
  bool sideHit = false;
};

using HitRecord = ControllerMemo::Hit;

}  // namespace

BulletScene::SweepResult BulletScene::sweepController(const ColliderEntry& e, const btVector3& from,
                                                      const btVector3& to) const {
  SweepResult r;
  ClosestSweep<ControllerFilter> cb(from, to, controllerFilter(e, layerMasks_));
  dynamics_->convexSweepTest(e.sweepShape.get(), btTransform(btQuaternion::getIdentity(), from),
                             btTransform(btQuaternion::getIdentity(), to), cb);
  if (!cb.hasHit() || !cb.entry) return r;
  r.hit = true;
  r.fraction = cb.m_closestHitFraction;
  r.normal = cb.m_hitNormalWorld.length2() > 1e-12f ? cb.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
  r.point = cb.m_hitPointWorld;
  r.entry = cb.entry;
  return r;
}

bool BulletScene::probeWalkable(const ColliderEntry& e, const btVector3& point, const btVector3& capsuleCenter,
                                float cosLimit, float& surfaceY) {
  // The contact normal on an edge leans toward the capsule's centre; the face
  // just beyond the contact, on the obstacle's side, tells a step's edge (flat
  // top) from a steep slope.
  btVector3 outward = point - capsuleCenter;
  outward.setY(0);
  if (outward.length2() > 1e-8f) outward.normalize();
  const btVector3 from = point + btVector3(0, 0.05f, 0) + outward * 0.01f;
  const btVector3 to = from - btVector3(0, 0.15f, 0);
  RayCaster<ControllerFilter> caster(from, to, controllerFilter(e, layerMasks_), false);
  caster.run(broadphase_);
  if (!caster.best.entry) return false;
  surfaceY = from.y() + (to.y() - from.y()) * caster.best.fraction;
  return caster.best.normal.normalized().y() >= cosLimit;
}

void BulletScene::placeController(ColliderEntry& e, const btVector3& center) {
  const btTransform pose(btQuaternion::getIdentity(), center);
  e.object->setWorldTransform(pose);
  e.object->setInterpolationWorldTransform(pose);
  dynamics_->updateSingleAabb(e.object.get());
  notePlaced(e.info);
}

btVector3 BulletScene::recoverOverlap(ColliderEntry& e, btVector3 position) {
  // With the skin: a capsule pushed only out of the geometry itself would sit
  // inside its skin, where every sweep starts in contact and cannot settle.
  for (int i = 0; i < 4; ++i) {
    e.probe->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
    RecoveryCallback cb(e.probe.get(), controllerFilter(e, layerMasks_));
    dynamics_->contactTest(e.probe.get(), cb);
    if (cb.deepest > -1e-4f || cb.push.length2() < 1e-12f) break;
    position += cb.push.normalized() * (-cb.deepest + kSweepGap);
  }
  return position;
}

ControllerMemo::Key BulletScene::memoKey(const ColliderEntry& e, const CharacterController& cc, const Vec3& motion,
                                         const btVector3& position, float r, float cylinder, float skin) const {
  return {bitsOf(position.x()),
          bitsOf(position.y()),
          bitsOf(position.z()),
          bitsOf(motion.x),
          bitsOf(motion.y),
          bitsOf(motion.z),
          bitsOf(r),
          bitsOf(cylinder),
          bitsOf(skin),
          bitsOf(cc.slopeLimit),
          bitsOf(cc.stepOffset),
          bitsOf(cc.minMoveDistance),
          (cc.grounded_ ? 1u : 0u) | (cc.enableOverlapRecovery ? 2u : 0u),
          layerMasks_[static_cast<std::size_t>(e.layer)],
          static_cast<std::uint32_t>(entriesFreed_),
          static_cast<std::uint32_t>(static_cast<std::uint64_t>(entriesFreed_) >> 32)};
}

void BulletScene::gatherNearby(const ColliderEntry& e, const btVector3& position, float reach,
                               std::vector<ControllerMemo::Nearby>& out) {
  const btVector3 half(e.sweepRadius + reach, 0.5f * e.sweepCylinder + e.sweepRadius + reach, e.sweepRadius + reach);
  pictureNearby(broadphase_, position - half, position + half, controllerFilter(e, layerMasks_), out);
}

BulletScene::MoveOutcome BulletScene::slideController(ColliderEntry& e, CharacterController& cc, const Vec3& motion,
                                                      btVector3 position, float r, float cylinder, float skin) {
  MoveOutcome result;
  if (cc.enableOverlapRecovery) {
    const btVector3 unrecovered = position;
    position = recoverOverlap(e, position);
    result.recovered = !(position == unrecovered);
  }
  std::vector<HitRecord>& hits = result.hits;
  const float moveLength = glm::length(motion);
  if (moveLength > 0 && moveLength >= cc.minMoveDistance) {
    const float cosLimit = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
    const btVector3 up(0, 1, 0);
    const btVector3 m = toBt(motion);
    const float vertical = m.dot(up);
    const btVector3 side = m - up * vertical;
    const bool hasSide = side.length2() > 1e-12f;
    const btVector3 origin = position;
    const float unliftedTop = origin.y() + 0.5f * cylinder + r + skin;
    const float unliftedBottom = origin.y() - 0.5f * cylinder - r - skin;

    auto slide = [&](btVector3& pos, const btVector3& move, Pass pass, float userUp, CollisionFlags& flags,
                     SlideOutcome& out) {
      btVector3 remaining = move;
      btVector3 planes[kMaxSlideIterations];
      int planeCount = 0;
      float travelled = 0;
      for (int iter = 0; iter < kMaxSlideIterations; ++iter) {
        const float len = remaining.length();
        if (len < 1e-5f) break;
        const btVector3 dir = remaining / len;
        const SweepResult s = sweepController(e, pos, pos + remaining);
        if (!s.hit) {
          pos += remaining;
          break;
        }
        const float travel = std::max(0.0f, s.fraction * len - kSweepGap);
        pos += dir * travel;
        travelled += travel;
        btVector3 n = s.normal;
        if (n.dot(dir) > 0) n = -n;
        hits.push_back({s.entry, s.point, n, dir, travel});
        const btVector3 leftover = dir * (len - travel);
        if (pass == Pass::Up) {
          if (travelled < userUp - 1e-4f) flags |= CollisionFlags::Above;
          break;
        }
        if (pass == Pass::Down) {
          if (n.y() > kGroundNormalY) {
            flags |= CollisionFlags::Below;
            out.landed = true;
            // On an edge the contact sits low on the margin's rounding; the probed
            // face gives the height that was really climbed.
            out.landedPointY = s.point.y();
            out.landedWalkable = n.y() >= cosLimit || probeWalkable(e, s.point, pos, cosLimit, out.landedPointY);
            if (out.landedWalkable) break;
          } else {
            flags |= CollisionFlags::Sides;
          }
        } else {
          flags |= CollisionFlags::Sides;
          out.sideHit = true;
          out.highestSideHit = std::max(out.highestSideHit, s.point.y());
          out.lowestSideHit = std::min(out.lowestSideHit, s.point.y());
          // Walls are walls: the side pass never climbs, steps and slopes are
          // taken by the lift and the down pass.
          const btVector3 flat(n.x(), 0, n.z());
          if (flat.length2() > 1e-6f) n = flat.normalized();
          // Stopping short along the motion leaves a grazing capsule touching
          // what it hit (a door jamb, a wall's corner): the slide along it then
          // starts in contact, is stopped at once with the same normal, and the
          // body stands still wherever it leans. Stepping back off the surface
          // lets the slide start clear of it.
          pos += n * kSweepGap;
        }
        btVector3 next = leftover - n * leftover.dot(n);
        for (int k = 0; k < planeCount; ++k) {
          if (next.dot(planes[k]) >= -1e-6f) continue;
          btVector3 crease = n.cross(planes[k]);
          const float cl = crease.length();
          if (cl < 1e-4f) {
            next.setZero();
            break;
          }
          crease /= cl;
          next = crease * leftover.dot(crease);
        }
        if (next.dot(move) <= 0) break;
        if (planeCount < kMaxSlideIterations) planes[planeCount++] = n;
        remaining = next;
      }
    };

    CollisionFlags flags = CollisionFlags::None;
    auto attempt = [&](float lift) {
      position = origin;
      flags = CollisionFlags::None;
      hits.clear();
      SlideOutcome upOut, sideOut, downOut;
      const float userUp = std::max(vertical, 0.0f);
      float achievedLift = 0;
      if (userUp + lift > 0) {
        const float y0 = position.y();
        slide(position, up * (userUp + lift), Pass::Up, userUp, flags, upOut);
        achievedLift = std::max(0.0f, position.y() - y0 - userUp);
      }
      if (hasSide) slide(position, side, Pass::Side, 0, flags, sideOut);
      const float down = std::max(-vertical, 0.0f) + achievedLift;
      if (down > 0) slide(position, -up * down, Pass::Down, 0, flags, downOut);
      struct Result {
        bool badLanding;
        bool liftCaused;
        bool blockedLow;
      };
      // A rounded bottom can come to rest on an edge higher than the lift
      // itself; only ground within the step offset of the start counts.
      const bool tooHigh = downOut.landed && downOut.landedPointY - unliftedBottom > lift + 0.01f;
      return Result{downOut.landed && (!downOut.landedWalkable || tooHigh),
                    sideOut.sideHit && sideOut.highestSideHit > unliftedTop - 0.01f,
                    sideOut.sideHit && sideOut.lowestSideHit - unliftedBottom < cc.stepOffset + 0.01f};
    };

    // The plain move first; only when it was stopped low down, by something a
    // step could clear (a stair, a kerb, a slope), is it tried again lifted by
    // the step offset. The lifted try is kept when it lands well and gets
    // farther; it is dropped when it lands too high or on a slope too steep to
    // stand on, or when only the lift made the capsule hit something overhead
    // (a crouched body walking under a beam).
    const auto plain = attempt(0);
    const float lift = cc.grounded_ && hasSide ? std::max(cc.stepOffset, 0.0f) : 0.0f;
    if (lift > 0 && plain.blockedLow) {
      const btVector3 plainPosition = position;
      const CollisionFlags plainFlags = flags;
      std::vector<HitRecord> plainHits = hits;
      const auto lifted = attempt(lift);
      auto progress = [&](const btVector3& p) {
        const btVector3 d = p - origin;
        return btVector3(d.x(), 0, d.z()).dot(side.normalized());
      };
      if (lifted.badLanding || lifted.liftCaused || progress(position) <= progress(plainPosition) + 1e-4f) {
        position = plainPosition;
        flags = plainFlags;
        hits = std::move(plainHits);
      }
    }
    result.flags = flags;
    result.slid = true;
  }

  result.position = position;
  return result;
}

CollisionFlags BulletScene::moveController(CharacterController& cc, const Vec3& motion) {
  if (!cc.physicsEntry_) return CollisionFlags::None;
  if (autoSync) {
    prepare();
  } else {
    // Its own size may have changed since the last step (crouching); the rest
    // of the world is as of the last step, as for queries.
    ColliderEntry& own = *cc.physicsEntry_;
    if (!(cc.shape() == own.shape) || cc.gameObject().layer() != own.layer ||
        cc.transform().lossyScale() != own.scale) {
      rebuildCollider(own);
    }
  }
  ColliderEntry* ep = cc.physicsEntry_;
  if (!ep || !ep->object) return CollisionFlags::None;
  ColliderEntry& e = *ep;

  // The sweep shape is the capsule grown by the skin.
  const Vec3 sc = glm::abs(e.scale);
  const float r = std::max(e.shape.radius * std::max(sc.x, sc.z), kMinExtent);
  const float cylinder = std::max(e.shape.height * sc.y, 2 * r) - 2 * r;
  const float skin = std::max(cc.skinWidth, 0.001f);
  if (!e.sweepShape || e.sweepRadius != r + skin || e.sweepCylinder != cylinder) {
    e.sweepShape = std::make_unique<btCapsuleShape>(r + skin, cylinder);
    e.sweepRadius = r + skin;
    e.sweepCylinder = cylinder;
    e.probe = std::make_unique<btCollisionObject>();
    e.probe->setCollisionShape(e.sweepShape.get());
  }

  Transform& t = cc.transform();
  const Vec3 start = t.position();
  const Vec3 offset = t.rotation() * (e.shape.center * e.scale);
  const btVector3 from = toBt(start + offset);

  // Everything the move can touch lies within its length twice over (the
  // plain and the lifted try), the lifts, the slide's small step-backs and the
  // edge probes of the landing, around the capsule where it starts.
  const float reach = 2 * glm::length(motion) + 2 * std::max(cc.stepOffset, 0.0f) + 0.3f;
  ControllerMemo& memo = e.memo;
  const ControllerMemo::Key key = memoKey(e, cc, motion, from, r, cylinder, skin);
  const bool repeated = memo.keyed && memo.key == key;
  bool seen = false;
  if (repeated) {
    gatherNearby(e, from, reach, nearbyNow_);
    seen = true;
  }
  MoveOutcome fresh;
  const bool replay = repeated && memo.valid && nearbyNow_ == memo.nearby;
  if (!replay || verifyMemos) fresh = slideController(e, cc, motion, from, r, cylinder, skin);
  if (replay) {
    ++memoStats_.replayedMoves;
    if (verifyMemos) {
      ++memoStats_.verified;
      const bool same = fresh.slid == memo.slid && fresh.flags == memo.flags && fresh.position == memo.position &&
                        fresh.hits.size() == memo.hits.size() &&
                        std::equal(fresh.hits.begin(), fresh.hits.end(), memo.hits.begin(), [](const auto& a, const auto& b) {
                          return a.entry == b.entry && a.point == b.point && a.normal == b.normal &&
                                 a.direction == b.direction && a.length == b.length;
                        });
      if (!same) ++memoStats_.mismatched;
    } else {
      fresh.position = memo.position;
      fresh.flags = memo.flags;
      fresh.slid = memo.slid;
      fresh.hits = memo.hits;
    }
  } else {
    // Kept from the second time the same move comes; a start the recovery
    // had to move is not kept, its push depends on the order contacts come in.
    memo.valid = repeated && seen && !fresh.recovered;
    if (memo.valid) {
      memo.nearby.swap(nearbyNow_);
      memo.position = fresh.position;
      memo.flags = fresh.flags;
      memo.slid = fresh.slid;
      memo.hits = fresh.hits;
    }
  }
  memo.key = key;
  memo.keyed = true;
  if (fresh.slid) {
    cc.flags_ = fresh.flags;
    cc.grounded_ = hasFlag(fresh.flags, CollisionFlags::Below);
  }
  btVector3 position = fresh.position;
  const std::vector<HitRecord>& hits = fresh.hits;

  placeController(e, position);
  const Vec3 end = toVec(position) - offset;
  t.setPosition(end);
  e.poseVersion = t.poseVersion();
  const float dt = world_.time().deltaTime();
  cc.velocity_ = dt > 0 ? (end - start) / dt : Vec3(0, 0, 0);

  // One report per collider and move, at the first touch.
  std::vector<ControllerColliderHit> reports;
  std::vector<Ref<Collider>> hitColliders;
  for (const HitRecord& h : hits) {
    Collider* c = h.entry->collider;
    if (std::find_if(reports.begin(), reports.end(), [c](const auto& x) { return x.collider == c; }) != reports.end())
      continue;
    ControllerColliderHit report;
    report.controller = &cc;
    report.collider = c;
    report.rigidbody = h.entry->body ? h.entry->body->rb : nullptr;
    report.gameObject = &c->gameObject();
    report.transform = &c->transform();
    report.point = toVec(h.point);
    report.normal = toVec(h.normal);
    report.moveDirection = toVec(h.direction);
    report.moveLength = h.length;
    reports.push_back(report);
    hitColliders.emplace_back(c);
  }
  if (!reports.empty()) {
    GameObject& go = cc.gameObject();
    std::vector<Ref<Component>> components;
    for (const auto& comp : go.components()) components.emplace_back(comp.get());
    for (std::size_t i = 0; i < reports.size(); ++i) {
      for (const Ref<Component>& ref : components) {
        Component* comp = ref.get();
        if (comp && hitColliders[i] && go.activeInHierarchy()) comp->OnControllerColliderHit(reports[i]);
      }
    }
  }
  return cc.flags_;
}

}  // namespace engine::physics

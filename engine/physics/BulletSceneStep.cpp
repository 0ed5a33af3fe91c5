// Stepping the world and delivering trigger and collision events.

#include "engine/physics/BulletScene.h"


#include "engine/core/World.h"
#include "engine/physics/BulletSceneInternal.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

using namespace scene_detail;

// ------------------------------------------------------------------ stepping and contacts

void BulletScene::simulate(float dt) {
  prepare();
  ++steps_;
  dispatcher_.step = steps_;
  for (auto& b : bodies_) b->preStepVelocity = toVec(b->body->getLinearVelocity());
  if (dt > 0) dynamics_->stepSimulation(dt, 0, dt);
  writeBack();
  gatherPairs();
}

const BulletScene::PairSlot* BulletScene::findPair(const PairKey& key) const {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const PairSlot& s, const PairKey& k) { return s.key < k; });
  return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

void BulletScene::endPairsOf(const ColliderEntry& e, std::vector<PairEvent>& exits) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    PairSlot& s = pairs_[i];
    if (s.key.a != e.serial && s.key.b != e.serial) {
      if (kept != i) pairs_[kept] = std::move(s);
      ++kept;
      continue;
    }
    exits.push_back({Phase::Exit, s.key, nullptr, s.state->a, s.state->b});
    ++pairsErased_;
    if (delivering_ > 0) endedStates_.push_back(std::move(s.state));
  }
  pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(kept), pairs_.end());
}

void BulletScene::gatherPairs() {
  auto velocityOf = [](const ColliderEntry& e) {
    if (e.body) return e.body->preStepVelocity;
    if (e.controller) return e.controller->velocity();
    return Vec3(0, 0, 0);
  };
  const int manifolds = dispatcher_.getNumManifolds();
  PairSlot* current = nullptr;
  bool pairsInserted = false;
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const ObjectInfo* i0 = infoOf(o0);
    const ObjectInfo* i1 = infoOf(o1);
    if (!i0 || !i1) continue;
    // Every point of a manifold between two single-shape objects belongs to
    // one pair, keyed from the objects' own records: once that pair wants no
    // contacts, its other points are moot.
    const bool onePair = i0->single && i1->single;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (!(pt.getDistance() < kContactOffset || pt.getAppliedImpulse() > 0)) continue;
      ColliderEntry* c0 = onePair ? i0->single : entryAt(i0, pt.m_index0);
      ColliderEntry* c1 = onePair ? i1->single : entryAt(i1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = onePair ? i0->trigger || i1->trigger : c0->trigger || c1->trigger;
      const std::uint64_t s0 = onePair ? i0->singleSerial : c0->serial;
      const std::uint64_t s1 = onePair ? i1->singleSerial : c1->serial;
      const bool swap = s0 > s1;
      const PairKey key{swap ? s1 : s0, swap ? s0 : s1, trigger};
      // The points of a manifold nearly always belong to one pair, and a
      // manifold mostly keeps its place and its pair from step to step.
      if (!current || key != current->key) {
        const std::size_t hint = i < manifoldPairs_.size() ? manifoldPairs_[static_cast<std::size_t>(i)] : kNoPair;
        auto it = pairs_.begin();
        if (hint < pairs_.size() && pairs_[hint].key == key) {
          it += static_cast<std::ptrdiff_t>(hint);
        } else {
          it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                [](const PairSlot& slot, const PairKey& want) { return slot.key < want; });
          if (it == pairs_.end() || it->key != key) {
            PairSlot slot;
            slot.key = key;
            slot.state = std::make_unique<PairState>();
            slot.state->a = (swap ? c1 : c0)->collider;
            slot.state->b = (swap ? c0 : c1)->collider;
            it = pairs_.insert(it, std::move(slot));
            pairsInserted = true;
          }
          if (manifoldPairs_.size() < static_cast<std::size_t>(manifolds)) manifoldPairs_.resize(static_cast<std::size_t>(manifolds), kNoPair);
          manifoldPairs_[static_cast<std::size_t>(i)] = static_cast<std::size_t>(it - pairs_.begin());
        }
        current = &*it;
      }
      PairSlot& s = *current;
      if (s.seenStep != steps_) {
        s.seenStep = steps_;
        s.asleep = !o0->isActive() && !o1->isActive();
        // A pair that has entered and sleeps sends no event this step, so its
        // contacts are left as they were rather than worked out again.
        s.skipContacts = s.entered && s.asleep;
        if (!s.skipContacts) {
          PairState& state = *s.state;
          state.contacts.clear();
          state.impulse = Vec3(0, 0, 0);
          state.relativeVelocity = velocityOf(swap ? *c1 : *c0) - velocityOf(swap ? *c0 : *c1);
        }
      }
      if (trigger || s.skipContacts) {
        if (onePair) break;
        continue;
      }
      // Bullet's normal points from body 1 toward body 0.
      const Vec3 normalOn0 = toVec(pt.m_normalWorldOnB);
      const Vec3 towardA = swap ? -normalOn0 : normalOn0;
      Vec3 point = 0.5f * (toVec(pt.m_positionWorldOnA) + toVec(pt.m_positionWorldOnB));
      // A swept body's predictive contact sits at its centre (local point zero);
      // its swept sphere touches the surface one swept radius along the normal.
      const btRigidBody* swept = btRigidBody::upcast(o0);
      if (swept && swept->getCcdSweptSphereRadius() > 0 && pt.m_localPointA.fuzzyZero()) {
        point = toVec(pt.m_positionWorldOnB) - normalOn0 * swept->getCcdSweptSphereRadius();
      }
      s.state->contacts.push_back({point, towardA, pt.getDistance()});
      s.state->impulse += towardA * pt.getAppliedImpulse();
    }
  }

  events_.clear();
  // An insertion moved the slots after it, so the hints learnt before it are
  // off; otherwise they follow their slots through the compaction below.
  if (pairsInserted) std::fill(manifoldPairs_.begin(), manifoldPairs_.end(), kNoPair);
  slotMoves_.assign(pairsInserted ? 0 : pairs_.size(), kNoPair);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    PairSlot& s = pairs_[i];
    if (s.seenStep != steps_) {
      events_.push_back({Phase::Exit, s.key, nullptr, s.state->a, s.state->b});
      continue;
    }
    if (!pairsInserted) slotMoves_[i] = kept;
    if (!s.entered) {
      s.entered = true;
      events_.push_back({Phase::Enter, s.key, s.state.get(), {}, {}});
    } else if (s.key.trigger || !s.asleep) {
      events_.push_back({Phase::Stay, s.key, s.state.get(), {}, {}});
    }
    if (kept != i) pairs_[kept] = std::move(s);
    ++kept;
  }
  pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(kept), pairs_.end());
  if (!pairsInserted && kept != slotMoves_.size()) {
    for (std::size_t& hint : manifoldPairs_) hint = hint < slotMoves_.size() ? slotMoves_[hint] : kNoPair;
  }
  if (!pairsInserted && kept != slotMoves_.size()) {
    for (std::size_t& hint : manifoldPairs_) hint = hint < slotMoves_.size() ? slotMoves_[hint] : kNoPair;
  }
  erasedBeforeDelivery_ = pairsErased_;
  ++delivering_;
  for (const PairEvent& ev : events_) deliver(ev);
  if (--delivering_ == 0) endedStates_.clear();
}

void BulletScene::deliver(const PairEvent& event) {
  // A handler earlier in this pass may have ended the pair (by disabling a side).
  if (event.phase != Phase::Exit && !pairStands(event.key)) return;
  deliverSide(event, true);
  if (event.phase != Phase::Exit && !pairStands(event.key)) return;
  deliverSide(event, false);
}

void BulletScene::deliverSide(const PairEvent& event, bool sideA) {
  // deliver() has checked that an entered or staying pair still stands, so its state is valid here.
  // A state outlives the delivery that points at it, so its references are read in place.
  const PairState* state = event.state;
  const Ref<Collider>& otherRef = state ? (sideA ? state->b : state->a) : (sideA ? event.b : event.a);
  Collider* self = state ? (sideA ? state->a : state->b).get() : (sideA ? event.a : event.b).get();
  Collider* other = otherRef.get();
  if (!self || !other) return;
  GameObject& go = self->gameObject();
  if (!go.activeInHierarchy() || go.destroyRequested()) return;
  if (event.phase != Phase::Exit && !other->gameObject().activeInHierarchy()) return;

  GameObject* recipients[2] = {&go, nullptr};
  if (Rigidbody* rb = attachedBody(*self)) {
    if (&rb->gameObject() != &go) recipients[1] = &rb->gameObject();
  }
  auto listens = [](const GameObject* target) { return target && target->contactListeners() > 0; };
  Collision collision;
  if (!event.key.trigger) {
    // Worth building only for somebody; a trigger event carries nothing to build.
    if (!listens(recipients[0]) && !listens(recipients[1])) return;
    const float sign = sideA ? 1.0f : -1.0f;
    collision.collider = other;
    collision.rigidbody = attachedBody(*other);
    collision.gameObject = &other->gameObject();
    collision.transform = &other->transform();
    if (state) {
      collision.impulse = sign * state->impulse;
      collision.relativeVelocity = sign * state->relativeVelocity;
      collision.contacts.reserve(state->contacts.size());
      for (const StoredContact& c : state->contacts) {
        collision.contacts.push_back({c.point, sign * c.normalTowardA, c.separation, self, other});
      }
    }
  }
  state = nullptr;  // a handler below may end the pair

  // By index, as the world's own frame loops walk components: a handler may
  // add components (appended, reached in this pass) but nothing is removed
  // before the end of the frame.
  for (GameObject* target : recipients) {
    if (!listens(target)) continue;
    const auto& list = target->components();
    for (std::size_t k = 0; k < list.size(); ++k) {
      Component* c = list[k].get();
      if (!c->receivesContactEvents()) continue;
      Collider* o = otherRef.get();
      if (!o || !target->activeInHierarchy()) return;
      // A handler before this one may have ended the pair; its exit went out already.
      if (event.phase != Phase::Exit && (!pairStands(event.key) || !o->gameObject().activeInHierarchy())) return;
      if (event.key.trigger) {
        switch (event.phase) {
          case Phase::Enter: c->OnTriggerEnter(*o); break;
          case Phase::Stay: c->OnTriggerStay(*o); break;
          case Phase::Exit: c->OnTriggerExit(*o); break;
        }
      } else {
        switch (event.phase) {
          case Phase::Enter: c->OnCollisionEnter(collision); break;
          case Phase::Stay: c->OnCollisionStay(collision); break;
          case Phase::Exit: c->OnCollisionExit(collision); break;
        }
      }
    }
  }
}

}  // namespace engine::physics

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

void BulletScene::gatherPairs() {
  auto velocityOf = [](const ColliderEntry& e) {
    if (e.body) return e.body->preStepVelocity;
    if (e.controller) return e.controller->velocity();
    return Vec3(0, 0, 0);
  };
  const int manifolds = dispatcher_.getNumManifolds();
  PairState* current = nullptr;
  PairKey currentKey;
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
    // one pair: once that pair wants no contacts, its other points are moot.
    const bool onePair = singleEntry(i0) && singleEntry(i1);
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (!(pt.getDistance() < kContactOffset || pt.getAppliedImpulse() > 0)) continue;
      ColliderEntry* c0 = entryAt(i0, pt.m_index0);
      ColliderEntry* c1 = entryAt(i1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      const bool swap = c0->serial > c1->serial;
      const ColliderEntry& ea = swap ? *c1 : *c0;
      const ColliderEntry& eb = swap ? *c0 : *c1;
      const PairKey key{ea.serial, eb.serial, trigger};
      // The points of a manifold nearly always belong to one pair.
      if (!current || key != currentKey) {
        auto [it, inserted] = pairs_.try_emplace(key);
        if (inserted) {
          it->second.a = ea.collider;
          it->second.b = eb.collider;
        }
        current = &it->second;
        currentKey = key;
      }
      PairState& s = *current;
      if (s.seenStep != steps_) {
        s.seenStep = steps_;
        s.asleep = !o0->isActive() && !o1->isActive();
        // A pair that has entered and sleeps sends no event this step, so its
        // contacts are left as they were rather than worked out again.
        s.skipContacts = s.entered && s.asleep;
        if (!s.skipContacts) {
          s.contacts.clear();
          s.impulse = Vec3(0, 0, 0);
          s.relativeVelocity = velocityOf(ea) - velocityOf(eb);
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
      s.contacts.push_back({point, towardA, pt.getDistance()});
      s.impulse += towardA * pt.getAppliedImpulse();
    }
  }

  events_.clear();
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    PairState& s = it->second;
    if (s.seenStep != steps_) {
      events_.push_back({Phase::Exit, it->first, nullptr, s.a, s.b});
      it = pairs_.erase(it);
      continue;
    }
    if (!s.entered) {
      s.entered = true;
      events_.push_back({Phase::Enter, it->first, &s, {}, {}});
    } else if (it->first.trigger || !s.asleep) {
      events_.push_back({Phase::Stay, it->first, &s, {}, {}});
    }
    ++it;
  }
  erasedBeforeDelivery_ = pairsErased_;
  for (const PairEvent& ev : events_) deliver(ev);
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
  const PairState* state = event.state;
  const Ref<Collider> otherRef = state ? (sideA ? state->b : state->a) : (sideA ? event.b : event.a);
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
  auto listens = [](const GameObject* target) {
    if (!target) return false;
    for (const auto& c : target->components()) {
      if (c->receivesContactEvents()) return true;
    }
    return false;
  };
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
    if (!target) continue;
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

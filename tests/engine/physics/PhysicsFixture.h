#pragma once

// Small headless worlds for the physics tests: a World with its PhysicsWorld,
// helpers to place boxes, spheres and bodies, and a recorder of callbacks.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using engine::GameObject;
using engine::Vec3;

// Writes every physics callback of its object as "<Kind> <other object>".
class Recorder : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override { note("TriggerEnter", other); }
  void OnTriggerStay(engine::Collider& other) override { note("TriggerStay", other); }
  void OnTriggerExit(engine::Collider& other) override { note("TriggerExit", other); }
  void OnCollisionEnter(const engine::Collision& c) override {
    note("CollisionEnter", *c.collider);
    collisions.push_back(c);
  }
  void OnCollisionStay(const engine::Collision& c) override { note("CollisionStay", *c.collider); }
  void OnCollisionExit(const engine::Collision& c) override { note("CollisionExit", *c.collider); }
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override { hits.push_back(hit); }

  std::vector<std::string> events;
  std::vector<engine::Collision> collisions;
  std::vector<engine::ControllerColliderHit> hits;

 private:
  void note(const char* kind, engine::Collider& other) {
    events.push_back(std::string(kind) + " " + other.gameObject().name());
  }
};

class Scene {
 public:
  Scene() {
    world.log().setEchoToStderr(false);
    physics = &world.service<engine::PhysicsWorld>();
  }

  float dt() const { return world.time().fixedDeltaTime(); }
  /// Runs frames of exactly one fixed step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(dt());
  }

  GameObject* box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0) {
    GameObject* o = world.CreateObject(name);
    o->setLayer(layer);
    o->transform().setPosition(position);
    o->AddComponent<engine::BoxCollider>()->size = size;
    // Fields are read when the collider is next synced; sync now so the test
    // sees exactly what it built.
    physics->SyncTransforms();
    return o;
  }
  GameObject* trigger(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0) {
    GameObject* o = box(name, position, size, layer);
    o->GetComponent<engine::BoxCollider>()->isTrigger = true;
    physics->SyncTransforms();
    return o;
  }
  GameObject* ground(float top = 0) { return box("Ground", {0, top - 0.5f, 0}, {40, 1, 40}); }
  /// A dynamic box of edge `edge` and mass `mass`.
  engine::Rigidbody* crate(const std::string& name, const Vec3& position, float edge = 0.5f, float mass = 1) {
    GameObject* o = world.CreateObject(name);
    o->transform().setPosition(position);
    o->AddComponent<engine::BoxCollider>()->size = Vec3(edge);
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->mass = mass;
    return rb;
  }
  engine::Rigidbody* ball(const std::string& name, const Vec3& position, float radius = 0.25f, float mass = 1) {
    GameObject* o = world.CreateObject(name);
    o->transform().setPosition(position);
    o->AddComponent<engine::SphereCollider>()->radius = radius;
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->mass = mass;
    return rb;
  }

  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
};

}  // namespace physics_test

// One fixed step of a world with the real school's counts: about 615 static
// boxes (two floor slabs, walls of a 6 × 6 grid of rooms with doorways,
// furniture), 42 doorway triggers, 60 loose items resting where they fell and
// three character controllers: 720 colliders and 60 bodies. Each iteration is
// one World frame of exactly one 0.02 s step.
//
// BM_SchoolStep has the player and the Grell walking every step, with 20 rays
// and 2 sphere casts per step cast from a component's FixedUpdate as the
// game's behaviours do, items asleep (as they are most of the time);
// BM_SchoolStepItemsAwake keeps every item moving with small pushes, the worst
// case after an explosion scatters things. BM_SchoolAtRest steps the same world
// with nothing moving, beside the same objects built straight in Bullet
// (configured as our wrapper configures it) and stepped alike, alternating
// step by step: "ours_us", "bullet_us" and their ratio come from one run.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kRooms = 6;
constexpr float kRoom = 6.0f;
constexpr int kStatics = 615;
constexpr int kTriggers = 42;
constexpr int kItems = 60;
constexpr int kWallLayer = 8;
constexpr int kItemLayer = 9;
constexpr int kSettleSteps = 400;
constexpr float kStep = 0.02f;

// Walks its controller around a circle, with gravity, as the walker does.
class Circler : public engine::Component {
 public:
  Circler(Vec3 centre, float radius, float speed) : centre_(centre), radius_(radius), speed_(speed) {}
  void FixedUpdate() override {
    auto* cc = gameObject().GetComponent<engine::CharacterController>();
    const float dt = world().time().deltaTime();
    angle_ += speed_ / radius_ * dt;
    const Vec3 p = transform().position();
    const Vec3 target = centre_ + Vec3(std::cos(angle_), 0, std::sin(angle_)) * radius_;
    Vec3 move = target - p;
    move.y = 0;
    fall_ = cc->isGrounded() ? -10.0f : fall_ - 9.81f * dt;
    move.y = fall_ * dt;
    cc->Move(move);
  }

 private:
  Vec3 centre_;
  float radius_;
  float speed_;
  float angle_ = 0;
  float fall_ = 0;
};

// The per-step queries of the behaviours: the interaction ray, sight rays,
// torch and crawl checks, and the two ground probes.
class Prober : public engine::Component {
 public:
  Prober(std::vector<GameObject*> eyes, unsigned seed) : eyes_(std::move(eyes)), random_(seed) {}
  void FixedUpdate() override {
    auto& physics = world().service<engine::PhysicsWorld>();
    std::uniform_real_distribution<float> turn(0, 2 * engine::math::kPi);
    std::uniform_real_distribution<float> tilt(-0.3f, 0.3f);
    engine::RaycastHit hit;
    for (int i = 0; i < 20; ++i) {
      const Vec3 origin = eyes_[static_cast<std::size_t>(i) % eyes_.size()]->transform().position() + Vec3(0, 0.6f, 0);
      const float a = turn(random_);
      const Vec3 dir(std::cos(a), tilt(random_), std::sin(a));
      const float reach = i < 4 ? 2.0f : 15.0f;
      const auto triggers = i % 2 ? engine::QueryTriggerInteraction::Ignore : engine::QueryTriggerInteraction::UseGlobal;
      hits += physics.Raycast(origin, dir, &hit, reach, engine::PhysicsWorld::kDefaultRaycastLayers, triggers) ? 1 : 0;
    }
    for (GameObject* eye : eyes_) {
      hits += physics.SphereCast(eye->transform().position(), 0.3f, {0, -1, 0}, &hit, 0.675f,
                                 engine::PhysicsWorld::kAllLayers, engine::QueryTriggerInteraction::Ignore)
                  ? 1
                  : 0;
    }
  }
  long hits = 0;

 private:
  std::vector<GameObject*> eyes_;
  std::mt19937 random_;
};

// Keeps every item awake with small pushes.
class Shaker : public engine::Component {
 public:
  explicit Shaker(std::vector<engine::Rigidbody*> items) : items_(std::move(items)) {}
  void FixedUpdate() override {
    std::uniform_real_distribution<float> push(-0.05f, 0.05f);
    for (engine::Rigidbody* rb : items_) rb->AddForce({push(random_), 0.08f, push(random_)}, engine::ForceMode::VelocityChange);
  }

 private:
  std::vector<engine::Rigidbody*> items_;
  std::mt19937 random_{7};
};

// What the world is made of, drawn once, so that our world and the raw
// Bullet one hold exactly the same things.
struct PlannedBox {
  Vec3 at, size;
  bool trigger;
};
struct PlannedItem {
  Vec3 at;
  bool box;
};
struct PlannedWalker {
  Vec3 centre;
  float height, speed;
};

struct SchoolPlan {
  std::vector<PlannedBox> boxes;
  std::vector<PlannedItem> items;
  std::vector<PlannedWalker> walkers;
  int statics = 0;

  void box(const Vec3& at, const Vec3& size, bool trigger = false) {
    boxes.push_back({at, size, trigger});
    if (!trigger) ++statics;
  }

  SchoolPlan() {
    std::mt19937 random(42);
    const float extent = kRooms * kRoom;
    box({extent / 2, -0.25f, extent / 2}, {extent, 0.5f, extent});
    box({extent / 2, 4.25f, extent / 2}, {extent, 0.5f, extent});
    // Walls on every grid line, each room side split around a 1.2 m doorway.
    for (int line = 0; line <= kRooms; ++line) {
      for (int cell = 0; cell < kRooms; ++cell) {
        const float at = line * kRoom;
        const float from = cell * kRoom;
        const float side = (kRoom - 1.2f) / 2;
        for (int half = 0; half < 2; ++half) {
          const float mid = from + (half == 0 ? side / 2 : kRoom - side / 2);
          box({at, 2, mid}, {0.2f, 4, side});
          box({mid, 2, at}, {side, 4, 0.2f});
        }
      }
    }
    // Doorway triggers in the inner walls, first those across x, then across z.
    int triggers = 0;
    for (int axis = 0; axis < 2; ++axis) {
      for (int line = 1; line < kRooms; ++line) {
        for (int cell = 0; cell < kRooms && triggers < kTriggers; ++cell, ++triggers) {
          const float at = line * kRoom;
          const float mid = cell * kRoom + kRoom / 2;
          if (axis == 0) {
            box({at, 1, mid}, {0.5f, 2, 1.2f}, true);
          } else {
            box({mid, 1, at}, {1.2f, 2, 0.5f}, true);
          }
        }
      }
    }
    // Furniture: tables and shelves inside the rooms.
    std::uniform_real_distribution<float> inRoom(0.8f, kRoom - 0.8f);
    std::uniform_int_distribution<int> room(0, kRooms - 1);
    while (statics < kStatics) {
      const Vec3 at(room(random) * kRoom + inRoom(random), 0.4f, room(random) * kRoom + inRoom(random));
      box(at, {1.2f, 0.8f, 0.6f});
    }
    // Loose items dropped on tables and floors.
    std::uniform_real_distribution<float> anywhere(0.6f, extent - 0.6f);
    for (int i = 0; i < kItems; ++i) items.push_back({{anywhere(random), 1.5f, anywhere(random)}, i % 2 == 1});
    // The player, the Grell and a second creature; radii that take them
    // through a doorway and along walls.
    walkers.push_back({{kRoom * 1.5f, 0, kRoom * 1.5f}, 1.35f, 3.2f});
    walkers.push_back({{kRoom * 3.5f, 0, kRoom * 1.5f}, 1.6f, 1.05f});
    walkers.push_back({{kRoom * 3.5f, 0, kRoom * 4.5f}, 1.6f, 0});
  }
};

const SchoolPlan& plan() {
  static const SchoolPlan p;
  return p;
}

constexpr Vec3 kBoxItem{0.2f, 0.1f, 0.3f};
constexpr float kSphereItem = 0.08f;
constexpr float kControllerRadius = 0.3f;

struct School {
  engine::World world;
  std::vector<engine::Rigidbody*> items;
  Prober* prober = nullptr;

  // `walking`: the walkers move and the probes cast, every step.
  explicit School(bool walking) {
    world.log().setEchoToStderr(false);
    for (const PlannedBox& b : plan().boxes) {
      GameObject* o = world.CreateObject("Box");
      o->setLayer(b.trigger ? 0 : kWallLayer);
      o->transform().setPosition(b.at);
      auto* c = o->AddComponent<engine::BoxCollider>();
      c->size = b.size;
      c->isTrigger = b.trigger;
    }
    for (const PlannedItem& item : plan().items) {
      GameObject* o = world.CreateObject("Item");
      o->setLayer(kItemLayer);
      o->transform().setPosition(item.at);
      if (item.box) {
        o->AddComponent<engine::BoxCollider>()->size = kBoxItem;
      } else {
        o->AddComponent<engine::SphereCollider>()->radius = kSphereItem;
      }
      items.push_back(o->AddComponent<engine::Rigidbody>());
    }
    std::vector<GameObject*> bodies;
    for (const PlannedWalker& w : plan().walkers) {
      GameObject* o = world.CreateObject("Walker");
      o->transform().setPosition(w.centre + Vec3(2, 1, 0));
      auto* cc = o->AddComponent<engine::CharacterController>();
      cc->radius = kControllerRadius;
      cc->height = w.height;
      if (walking && w.speed > 0) {
        o->AddComponent<Circler>(w.centre, 3.2f, w.speed);
        bodies.push_back(o);
      }
    }
    if (walking) prober = world.CreateObject("Probes")->AddComponent<Prober>(bodies, 3u);
    for (int i = 0; i < kSettleSteps; ++i) world.step(world.time().fixedDeltaTime());
  }
};

// The same objects built straight in Bullet, set up as our wrapper sets them
// up (solver settings, margins, sleeping thresholds, continuous collision,
// static objects asleep, triggers awake), with Bullet's own pair filtering.
struct RawSchool {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btMotionState>> states;

  btBoxShape* boxShape(const Vec3& size) {
    const btVector3 half(size.x / 2, size.y / 2, size.z / 2);
    auto shape = std::make_unique<btBoxShape>(half);
    shape->setMargin(std::min(0.04f, 0.2f * std::min(half.x(), std::min(half.y(), half.z()))));
    auto* raw = shape.get();
    shapes.push_back(std::move(shape));
    return raw;
  }

  RawSchool() {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = -0.001f;
    world.getSolverInfo().m_erp2 = 0.4f;
    world.getSolverInfo().m_leastSquaresResidualThreshold = 1e-6f;
    world.getDispatchInfo().m_allowedCcdPenetration = 0.001f;
    for (const PlannedBox& b : plan().boxes) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(boxShape(b.size));
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.at.x, b.at.y, b.at.z)));
      o->setFriction(0.6f);
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (b.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setActivationState(DISABLE_DEACTIVATION);
      } else {
        o->setActivationState(ISLAND_SLEEPING);
      }
      o->setCollisionFlags(flags);
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.push_back(std::move(o));
    }
    for (const PlannedItem& item : plan().items) {
      btCollisionShape* shape = nullptr;
      float inner = 0;
      if (item.box) {
        shape = boxShape(kBoxItem);
        inner = std::min(kBoxItem.x, std::min(kBoxItem.y, kBoxItem.z)) / 2;
      } else {
        shapes.push_back(std::make_unique<btSphereShape>(kSphereItem));
        shape = shapes.back().get();
        inner = kSphereItem;
      }
      btVector3 inertia;
      shape->calculateLocalInertia(1, inertia);
      states.push_back(std::make_unique<btDefaultMotionState>(
          btTransform(btQuaternion::getIdentity(), btVector3(item.at.x, item.at.y, item.at.z))));
      auto body = std::make_unique<btRigidBody>(1, states.back().get(), shape, inertia);
      body->setDamping(0, 1 - std::exp(-0.05f));
      body->setSleepingThresholds(0.2f, 0.3f);
      body->setDeactivationTime(0);
      body->setFriction(0.6f);
      body->setCcdMotionThreshold(0.5f * inner);
      body->setCcdSweptSphereRadius(0.9f * inner);
      world.addRigidBody(body.get());
      objects.push_back(std::move(body));
    }
    for (const PlannedWalker& w : plan().walkers) {
      shapes.push_back(std::make_unique<btCapsuleShape>(kControllerRadius, w.height - 2 * kControllerRadius));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      const Vec3 at = w.centre + Vec3(2, 1, 0);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      o->setActivationState(DISABLE_DEACTIVATION);
      world.addCollisionObject(o.get(), btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.push_back(std::move(o));
    }
    for (int i = 0; i < kSettleSteps; ++i) step();
  }

  void step() { world.stepSimulation(kStep, 0, kStep); }
};

void reportCounts(benchmark::State& state, School& school) {
  auto& physics = school.world.service<engine::PhysicsWorld>();
  int sleeping = 0;
  for (engine::Rigidbody* rb : school.items) sleeping += rb->IsSleeping() ? 1 : 0;
  state.counters["colliders"] = physics.colliderCount();
  state.counters["bodies"] = physics.bodyCount();
  state.counters["static"] = plan().statics;
  state.counters["asleep"] = sleeping;
}

void BM_SchoolStep(benchmark::State& state) {
  School school(true);
  const float dt = school.world.time().fixedDeltaTime();
  for (auto _ : state) school.world.step(dt);
  reportCounts(state, school);
}
BENCHMARK(BM_SchoolStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SchoolStepItemsAwake(benchmark::State& state) {
  School school(true);
  school.world.CreateObject("Shaker")->AddComponent<Shaker>(school.items);
  const float dt = school.world.time().fixedDeltaTime();
  for (int i = 0; i < 10; ++i) school.world.step(dt);
  for (auto _ : state) school.world.step(dt);
  reportCounts(state, school);
}
BENCHMARK(BM_SchoolStepItemsAwake)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Ours and raw Bullet step by step in turn, so that both see the same machine.
void BM_SchoolAtRest(benchmark::State& state) {
  School school(false);
  RawSchool raw;
  const float dt = school.world.time().fixedDeltaTime();
  using Clock = std::chrono::steady_clock;
  double ours = 0;
  double bullet = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    school.world.step(dt);
    const auto t1 = Clock::now();
    raw.step();
    const auto t2 = Clock::now();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    ours += o;
    bullet += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = ours / n * 1e6;
  state.counters["bullet_us"] = bullet / n * 1e6;
  state.counters["ratio"] = bullet > 0 ? ours / bullet : 0;
  state.counters["bullet_objects"] = raw.world.getNumCollisionObjects();
  reportCounts(state, school);
}
BENCHMARK(BM_SchoolAtRest)->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

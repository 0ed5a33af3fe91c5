// One fixed step of a world the size of the school: about 300 static boxes
// (two floor slabs, walls of a 6 × 6 grid of rooms with doorways, furniture),
// 50 loose items resting where they fell, 30 doorway triggers, two character
// controllers walking every step (the player and the Grell), and per step 20
// rays and 2 sphere casts, cast from a component's FixedUpdate as the game's
// behaviours do. Each iteration is one World frame of exactly one 0.02 s step.
//
// BM_SchoolStep is the school at rest (items asleep, as they are most of the
// time); BM_SchoolStepItemsAwake keeps every item moving with small pushes,
// the worst case after an explosion scatters things.
#include <benchmark/benchmark.h>

#include <cmath>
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
constexpr int kWallLayer = 8;
constexpr int kItemLayer = 9;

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

struct School {
  engine::World world;
  std::vector<engine::Rigidbody*> items;
  Prober* prober = nullptr;
  int statics = 0;

  GameObject* box(const Vec3& at, const Vec3& size, int layer = kWallLayer, bool trigger = false) {
    GameObject* o = world.CreateObject("Box");
    o->setLayer(layer);
    o->transform().setPosition(at);
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    if (!trigger) ++statics;
    return o;
  }

  School() {
    world.log().setEchoToStderr(false);
    std::mt19937 random(42);
    const float extent = kRooms * kRoom;
    box({extent / 2, -0.25f, extent / 2}, {extent, 0.5f, extent});
    box({extent / 2, 4.25f, extent / 2}, {extent, 0.5f, extent});
    // Walls on every grid line, each room side split around a 1.2 m doorway.
    int triggers = 0;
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
        if (triggers < 30 && line > 0 && line < kRooms) {
          box({at, 1, from + kRoom / 2}, {0.5f, 2, 1.2f}, 0, true);
          ++triggers;
        }
      }
    }
    // Furniture: tables and shelves inside the rooms.
    std::uniform_real_distribution<float> inRoom(0.8f, kRoom - 0.8f);
    std::uniform_int_distribution<int> room(0, kRooms - 1);
    while (statics < 300) {
      const Vec3 at(room(random) * kRoom + inRoom(random), 0.4f, room(random) * kRoom + inRoom(random));
      box(at, {1.2f, 0.8f, 0.6f});
    }
    // Loose items dropped on tables and floors; settled before timing.
    std::uniform_real_distribution<float> anywhere(0.6f, extent - 0.6f);
    for (int i = 0; i < 50; ++i) {
      GameObject* o = world.CreateObject("Item");
      o->setLayer(kItemLayer);
      o->transform().setPosition({anywhere(random), 1.5f, anywhere(random)});
      if (i % 2) {
        o->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.1f, 0.3f};
      } else {
        o->AddComponent<engine::SphereCollider>()->radius = 0.08f;
      }
      items.push_back(o->AddComponent<engine::Rigidbody>());
    }
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 2; ++i) {
      GameObject* o = world.CreateObject(i == 0 ? "Player" : "Grell");
      const Vec3 centre(kRoom * (1.5f + 2 * i), 0, kRoom * 1.5f);
      o->transform().setPosition(centre + Vec3(2, 1, 0));
      auto* cc = o->AddComponent<engine::CharacterController>();
      cc->radius = 0.3f;
      cc->height = i == 0 ? 1.35f : 1.6f;
      // A radius that takes them through a doorway and along walls.
      o->AddComponent<Circler>(centre, 3.2f, i == 0 ? 3.2f : 1.05f);
      bodies.push_back(o);
    }
    prober = world.CreateObject("Probes")->AddComponent<Prober>(bodies, 3u);
    for (int i = 0; i < 400; ++i) world.step(world.time().fixedDeltaTime());
  }
};

void reportCounts(benchmark::State& state, School& school) {
  auto& physics = school.world.service<engine::PhysicsWorld>();
  int sleeping = 0;
  for (engine::Rigidbody* rb : school.items) sleeping += rb->IsSleeping() ? 1 : 0;
  state.counters["colliders"] = physics.colliderCount();
  state.counters["bodies"] = physics.bodyCount();
  state.counters["static"] = school.statics;
  state.counters["asleep"] = sleeping;
}

void BM_SchoolStep(benchmark::State& state) {
  School school;
  const float dt = school.world.time().fixedDeltaTime();
  for (auto _ : state) school.world.step(dt);
  reportCounts(state, school);
}
BENCHMARK(BM_SchoolStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SchoolStepItemsAwake(benchmark::State& state) {
  School school;
  school.world.CreateObject("Shaker")->AddComponent<Shaker>(school.items);
  const float dt = school.world.time().fixedDeltaTime();
  for (int i = 0; i < 10; ++i) school.world.step(dt);
  for (auto _ : state) school.world.step(dt);
  reportCounts(state, school);
}
BENCHMARK(BM_SchoolStepItemsAwake)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

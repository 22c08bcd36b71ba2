// The cost of one physics step on a level-sized scene: 300 static colliders (kerbs, posts,
// walls on a ground slab) and 50 dynamic bodies dropped on it. The same scene in a bare Bullet
// world, stepped side by side, shows what the engine's sync and contact layer adds.
//
//   Falling: the bodies are dropped afresh every 100 steps (setup not timed), so most steps
//            see moving bodies and new contacts.
//   Settled: the pile has come to rest and fallen asleep.
//
// BM_EngineWorldStep_Colliders/N: one step of a level of N static boxes (300, 3,000, 30,000)
// with one truck-sized body driving along a row between them. The broadphase should keep the
// step's growth well under linear in N: ns_per_collider falls as N grows.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr int kStatics = 300;
constexpr int kBodies = 50;
constexpr float kDt = 0.02f;
constexpr int kDropEvery = 100;

// The layout both worlds share: static boxes on a grid, bodies above them.
struct Placed {
  float x, y, z;
  float sx, sy, sz;
  bool sphere;
};

std::vector<Placed> StaticLayout() {
  std::vector<Placed> out;
  out.push_back({0, -0.5f, 0, 200, 1, 200, false});  // ground
  for (int i = 1; i < kStatics; ++i) {
    const float x = static_cast<float>(i % 20) * 4.0f - 40.0f;
    const float z = static_cast<float>(i / 20) * 4.0f - 30.0f;
    out.push_back({x, 0.25f, z, 1.5f, 0.5f, 0.3f, false});
  }
  return out;
}

std::vector<Placed> BodyLayout() {
  std::vector<Placed> out;
  for (int i = 0; i < kBodies; ++i) {
    const float x = static_cast<float>(i % 10) * 1.9f - 9.0f;
    const float z = static_cast<float>(i / 10) * 1.9f - 4.0f;
    out.push_back({x, 2.0f + static_cast<float>(i % 3), z, 1, 1, 1, i % 2 == 0});
  }
  return out;
}

// ---- the engine's world ----

struct EngineScene {
  engine::Engine engine;
  engine::PhysicsWorld& world;
  std::vector<engine::GameObject*> bodies;

  EngineScene() : world(Init(engine)) {
    engine::Scene& s = *engine.scenes().activeScene();
    for (const Placed& p : StaticLayout()) {
      engine::GameObject& o = s.CreateObject("Static");
      o.transform().set_localPosition({p.x, p.y, p.z});
      o.AddComponent<engine::BoxCollider>().set_size({p.sx, p.sy, p.sz});
    }
    for (const Placed& p : BodyLayout()) {
      engine::GameObject& o = s.CreateObject("Body");
      if (p.sphere) {
        o.AddComponent<engine::SphereCollider>().set_radius(0.5f);
      } else {
        o.AddComponent<engine::BoxCollider>();
      }
      o.AddComponent<engine::Rigidbody>();
      bodies.push_back(&o);
    }
    Drop();
  }
  static engine::PhysicsWorld& Init(engine::Engine& e) {
    e.scenes().Register("Bench", [](engine::Scene&) {});
    e.scenes().LoadImmediately("Bench");
    return engine::PhysicsWorld::Install(e);
  }
  void Drop() {
    auto layout = BodyLayout();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      bodies[i]->transform().set_localPosition({layout[i].x, layout[i].y, layout[i].z});
      bodies[i]->transform().set_localRotation(glm::quat(1, 0, 0, 0));
      auto* rb = bodies[i]->GetComponent<engine::Rigidbody>();
      rb->velocity = rb->angularVelocity = glm::vec3(0.0f);
    }
  }
  void Step() { world.Step(kDt); }
};

// ---- the same in bare Bullet ----

// Set up as the engine sets up its own Bullet world, so that the two do the same Bullet work
// and the difference is what the engine adds: static boxes are plain collision objects left
// asleep, whose bounds are not recomputed every step; bodies have the engine's friction and
// sleeping thresholds.
constexpr float kFriction = 0.775f;
constexpr float kSleepSpeed = 0.05f;

struct BareScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BareScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    for (const Placed& p : StaticLayout()) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.sx, p.sy, p.sz) * 0.5f));
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shapes.back().get());
      object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      object->setFriction(kFriction);
      world.addCollisionObject(object.get());
      object->forceActivationState(ISLAND_SLEEPING);
      statics.push_back(std::move(object));
    }
    for (const Placed& p : BodyLayout()) {
      if (p.sphere) {
        shapes.push_back(std::make_unique<btSphereShape>(0.5f));
      } else {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
      }
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
      info.m_friction = kFriction;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      bodies.back()->setSleepingThresholds(kSleepSpeed, kSleepSpeed);
      world.addRigidBody(bodies.back().get());
    }
    Drop();
  }
  ~BareScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  void Drop() {
    auto layout = BodyLayout();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      btTransform t(btQuaternion::getIdentity(), btVector3(layout[i].x, layout[i].y, layout[i].z));
      bodies[i]->setCenterOfMassTransform(t);
      bodies[i]->setLinearVelocity(btVector3(0, 0, 0));
      bodies[i]->setAngularVelocity(btVector3(0, 0, 0));
      bodies[i]->forceActivationState(ACTIVE_TAG);
    }
  }
  void Step() { world.stepSimulation(kDt, 0, kDt); }
};

template <class Scene>
void Falling(benchmark::State& state) {
  Scene scene;
  int n = 0;
  for (auto _ : state) {
    if (++n % kDropEvery == 0) {
      state.PauseTiming();
      scene.Drop();
      state.ResumeTiming();
    }
    scene.Step();
  }
}

template <class Scene>
void Settled(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 600; ++i) scene.Step();
  for (auto _ : state) scene.Step();
}

void BM_EngineWorldStep_Falling(benchmark::State& s) { Falling<EngineScene>(s); }
void BM_BareBulletStep_Falling(benchmark::State& s) { Falling<BareScene>(s); }
void BM_EngineWorldStep_Settled(benchmark::State& s) { Settled<EngineScene>(s); }
void BM_BareBulletStep_Settled(benchmark::State& s) { Settled<BareScene>(s); }

// ---- a level of N static boxes and one truck driving past them ----

struct LevelScene {
  static constexpr float kSpacing = 4.0f;
  static constexpr float kSpeed = 8.0f;  // m/s along +x
  static constexpr int kLapSteps = 200;  // 32 m, then back to the start
  engine::Engine engine;
  engine::PhysicsWorld& world;
  engine::GameObject* truck = nullptr;
  int columns = 1;

  explicit LevelScene(int statics) : world(EngineScene::Init(engine)) {
    columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(statics))));
    const float extent = static_cast<float>(columns) * kSpacing + 20.0f;
    engine::Scene& s = *engine.scenes().activeScene();
    engine::GameObject& ground = s.CreateObject("Ground");
    ground.transform().set_localPosition({extent * 0.5f - 10.0f, -0.5f, extent * 0.5f - 10.0f});
    ground.AddComponent<engine::BoxCollider>().set_size({extent, 1, extent});
    for (int i = 1; i < statics; ++i) {
      engine::GameObject& o = s.CreateObject("Static");
      o.transform().set_localPosition(
          {static_cast<float>(i % columns) * kSpacing, 0.25f, static_cast<float>(i / columns) * kSpacing});
      o.AddComponent<engine::BoxCollider>().set_size({1.5f, 0.5f, 0.3f});
    }
    truck = &s.CreateObject("Truck");
    truck->AddComponent<engine::BoxCollider>().set_size({2.0f, 1.6f, 4.5f});
    truck->AddComponent<engine::Rigidbody>().mass = 1500.0f;
    Restart();
    for (int i = 0; i < 60; ++i) Step();
  }
  // The truck back at the start of its row, between the first two rows of boxes.
  void Restart() {
    truck->transform().set_localPosition({0.0f, 0.85f, kSpacing * 0.5f});
    truck->transform().set_localRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    auto* rb = truck->GetComponent<engine::Rigidbody>();
    rb->velocity = {kSpeed, 0, 0};
    rb->angularVelocity = glm::vec3(0.0f);
  }
  void Step() {
    auto* rb = truck->GetComponent<engine::Rigidbody>();
    rb->velocity.x = kSpeed;
    world.Step(kDt);
  }
};

void BM_EngineWorldStep_Colliders(benchmark::State& state) {
  const int statics = static_cast<int>(state.range(0));
  LevelScene scene(statics);
  int n = 0;
  for (auto _ : state) {
    if (++n % LevelScene::kLapSteps == 0) {
      state.PauseTiming();
      scene.Restart();
      state.ResumeTiming();
    }
    scene.Step();
  }
  state.counters["statics"] = static_cast<double>(statics);
  state.counters["ns_per_collider"] = benchmark::Counter(
      static_cast<double>(statics), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["truck_x"] = scene.truck->transform().localPosition().x;
}

BENCHMARK(BM_EngineWorldStep_Falling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep_Falling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineWorldStep_Settled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep_Settled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineWorldStep_Colliders)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

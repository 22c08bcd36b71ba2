/*
 * Starts an engine with one empty scene and a physics world, then gives tests the means to add
 * objects, run time forward and read back what happened. Steps runs frames until the engine's own
 * fixed clock has gone far enough. ContactLog appends to an event list it does not own, so that
 * list must outlive the listener. Ground, Ball and Zone build on Make and differ in the components
 * they add.
 */
#include "tests/engine/physics/physics_fixture.h"

#include <algorithm>
#include <cmath>

namespace physicstest {

TT_REGISTER(ContactLog, engine::Behaviour, t) {}

void ContactLog::Note(const char* callback, engine::Collider& other) {
  log_->push_back(gameObject().name + "." + callback + "(" + other.gameObject().name + ":" + other.tag() + ")");
}

void ContactLog::OnTriggerEnter(engine::Collider& other) {
  Note("OnTriggerEnter", other);
  if (onEnter) onEnter(other);
}

void ContactLog::OnTriggerExit(engine::Collider& other) { Note("OnTriggerExit", other); }

void ContactLog::OnCollisionEnter(engine::Collision& c) {
  Note("OnCollisionEnter", *c.collider);
  // Stored before onEnter runs, so a handler that reads collisions finds this contact as the last
  // element.
  collisions.push_back(c);
  if (onEnter) onEnter(*c.collider);
}

namespace {
engine::PhysicsWorld& InstallIn(engine::Engine& e) {
  e.scenes().Register("Test", [](engine::Scene&) {});
  e.scenes().LoadImmediately("Test");
  return engine::PhysicsWorld::Install(e);
}
}  // namespace

PhysicsTest::PhysicsTest() : world(InstallIn(engine)) {}

// Rounds because the quotient can land just under a whole number; truncating 2.9999 would lose a
// step.
int PhysicsTest::steps() { return static_cast<int>(std::lround(engine.time().fixedTime() / kDt)); }

void PhysicsTest::Steps(int n) {
  // A 1/60 s frame is shorter than a 0.02 s step, so some frames run no step and counting frames
  // would fall short.
  const int target = steps() + n;
  while (steps() < target) engine.Frame(1.0 / 60.0);
}

engine::GameObject& PhysicsTest::Make(std::string name, glm::vec3 position, engine::GameObject* parent,
                                      std::string tag) {
  engine::GameObject& o = scene().CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  o.transform().set_localPosition(position);
  o.tag = std::move(tag);
  return o;
}

engine::GameObject& PhysicsTest::Ground(std::string name) {
  // Half of the height of 1 below zero puts the top face at y = 0.
  engine::GameObject& g = Make(std::move(name), {0, -0.5f, 0}, nullptr, "Ground");
  g.AddComponent<engine::BoxCollider>().set_size({200, 1, 200});
  return g;
}

engine::GameObject& PhysicsTest::Ball(std::string name, glm::vec3 position, std::string tag) {
  engine::GameObject& b = Make(std::move(name), position, nullptr, std::move(tag));
  b.AddComponent<engine::SphereCollider>().set_radius(0.5f);
  b.AddComponent<engine::Rigidbody>();
  return b;
}

engine::GameObject& PhysicsTest::Zone(std::string name, glm::vec3 position, glm::vec3 size, std::string tag) {
  engine::GameObject& z = Make(std::move(name), position, nullptr, std::move(tag));
  auto& box = z.AddComponent<engine::BoxCollider>();
  box.set_size(size);
  box.set_isTrigger(true);
  return z;
}

bool PhysicsTest::Logged(engine::LogLevel level, std::string_view text) {
  const auto& lines = engine.logger().Lines();
  return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& l) {
    return l.level == level && l.text.find(text) != std::string::npos;
  });
}

}  // namespace physicstest

#pragma once
// An engine with an installed physics world and an empty live scene, driven one fixed step
// at a time, and a behaviour that writes every contact callback it hears into a shared log.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidbodyControl.h"

namespace physicstest {

using EventLog = std::vector<std::string>;

/// Writes "<own object>.<callback>(<other object>:<other tag>)" for each contact callback;
/// `onEnter` runs inside OnTriggerEnter and OnCollisionEnter after the line is written.
class ContactLog : public engine::Behaviour {
  TT_TYPE(ContactLog)
 public:
  explicit ContactLog(EventLog* log) : log_(log) {}

  std::function<void(engine::Collider&)> onEnter;
  std::vector<engine::Collision> collisions;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collision& c) override;

 private:
  void Note(const char* callback, engine::Collider& other);
  EventLog* log_;
};

class PhysicsTest : public ::testing::Test {
 public:
  static constexpr float kDt = 0.02f;
  static constexpr float kG = 9.81f;

  PhysicsTest();

  engine::Scene& scene() { return *engine.scenes().activeScene(); }

  /// Frames of 1/60 s until `n` more fixed steps have run (at most one per frame).
  void Steps(int n);
  int steps();

  engine::GameObject& Make(std::string name, glm::vec3 position = glm::vec3(0.0f), engine::GameObject* parent = nullptr,
                           std::string tag = "Untagged");
  /// A static box 200 x 1 x 200 m whose top face is at y = 0.
  engine::GameObject& Ground(std::string name = "Ground");
  /// A dynamic sphere (radius 0.5 m, 1 kg) at `position`.
  engine::GameObject& Ball(std::string name, glm::vec3 position, std::string tag = "Untagged");
  /// A static trigger box of `size` at `position`.
  engine::GameObject& Zone(std::string name, glm::vec3 position, glm::vec3 size, std::string tag = "Untagged");
  ContactLog& Listen(engine::GameObject& o) { return o.AddComponent<ContactLog>(&events); }
  EventLog Take() { return std::exchange(events, {}); }
  bool Logged(engine::LogLevel level, std::string_view text);

  EventLog events;  // declared first: shutdown callbacks still write into it
  engine::Engine engine;
  engine::PhysicsWorld& world;
};

}  // namespace physicstest

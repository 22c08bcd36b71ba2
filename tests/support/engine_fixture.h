#pragma once
// A small engine on a fixed 1/60 s clock with an empty live scene, and a behaviour that writes
// "Name.Callback" for every lifecycle callback it receives into a log the test reads back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace enginetest {

using CallLog = std::vector<std::string>;

/// Records its callbacks as "<object name>.<callback>". `throwIn` names one callback that
/// throws instead; `onUpdate` runs extra work inside Update.
class Recorder : public engine::Behaviour {
  TT_TYPE(Recorder)
 public:
  explicit Recorder(CallLog* log, std::string throwIn = {}) : log_(log), throwIn_(std::move(throwIn)) {}

  std::function<void()> onUpdate;
  bool recordFixedUpdate = false;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (recordFixedUpdate) Note("FixedUpdate");
  }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* callback);
  CallLog* log_;
  std::string throwIn_;
};

/// The engine fixture: one engine per test, the scene "Test" loaded and live.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  EngineTest() {
    engine.scenes().Register("Test", [](engine::Scene&) {});
    engine.scenes().LoadImmediately("Test");
  }

  engine::Scene& scene() { return *engine.scenes().activeScene(); }

  /// Runs `n` frames of 1/60 s of real time.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  /// A root object (or a child of `parent`) in the live scene.
  engine::GameObject& Make(std::string name, engine::GameObject* parent = nullptr) {
    return scene().CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  }
  /// A Recorder writing into `calls`.
  Recorder& Record(engine::GameObject& o, std::string throwIn = {}) {
    return o.AddComponent<Recorder>(&calls, std::move(throwIn));
  }

  /// The calls recorded so far, and clears the record.
  CallLog Take() { return std::exchange(calls, {}); }

  /// Whether a log line at `level` contains `text`.
  bool Logged(engine::LogLevel level, std::string_view text) {
    const auto& lines = engine.logger().Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& l) {
      return l.level == level && l.text.find(text) != std::string::npos;
    });
  }
  int ErrorCount() {
    const auto& lines = engine.logger().Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const engine::LogLine& l) { return l.level == engine::LogLevel::Error; }));
  }

  CallLog calls;  // declared first: the engine's shutdown still records into it
  engine::Engine engine;
};

}  // namespace enginetest

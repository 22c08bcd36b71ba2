#pragma once
// DrivingBot: plays one mission of the "GamePlay" scene through the controls a player uses:
// it clicks the call's skip button, the tutorial's and the objective's buttons, holds the
// on-screen pedals and steering arrows (one finger each), and moves the crane levers. It
// never moves the truck itself; it looks at the scene as a player looks at the screen (the
// truck's pose, the speedometer, the gates, what shows) and knows the level's map: its route,
// its two spots and the yard, from the level's layout. It counts real seconds, not frames, so
// it plays the same at any frame rate.
//
//   DrivingBot bot(engine, say);
//   while (!bot.finished()) { bot.Tick(); host.Frame(); }
//
// Tick is called between two frames, on the main thread, never from inside a frame.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "packages/vehicle/ControlButton.h"
#include "scenes/mission/LevelLayouts.h"

namespace engine {
class Slider;
}
namespace game {
class hit_Script;
}
namespace vehicle {
class VehicleController;
}

namespace app::bot {

/// What the bot is doing.
enum class Phase { Call, Objective, ToCar, Reverse, Parked, Crane, Deliver, InBay, Done };
const char* PhaseName(Phase phase);

class DrivingBot {
 public:
  /// `say` hears one line for each thing the bot does (without the time).
  DrivingBot(engine::Engine& engine, std::function<void(const std::string&)> say);
  ~DrivingBot();
  DrivingBot(const DrivingBot&) = delete;
  DrivingBot& operator=(const DrivingBot&) = delete;

  /// Looks at the scene and works the controls for the next frame.
  void Tick();
  /// The mission scene was left (completed or failed), or the bot cannot play on (no mission
  /// to play, no route to follow).
  bool finished() const { return phase_ == Phase::Done; }
  /// The scene the game went to from the mission the bot played; empty while it has not left
  /// one (also when it gave up).
  const std::string& leftFor() const { return leftFor_; }
  Phase phase() const { return phase_; }
  /// The most crashes the truck's counter showed.
  int crashes() const { return crashes_; }

 private:
  struct Path {
    std::vector<glm::vec2> points;
    std::size_t next = 1;  // the point driven towards
  };

  void Enter(Phase phase, const std::string& what);
  /// The object named `name` as the scene search finds it, looked up once and then held in
  /// `held`; it is looked up again only once the object held is gone.
  engine::GameObject* Named(engine::Ref<engine::GameObject>& held, const char* name);
  /// The slider on the object named `name`, held the same way.
  engine::Slider* NamedSlider(engine::Ref<engine::Slider>& held, const char* name);
  /// The selected truck; the references found on another truck are dropped.
  engine::GameObject* Truck();
  /// The selected truck's controller and its contact counter, looked up once per truck.
  vehicle::VehicleController* Controller();
  game::hit_Script* Hits();
  bool Click(engine::Ref<engine::GameObject>& held, const char* name);
  void Hold(vehicle::ControlButton::Axis axis, bool down);
  void ReleaseAll();
  bool Drive(Path& path, float cruise, bool reverse, float stopWithin);
  /// The layout of the level played (its route, spots and yard), null when there is none.
  const scenes::mission::LevelLayout* Layout() const;
  void PlanToCar();
  void PlanDelivery();
  void WorkCrane();

  engine::Engine& engine_;
  std::function<void(const std::string&)> say_;
  Phase phase_ = Phase::Call;
  Path path_;
  glm::vec2 spot_{0.0f};
  glm::vec2 spotFacing_{0.0f, 1.0f};
  glm::vec2 bay_{0.0f};
  int level_ = 0;
  bool sawMission_ = false;  // a mission scene was seen by a Tick
  std::string leftFor_;
  int crashes_ = 0;
  double dt_ = 0.0;       // real seconds of the last frame
  double still_ = 0.0;    // seconds stood still in a spot
  double stuck_ = 0.0;    // seconds held up while wanting to move
  double backOff_ = 0.0;  // seconds left of backing off after being stuck
  bool rotated_ = false;  // the crane's rotate lever has been worked
  bool held_[5] = {false, false, false, false, false};
  // What the bot looks at, found once (see Named, Controller).
  engine::Ref<engine::GameObject> skipButton_, tutorialButton_, objectiveButton_;
  engine::Ref<engine::Slider> rotateLever_, moveLever_;
  engine::Ref<engine::GameObject> truck_;  // the truck the two below were found on
  engine::Ref<vehicle::VehicleController> drive_;
  engine::Ref<game::hit_Script> hits_;
};

}  // namespace app::bot

#pragma once
// ToeTruckHandleControl: the crane of trucks 0 and 1. Enabled by the mission at the start of
// the crane phase; while enabled, the rotate lever swings the arm (its local rotation, about
// local X) and, once the arm is far enough round, the move lever runs the hook slide out along
// an arc (its local position). When both have gone far enough the car counts as hooked and the
// mission moves on to the delivery.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace game {

class ToeTruckHandleControl : public engine::Behaviour {
  TT_TYPE(ToeTruckHandleControl)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::GameObject> HandleMain;              // the arm
  engine::Ref<engine::GameObject> SubHandleSlide;          // the hook slide
  engine::Ref<engine::GameObject> JointerObj;              // the tow attachment, shown when hooked
  engine::Ref<engine::GameObject> DummyJointerObj;         // hidden when hooked
  std::vector<engine::Ref<engine::GameObject>> DummyCars;  // 0 YellowCompact, 1 WhiteSedan, 2 RedHybrid
  engine::Ref<engine::Slider> RotateSlider;
  engine::Ref<engine::Slider> MoveSlider;  // placed non-interactable
  engine::Ref<engine::GameObject> Arrow;

  // ---- set at start-up ----
  glm::quat StartRot{1, 0, 0, 0};
  glm::quat EndRot{1, 0, 0, 0};
  glm::vec3 StartPos{0.0f};
  glm::vec3 EndPos{0.0f};
  bool HandOneTimeCAll = false;  // the move lever has been unlocked
  bool calledonce = false;       // the hook completion has run

  // ---- set at construction, not editable in the scene ----
  float SpeedRotate = 0.1f;  // fraction of the remaining turn per second
  float SpeedMove = 0.2f;    // fraction of the remaining slide per second

  /// The arm's end pose: Euler angles (-100, 0, 0).
  static constexpr float kEndAngle = -100.0f;
  /// The slide's ends; the x and z values are the nearest single-precision floats to 9.005933
  /// and -4.936035.
  static constexpr glm::vec3 kStartPos{9.005933f, 0.0f, -4.936035f};
  static constexpr glm::vec3 kEndPos{9.005933f, 70.0f, -4.936035f};
  /// Quaternion x of the arm below which the car can be hooked (about -97.18 degrees) and the
  /// move lever unlocks (about -81.08 degrees); slide height above which the car is hooked.
  static constexpr float kHookArmX = -0.75f;
  static constexpr float kUnlockArmX = -0.65f;
  static constexpr float kHookSlideY = 68.0f;

  void Start() override;   // start-up: the first time the mission enables it
  void Update() override;  // advances the crane by the frame's scaled time

  /// Centres both levers (bound to their release).
  void SliderValueReset();
};

}  // namespace game

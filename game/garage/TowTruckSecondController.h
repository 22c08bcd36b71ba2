#pragma once
// TowTruckSecondController: a purely visual follower for an extra crane part. While its object
// is active it turns a second arm (nlerp) and runs a second slide (straight line) from its own
// pair of levers, with no dead zone: any value other than 0.5 moves. It has no effect on the
// mission.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace game {

class TowTruckSecondController : public engine::Behaviour {
  TT_TYPE(TowTruckSecondController)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::GameObject> HandleRotatorObj;  // the second arm
  engine::Ref<engine::GameObject> HandleMove;        // the second slide
  engine::Ref<engine::Slider> RotateSlider;
  engine::Ref<engine::Slider> MoveSlider;

  // ---- set at start-up ----
  glm::quat StartRot{1, 0, 0, 0};
  glm::quat EndRot{1, 0, 0, 0};
  glm::vec3 StartPos{0.0f};
  glm::vec3 EndPos{0.0f};

  // ---- set at construction ----
  float SpeedRotate = 0.1f;
  float SpeedMove = 0.2f;

  static constexpr float kEndAngle = -106.0f;
  static constexpr glm::vec3 kStartPos{9.005933f, 0.0f, -4.936035f};
  static constexpr glm::vec3 kEndPos{9.005933f, 74.0f, -4.936035f};

  void Start() override;
  void Update() override;

  /// Centres its levers while its object is active (bound to their release).
  void SliderValueReset2();
};

}  // namespace game

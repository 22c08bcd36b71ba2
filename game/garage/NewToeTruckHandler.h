#pragma once
// NewToeTruckHandler: the crane of truck 2 (and of the later trucks), driven through two float
// parameters of the truck's own animator: "crane_pivot" (the arm) and "crane_in" (the slide).
// Each lever held past its dead zone changes its parameter by 0.1 per second, unclamped. When
// both reach 1 the car counts as hooked.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace game {

class NewToeTruckHandler : public engine::Behaviour {
  TT_TYPE(NewToeTruckHandler)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::Slider> RotateSlider;
  engine::Ref<engine::Slider> MoveSlider;  // placed non-interactable
  engine::Ref<engine::GameObject> JointerObj;
  std::vector<engine::Ref<engine::GameObject>> DummyCars;  // 0 YellowCompact, 1 WhiteSedan, 2 RedHybrid
  engine::Ref<engine::GameObject> Arrow;

  engine::Ref<engine::Animator> TruckControl;  // taken from its own object at start-up
  float TruckRotateValue = 0;                  // the value last written to "crane_pivot"
  float TruckMoveValue = 0;                    // the value last written to "crane_in"
  bool calledonce = false;
  bool HandOneTimeCAll = false;

  /// Parameter change per second of a held lever.
  static constexpr float kRate = 0.1f;
  /// The parameter value at which the arm and the slide count as fully out.
  static constexpr float kFull = 1.0f;

  void Start() override;   // start-up
  void Update() override;  // advances the parameters by the frame's scaled time

  /// Centres both levers (bound to their release).
  void SliderValueReset();

 private:
  /// Adds `delta` to parameter `name` and returns the sum.
  float Step(const char* name, float delta);
};

}  // namespace game

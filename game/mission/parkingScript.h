#pragma once
// parkingScript: the parking check on the truck's body. It fills the parking bar while the
// truck stands in a spot, ends the first task when the bar is full at the first spot (the
// crane takes over) and the mission when it is full at the final spot. Its rear companion
// TriggerCheck starts the bar at the first spot; this one hints "Park in reverse" there.
//
// Contacts: "startPosition" (the first spot) and "endPosition" (the final spot).

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class parkingScript : public engine::Behaviour {
  TT_TYPE(parkingScript)
 public:
  /// The parking bar is filling (shared with TriggerCheck and every copy).
  static bool isParking;
  /// The truck stands in the first spot (shared likewise).
  static bool FirstParking;
  /// The truck stands in the final spot.
  bool FinalParking = false;

  engine::Ref<engine::Image> parkingImg;              // the bar (set in the scene)
  engine::Ref<engine::GameObject> reverseParkingObj;  // the reverse hint (set in the scene)
  engine::Ref<engine::Text> ReverseText;              // "Park in reverse" (set in the scene)

  /// The bar grows by this much per frame (not per second), up to 1.
  static constexpr float kFillPerFrame = 0.01f;
  /// Game seconds from a full bar at the first spot to the crane.
  static constexpr float kNextTaskDelay = 1.0f;
  /// Game seconds from a full bar at the final spot to the completion.
  static constexpr float kCompleteDelay = 0.1f;
  /// Game seconds the reverse hint text stays.
  static constexpr float kReverseTextTime = 2.0f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Ends the first task: freezes the truck and hands over to the crane (timed call).
  void NextTask();
  /// Ends the final task if the bar is still full (timed call).
  void gameComp();
  /// Hides the "Park in reverse" text (timed call).
  void DeActiveText();

 private:
  void SetFill(float amount);
  float Fill() const;
};

}  // namespace game

#pragma once
// hit_Script: the truck's contacts while driving. Crashes into obstacles ("Hardle") count
// against the level's allowance and fail the mission at the limit; checkpoints ("CheckPoint",
// "ParkingCheckPoint") lead along the level's chain with the guidance arrow; the area in front
// of the gates ("DoorCheck") opens them while the truck stands in it. Every counted crash shakes
// the driving camera (CameraShake) by the speed of the hit and flashes the crash counter
// (CrashCounterFlash on the counter's text).

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class hit_Script : public engine::Behaviour {
  TT_TYPE(hit_Script)
 public:
  int hitCount = 0;                       // crashes so far
  int hitTriggerCount = 0;                // index of the current checkpoint in the chain
  engine::Ref<engine::GameObject> Arrow;  // the guidance arrow (set in the scene)
  float lastHitSpeed = 0.0f;              // m/s the truck and the obstacle closed at, last crash

  /// How hard a crash at `speed` m/s shakes the camera, 0..1: a knock at walking pace is felt,
  /// from 15 m/s on it is the full shake.
  static float ShakeFor(float speed);

  void Start() override;
  void OnCollisionEnter(engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void WriteCounter();
  void Feedback(float speed);
  void PassCheckpoint(bool parking);
  void SetDoors(bool open);
};

}  // namespace game

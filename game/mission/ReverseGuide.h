#pragma once
// ReverseGuide: the two guide lines on the ground that show where the selected truck's rear
// wheels will run if it reverses with the steering as it is now. They show while the camera
// director shows the high rear view of a reverse park; each line is a chain of flat strips
// (the children of `lines[0]` and `lines[1]`), laid along the arc the rear axle follows.
//
// The path is that of a car on its wheels: backing up by s metres with the front wheels at
// angle d, the rear axle's heading turns by s * tan(d) / wheelBase, and each rear wheel runs
// on its own arc `halfTrack` metres to either side of the axle's.

#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentOf.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace vehicle {
class VehicleController;
}

namespace game {

class CameraDirector;

class ReverseGuide : public engine::Behaviour {
  TT_TYPE(ReverseGuide)
 public:
  std::array<engine::Ref<engine::GameObject>, 2> lines;  // left, right; their children are the strips
  engine::Ref<CameraDirector> director;                  // the driving camera's, whose view it follows
  float length = 7.0f;                                   // metres of path drawn behind the rear axle
  float rearAxle = -2.2f;   // the rear axle's place along the truck, metres from its origin
  float halfTrack = 1.15f;  // metres from the truck's centre line to a rear wheel
  float wheelBase = 4.3f;   // metres between the axles
  float lift = 0.04f;       // metres above the ground

  /// The points of the path of the rear wheel on `side` (-1 left, +1 right): `count` + 1
  /// points from the wheel backwards, `length` metres in all along the axle's arc, for a truck
  /// at `position` heading `heading` (on the ground plane) with its front wheels at
  /// `steerDegrees` (positive to the right).
  static std::vector<glm::vec3> WheelPath(glm::vec3 position, glm::vec3 heading, float steerDegrees, float side,
                                          float rearAxle, float halfTrack, float wheelBase, float length, int count);
  /// The same points written into `points` (its buffer is kept).
  static void WheelPath(glm::vec3 position, glm::vec3 heading, float steerDegrees, float side, float rearAxle,
                        float halfTrack, float wheelBase, float length, int count, std::vector<glm::vec3>& points);

  /// After the director's Update and the motion of the frame.
  void LateUpdate() override;

  bool shown() const { return shown_; }

 private:
  void Show(bool on);
  bool shown_ = true;
  std::vector<glm::vec3> path_;  // the wheel path of the frame, its buffer kept
  engine::ComponentOf<vehicle::VehicleController> drive_;  // the truck's, for its steering
};

}  // namespace game

#pragma once
// CameraDirector: chooses what the driving camera (the ChaseCamera beside it) shows, and
// writes that view's settings into it each frame; the camera swings there smoothly.
//
// - Automatic (the default): the chase view behind the truck; while the parking task is on
//   and the truck reverses (reverse gear, or rolling backwards), the high rear view, from
//   above the cab looking down along the truck at the spot behind it, until the truck drives
//   forwards again; during the crane phase the side view, which frames the truck's rear, the
//   hook and the car from behind one side.
// - C, or the HUD's camera button, cycles the automatic choice, the high rear view, the side
//   view and a far overview; the choice holds until the next press.
//
// The chase view takes its distance and height from the truck's CameraConfig, so that a
// truck that pulls the camera back (with a car on the hook) keeps doing so.

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentOf.h"

namespace vehicle {
class CameraConfig;
class ChaseCamera;
class VehicleController;
}  // namespace vehicle

namespace game {

class CameraDirector : public engine::Behaviour {
  TT_TYPE(CameraDirector)
 public:
  enum class View { Chase, HighRear, Side, Overview };
  /// What the player chose with C: automatic, or one view held.
  enum class Choice { Automatic, HighRear, Side, Overview };

  /// One view's settings for vehicle::ChaseCamera.
  struct Preset {
    float orbitAngle, distance, height, lookAhead, lookHeight;
  };
  Preset highRear{180.0f, 5.0f, 14.0f, -13.0f, 0.0f};
  Preset side{42.0f, 18.0f, 8.5f, -4.5f, 1.0f};
  Preset overview{20.0f, 26.0f, 30.0f, -2.0f, 0.0f};
  float chaseLookHeight = 1.2f;
  /// Speeds in m/s: reversing starts below -reverseSpeed, and the view turns back once the
  /// truck drives forwards faster than forwardSpeed.
  float reverseSpeed = 0.3f;
  float forwardSpeed = 1.0f;

  /// The director of the active scene (the first enabled one), or nullptr.
  static CameraDirector* Active();
  /// The HUD button's label and its meaning.
  static constexpr std::string_view kButtonLabel = "CAM";

  Choice choice() const { return choice_; }
  /// The view shown this frame.
  View view() const { return view_; }
  /// The truck reverses while the parking task is on (what the automatic choice follows).
  bool reverseParking() const { return reverse_; }

  /// The next choice (C, the camera button).
  void Cycle();

  void Update() override;

  /// The view the automatic choice shows for these states.
  static View AutomaticView(bool cranePhase, bool reverseParking);

 private:
  void Apply(vehicle::ChaseCamera& cam, View v) const;

  Choice choice_ = Choice::Automatic;
  View view_ = View::Chase;
  bool reverse_ = false;
  // The camera beside it, and the followed truck's controller and camera settings.
  engine::ComponentOf<vehicle::ChaseCamera> camera_;
  engine::ComponentOf<vehicle::VehicleController> truck_;
  mutable engine::ComponentOf<vehicle::CameraConfig> config_;
};

/// The HUD's camera button: cycles the active director's views.
class CameraButton : public engine::Behaviour {
  TT_TYPE(CameraButton)
 public:
  CameraButton() { SkipFrameCallbacks(); }
  void Cycle();
};

}  // namespace game

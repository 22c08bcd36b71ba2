#pragma once
// CranePanel: the mission's crane panel (the two levers) as the player works it. While the
// panel shows:
// - the selected truck's animated crane (NewToeTruckHandler) runs; the direct crane of trucks
//   0 and 1 the mission starts itself. Either way the dummy car appears with the panel, when
//   the handler starts up and chooses it.
// - the driving camera looks at the crane from ahead of the truck, high over its cab, so that
//   the truck, the hook and the car all stay in sight; it goes back when the panel hides.
// - the prompts tell the truth about the crane: the ARM prompt stays lit until the arm has
//   swung far enough for the hook to catch (which is further than the point where the HOOK
//   lever unlocks); then the HOOK prompt is lit. A bar beside each lever fills towards the
//   point where its part is far enough and turns to `fullColor` there: with both bars full the
//   car is hooked.

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "packages/vehicle/ChaseCamera.h"

namespace game {

class CranePanel : public engine::Behaviour {
  TT_TYPE(CranePanel)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::Text> hintText;    // one line of what to do now
  engine::Ref<engine::Text> armPrompt;   // the ARM lever's "swing out" label
  engine::Ref<engine::Text> hookPrompt;  // the HOOK lever's "extend" label
  engine::Ref<engine::Image> armReach;   // filled bar: how far the arm is towards the catch
  engine::Ref<engine::Image> hookReach;  // filled bar: how far the slide is towards the catch
  engine::Ref<engine::Text> hookBadge;   // the label of the HOOK lever's unlock badge
  engine::Color litColor{1.0f, 0.71f, 0.10f, 1.0f};
  engine::Color dimColor{0.80f, 0.85f, 0.95f, 0.55f};
  engine::Color fillingColor{1.0f, 0.71f, 0.10f, 1.0f};
  engine::Color fullColor{0.20f, 0.72f, 0.30f, 1.0f};

  // ---- the crane view of the driving camera (see vehicle::ChaseCamera) ----
  float viewOrbit = 155.0f;     // degrees round from behind the truck: ahead of it, a little right
  float viewDistance = 13.0f;   // metres from the truck
  float viewHeight = 8.0f;      // metres above it
  float viewLookAhead = -3.5f;  // looks this far behind the truck: at the crane and the car
  float viewLookHeight = 1.5f;

  /// The prompts of each state of the crane.
  static constexpr std::string_view kHintSwing = "Hold ARM up to swing the crane out over the car.";
  static constexpr std::string_view kHintKeepSwinging =
      "HOOK is unlocked, but keep holding ARM up: the hook can catch only once the ARM bar is full.";
  static constexpr std::string_view kHintHook = "The hook can catch now: hold HOOK up until the HOOK bar is full.";
  static constexpr std::string_view kHintHooked = "Car hooked!";
  static constexpr std::string_view kBadgeUnlocked = "UNLOCKED";
  static constexpr std::string_view kBadgeCanCatch = "CAN CATCH";

  /// The selected truck's crane as the panel shows it. `arm` and `hook` run from 0 (folded,
  /// retracted) to 1 (far enough for the catch); `armFar` and `hookFar` are the handler's own
  /// tests of the hook completion, `unlocked` its move-lever unlock.
  struct Reading {
    bool crane = false;  // the selected truck has a crane handler
    float arm = 0.0f;
    float hook = 0.0f;
    bool armFar = false;
    bool hookFar = false;
    bool unlocked = false;
  };
  static Reading ReadCrane();

  void OnEnable() override;
  /// After the handlers' Update, so that the panel shows the crane as this frame left it.
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Show(const Reading& r);

  // The driving camera's settings before the crane view, put back when the panel hides.
  struct View {
    float orbit, distance, height, lookAhead, lookHeight;
  };
  View saved_{};
  engine::Ref<vehicle::ChaseCamera> camera_;  // the camera turned to the crane view, if any
};

}  // namespace game

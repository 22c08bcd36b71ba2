#pragma once
// CranePanel: the mission's crane panel (the two levers) as the player works it. While the
// panel shows:
// - the selected truck's animated crane (NewToeTruckHandler) runs; the direct crane of trucks
//   0 and 1 the mission starts itself. Either way the dummy car appears with the panel, when
//   the handler starts up and chooses it.
// - the camera director (game/mission/CameraDirector) shows the crane from behind one side.
// - W/S hold the ARM lever up and down and the Up/Down arrows the HOOK lever, as a finger
//   would; a finger on one lever and a key on the other work both at once.
// - the prompts tell the truth about the crane: the ARM prompt stays lit until the arm has
//   swung far enough for the hook to catch (which is further than the point where the HOOK
//   lever unlocks); then the HOOK prompt is lit. A bar beside each lever fills towards the
//   point where its part is far enough and turns to `fullColor` there: with both bars full the
//   car is hooked; the figure under each bar gives its share in per cent. Once the hook can
//   catch, the HOOK lever's face turns `readyColor` and its badge, lit, reads READY.

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentOf.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class BubbleFast;

class CranePanel : public engine::Behaviour {
  TT_TYPE(CranePanel)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::Text> hintText;       // one line of what to do now
  engine::Ref<engine::Text> armPrompt;      // the ARM lever's "swing out" label
  engine::Ref<engine::Text> hookPrompt;     // the HOOK lever's "extend" label
  engine::Ref<engine::Image> armReach;      // filled bar: how far the arm is towards the catch
  engine::Ref<engine::Image> hookReach;     // filled bar: how far the slide is towards the catch
  engine::Ref<engine::Text> hookBadge;      // the label of the HOOK lever's unlock badge
  engine::Ref<engine::Image> hookFace;      // the HOOK lever's face
  engine::Ref<engine::Text> armReachText;   // the ARM bar's share in per cent, under it
  engine::Ref<engine::Text> hookReachText;  // the HOOK bar's
  engine::Color litColor{1.0f, 0.71f, 0.10f, 1.0f};
  engine::Color dimColor{0.80f, 0.85f, 0.95f, 0.55f};
  engine::Color fillingColor{1.0f, 0.71f, 0.10f, 1.0f};
  engine::Color fullColor{0.20f, 0.72f, 0.30f, 1.0f};
  engine::Color faceColor{0.25f, 0.32f, 0.48f, 1.0f};
  engine::Color readyColor{0.20f, 0.72f, 0.30f, 1.0f};
  engine::Color badgeTextColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color badgeReadyTextColor{0.08f, 0.10f, 0.16f, 1.0f};

  /// The prompts of each state of the crane.
  static constexpr std::string_view kHintSwing = "Hold ARM up to swing the crane out over the car.";
  static constexpr std::string_view kHintKeepSwinging =
      "HOOK is unlocked, but keep holding ARM up: the hook can catch only once the ARM bar is full.";
  static constexpr std::string_view kHintHook = "The hook can catch now: hold HOOK up until the HOOK bar is full.";
  static constexpr std::string_view kHintHooked = "Car hooked!";
  static constexpr std::string_view kBadgeUnlocked = "UNLOCKED";
  static constexpr std::string_view kBadgeCanCatch = "READY";

  /// The figure under a reach bar: "0%" .. "100%", whole per cent rounded down, so that
  /// "100%" shows only once the part is far enough.
  static std::string ReachFigure(float share);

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
  /// The keys: a held key sets its lever to its end; letting go centres the lever.
  void Update() override;
  /// After the handlers' Update, so that the panel shows the crane as this frame left it.
  void LateUpdate() override;

 private:
  void Show(const Reading& r);

  // Which way each key held its lever last frame (0: no key): ARM, HOOK.
  int armKey_ = 0;
  int hookKey_ = 0;
  // The prompts' pulses and the badge's plate.
  engine::ComponentOf<BubbleFast> armPulse_;
  engine::ComponentOf<BubbleFast> hookPulse_;
  engine::ComponentOf<engine::Image> plate_;
};

}  // namespace game

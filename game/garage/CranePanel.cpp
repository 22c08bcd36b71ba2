/*
 * Shows the state of the selected truck's crane and lets keys work its levers. Each Update finds
 * the levers of whichever handler kind the truck has and moves them from the keys. LateUpdate then
 * reduces the crane to a common reading, and one display routine sets hints, prompts, bars,
 * figures and badge from it. The component lookups are shared through a static cache, while the
 * last key directions belong to the panel.
 */
#include "game/garage/CranePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/garage/CraneMotion.h"
#include "game/garage/NewToeTruckHandler.h"
#include "game/garage/ToeTruckHandleControl.h"
#include "game/mission/MissionLookup.h"
#include "ui/effects/BubbleFast.h"

namespace game {

TT_REGISTER(CranePanel, engine::Behaviour, t) {
  t.field("hintText", &CranePanel::hintText)
      .field("armPrompt", &CranePanel::armPrompt)
      .field("hookPrompt", &CranePanel::hookPrompt)
      .field("armReach", &CranePanel::armReach)
      .field("hookReach", &CranePanel::hookReach)
      .field("hookBadge", &CranePanel::hookBadge)
      .field("litColor", &CranePanel::litColor)
      .field("dimColor", &CranePanel::dimColor)
      .field("fillingColor", &CranePanel::fillingColor)
      .field("fullColor", &CranePanel::fullColor)
      .field("hookFace", &CranePanel::hookFace)
      .field("armReachText", &CranePanel::armReachText)
      .field("hookReachText", &CranePanel::hookReachText)
      .field("badgeTextColor", &CranePanel::badgeTextColor)
      .field("badgeReadyTextColor", &CranePanel::badgeReadyTextColor)
      .field("faceColor", &CranePanel::faceColor)
      .field("readyColor", &CranePanel::readyColor);
}

namespace {

// Infinity gives 0 here as well as NaN, so a bad ratio shows an empty bar.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

/// The direct crane: the arm's quaternion x and the slide's height, against the handler's own
/// thresholds. The arm's share is its angle over the catch angle.
CranePanel::Reading ReadDirect(const ToeTruckHandleControl& h) {
  CranePanel::Reading r;
  r.crane = true;
  r.unlocked = h.HandOneTimeCAll;
  if (const engine::GameObject* arm = h.HandleMain.Get()) {
    const float x = arm->transform().localRotation().x;
    r.armFar = x < ToeTruckHandleControl::kHookArmX;
    // For a turn about X the quaternion's x is the sine of half the angle, so the ratio of
    // arcsines is the ratio of angles. With a threshold of -0.5 (60 degrees), an x of -0.2588 (30
    // degrees) gives 0.5. The inner clamp keeps rounding from pushing asin out of its domain.
    r.arm = Clamp01(std::asin(std::clamp(-x, -1.0f, 1.0f)) / std::asin(-ToeTruckHandleControl::kHookArmX));
  }
  if (const engine::GameObject* slide = h.SubHandleSlide.Get()) {
    const float y = slide->transform().localPosition().y;
    r.hookFar = y > ToeTruckHandleControl::kHookSlideY;
    r.hook = Clamp01(y / ToeTruckHandleControl::kHookSlideY);
  }
  return r;
}

/// The animated crane: its two animator parameters against full.
CranePanel::Reading ReadAnimated(const NewToeTruckHandler& h, const engine::Animator* animator) {
  CranePanel::Reading r;
  r.crane = true;
  r.unlocked = h.HandOneTimeCAll;
  // Without an animator the unlocked flag is still reported, and the shares and end flags keep
  // their defaults.
  if (!animator) return r;
  const float pivot = animator->GetFloat("crane_pivot"), in = animator->GetFloat("crane_in");
  r.armFar = pivot >= NewToeTruckHandler::kFull;
  r.hookFar = in >= NewToeTruckHandler::kFull;
  r.arm = Clamp01(pivot / NewToeTruckHandler::kFull);
  r.hook = Clamp01(in / NewToeTruckHandler::kFull);
  return r;
}

void SetText(engine::Text* t, std::string_view text) {
  // Assigns only on a difference, since this runs every frame with mostly the same text.
  if (t && t->text != text) t->text = std::string(text);
}

/// A lit prompt takes `lit` and pulses; a dim one takes `dim` and rests at its own size.
void Light(engine::Text* prompt, engine::ComponentOf<BubbleFast>& pulses, bool on, const engine::Color& lit,
           const engine::Color& dim) {
  if (!prompt) return;
  prompt->color = on ? lit : dim;
  // The pulse is switched only when its state differs, so it is not enabled anew each frame while
  // the prompt stays lit.
  if (auto* pulse = pulses.On(prompt->gameObject()); pulse && pulse->enabled() != on) {
    pulse->set_enabled(on);
  }
}

/// The selected truck's crane handler (one of the two kinds) and its animator, found once per
/// truck.
struct CraneParts {
  engine::ComponentOf<ToeTruckHandleControl> direct;
  engine::ComponentOf<NewToeTruckHandler> animated;
  engine::ComponentOf<engine::Animator> animator;
};
CraneParts& Parts() {
  static CraneParts parts;
  return parts;
}
// Clears the cached lookups on a static reset, so they do not carry over from the state before it.
[[maybe_unused]] const bool kResetParts = engine::RegisterStaticReset([] { Parts() = {}; });

}  // namespace

std::string CranePanel::ReachFigure(float share) {
  const float s = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
  // Rounds down, so 0.999 shows 99%. The small addition makes up for float error: a product of
  // 28.99999 shows 29%.
  return std::to_string(static_cast<int>(std::floor(s * 100.0f + 1e-3f))) + "%";
}

CranePanel::Reading CranePanel::ReadCrane() {
  engine::GameObject* truck = mission::SelectedTruck();
  if (!truck) return {};
  CraneParts& parts = Parts();
  // The direct handler is looked for first and wins if a truck carries both kinds.
  if (const auto* direct = parts.direct.On(truck)) return ReadDirect(*direct);
  if (const auto* animated = parts.animated.On(truck)) return ReadAnimated(*animated, parts.animator.On(truck));
  return {};
}

void CranePanel::OnEnable() {
  if (engine::GameObject* truck = mission::SelectedTruck()) {
    // Opening the panel also switches on an animated handler that is disabled; the direct kind is
    // left as it is.
    if (auto* animated = truck->GetComponent<NewToeTruckHandler>(); animated && !animated->enabled()) {
      animated->set_enabled(true);
    }
  }
  // Forgetting the held directions keeps a key from before the panel was hidden from centring a
  // lever on the first frame.
  armKey_ = hookKey_ = 0;
  // Fills the panel at once instead of showing old contents until the first LateUpdate.
  Show(ReadCrane());
}

namespace {

/// A lever worked by two keys: while one is held the lever stands at its end (up 1, down 0);
/// when the key is let go the lever centres. `held` is the direction of the last frame.
void KeyLever(const engine::Input& in, engine::KeyCode up, engine::KeyCode down, engine::Slider* lever, int& held) {
  if (!lever) return;
  // If both keys are down, up wins.
  const int now = in.GetKey(up) ? 1 : in.GetKey(down) ? -1 : 0;
  if (now != 0 && lever->interactable) {
    lever->set_value(now > 0 ? lever->maxValue : lever->minValue);
  } else if (held != 0) {
    // Centres only on the frame after a key was in effect, so a lever moved by the pointer is not
    // pulled back. A lever that stops being interactable while its key is held is centred once
    // too.
    crane::CentreLever(lever);
  }
  // Storing 0 for a locked lever stops the centring from repeating, and a key still held takes
  // effect again once the lever is unlocked.
  held = lever->interactable ? now : 0;
}

}  // namespace

void CranePanel::Update() {
  // With no truck or no handler both levers stay null, and KeyLever returns without touching the
  // held directions.
  engine::Slider* arm = nullptr;
  engine::Slider* hook = nullptr;
  if (engine::GameObject* truck = mission::SelectedTruck()) {
    CraneParts& parts = Parts();
    if (const auto* direct = parts.direct.On(truck)) {
      arm = direct->RotateSlider.Get();
      hook = direct->MoveSlider.Get();
    } else if (const auto* animated = parts.animated.On(truck)) {
      arm = animated->RotateSlider.Get();
      hook = animated->MoveSlider.Get();
    }
  }
  const engine::Input& in = engine::Input::Of(engine());
  KeyLever(in, engine::KeyCode::W, engine::KeyCode::S, arm, armKey_);
  KeyLever(in, engine::KeyCode::UpArrow, engine::KeyCode::DownArrow, hook, hookKey_);
}

void CranePanel::LateUpdate() { Show(ReadCrane()); }

void CranePanel::Show(const Reading& r) {
  // Without a crane the panel keeps what it last showed.
  if (!r.crane) return;
  // The hints run from the furthest stage back, because the arm's end flag is also set once both
  // parts are at their ends.
  const bool hooked = r.armFar && r.hookFar;
  if (hooked) {
    SetText(hintText.Get(), kHintHooked);
  } else if (r.armFar) {
    SetText(hintText.Get(), kHintHook);
  } else if (r.unlocked) {
    SetText(hintText.Get(), kHintKeepSwinging);
  } else {
    SetText(hintText.Get(), kHintSwing);
  }
  Light(armPrompt.Get(), armPulse_, !r.armFar, litColor, dimColor);
  // The hook prompt needs the arm at its end, and the arm prompt needs it short of the end, so the
  // two are not lit together.
  Light(hookPrompt.Get(), hookPulse_, r.armFar && !r.hookFar, litColor, dimColor);
  if (engine::Image* bar = armReach.Get()) {
    bar->fillAmount = r.arm;
    bar->color = r.armFar ? fullColor : fillingColor;
  }
  if (engine::Image* bar = hookReach.Get()) {
    bar->fillAmount = r.hook;
    bar->color = r.hookFar ? fullColor : fillingColor;
  }
  // 100% is kept for the handler's own end test. A direct arm exactly on its threshold has a share
  // of 1 but fails the strict comparison, so it shows 99%.
  SetText(armReachText.Get(), ReachFigure(r.armFar ? 1.0f : std::min(r.arm, 0.99f)));
  SetText(hookReachText.Get(), ReachFigure(r.hookFar ? 1.0f : std::min(r.hook, 0.99f)));
  if (engine::Text* badge = hookBadge.Get()) {
    SetText(badge, r.armFar ? kBadgeCanCatch : kBadgeUnlocked);
    badge->color = r.armFar ? badgeReadyTextColor : badgeTextColor;
    // The plate behind the badge is the image on the text's parent object; without a parent or an
    // image just the text is coloured.
    if (engine::Transform* plate = badge->transform().parent()) {
      if (auto* img = plate_.On(plate->gameObject())) img->color = r.armFar ? litColor : fullColor;
    }
  }
  if (engine::Image* face = hookFace.Get()) face->color = r.armFar ? readyColor : faceColor;
}

}  // namespace game

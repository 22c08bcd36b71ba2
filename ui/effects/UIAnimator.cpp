/*
 * Plays a configurable entrance on a UI element. OnEnable looks up the targets and starts the
 * DoAnimate() routine, directly, by a repeating call or both. The routine puts the element in its
 * start state, waits, then launches the tweens, which run side by side without waiting for each
 * other. MoveXInOut() and popingEffect() can also be called on their own and skip both the start
 * state and the delay.
 */
#include "ui/effects/UIAnimator.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "packages/tween/Tween.h"
#include "ui/effects/Pulse.h"

namespace game {

TT_REGISTER(UIAnimator, engine::Behaviour, t) {
  t.field("MoveInX", &UIAnimator::MoveInX)
      .field("StartX", &UIAnimator::StartX)
      .field("EndX", &UIAnimator::EndX)
      .field("XEasy", &UIAnimator::XEasy)
      .field("MoveInY", &UIAnimator::MoveInY)
      .field("StartY", &UIAnimator::StartY)
      .field("EndY", &UIAnimator::EndY)
      .field("YEasy", &UIAnimator::YEasy)
      .field("ScaleXY", &UIAnimator::ScaleXY)
      .field("PopingEffect", &UIAnimator::PopingEffect)
      .field("StartScale", &UIAnimator::StartScale)
      .field("EndScale", &UIAnimator::EndScale)
      .field("ScaleEase", &UIAnimator::ScaleEase)
      .field("ScaleTime", &UIAnimator::ScaleTime)
      .field("DoFade", &UIAnimator::DoFade)
      .field("StartAlpha", &UIAnimator::StartAlpha)
      .field("AlphaEase", &UIAnimator::AlphaEase)
      .field("isImage", &UIAnimator::isImage)
      .field("isText", &UIAnimator::isText)
      .field("DoColorTween", &UIAnimator::DoColorTween)
      .field("StartColor", &UIAnimator::StartColor)
      .field("EndColor", &UIAnimator::EndColor)
      .field("DoColorTime", &UIAnimator::DoColorTime)
      .field("ColorEase", &UIAnimator::ColorEase)
      .field("time", &UIAnimator::time)
      .field("delay", &UIAnimator::delay)
      .field("IgnoreTimescale", &UIAnimator::IgnoreTimescale)
      .field("StartOnActivation", &UIAnimator::StartOnActivation)
      .field("Repeating", &UIAnimator::Repeating)
      .field("RepeatingTime", &UIAnimator::RepeatingTime)
      .field("_thisRect", &UIAnimator::_thisRect)
      .field("_image", &UIAnimator::_image)
      .field("_text", &UIAnimator::_text)
      .op("DoAnimate", &UIAnimator::StartDoAnimate)
      .op("MoveXInOut", &UIAnimator::MoveXInOut)
      .op("popingEffect", &UIAnimator::popingEffect);
}

namespace {
// Names the routine and also the operation that the repetition calls, so it must match the op
// registered above, which is bound to StartDoAnimate().
constexpr const char* kDoAnimate = "DoAnimate";
}  // namespace

void UIAnimator::LookUp() {
  // The cast gives null for a plain transform; slides are then skipped while scaling still works.
  _thisRect = dynamic_cast<engine::RectTransform*>(&transform());
  _image = isImage ? gameObject().GetComponent<engine::Image>() : nullptr;
  _text = isText ? gameObject().GetComponent<engine::Text>() : nullptr;
}

void UIAnimator::OnEnable() {
  LookUp();
  if (StartOnActivation) StartDoAnimate();
  // With RepeatingTime 5 the runs start 5, 10, 15 s after activation, besides the one at 0 s that
  // StartOnActivation adds.
  if (Repeating) InvokeRepeating(kDoAnimate, RepeatingTime, RepeatingTime);
}

void UIAnimator::OnDisable() {
  // Ends a run still waiting for its delay, so its tweens do not start after deactivation.
  StopAllCoroutines();
  CancelInvoke();
}

void UIAnimator::StartDoAnimate() { StartCoroutine(DoAnimate(), kDoAnimate); }

engine::Routine UIAnimator::DoAnimate() {
  if (!TweensReady(*this)) co_return;
  // Without a RectTransform the reference stays empty, so the lookup is simply repeated on each
  // run.
  if (!_thisRect) LookUp();
  // Done before the wait, so the element already stands at its start state during the delay.
  SetStartState();
  co_await engine::WaitForSeconds(delay);
  StartTweens();
}

void UIAnimator::SetStartState() {
  engine::RectTransform* rect = _thisRect.Get();
  // Tested first, so the branches below can use rect without a check of their own.
  if ((MoveInX || MoveInY) && !rect) {
    engine::log().Warning("UIAnimator on '" + gameObject().name + "' cannot slide: it is not a UI element");
  } else if (MoveInX && MoveInY) {
    rect->anchoredPosition = glm::vec2(StartX, StartY);
  } else if (MoveInX) {
    rect->anchoredPosition.x = StartX;
  } else if (MoveInY) {
    rect->anchoredPosition.y = StartY;
  }
  if (DoFade) {
    if (engine::Image* image = _image.Get()) {
      image->color.a = StartAlpha;
    } else {
      engine::log().Warning("UIAnimator on '" + gameObject().name + "' cannot fade: it needs isImage and an image");
    }
  }
  if (DoColorTween) {
    // Replaces the whole colour, so with DoFade also on, the alpha of StartColor takes the place
    // of StartAlpha.
    if (engine::Image* image = _image.Get()) image->color = StartColor;
    if (engine::Text* text = _text.Get()) text->color = StartColor;
  }
  if (ScaleXY) transform().set_localScale(glm::vec3(StartScale));
}

void UIAnimator::StartTweens() {
  if (engine::RectTransform* rect = _thisRect.Get()) {
    if (MoveInX && MoveInY) {
      // One tween moves both axes, hence a single easing for the diagonal.
      tween::MoveAnchoredTo(*rect, glm::vec2(EndX, EndY), time).Ease(YEasy).Unscaled(IgnoreTimescale);
    } else if (MoveInX) {
      tween::MoveAnchoredXTo(*rect, EndX, time).Ease(XEasy).Unscaled(IgnoreTimescale);
    } else if (MoveInY) {
      tween::MoveAnchoredYTo(*rect, EndY, time).Ease(YEasy).Unscaled(IgnoreTimescale);
    }
  }
  // The image reference is filled only with isImage, so DoFade without it starts nothing here.
  if (engine::Image* image = _image.Get(); DoFade && image) {
    // The fade-out is left at the library's defaults: its easing, and game time.
    const float half = time / 2;
    // With time 1 the alpha reaches 1 after 0.5 s, and the callback then takes another 0.5 s back
    // to 0.
    tween::AlphaTo(*image, 1.0f, half)
        .Ease(AlphaEase)
        .Unscaled(IgnoreTimescale)
        .OnComplete([fading = engine::Ref<engine::Image>(image), half] {
          // The callback holds a Ref and checks it, because the image may be destroyed during the
          // fade-in.
          if (engine::Image* i = fading.Get()) tween::AlphaTo(*i, 0.0f, half);
        });
  }
  if (DoColorTween) {
    if (engine::Image* image = _image.Get()) {
      tween::ColorTo(*image, EndColor, DoColorTime).Ease(ColorEase).Unscaled(IgnoreTimescale);
    }
    if (engine::Text* text = _text.Get()) {
      tween::ColorTo(*text, EndColor, DoColorTime).Ease(ColorEase).Unscaled(IgnoreTimescale);
    }
  }
  if (ScaleXY && !PopingEffect) {
    tween::ScaleTo(gameObject(), EndScale, ScaleTime).Ease(ScaleEase).Unscaled(IgnoreTimescale);
  } else if (ScaleXY) {
    // With ScaleTime 0.5 the way to EndScale takes 0.25 s, and popingEffect() uses the other 0.25
    // s for the way back.
    tween::ScaleTo(gameObject(), EndScale, ScaleTime / 2)
        .Ease(ScaleEase)
        .Unscaled(IgnoreTimescale)
        .OnComplete([self = engine::Ref<UIAnimator>(this)] {
          if (UIAnimator* a = self.Get()) a->popingEffect();
        });
  }
}

void UIAnimator::MoveXInOut(bool status) {
  if (!TweensReady(*this)) return;
  if (!_thisRect) LookUp();
  engine::RectTransform* rect = _thisRect.Get();
  if (!rect) {
    engine::log().Warning("UIAnimator on '" + gameObject().name + "' cannot slide: it is not a UI element");
    return;
  }
  // The element first jumps to the side it leaves from: with StartX -300 and EndX 0, false puts it
  // at 0 and slides it to -300. MoveInX is not consulted.
  rect->anchoredPosition.x = status ? StartX : EndX;
  tween::MoveAnchoredXTo(*rect, status ? EndX : StartX, time).Unscaled(IgnoreTimescale);
}

void UIAnimator::popingEffect() {
  if (!TweensReady(*this)) return;
  tween::ScaleTo(gameObject(), StartScale, ScaleTime / 2).Unscaled(IgnoreTimescale);
}

}  // namespace game

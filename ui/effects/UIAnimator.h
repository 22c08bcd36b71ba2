#pragma once
// UIAnimator: the entrance animation of one UI element, configured in the scene. On every
// activation it sets the element to its start state and, after `delay` seconds of game time,
// tweens it into place: it slides (x, y or both), blinks its image's alpha in and out,
// recolours its image and/or text, and scales (there, or there and back). It may repeat
// every `RepeatingTime` seconds of game time. Tweens run in real time when
// `IgnoreTimescale`; the delay and the repetition always wait for game time.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "packages/tween/Easing.h"

namespace game {

class UIAnimator : public engine::Behaviour {
  TT_TYPE(UIAnimator)
 public:
  // ---- slide (anchored position, canvas units) ----
  bool MoveInX = false;
  float StartX = 0.0f;
  float EndX = 0.0f;
  /// Easing of a horizontal-only slide.
  tween::Ease XEasy = tween::Ease::NotUsed;
  bool MoveInY = false;
  float StartY = 0.0f;
  float EndY = 0.0f;
  /// Easing of a vertical slide and of a diagonal (x and y) slide.
  tween::Ease YEasy = tween::Ease::NotUsed;

  // ---- scale (uniform) ----
  bool ScaleXY = false;
  /// Scale to `EndScale` and back to `StartScale` instead of there only.
  bool PopingEffect = false;
  float StartScale = 0.0f;
  float EndScale = 1.0f;
  tween::Ease ScaleEase = tween::Ease::InOutBounce;
  /// Seconds of the scale (there and back together with PopingEffect).
  float ScaleTime = 0.5f;

  // ---- fade (the image's alpha; needs isImage) ----
  bool DoFade = false;
  float StartAlpha = 0.0f;
  /// Easing of the fade-in.
  tween::Ease AlphaEase = tween::Ease::NotUsed;

  // ---- colour ----
  bool isImage = false;
  bool isText = false;
  bool DoColorTween = false;
  engine::Color StartColor{1.0f, 1.0f, 1.0f, 0.0f};
  engine::Color EndColor{1.0f, 1.0f, 1.0f, 1.0f};
  /// Seconds of the colour tween.
  float DoColorTime = 1.0f;
  tween::Ease ColorEase = tween::Ease::NotUsed;

  // ---- timing ----
  /// Seconds of the slide; the fade takes half of it each way.
  float time = 1.0f;
  /// Seconds of game time between setting the start state and starting the tweens.
  float delay = 0.0f;
  /// Tweens run in real time (they go on while the game is paused).
  bool IgnoreTimescale = true;
  /// Animate on every activation.
  bool StartOnActivation = true;
  /// Animate again every `RepeatingTime` seconds of game time while active.
  bool Repeating = false;
  float RepeatingTime = 5.0f;

  // ---- looked up at every activation ----
  engine::Ref<engine::RectTransform> _thisRect;
  engine::Ref<engine::Image> _image;  // only with isImage
  engine::Ref<engine::Text> _text;    // only with isText

  void OnEnable() override;
  void OnDisable() override;

  /// The animation: sets the start state at once, waits `delay` seconds of game time, then
  /// starts every configured tween together. Main thread only, like every operation here.
  engine::Routine DoAnimate();
  /// Starts DoAnimate() as a routine of this object named "DoAnimate" (scene controls and
  /// the repetition reach it by that name).
  void StartDoAnimate();
  /// Slides in (`status` true: from StartX to EndX) or out (from EndX to StartX) over
  /// `time` seconds with the default easing, in real time when `IgnoreTimescale`.
  void MoveXInOut(bool status);
  /// The way back of a popping scale: to `StartScale` over `ScaleTime` / 2 seconds, default
  /// easing, in real time when `IgnoreTimescale`.
  void popingEffect();

 private:
  void LookUp();
  void SetStartState();
  void StartTweens();
};

}  // namespace game

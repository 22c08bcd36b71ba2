#pragma once
// Canvas: the root of a UI tree, drawn over the world in sorting order on the 1280 x 720
// reference canvas that scales with the window. CanvasGroup: alpha and interactivity for a
// whole subtree.
//
// The canvas keeps 720 units of height and takes the window's aspect for its width: 1280 at
// 16:9, 960 at 4:3, 1680 at 21:9. A canvas with a minimum width lays its content out at no
// less than that width: in a narrower window its content is scaled down to fit (a 4:3 window
// shows the 16:9 layout at three quarters of its size, with more room above and below), and
// elements anchored to the edges keep to the edges either way.

#include "engine/core/Behaviour.h"

namespace engine {

class Canvas : public Behaviour {
  TT_TYPE(Canvas)
 public:
  Canvas() { SkipFrameCallbacks(); }
  int sortingOrder = 0;
  /// The narrowest width, in canvas units, the content is laid out for (0: none).
  float minWidth = 0.0f;

  void Awake() override;
  void OnDestroy() override;
};

class CanvasGroup : public Behaviour {
  TT_TYPE(CanvasGroup)
 public:
  CanvasGroup() { SkipFrameCallbacks(); }
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine

#pragma once
// Canvas: the root of a UI tree, drawn over the world in sorting order on the 1280 x 720
// reference canvas that scales with the window. CanvasGroup: alpha and interactivity for a
// whole subtree.

#include "engine/core/Behaviour.h"

namespace engine {

class Canvas : public Behaviour {
  TT_TYPE(Canvas)
 public:
  Canvas() { SkipFrameCallbacks(); }
  int sortingOrder = 0;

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

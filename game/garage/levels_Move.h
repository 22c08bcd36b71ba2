#pragma once
// levels_Move: a pager that shows one child panel of its object at a time. The left button also
// sets the object swaying: each press starts one more endless back-and-forth tween.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class levels_Move : public engine::Behaviour {
  TT_TYPE(levels_Move)
 public:
  /// The sway of the left button: 2 units along the object's own x, 1 s each way with
  /// in-out expo easing, after 0.1 s.
  static constexpr float kSwayDistance = 2.0f;
  static constexpr float kSwaySeconds = 1.0f;
  static constexpr float kSwayDelay = 0.1f;

  /// The children of this object, in child order; built at start-up.
  std::vector<engine::Ref<engine::GameObject>> levelList;
  /// The panel on show.
  int index = 0;
  engine::Ref<engine::GameObject> LeftButton, RightButton;  // scene binding only

  void Start() override;
  void LeftButtonClicked();
  void RightButtonClicked();

 private:
  bool Step(int delta, const char* logPrefix);
};

}  // namespace game

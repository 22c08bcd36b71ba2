#pragma once
// BackKey: the device's back key (Escape; the window reports a controller's back button and a
// phone's back key as Escape) presses one on-screen control of the screen: the garage's and the
// level selection's back buttons, the mission's pause button. It presses only what a finger
// could press (active and interactable) and nothing while one of its blockers shows.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace game {

class BackKey : public engine::Behaviour {
  TT_TYPE(BackKey)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::Button> button;                     // the control the back key presses
  std::vector<engine::Ref<engine::GameObject>> blockers;  // dialogues and overlays that hold it back

  void Update() override;
  /// Whether a back press now presses `button`.
  bool Pressable() const;
};

}  // namespace game

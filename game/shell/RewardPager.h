#pragma once
// RewardPager: the daily-rewards calendar's pager. Its scrollbar chooses the page in view: the
// page whose scroll value lies nearest the bar's value shows, the others fade out and take no
// presses. The arrow controls move the bar to the next or the previous page.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace game {

class RewardPager : public engine::Behaviour {
  TT_TYPE(RewardPager)
 public:
  // Set in the scene.
  engine::Ref<engine::Scrollbar> scrollbar;
  std::vector<engine::Ref<engine::GameObject>> pages;

  /// The page in view (0-based).
  int currentPage = 0;

  void Start() override;
  void NextPage();
  void PreviousPage();
  /// Shows the page nearest the bar's value.
  void ShowPageAt(float value);

 private:
  float ValueOf(int page) const;
};

}  // namespace game

#pragma once
// DailyRewardUI: one day's button of the daily-rewards calendar. It shows the claimed tick on
// claimed days, pulses the day that can be claimed now, and moves the calendar's pager to the
// page that holds that day one second after a refresh.

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "packages/dailyrewards/DailyRewards.h"

namespace game {

class DailyRewardUI : public engine::Behaviour {
  TT_TYPE(DailyRewardUI)
 public:
  enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

  /// The most recently created day button.
  static engine::Ref<DailyRewardUI> _instance;

  // Set in the scene.
  engine::Ref<engine::GameObject> checkIn;
  engine::Ref<engine::Text> dailyRewardText;
  /// The pager whose scrollbar is moved to this button's page.
  engine::Ref<engine::GameObject> Rewardcontest;
  engine::Ref<engine::Image> claimImageBG;
  std::vector<std::shared_ptr<const engine::Sprite>> claimStatusImages;

  /// Remembered when the day is claimable: the page that holds this button.
  engine::Ref<engine::GameObject> SelectedObjectPage;
  int day = 0;
  dailyrewards::Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

  void Awake() override;
  void Refresh();

  /// The scrollbar value that shows the page named `pageName`; nothing for another name.
  static std::optional<float> PageScrollValue(std::string_view pageName);

 private:
  engine::Routine ScrollToPage();
};

}  // namespace game

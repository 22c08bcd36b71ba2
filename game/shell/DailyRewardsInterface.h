#pragma once
// DailyRewardsInterface: the daily-rewards calendar. It shows one button per day of the prize
// table, marks the claimed days, pulses the day that can be claimed now and scrolls the pager
// to its page, and otherwise counts down to the next prize. A claim shows the reward window;
// its credit control adds the prize (or the doubled prize after a rewarded video) to the cash.
// The calendar opens by itself when a prize is claimable.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/shell/DailyRewardUI.h"
#include "packages/dailyrewards/DailyRewards.h"

namespace game {

class DailyRewardsInterface : public engine::Behaviour {
  TT_TYPE(DailyRewardsInterface)
 public:
  static constexpr const char* kClaimNow = "You can claim your reward!";
  static constexpr const char* kComeBack = "Come back in {0} for your next reward";

  // Set in the scene.
  engine::Ref<engine::GameObject> rewardPanel;
  bool isDebug = false;
  engine::Ref<engine::GameObject> panelDebug;
  engine::Ref<engine::Button> buttonAdvanceDay, buttonAdvanceHour, buttonReset, buttonReloadScene;
  engine::Ref<engine::GameObject> panelReward;
  engine::Ref<engine::Text> textReward;
  engine::Ref<engine::Button> buttonCloseReward;
  engine::Ref<engine::Button> buttonClaim;
  engine::Ref<engine::Text> textTimeDue;
  std::vector<engine::Ref<engine::GameObject>> dailyRewardsListButtons;
  engine::Ref<engine::Scrollbar> RewardScrollbar;
  engine::Ref<engine::GameObject> CoinsTextShow;
  engine::Ref<engine::GameObject> DoubleRewardButton;

  bool readyToClaim = false;
  std::vector<engine::Ref<DailyRewardUI>> dailyRewardsUI;
  engine::Ref<dailyrewards::DailyRewards> dailyRewards;
  dailyrewards::Reward reward;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  /// Credits the prize; bound to the reward window's closing control.
  void UpdateValuesOnClose();
  /// Asks for a rewarded video that doubles the prize.
  void DoubleRewardVideo();
  /// Shows the calendar (the main menu's daily-reward button).
  void ShowPanel();

  void UpdateUI();
  void CheckTimeDifference();
  void OnClaimPrize(int day);
  void OnInitialize(bool error, std::string message);
  void OnClaimButton();
  void OnCloseRewardButton();
  void OnAdvanceDay();
  void OnAdvanceHour();
  void OnResetButton();
  void OnReloadScene();

 private:
  void InitializeDailyRewardsUI();
  void ForceLayout();
  engine::Routine TickTime();
  bool listening_ = false;
  bool subscribed_ = false;
};

}  // namespace game

/*
 * Drives the daily-rewards panel from the DailyRewards component on the same object. Awake finds
 * the component, OnEnable listens to its events, and Start fills the day buttons and binds the
 * clicks. UpdateUI has the component recheck its rewards, gives each day button its state and sets
 * readyToClaim, which holds back the countdown text while a reward waits. OnClaimPrize keeps the
 * claimed amount in reward and in a preference, and UpdateValuesOnClose later adds it to the
 * stored total.
 */
#include "game/shell/DailyRewardsInterface.h"

#include <algorithm>
#include <cstdio>

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/NetworkCheck.h"
#include "game/shell/PrefKeys.h"
#include "ui/effects/bubbleEffect.h"

namespace game {

using engine::PlayerPrefs;
using engine::SetActive;

namespace {
std::string Replace(std::string text, std::string_view mark, const std::string& with) {
  // Only the first occurrence is replaced, and a text without the mark comes back unchanged.
  if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), with);
  return text;
}
}  // namespace

TT_REGISTER(DailyRewardsInterface, engine::Behaviour, t) {
  t.field("rewardPanel", &DailyRewardsInterface::rewardPanel)
      .field("isDebug", &DailyRewardsInterface::isDebug)
      .field("panelDebug", &DailyRewardsInterface::panelDebug)
      .field("buttonAdvanceDay", &DailyRewardsInterface::buttonAdvanceDay)
      .field("buttonAdvanceHour", &DailyRewardsInterface::buttonAdvanceHour)
      .field("buttonReset", &DailyRewardsInterface::buttonReset)
      .field("buttonReloadScene", &DailyRewardsInterface::buttonReloadScene)
      .field("panelReward", &DailyRewardsInterface::panelReward)
      .field("textReward", &DailyRewardsInterface::textReward)
      .field("buttonCloseReward", &DailyRewardsInterface::buttonCloseReward)
      .field("buttonClaim", &DailyRewardsInterface::buttonClaim)
      .field("textTimeDue", &DailyRewardsInterface::textTimeDue)
      .field("dailyRewardsListButtons", &DailyRewardsInterface::dailyRewardsListButtons)
      .field("RewardScrollbar", &DailyRewardsInterface::RewardScrollbar)
      .field("CoinsTextShow", &DailyRewardsInterface::CoinsTextShow)
      .field("DoubleRewardButton", &DailyRewardsInterface::DoubleRewardButton)
      .field("readyToClaim", &DailyRewardsInterface::readyToClaim)
      .field("dailyRewardsUI", &DailyRewardsInterface::dailyRewardsUI)
      .field("dailyRewards", &DailyRewardsInterface::dailyRewards)
      .op("UpdateValuesOnClose", &DailyRewardsInterface::UpdateValuesOnClose)
      .op("DoubleRewardVideo", &DailyRewardsInterface::DoubleRewardVideo)
      .op("ShowPanel", &DailyRewardsInterface::ShowPanel)
      .op("UpdateUI", &DailyRewardsInterface::UpdateUI)
      .op("CheckTimeDifference", &DailyRewardsInterface::CheckTimeDifference)
      .op("OnClaimButton", &DailyRewardsInterface::OnClaimButton)
      .op("OnCloseRewardButton", &DailyRewardsInterface::OnCloseRewardButton)
      .op("OnAdvanceDay", &DailyRewardsInterface::OnAdvanceDay)
      .op("OnAdvanceHour", &DailyRewardsInterface::OnAdvanceHour)
      .op("OnResetButton", &DailyRewardsInterface::OnResetButton)
      .op("OnReloadScene", &DailyRewardsInterface::OnReloadScene);
}

void DailyRewardsInterface::Awake() {
  SetActive(rewardPanel, false);
  dailyRewards = gameObject().GetComponent<dailyrewards::DailyRewards>();
}

void DailyRewardsInterface::OnEnable() {
  if (!dailyRewards) return;
  subscribed_ = true;
  // Enabling the panel again only sets subscribed_ back to true. Adding the listeners a second
  // time would run OnClaimPrize twice for one claim.
  if (listening_) return;  // the events hold one listener each for the panel's whole life
  listening_ = true;
  engine::Ref<DailyRewardsInterface> self(this);
  dailyRewards->onClaimPrize.AddListener([self](int day) {
    // The captured reference is tested at call time, because the event may fire after the panel is
    // gone. subscribed_ mutes claims while the panel is disabled; the initialise listener below
    // has no such test.
    if (self && self->subscribed_) self->OnClaimPrize(day);
  });
  dailyRewards->onInitialize.AddListener([self](bool error, std::string message) {
    if (self) self->OnInitialize(error, std::move(message));
  });
}

void DailyRewardsInterface::OnDisable() { subscribed_ = false; }

void DailyRewardsInterface::Start() {
  InitializeDailyRewardsUI();
  engine().logger().Info("Start Prize = " + std::to_string(PlayerPrefs::GetInt(keys::TotalEarning)));
  if (panelDebug) SetActive(panelDebug, isDebug);
  engine::Ref<DailyRewardsInterface> self(this);
  // Takes a pointer to a method so that one helper serves all six buttons. A button left unset in
  // the scene is skipped.
  auto bind = [&self](const engine::Ref<engine::Button>& button, void (DailyRewardsInterface::*op)()) {
    if (!button) return;
    button->onClick.AddListener([self, op] {
      if (self) ((*self).*op)();
    });
  };
  bind(buttonClaim, &DailyRewardsInterface::OnClaimButton);
  bind(buttonCloseReward, &DailyRewardsInterface::OnCloseRewardButton);
  bind(buttonAdvanceDay, &DailyRewardsInterface::OnAdvanceDay);
  bind(buttonAdvanceHour, &DailyRewardsInterface::OnAdvanceHour);
  bind(buttonReset, &DailyRewardsInterface::OnResetButton);
  bind(buttonReloadScene, &DailyRewardsInterface::OnReloadScene);
  UpdateUI();
}

void DailyRewardsInterface::InitializeDailyRewardsUI() {
  if (!dailyRewards) return;
  // Emptied first so that a repeated call does not list the same day button twice.
  dailyRewardsUI.clear();
  for (std::size_t i = 0; i < dailyRewards->rewards.size(); ++i) {
    // Days count from 1 and the lists from 0: rewards[0] is day 1 and belongs to
    // dailyRewardsListButtons[0]. A reward without a button is skipped here but can still be
    // claimed, see UpdateUI.
    const int day = static_cast<int>(i) + 1;
    if (i >= dailyRewardsListButtons.size() || !dailyRewardsListButtons[i]) continue;
    auto* ui = dailyRewardsListButtons[i]->GetComponent<DailyRewardUI>();
    if (!ui) continue;
    ui->day = day;
    ui->reward = dailyRewards->GetReward(day);
    if (ui->dailyRewardText) ui->dailyRewardText->text = std::to_string(ui->reward.reward) + " COINS";
    dailyRewardsUI.emplace_back(ui);
  }
}

void DailyRewardsInterface::ForceLayout() { engine::UiSystem::Of(engine()).Layout(); }

void DailyRewardsInterface::UpdateUI() {
  if (!dailyRewards) return;
  // Must run before the two values are read, so that the states below rest on the fresh check.
  dailyRewards->CheckRewards();
  const int available = dailyRewards->availableReward;
  const int last = dailyRewards->lastReward;
  bool claimable = false;
  for (auto& ui : dailyRewardsUI) {
    if (!ui) continue;
    using S = DailyRewardUI::DailyRewardState;
    // With available 4 and last 3, day 3 is claimed, day 4 available and day 5 unavailable. With
    // available 0 no day matches, because days start at 1, and the comparison with last alone
    // decides.
    if (ui->day == available) {
      ui->state = S::UNCLAIMED_AVAILABLE;
      claimable = true;
    } else if (ui->day > last) {
      ui->state = S::UNCLAIMED_UNAVAILABLE;
    } else {
      ui->state = S::CLAIMED;
    }
    ui->Refresh();
  }
  // Covers an available day that has no button in the list, such as day 8 with seven buttons: the
  // claim button must still work.
  if (available > 0) claimable = true;
  if (claimable) {
    ForceLayout();
    if (textTimeDue) textTimeDue->text = kClaimNow;
    if (buttonClaim) buttonClaim->interactable = true;
    readyToClaim = true;
  } else {
    // The due text is left alone here; CheckTimeDifference writes the countdown once readyToClaim
    // is false.
    if (buttonClaim) buttonClaim->interactable = false;
    readyToClaim = false;
  }
}

void DailyRewardsInterface::OnInitialize(bool error, std::string /*message*/) {
  if (error || !dailyRewards) return;
  // Read before UpdateUI runs another check, so whether the panel opens depends on the values as
  // they stood when the event arrived.
  const int available = dailyRewards->availableReward;
  const bool keepOpen = dailyRewards->keepOpen;
  UpdateUI();
  SetActive(rewardPanel, keepOpen || available > 0);
  ForceLayout();
  CheckTimeDifference();
  // A second initialise event would otherwise leave two loops running, each advancing the
  // component's clock every frame. The name must match the one given to StartCoroutine.
  StopCoroutine("TickTime");
  StartCoroutine(TickTime(), "TickTime");
}

engine::Routine DailyRewardsInterface::TickTime() {
  for (;;) {
    // Unscaled time keeps the countdown moving while the game's time scale is 0.
    if (dailyRewards) dailyRewards->TickTime(engine().time().unscaledDeltaTime());
    CheckTimeDifference();
    co_await engine::NextFrame{};
  }
}

void DailyRewardsInterface::CheckTimeDifference() {
  // While a reward waits, the claim text must stay, so the countdown does not write over it.
  if (readyToClaim || !dailyRewards) return;
  const double left = dailyRewards->GetTimeDifference();
  if (left <= 0) {
    // UpdateUI sets this again from its own check. If that finds nothing to claim, the flag falls
    // back to false and the next frame tries again.
    readyToClaim = true;
    UpdateUI();
    ForceLayout();
  } else if (textTimeDue) {
    textTimeDue->text = Replace(kComeBack, "{0}", dailyRewards->GetFormattedTime(left));
  }
}

void DailyRewardsInterface::OnClaimButton() {
  if (!dailyRewards) return;
  dailyRewards->ClaimPrize();
  readyToClaim = false;
  UpdateUI();
}

void DailyRewardsInterface::OnClaimPrize(int day) {
  SetActive(panelReward, true);
  reward = dailyRewards->GetReward(day);
  if (textReward) {
    // An amount below 1 is left out and the unit stands alone: 50 with unit COINS reads "You got
    // 50 COINS!", while 0 reads "You got COINS!".
    textReward->text = reward.reward >= 1 ? "You got " + std::to_string(reward.reward) + " " + reward.unit + "!"
                                          : "You got " + reward.unit + "!";
  }
  // This copy outlives the zeroing of reward in UpdateValuesOnClose; the coin line in Update and
  // the doubled credit both read it.
  PlayerPrefs::SetInt(keys::CurrentReward, reward.reward);
}

void DailyRewardsInterface::OnCloseRewardButton() {
  SetActive(panelReward, false);
  SetActive(rewardPanel, dailyRewards && dailyRewards->keepOpen);
}

void DailyRewardsInterface::UpdateValuesOnClose() {
  // The flag selects the stored CurrentReward instead of reward.reward, and is cleared so that it
  // counts for one close. Without it, a total of 500 and a reward of 100 give 600, and a second
  // press adds 0.
  if (PlayerPrefs::GetInt(keys::DoublingReward) == 1) {
    PlayerPrefs::SetInt(keys::DoublingReward, 0);
    PlayerPrefs::SetInt(keys::TotalEarning, keys::AddSaturating(PlayerPrefs::GetInt(keys::TotalEarning),
                                                                PlayerPrefs::GetInt(keys::CurrentReward)));
    engine().logger().Info("Reward Doubled");
  } else {
    PlayerPrefs::SetInt(keys::TotalEarning, keys::AddSaturating(PlayerPrefs::GetInt(keys::TotalEarning), reward.reward));
  }
  reward.reward = 0;  // one credit per claim: a second press adds nothing
}

void DailyRewardsInterface::DoubleRewardVideo() {
  // Without a network the player gets a message and no video is requested. Nothing is credited in
  // this method.
  if (!NetworkReachable()) {
    ShowNoInternetToast();
    return;
  }
  if (AdsLoader::instance) AdsLoader::instance->FreeCash(true);
}

void DailyRewardsInterface::ShowPanel() {
  SetActive(rewardPanel, true);
  UpdateUI();
}

void DailyRewardsInterface::Update() {
  if (CoinsTextShow) {
    if (auto* text = CoinsTextShow->GetComponentInChildren<engine::Text>(true)) {
      // Written every frame into the text's own buffer: no string is built for it.
      char line[48];
      const int n =
          std::snprintf(line, sizeof(line), "You Have Got %d Coins", PlayerPrefs::GetInt(keys::CurrentReward));
      // snprintf returns the length it wanted, which can exceed the buffer, or a negative number
      // on error. The clamp keeps the count within 0..47, so the copy never reads past the array.
      text->text.assign(line, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof(line)) - 1)));
    }
  }
  // Holds the button off on every frame while the doubling flag is set, until UpdateValuesOnClose
  // clears it. Nothing here switches the button or the pulse on again.
  if (DoubleRewardButton && PlayerPrefs::GetInt(keys::DoublingReward) == 1) {
    if (auto* button = DoubleRewardButton->GetComponent<engine::Button>()) button->interactable = false;
    // Index 1 is the second child, so the order of the button's children in the scene matters.
    if (engine::Transform* child = DoubleRewardButton->transform().GetChild(1)) {
      if (auto* pulse = child->gameObject().GetComponent<bubbleEffect>()) pulse->set_enabled(false);
    }
  }
}

void DailyRewardsInterface::OnAdvanceDay() {
  if (!dailyRewards) return;
  dailyRewards->debugTime += dailyrewards::DailyRewards::kDay;
  UpdateUI();
}

void DailyRewardsInterface::OnAdvanceHour() {
  if (!dailyRewards) return;
  // debugTime counts in seconds, so this is one hour. The offset moves the component's time and
  // leaves the device clock alone.
  dailyRewards->debugTime += 3600.0;
  UpdateUI();
}

void DailyRewardsInterface::OnResetButton() {
  if (!dailyRewards) return;
  dailyRewards->Reset();
  // Cleared along with the rewards, so that days and hours advanced earlier do not carry over into
  // the fresh start.
  dailyRewards->debugTime = 0;
  dailyRewards->lastRewardTime = dailyrewards::EarliestTrustedTime();
  readyToClaim = false;
  UpdateUI();
}

void DailyRewardsInterface::OnReloadScene() {
  auto& scenes = engine().scenes();
  // Takes the name from the object's own scene, so the button works in whichever scene holds the
  // panel.
  scenes.LoadScene(gameObject().scene()->name);
}

}  // namespace game

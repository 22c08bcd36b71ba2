/*
 * Turns the state given to a day button into its visuals. Refresh sets the tick and pulse from
 * state and, for a claimable day, remembers the parent page; a delayed coroutine then finds that
 * page's scroll position by name. The caller must set state before Refresh, since nothing here
 * works it out.
 */
#include "game/shell/DailyRewardUI.h"

#include <array>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/ui/Selectable.h"
#include "ui/effects/BubbleFast.h"

namespace game {

engine::Ref<DailyRewardUI> DailyRewardUI::_instance;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { DailyRewardUI::_instance = nullptr; });

void Pulse(engine::GameObject& button, bool on) {
  if (auto* pulse = button.GetComponent<BubbleFast>()) pulse->set_enabled(on);
}
}  // namespace

TT_REGISTER(DailyRewardUI, engine::Behaviour, t) {
  t.field("_instance", &DailyRewardUI::_instance)
      .field("checkIn", &DailyRewardUI::checkIn)
      .field("dailyRewardText", &DailyRewardUI::dailyRewardText)
      .field("Rewardcontest", &DailyRewardUI::Rewardcontest)
      .field("SelectedObjectPage", &DailyRewardUI::SelectedObjectPage)
      .field("day", &DailyRewardUI::day)
      .op("Refresh", &DailyRewardUI::Refresh);
}

void DailyRewardUI::Awake() { _instance = this; }

std::optional<float> DailyRewardUI::PageScrollValue(std::string_view pageName) {
  // The positions are not evenly spaced (Page2 is at 0.134459, not 1/7), so they are looked up
  // rather than computed. Names must match exactly.
  static constexpr std::array<std::pair<std::string_view, float>, 8> kPages = {{
      {"Page1", 0.0f},
      {"Page2", 0.134459f},
      {"Page3", 0.2720693f},
      {"Page4", 0.4120907f},
      {"Page5", 0.5563244f},
      {"Page6", 0.6970938f},
      {"Page7", 0.8400441f},
      {"Page8", 0.9916974f},
  }};
  for (const auto& [name, value] : kPages) {
    if (name == pageName) return value;
  }
  return std::nullopt;
}

void DailyRewardUI::Refresh() {
  switch (state) {
    case DailyRewardState::CLAIMED:
      engine::SetActive(checkIn, true);
      Pulse(gameObject(), false);
      break;
    case DailyRewardState::UNCLAIMED_UNAVAILABLE:
      engine::SetActive(checkIn, false);
      break;
    case DailyRewardState::UNCLAIMED_AVAILABLE:
      engine::SetActive(checkIn, false);
      Pulse(gameObject(), true);
      if (engine::Transform* page = transform().parent()) SelectedObjectPage = &page->gameObject();
      break;
  }
  // SelectedObjectPage is kept once the day is claimed, so later refreshes of this button still
  // scroll to its page.
  if (SelectedObjectPage && gameObject().activeInHierarchy()) StartCoroutine(ScrollToPage(), "ScrollToPage");
}

engine::Routine DailyRewardUI::ScrollToPage() {
  co_await engine::WaitForSeconds(1.0f);
  // Checked again after the wait, because either object may have been destroyed during that
  // second.
  if (!SelectedObjectPage || !Rewardcontest) co_return;
  auto value = PageScrollValue(SelectedObjectPage->name);
  if (!value) co_return;
  if (auto* bar = Rewardcontest->GetComponentInChildren<engine::Scrollbar>(true)) bar->set_value(*value);
}

}  // namespace game

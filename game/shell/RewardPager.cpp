/*
 * Keeps the page in view in step with a scrollbar. The arrow methods only move the bar; the
 * listener added in Start then picks the page, so dragging and arrows share one path through
 * ShowPageAt.
 */
#include "game/shell/RewardPager.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "game/shell/DailyRewardUI.h"

namespace game {

TT_REGISTER(RewardPager, engine::Behaviour, t) {
  t.field("scrollbar", &RewardPager::scrollbar)
      .field("pages", &RewardPager::pages)
      .field("currentPage", &RewardPager::currentPage)
      .op("NextPage", &RewardPager::NextPage)
      .op("PreviousPage", &RewardPager::PreviousPage);
}

void RewardPager::Start() {
  if (!scrollbar) return;
  // The bar may outlive this pager, so the listener tests its reference before use.
  engine::Ref<RewardPager> self(this);
  scrollbar->onValueChanged.AddListener([self](float v) {
    if (self) self->ShowPageAt(v);
  });
  ShowPageAt(scrollbar->value());
}

float RewardPager::ValueOf(int page) const {
  if (page >= 0 && page < static_cast<int>(pages.size()) && pages[static_cast<std::size_t>(page)]) {
    if (auto v = DailyRewardUI::PageScrollValue(pages[static_cast<std::size_t>(page)]->name)) return *v;
  }
  // Pages without a scroll value of their own are spread evenly: page 2 of five lies at 2 / 4 =
  // 0.5. A single page gets 0, which avoids dividing by zero.
  return pages.size() > 1 ? static_cast<float>(page) / static_cast<float>(pages.size() - 1) : 0.0f;
}

void RewardPager::ShowPageAt(float value) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(pages.size()); ++i) {
    // The strict comparison gives ties to the lower page: with pages at 0 and 0.5, a bar at 0.25
    // shows page 0.
    if (std::abs(ValueOf(i) - value) < std::abs(ValueOf(best) - value)) best = i;
  }
  currentPage = best;
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    auto& page = pages[static_cast<std::size_t>(i)];
    if (!page) continue;
    auto* group = page->GetComponent<engine::CanvasGroup>();
    if (!group) group = &page->AddComponent<engine::CanvasGroup>();
    const bool shown = i == best;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
  }
}

void RewardPager::NextPage() {
  if (scrollbar && currentPage + 1 < static_cast<int>(pages.size())) scrollbar->set_value(ValueOf(currentPage + 1));
}

void RewardPager::PreviousPage() {
  if (scrollbar && currentPage > 0) scrollbar->set_value(ValueOf(currentPage - 1));
}

}  // namespace game

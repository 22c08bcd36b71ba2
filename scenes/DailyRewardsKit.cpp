/*
 * Builds the daily reward calendar on a canvas of its own, with a pager of day cards, debug
 * controls and a prize window, plus a button on the menu's canvas that opens it.
 * DailyRewardsInterface is the hub: the controls it works with are stored in its fields, and the
 * menu and prize buttons call its methods. Page turning goes to RewardPager instead, which shares
 * one scrollbar with the hub. The hub sits on the canvas, outside the panel that closing hides, so
 * it remains active to show that panel again.
 */
#include "scenes/DailyRewardsKit.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "game/shell/DailyRewardUI.h"
#include "game/shell/DailyRewardsInterface.h"
#include "game/shell/RewardPager.h"
#include "packages/dailyrewards/DailyRewards.h"
#include "scenes/UiKit.h"
#include "ui/effects/BubbleFast.h"
#include "ui/effects/bubbleEffect.h"

namespace scenes {

using namespace scenes::ui;
using engine::GameObject;
using game::DailyRewardsInterface;

namespace {

// Eight pages of four make 32 cards. The page count also sets the scrollbar's handle size, and the
// card spacing below is centred for four cards a page, so a change here has to be carried into the
// layout.
constexpr int kPages = 8;
constexpr int kDaysPerPage = 4;
constexpr engine::Color kDayFace{0.16f, 0.22f, 0.34f, 1.0f};
constexpr engine::Color kMuted{0.80f, 0.85f, 0.95f, 1.0f};

/// One day's card: its number, a coin, the prize caption and the claimed tick.
GameObject& DayButton(engine::Scene& scene, engine::Transform& page, int day, float x, GameObject& pager) {
  engine::Image& card = Panel(scene, page, "Day" + std::to_string(day), kCenter, {x, 0}, {200, 230}, kDayFace, 20);
  GameObject& obj = card.gameObject();
  Label(scene, card.transform(), "DayText", "DAY " + std::to_string(day), kTop, {0, -30}, {180, 40}, 28,
        palette::kAccent, true);
  Panel(scene, card.transform(), "Coin", kCenter, {0, 6}, {70, 70}, palette::kAccent, 35);
  engine::Text& caption =
      Label(scene, card.transform(), "dailyRewardText", "", kBottom, {0, 48}, {190, 36}, 24, palette::kText, true);
  // As large as the card itself, so once shown it covers the day number, the coin and the caption.
  engine::Image& tick =
      Panel(scene, card.transform(), "checkIn", kCenter, {0, 0}, {200, 230}, {0.1f, 0.5f, 0.2f, 1.0f}, 20);
  Label(scene, tick.transform(), "Tick", "CLAIMED", kCenter, {0, 0}, {190, 50}, 28, palette::kText, true);
  tick.gameObject().SetActive(false);

  auto& ui = obj.AddComponent<game::DailyRewardUI>();
  ui.checkIn = &tick.gameObject();
  ui.dailyRewardText = &caption;
  // Every card gets the same pager object, whichever page it is on.
  ui.Rewardcontest = &pager;
  ui.claimImageBG = &card;
  // Added switched off: the card stays still until the effect is enabled.
  obj.AddComponent<game::BubbleFast>().set_enabled(false);
  return obj;
}

}  // namespace

// Creates the hub first, then the calendar, the debug controls and the prize window, filling the
// hub's fields on the way. The menu button comes last and is the one control placed outside this
// canvas.
void BuildDailyRewards(engine::Scene& scene, engine::Transform& menuCanvas) {
  GameObject& canvas = Canvas(scene, "DailyRewardCanvas", 8);
  auto& component = canvas.AddComponent<dailyrewards::DailyRewards>();
  auto& panel = canvas.AddComponent<DailyRewardsInterface>();
  panel.dailyRewards = &component;
  engine::Ref<DailyRewardsInterface> ref(&panel);

  GameObject& root = Fill(scene, canvas.transform(), "rewardPanel");
  root.AddComponent<engine::Image>().color = palette::kShade;
  // The shade fills the canvas and is the parent of both the calendar and the prize window, so
  // hiding this one object hides them all.
  panel.rewardPanel = &root;
  engine::Image& box = Panel(scene, root.transform(), "CalendarPanel", kCenter, {0, 0}, {1080, 640});
  engine::Transform& b = box.transform();
  Label(scene, b, "Title", "DAILY REWARDS", kTop, {0, -44}, {700, 60}, 44, palette::kAccent, true);
  panel.textTimeDue = &Label(scene, b, "textTimeDue", "", kTop, {0, -96}, {960, 40}, 28, kMuted);

  // The pager: eight pages of four days, the page in view chosen by its scrollbar.
  GameObject& pager = Node(scene, b, "Rewardcontest", kCenter, {0, 10}, {900, 300});
  auto& pages = pager.AddComponent<game::RewardPager>();
  int day = 1;
  for (int p = 1; p <= kPages; ++p) {
    GameObject& page = Fill(scene, pager.transform(), "Page" + std::to_string(p));
    pages.pages.emplace_back(&page);
    // The day number runs on across pages: page 1 holds days 1 to 4, page 2 days 5 to 8, page 8
    // days 29 to 32. Cards enter the list in that order, so day n is at index n - 1. On each page
    // they stand at x = -330, -110, 110 and 330.
    for (int i = 0; i < kDaysPerPage; ++i, ++day)
      panel.dailyRewardsListButtons.emplace_back(&DayButton(scene, page.transform(), day, -330.0f + 220.0f * i, pager));
  }
  GameObject& barObject = Node(scene, pager.transform(), "RewardScrollbar", kBottom, {0, -14}, {860, 16});
  auto& bar = barObject.AddComponent<engine::Scrollbar>();
  // The handle takes one page's share of the bar: 1 / 8 = 0.125.
  bar.size = 1.0f / kPages;
  pages.scrollbar = &bar;
  panel.RewardScrollbar = &bar;
  engine::Ref<game::RewardPager> pagerRef(&pages);
  Bind(SoundButton(scene, b, "PreviousPageButton", "<", kLeft, {44, 10}, {60, 120}), pagerRef,
       &game::RewardPager::PreviousPage);
  Bind(SoundButton(scene, b, "NextPageButton", ">", kRight, {-44, 10}, {60, 120}), pagerRef,
       &game::RewardPager::NextPage);

  engine::Button& claim =
      SoundButton(scene, b, "buttonClaim", "CLAIM", kBottom, {-140, 56}, {240, 76}, palette::kGo, palette::kText);
  // No claim action is bound here; the hub gets the button through this field.
  panel.buttonClaim = &claim;
  // The listener outlives this function, so it holds its own Ref to the panel and tests it before
  // use. Closing only deactivates the panel; nothing is destroyed, and the calendar can be opened
  // again.
  engine::Ref<GameObject> rootRef(&root);
  SoundButton(scene, b, "CloseCalendarButton", "CLOSE", kBottom, {140, 56}, {240, 76}, palette::kStop)
      .onClick.AddListener([rootRef] {
        if (rootRef) rootRef->SetActive(false);
      });

  // Debug controls: built, hidden unless isDebug.
  GameObject& debug = Node(scene, b, "panelDebug", kBottomLeft, {150, 150}, {260, 200});
  panel.panelDebug = &debug;
  panel.buttonAdvanceDay =
      &MakeButton(scene, debug.transform(), "buttonAdvanceDay", "+1 DAY", kTop, {0, -25}, {220, 44});
  panel.buttonAdvanceHour =
      &MakeButton(scene, debug.transform(), "buttonAdvanceHour", "+1 HOUR", kTop, {0, -75}, {220, 44});
  panel.buttonReset = &MakeButton(scene, debug.transform(), "buttonReset", "RESET", kTop, {0, -125}, {220, 44});
  panel.buttonReloadScene =
      &MakeButton(scene, debug.transform(), "buttonReloadScene", "RELOAD", kTop, {0, -175}, {220, 44});
  panel.isDebug = false;

  // The reward window, above the calendar.
  GameObject& rewardRoot = Fill(scene, root.transform(), "panelReward");
  // A second shade, inside the first, sets the prize window off from the calendar behind it.
  rewardRoot.AddComponent<engine::Image>().color = palette::kShade;
  panel.panelReward = &rewardRoot;
  engine::Image& win = Panel(scene, rewardRoot.transform(), "RewardWindow", kCenter, {0, 0}, {720, 460});
  EntranceAnimation(win.gameObject());
  engine::Transform& w = win.transform();
  Label(scene, w, "Title", "DAILY PRIZE", kTop, {0, -46}, {600, 60}, 42, palette::kAccent, true);
  panel.textReward = &Label(scene, w, "textReward", "", kCenter, {0, 80}, {640, 60}, 40, palette::kText, true);
  GameObject& coins = Node(scene, w, "CoinsTextShow", kCenter, {0, 20}, {640, 40});
  Label(scene, coins.transform(), "Text", "", kCenter, {0, 0}, {640, 40}, 26, kMuted);
  panel.CoinsTextShow = &coins;
  engine::Button& twice = SoundButton(scene, w, "DoubleRewardButton", "\u25B6 DOUBLE IT", kBottom, {-150, 60},
                                      {260, 76}, palette::kAccent, palette::kTextDark);
  // The glow is a child of the button and has its size, so it moves and hides with it.
  GameObject& glow = Node(scene, twice.transform(), "Glow", kCenter, {0, 0}, {260, 76});
  glow.AddComponent<game::bubbleEffect>();
  // Stored as the object, not the button, so that the whole offer can be shown or hidden.
  panel.DoubleRewardButton = &twice.gameObject();
  Bind(twice, ref, &DailyRewardsInterface::DoubleRewardVideo);
  engine::Button& collect =
      SoundButton(scene, w, "buttonCloseReward", "COLLECT", kBottom, {150, 60}, {260, 76}, palette::kGo);
  // The collect button is both bound to a method here and stored in the hub, unlike the claim
  // button, which is only stored.
  Bind(collect, ref, &DailyRewardsInterface::UpdateValuesOnClose);
  panel.buttonCloseReward = &collect;
  // Only the prize window is switched off here. The calendar panel around it is left active, and
  // its visibility is up to the hub.
  rewardRoot.SetActive(false);

  // The menu's way in at any time.
  Bind(SoundButton(scene, menuCanvas, "DailyRewardButton", "DAILY REWARD", kTopLeft, {170, -236}, {280, 64},
                   palette::kAccent, palette::kTextDark),
       ref, &DailyRewardsInterface::ShowPanel);
}

}  // namespace scenes

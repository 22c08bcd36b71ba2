/*
 * Runs the garage screen: browsing the trucks, showing their stats and price, buying them and
 * choosing one to play. A truck's number is its position among this object's children, and that
 * number also selects its price, its stats and its saved ownership key. Ownership and cash live in
 * PlayerPrefs and are read again whenever needed, so Update can keep the labels and the play
 * button current by polling. A purchase goes from BuyButtonClicked through the dialog to
 * YesBuyDialouge or NoBuyDialouge.
 */
#include "game/garage/carSelectionScript.h"

#include <limits>
#include <string>

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/NetworkCheck.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"
#include "game/shell/ToastHelper.h"

namespace game {

namespace {
using engine::PlayerPrefs;


using engine::SetActive;
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (t) t->text = s;
}
}  // namespace

TT_REGISTER(carSelectionScript, engine::Behaviour, t) {
  t.field("carList", &carSelectionScript::carList)
      .field("index", &carSelectionScript::index)
      .field("topSpeed", &carSelectionScript::topSpeed)
      .field("acceleration", &carSelectionScript::acceleration)
      .field("handling", &carSelectionScript::handling)
      .field("grip", &carSelectionScript::grip)
      .field("LeftButton", &carSelectionScript::LeftButton)
      .field("RightButton", &carSelectionScript::RightButton)
      .field("Locked", &carSelectionScript::Locked)
      .field("CashText", &carSelectionScript::CashText)
      .field("ShopCoins", &carSelectionScript::ShopCoins)
      .field("CarPriceText", &carSelectionScript::CarPriceText)
      .field("BuyButton", &carSelectionScript::BuyButton)
      .field("BuyButton2", &carSelectionScript::BuyButton2)
      .field("WatchVideoButton", &carSelectionScript::WatchVideoButton)
      .field("playButton", &carSelectionScript::playButton)
      .field("CarPrices", &carSelectionScript::CarPrices)
      .field("BuyDialougebox", &carSelectionScript::BuyDialougebox)
      .field("NotEnoughCashDialouge", &carSelectionScript::NotEnoughCashDialouge)
      .field("Loading", &carSelectionScript::Loading)
      .field("MainMenuScene", &carSelectionScript::MainMenuScene)
      .field("LevelSelectionScene", &carSelectionScript::LevelSelectionScene)
      .field("CarSelectionScene", &carSelectionScript::CarSelectionScene)
      .op("LeftButtonClicked", &carSelectionScript::LeftButtonClicked)
      .op("RightButtonClicked", &carSelectionScript::RightButtonClicked)
      .op("CarStatus", &carSelectionScript::CarStatus)
      .op("SelectButtonClicked", &carSelectionScript::SelectButtonClicked)
      .op("BuyButtonClicked", &carSelectionScript::BuyButtonClicked)
      .op("YesBuyDialouge", &carSelectionScript::YesBuyDialouge)
      .op("NoBuyDialouge", &carSelectionScript::NoBuyDialouge)
      .op("OkNotEnoughCash", &carSelectionScript::OkNotEnoughCash)
      .op("HideButtons", &carSelectionScript::HideButtons)
      .op("ShowButtons", &carSelectionScript::ShowButtons)
      .op("BackButtonClicked", &carSelectionScript::BackButtonClicked)
      .op("cashIncrease", &carSelectionScript::cashIncrease)
      .op("WatchVideo", &carSelectionScript::WatchVideo)
      .op("allScenesHide", &carSelectionScript::allScenesHide)
      .op("LoadingFalse", &carSelectionScript::LoadingFalse);
}

void carSelectionScript::Start() {
  auto& e = engine::Engine::current();
  if (auto* device = engine::Platform::Of(e).device) device->SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  // The garage runs at normal speed whatever time scale was in force before.
  e.time().set_timeScale(1.0f);
  SetActive(BuyButton, false);
  SetActive(BuyButton2, false);
  SetActive(Loading, false);
  const int cash = PlayerPrefs::GetInt(keys::TotalEarning);
  if (cash < 0) engine().logger().Warning("carSelectionScript: the cash balance is negative (" + std::to_string(cash) + ")");
  ShowCash();

  // The children replace anything the scene put in carList, so reordering them changes which
  // price, stats and ownership key each truck gets.
  carList.clear();
  for (engine::Transform* child : transform().children()) carList.emplace_back(&child->gameObject());
  for (auto& car : carList) SetActive(car, false);
  if (!carList.empty()) SetActive(carList[0], true);
  // With five trucks and three prices, trucks 3 and 4 can be browsed, but Price gives -1 for them
  // and no purchase starts.
  if (CarPrices.size() < carList.size())
    engine().logger().Warning("carSelectionScript: " + std::to_string(carList.size()) + " trucks but only " +
                  std::to_string(CarPrices.size()) + " prices; trucks without a price cannot be bought");
  SetStats(0);
}

void carSelectionScript::Update() {
  ShowCash();
  // Polling ownership makes a purchase show without a call to CarStatus. For a truck not owned,
  // the buy buttons are left alone, because CarStatus and the dialogs decide whether they show.
  if (Owned(index)) {
    SetActive(playButton, true);
    SetActive(BuyButton, false);
    SetActive(BuyButton2, false);
    SetText(CarPriceText, "OWNED");
  } else {
    SetActive(playButton, false);
  }
}

// The old truck is hidden before index moves, and the new one is shown after wrapping. One wrap is
// enough for steps of 1 either way: with four trucks, 3 + 1 becomes 0 and 0 - 1 becomes 3.
void carSelectionScript::Browse(int step, const char* logPrefix) {
  const int n = static_cast<int>(carList.size());
  if (n == 0) {
    engine().logger().Warning("carSelectionScript: no trucks to browse");
    return;
  }
  // A starting index outside the list has no truck to hide; the wrap below then brings it into
  // range.
  if (index >= 0 && index < n) SetActive(carList[static_cast<std::size_t>(index)], false);
  index += step;
  if (index >= n) index = 0;
  if (index < 0) index = n - 1;
  engine().logger().Info(std::string(logPrefix) + std::to_string(index));
  SetStats(index);
  SetActive(carList[static_cast<std::size_t>(index)], true);
  CarStatus(index);
}

void carSelectionScript::RightButtonClicked() { Browse(1, "indexRight: "); }
void carSelectionScript::LeftButtonClicked() { Browse(-1, "indexLeft: "); }

// Sets the lock sign, buy buttons and price label for one truck. A stored status other than 0 or 1
// changes none of them.
void carSelectionScript::CarStatus(int carNumber) {
  const int status = carNumber == 0 ? 1 : PlayerPrefs::GetInt(keys::CarStatus(carNumber));
  if (status == 1) {
    SetActive(Locked, false);
    SetActive(BuyButton, false);
    SetActive(BuyButton2, false);
    SetText(CarPriceText, "OWNED");
  } else if (status == 0) {
    SetActive(Locked, true);
    const int price = Price(carNumber);
    // A price of 0 still counts as for sale; only a negative one hides the buy buttons and clears
    // the label.
    const bool forSale = price >= 0;
    SetActive(BuyButton, forSale);
    SetActive(BuyButton2, forSale);
    SetText(CarPriceText, forSale ? " " + std::to_string(price) : "");
  }
}

void carSelectionScript::SelectButtonClicked() {
  // Truck 0 has no status key: it is always owned.
  const int status = index == 0 ? 1 : PlayerPrefs::GetInt(keys::CarStatus(index));
  engine().logger().Info(keys::CarStatus(index) + " " + std::to_string(status));
  if (status == 1 || index == 0) {
    // Stored before the load is requested, so the choice is already saved when the next scene
    // comes up.
    PlayerPrefs::SetInt(keys::SelectedCar, index);
    SetActive(Loading, true);
    if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::LevelSelection));
  } else {
    BuyButtonClicked();
  }
}

void carSelectionScript::BuyButtonClicked() {
  const int price = Price(index);
  if (price < 0) return;
  // A balance equal to the price is enough.
  if (PlayerPrefs::GetInt(keys::TotalEarning) >= price) {
    SetActive(BuyDialougebox, true);
    // Hiding the arrows keeps the player on this truck while the dialog is open; YesBuyDialouge
    // buys whichever truck index names at that moment.
    HideButtons();
  } else {
    ToastHelper::ShowToast(kNotEnoughCoins, false);
  }
}

void carSelectionScript::YesBuyDialouge() {
  const int price = Price(index);
  if (price < 0) return;
  // The balance is read and tested again, since it may have changed since the dialog opened.
  const int cash = PlayerPrefs::GetInt(keys::TotalEarning);
  if (cash < price) {
    SetActive(NotEnoughCashDialouge, true);
    return;
  }
  SetActive(BuyButton, false);
  SetActive(BuyButton2, false);
  // HideButtons took the arrows away when the dialog opened. The lock sign it also hid stays off,
  // as the truck is about to be owned.
  SetActive(LeftButton, true);
  SetActive(RightButton, true);
  {
    // The truck and its price are kept together or not at all.
    PlayerPrefs::Batch purchase;
    PlayerPrefs::SetInt(keys::CarStatus(index), 1);
    // The checks above leave price between 0 and cash, so negating it cannot overflow and the
    // balance does not go below zero: 1500 less 1000 leaves 500.
    PlayerPrefs::SetInt(keys::TotalEarning, keys::AddSaturating(cash, -price));
  }
  ShowCash();
  SetActive(BuyDialougebox, false);
}

void carSelectionScript::NoBuyDialouge() {
  SetActive(BuyDialougebox, false);
  ShowButtons();
}

void carSelectionScript::OkNotEnoughCash() {
  SetActive(NotEnoughCashDialouge, false);
  ShowButtons();
}

void carSelectionScript::HideButtons() {
  // The list holds addresses, so the loop works on the members themselves without copying the
  // references.
  for (auto* o : {&BuyButton, &BuyButton2, &Locked, &LeftButton, &RightButton}) SetActive(*o, false);
}

// Shows all five whatever the truck's status, so call it only while an unowned truck with a price
// is on view.
void carSelectionScript::ShowButtons() {
  for (auto* o : {&BuyButton, &BuyButton2, &Locked, &LeftButton, &RightButton}) SetActive(*o, true);
}

void carSelectionScript::BackButtonClicked() {
  SetActive(Loading, true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::Main));
}

void carSelectionScript::cashIncrease() {
  engine().logger().Info("Player Gain 500 cash");
  const int before = PlayerPrefs::GetInt(keys::TotalEarning);
  // The saturating sum keeps a balance near the integer limit from wrapping to a negative one.
  const int cash = keys::AddSaturating(before, kCashGain);
  PlayerPrefs::SetInt(keys::TotalEarning, cash);
  // ShopCoins is not written here; it follows at the next Update through ShowCash.
  SetText(CashText, std::to_string(cash));
}

void carSelectionScript::WatchVideo() {
  // Tested first, so an offline player gets the toast and no ad is requested. No cash is added in
  // this method.
  if (!NetworkReachable()) {
    ShowNoInternetToast();
    return;
  }
  if (AdsLoader::instance) AdsLoader::instance->FreeCash(false);
}

void carSelectionScript::allScenesHide() {
  SetActive(MainMenuScene, false);
  SetActive(LevelSelectionScene, false);
  SetActive(CarSelectionScene, false);
}

void carSelectionScript::LoadingFalse() { SetActive(Loading, false); }

bool carSelectionScript::Owned(int truck) const {
  return truck == 0 || PlayerPrefs::GetInt(keys::CarStatus(truck)) == 1;
}

// Returns -1 for a truck without a price, and callers treat any negative value as not for sale.
// Each miss logs a warning, so calling this every frame would flood the log.
int carSelectionScript::Price(int truck) const {
  if (truck >= 0 && truck < static_cast<int>(CarPrices.size())) return CarPrices[static_cast<std::size_t>(truck)];
  engine().logger().Warning("carSelectionScript: no price for truck " + std::to_string(truck));
  return -1;
}

void carSelectionScript::SetStats(int truck) {
  // A truck beyond the stats table leaves the bars at the previous truck's values.
  if (truck < 0 || truck >= static_cast<int>(std::size(kStats))) return;
  const Stats& s = kStats[truck];
  if (topSpeed) topSpeed->fillAmount = s.topSpeed;
  if (acceleration) acceleration->fillAmount = s.acceleration;
  if (handling) handling->fillAmount = s.handling;
  if (grip) grip->fillAmount = s.grip;
}

// Called every frame, so a balance changed elsewhere reaches both labels without a notification.
void carSelectionScript::ShowCash() {
  const std::string cash = std::to_string(PlayerPrefs::GetInt(keys::TotalEarning));
  SetText(CashText, cash);
  SetText(ShopCoins, cash);
}

}  // namespace game

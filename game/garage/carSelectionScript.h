#pragma once
// carSelectionScript: the garage. The trucks' display models are the children of its object,
// in truck-index order (the mission's trucks follow the same order); one shows at a time with
// four stat bars, the cash balance and either its price with the buy buttons or "OWNED".
// Truck 0 is always owned; truck n >= 1 is owned once its status key ("Car<n>Status") holds 1.
// Buying is guarded twice by the cash check: before the confirmation opens and on confirming.
// Selecting an owned truck stores its index in SelectedCar and moves on to level selection.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class carSelectionScript : public engine::Behaviour {
  TT_TYPE(carSelectionScript)
 public:
  /// Fill amounts (0..1) of the stat bars of trucks 0..4; others keep the bars as they are.
  struct Stats {
    float topSpeed, acceleration, handling, grip;
  };
  static constexpr Stats kStats[] = {
      {0.3f, 0.5f, 0.6f, 0.4f}, {0.4f, 0.5f, 0.7f, 0.5f}, {0.5f, 0.8f, 0.6f, 0.3f},
      {0.6f, 0.8f, 0.6f, 0.7f}, {0.8f, 0.9f, 0.6f, 0.6f},
  };
  /// Coins that cashIncrease adds.
  static constexpr int kCashGain = 500;
  /// The toast of a buy press without the coins for the truck.
  static constexpr const char* kNotEnoughCoins = "Not Enough Coins";

  /// The truck models, built at start-up from the children of this object.
  std::vector<engine::Ref<engine::GameObject>> carList;
  /// The truck on show.
  int index = 0;
  // Set in the scene.
  engine::Ref<engine::Image> topSpeed, acceleration, handling, grip;
  engine::Ref<engine::GameObject> LeftButton, RightButton, Locked;
  engine::Ref<engine::Text> CashText, ShopCoins, CarPriceText;
  engine::Ref<engine::GameObject> BuyButton, BuyButton2, WatchVideoButton, playButton;
  /// Price in coins per truck index; entry 0 is never used.
  std::vector<int> CarPrices;
  engine::Ref<engine::GameObject> BuyDialougebox, NotEnoughCashDialouge, Loading;
  engine::Ref<engine::GameObject> MainMenuScene, LevelSelectionScene, CarSelectionScene;

  void Start() override;
  void Update() override;

  void LeftButtonClicked();
  void RightButtonClicked();
  /// Shows the lock, price and buy state of truck `carNumber`.
  void CarStatus(int carNumber);
  /// Plays with the truck on show when it is owned, otherwise starts buying it.
  void SelectButtonClicked();
  /// Opens the purchase confirmation when the cash covers the price.
  void BuyButtonClicked();
  void YesBuyDialouge();
  void NoBuyDialouge();
  void OkNotEnoughCash();
  /// Hide or show the buy, lock and browse controls together.
  void HideButtons();
  void ShowButtons();
  void BackButtonClicked();
  /// The +500 cash reward.
  void cashIncrease();
  /// The rewarded free-cash video.
  void WatchVideo();
  void allScenesHide();
  void LoadingFalse();

 private:
  bool Owned(int truck) const;
  /// The price of `truck`, or -1 (logged) when the price table has none.
  int Price(int truck) const;
  void SetStats(int truck);
  void ShowCash();
  void Browse(int step, const char* logPrefix);
};

}  // namespace game

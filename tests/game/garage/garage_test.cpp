// The garage (carSelectionScript in the "VehicleSelection" scene): browsing, the stat table,
// ownership, the buy flow with its two cash checks, selecting, and a short price table.

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <vector>

#include "engine/platform/Reachability.h"
#include "game/garage/carSelectionScript.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

// Loads the garage scene on a scripted host and calls the button handlers of carSelectionScript
// directly, in place of touches. Results are read back from three places: the script's public
// widgets, the stored preferences and the log. Stored cash and truck status live in the
// preferences, so a test can change them behind the script's back and see whether it notices.
// Handlers act at once on the index and the stored values, while the tests let a frame pass before
// they read a price label. Open has to run before anything touches g.
class GarageTest : public AppTest {
 protected:
  /// Boots the garage; `trucks` keeps only the first trucks of the scene (more adds empty
  /// models); `prices` replaces the price table when given. Runs one frame.
  void Open(int trucks = 5, std::optional<std::vector<int>> prices = std::nullopt) {
    // Trucks and prices are altered between Boot and the first frame, so the script runs that
    // frame with the changed setup.
    Boot("VehicleSelection");
    g = &Get<carSelectionScript>();
    // Trimming goes from the end, so the trucks that stay keep their indexes: Open(3) detaches
    // child 4, then child 3. Detaching lowers childCount, which is what ends the loop.
    engine::Transform& t = g->transform();
    while (t.childCount() > trucks) t.GetChild(t.childCount() - 1)->SetParent(nullptr);
    while (t.childCount() < trucks) E().scenes().activeScene()->CreateObject("Extra", &t);
    // Without a value the scene's own table stays. An empty vector is still a value and would
    // replace it.
    if (prices) g->CarPrices = *prices;
    Frames(1);
  }
  // A null reference counts as hidden, so EXPECT_FALSE(Shown(...)) also passes for a field that
  // was never assigned.
  bool Shown(const engine::Ref<engine::GameObject>& o) const { return o && o->activeSelf(); }
  std::string Price() const { return g->CarPriceText->text; }
  // Reads the stored balance and not the label, so a test can tell the two apart.
  int Cash() { return prefs().GetInt(keys::TotalEarning); }

  // Null until Open has set it.
  carSelectionScript* g = nullptr;
};

TEST_F(GarageTest, OpensOnTruckZeroOwnedWithNoKeys) {
  Open();
  EXPECT_EQ(g->index, 0);
  EXPECT_EQ(g->carList.size(), 5u);
  EXPECT_TRUE(g->carList[0]->activeSelf());
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(g->carList[static_cast<std::size_t>(i)]->activeSelf());
  EXPECT_EQ(Price(), "OWNED");
  EXPECT_TRUE(Shown(g->playButton));
  EXPECT_FALSE(Shown(g->BuyButton));
  EXPECT_FALSE(Shown(g->Locked));
  EXPECT_EQ(g->CashText->text, "0");
  // Truck 0 reads OWNED although it has no status key, so its ownership does not depend on a
  // stored value. The same check after selecting shows that selecting does not create the key
  // either.
  EXPECT_FALSE(prefs().HasKey(keys::CarStatus(0)));

  g->SelectButtonClicked();
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(prefs().GetInt(keys::SelectedCar, -1), 0);
  EXPECT_TRUE(Shown(g->Loading));
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "LevelSelection");
  EXPECT_FALSE(prefs().HasKey(keys::CarStatus(0))) << "truck 0's status key is never read or written";
}

// With three trucks, left from 0 wraps to 2 and right from 2 wraps to 0. No frame runs in between,
// so the handlers themselves must swap the models.
TEST_F(GarageTest, BrowsingWrapsRoundInBothDirections) {
  Open(3);
  g->LeftButtonClicked();
  EXPECT_EQ(g->index, 2);
  EXPECT_TRUE(g->carList[2]->activeSelf());
  EXPECT_FALSE(g->carList[0]->activeSelf());
  EXPECT_TRUE(Logged("indexLeft: 2"));
  g->RightButtonClicked();
  EXPECT_EQ(g->index, 0);
  EXPECT_TRUE(Logged("indexRight: 0"));
}

// The fill amounts expected on the four bars when the truck at index is on show.
struct StatsCase {
  int index;
  float topSpeed, acceleration, handling, grip;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatsCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const StatsCase& c, std::ostream* os) { *os << "truck " << c.index; }
class GarageStats : public GarageTest, public ::testing::WithParamInterface<StatsCase> {};

TEST_P(GarageStats, BarsShowTheTruckOnShow) {
  // The sixth truck is an added empty model. Six prices keep the table as long as the truck list.
  Open(6, std::vector<int>{0, 1, 2, 3, 4, 5});
  const StatsCase& c = GetParam();
  // At most five clicks among six trucks, so browsing never wraps and ends on c.index.
  for (int i = 0; i < c.index; ++i) g->RightButtonClicked();
  EXPECT_FLOAT_EQ(g->topSpeed->fillAmount, c.topSpeed);
  EXPECT_FLOAT_EQ(g->acceleration->fillAmount, c.acceleration);
  EXPECT_FLOAT_EQ(g->handling->fillAmount, c.handling);
  EXPECT_FLOAT_EQ(g->grip->fillAmount, c.grip);
}

INSTANTIATE_TEST_SUITE_P(Table, GarageStats,
                         ::testing::Values(StatsCase{0, 0.3f, 0.5f, 0.6f, 0.4f}, StatsCase{1, 0.4f, 0.5f, 0.7f, 0.5f},
                                           StatsCase{2, 0.5f, 0.8f, 0.6f, 0.3f}, StatsCase{3, 0.6f, 0.8f, 0.6f, 0.7f},
                                           StatsCase{4, 0.8f, 0.9f, 0.6f, 0.6f},
                                           // a sixth truck keeps the bars of the fifth
                                           StatsCase{5, 0.8f, 0.9f, 0.6f, 0.6f}));

TEST_F(GarageTest, LockedTruckShowsItsPriceAndBuyButtons) {
  Open();
  g->RightButtonClicked();
  // The label and buttons are refreshed by the time this frame ends. The space in front of 3000 is
  // part of the expected text.
  Frames(1);
  EXPECT_EQ(Price(), " 3000");
  EXPECT_TRUE(Shown(g->Locked));
  EXPECT_TRUE(Shown(g->BuyButton));
  EXPECT_TRUE(Shown(g->BuyButton2));
  EXPECT_FALSE(Shown(g->playButton));
}

// The boundary of the price check: 3000 in cash against a price of 3000 is enough and leaves 0.
TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesZeroAndOwnsTheTruck) {
  prefs().SetInt(keys::TotalEarning, 3000);
  Open();
  g->RightButtonClicked();
  g->BuyButtonClicked();
  EXPECT_TRUE(Shown(g->BuyDialougebox));
  // While the confirmation is open the arrows are hidden too, so they cannot change the truck on
  // offer. The list holds pointers so that the loop looks at the script's own references.
  for (auto* o : {&g->BuyButton, &g->BuyButton2, &g->Locked, &g->LeftButton, &g->RightButton})
    EXPECT_FALSE(Shown(*o));
  g->YesBuyDialouge();
  // Ownership, payment and the cash label are all settled inside the call, before another frame
  // runs.
  EXPECT_EQ(prefs().GetInt(keys::CarStatus(1)), 1);
  EXPECT_EQ(Cash(), 0);
  EXPECT_EQ(g->CashText->text, "0");
  EXPECT_FALSE(Shown(g->BuyDialougebox));
  Frames(1);
  EXPECT_EQ(Price(), "OWNED");
  EXPECT_TRUE(Shown(g->playButton));
  EXPECT_TRUE(Shown(g->LeftButton));
  EXPECT_TRUE(Shown(g->RightButton));
  EXPECT_FALSE(Shown(g->Locked));
  EXPECT_FALSE(Shown(g->BuyButton));
  g->SelectButtonClicked();
  EXPECT_EQ(prefs().GetInt(keys::SelectedCar), 1);
}

TEST_F(GarageTest, TooLittleCashNeverOpensTheConfirmation) {
  // One short of the price of truck 1.
  prefs().SetInt(keys::TotalEarning, 2999);
  Open();
  g->RightButtonClicked();
  g->BuyButtonClicked();
  EXPECT_FALSE(Shown(g->BuyDialougebox));
  g->SelectButtonClicked();  // select on a locked truck is buy
  EXPECT_FALSE(Shown(g->BuyDialougebox));
  EXPECT_FALSE(prefs().HasKey(keys::SelectedCar));
  // No frame runs between this write and the next click, so the purchase check must read the
  // stored balance and not a value kept from an earlier frame.
  prefs().SetInt(keys::TotalEarning, 3000);
  g->SelectButtonClicked();
  EXPECT_TRUE(Shown(g->BuyDialougebox));
}

TEST_F(GarageTest, ConfirmingChecksTheCashAgain) {
  // Enough for the first check against 3000. The 100 written below then fails the second one.
  prefs().SetInt(keys::TotalEarning, 5000);
  Open();
  g->RightButtonClicked();
  g->BuyButtonClicked();
  prefs().SetInt(keys::TotalEarning, 100);  // spent elsewhere while the dialogue was open
  g->YesBuyDialouge();
  EXPECT_TRUE(Shown(g->NotEnoughCashDialouge));
  // The confirmation stays open behind the notice, and neither the status key nor the balance has
  // changed.
  EXPECT_TRUE(Shown(g->BuyDialougebox));
  EXPECT_FALSE(prefs().HasKey(keys::CarStatus(1)));
  EXPECT_EQ(Cash(), 100);
  g->OkNotEnoughCash();
  EXPECT_FALSE(Shown(g->NotEnoughCashDialouge));
  EXPECT_TRUE(Shown(g->LeftButton));
  EXPECT_TRUE(Shown(g->BuyButton));
}

TEST_F(GarageTest, CashPaidWhileOpenShowsInBothDisplaysWithinAFrame) {
  Open();
  prefs().SetInt(keys::TotalEarning, 100);
  Frames(1);
  EXPECT_EQ(g->CashText->text, "100");
  EXPECT_EQ(g->ShopCoins->text, "100");
  g->cashIncrease();
  // 100 + 500 = 600, on the label as well without waiting for a frame.
  EXPECT_EQ(Cash(), 600);
  EXPECT_EQ(g->CashText->text, "600");
  EXPECT_TRUE(Logged("Player Gain 500 cash"));
}

TEST_F(GarageTest, ATruckWithoutAPriceCannotBeBought) {
  // Plenty of cash, so a refusal can only come from the missing price.
  prefs().SetInt(keys::TotalEarning, 100000);
  Open(5, std::vector<int>{0, 3000});
  EXPECT_TRUE(Logged("5 trucks but only 2 prices"));
  // From 0 to 3, past the end of a table that has prices for indexes 0 and 1.
  for (int i = 0; i < 3; ++i) g->RightButtonClicked();
  Frames(1);
  EXPECT_EQ(g->index, 3);
  EXPECT_TRUE(Shown(g->Locked));
  EXPECT_FALSE(Shown(g->BuyButton));
  EXPECT_EQ(Price(), "");
  // Both handlers are called although the button is hidden, so each has to refuse by itself and
  // leave cash and status alone.
  g->BuyButtonClicked();
  g->YesBuyDialouge();
  EXPECT_FALSE(Shown(g->BuyDialougebox));
  EXPECT_FALSE(prefs().HasKey(keys::CarStatus(3)));
  EXPECT_EQ(Cash(), 100000);
  EXPECT_TRUE(Logged("no price for truck 3"));
}

TEST_F(GarageTest, NegativeCashIsShownAndBuysNothing) {
  prefs().SetInt(keys::TotalEarning, -50);
  Open();
  EXPECT_TRUE(Logged("the cash balance is negative (-50)"));
  // The negative balance is shown as stored, not raised to 0.
  EXPECT_EQ(g->CashText->text, "-50");
  g->RightButtonClicked();
  g->BuyButtonClicked();
  EXPECT_FALSE(Shown(g->BuyDialougebox));
}

TEST_F(GarageTest, FreeCashNeedsTheNetwork) {
  Open();
  host.scriptedReachability()->Set(engine::NetworkReachability::NotReachable);
  g->WatchVideo();
  // An assertion that stops the test, because the next line reads element 0.
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(Toasts()[0], "No Internet Connection");
}

}  // namespace
}  // namespace game::menus_test

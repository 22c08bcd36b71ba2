// The more-apps page in the main menu: the built-in list first (never the running app), then
// the downloaded one in its place; an app whose icon fails is left out of that update.

#include <gtest/gtest.h>

#include "game/shell/PrefKeys.h"
#include "promo/MoreApps.h"
#include "tests/promo/promo_fixture.h"
#include "tests/support/MenusFixture.h"

namespace Kestrel::SelfCrossPromo {
namespace {

namespace data = testsupport::promo;
// Answered by the scripted web client, so nothing leaves the machine; a test that sets no response
// for it plays the offline case.
constexpr const char* kUrl = "https://promo.test/more.json";

// Both settings are made in the constructor, so they are in place before a test calls Boot.
class MoreAppsTest : public game::menus_test::AppTest {
 protected:
  MoreAppsTest() {
    host.settings().Override("moreAppsUrl", kUrl);
    prefs().SetInt(game::keys::privacy, 1);
  }
  MoreAppsHandler& Page() { return Get<MoreAppsHandler>(); }
  MoreAppsScrollController& List() { return Get<MoreAppsScrollController>(); }
  /// The names of the live entries, in row order.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (engine::Transform* t : List()._fitter->transform().children()) {
      // A replaced entry can still be among the children after it is destroyed, and counting it
      // would mix the old list with the new. Children without an ItemView are passed over as well.
      if (t->gameObject().IsDestroyed()) continue;
      if (auto* v = t->gameObject().GetComponent<ItemView>()) out.push_back(v->appName->text);
    }
    return out;
  }
  template <class F>
  bool RunUntil(F done) {
    // Bounded by frames rather than real time, since the scripted client needs no network.
    for (int i = 0; i < 1200 && !done(); ++i) Frames(1);
    return done();
  }
  const std::vector<std::string>& Opened() { return host.recordingUrls()->Opened(); }
};

// No response is scripted for the list address, so the built-in entries stay. Clicking the first
// must open exactly one address, the store prefix followed by the first configured app id.
TEST_F(MoreAppsTest, OfflineTheBuiltInListShowsWithoutTheRunningApp) {
  Boot("Main");
  Frames(3);
  const std::vector<std::string> expected{"City Bus Driver", "Cargo Transport", "Fire Truck Rescue"};
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(List().ItemCount(), 3);
  EXPECT_TRUE(Page()._moreAppsBtn->activeSelf());
  ItemView* first = List()._fitter->transform().children()[0]->gameObject().GetComponent<ItemView>();
  ASSERT_NE(first->btn.Get(), nullptr);
  first->btn->onClick.Invoke();
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], host.settings().Get("storeAppPagePrefix") + host.settings().Get("moreAppId1"));
}

// Four items are served and two remain: Broken has no scripted icon, and Us carries the running
// app's own identifier. Its icon would load, so it is the id that keeps it out.
TEST_F(MoreAppsTest, AnAcceptedDescriptorReplacesTheListAndLeavesOutFailedIcons) {
  host.scriptedWeb()->SetResponse(kUrl, 200, R"({"Version": 1, "AppsList-Android": [
      {"AppTitle": "Alpha", "IconUrl": "https://promo.test/a.png", "Id": "com.promo.alpha"},
      {"AppTitle": "Broken", "IconUrl": "https://promo.test/missing.png", "Id": "com.promo.broken"},
      {"AppTitle": "Us", "IconUrl": "https://promo.test/a.png", "Id": ")" + host.settings().Get("identifier") + R"("},
      {"AppTitle": "Gamma", "IconUrl": "https://promo.test/g.png", "Id": "com.promo.gamma"}]})");
  host.scriptedWeb()->SetResponse("https://promo.test/a.png", 200, data::PngBytes(16, 16, {1, 2, 3}));
  host.scriptedWeb()->SetResponse("https://promo.test/g.png", 200, data::PngBytes(18, 18, {1, 2, 3}));
  Boot("Main");
  ASSERT_TRUE(RunUntil([&] { return Page().completedUpdates() >= 1; }));
  Frames(1);
  const std::vector<std::string> expected{"Alpha", "Gamma"};
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(List().ItemCount(), 2);
  EXPECT_TRUE(Logged("MoreAppsPage: Failded to load image"));
  EXPECT_TRUE(std::filesystem::exists(host.dataDir() / "Kestrel_MoreApps.json"));
  // Icon files are numbered by position in the descriptor, not by row: Gamma is item 3 there but
  // stands in the second row. Item 1, the broken one, gets no file.
  EXPECT_TRUE(std::filesystem::exists(host.dataDir() / "MoreAppIcon_3.png"));
  EXPECT_FALSE(std::filesystem::exists(host.dataDir() / "MoreAppIcon_1.png"));
  ItemView* gamma = List()._fitter->transform().children().back()->gameObject().GetComponent<ItemView>();
  ASSERT_NE(gamma->icon->spriteAsset, nullptr);
  // The two good icons differ in width, 16 and 18, so this shows that Gamma did not get Alpha's
  // picture.
  EXPECT_EQ(gamma->icon->spriteAsset->texture->width(), 18);
  EXPECT_TRUE(Page()._moreAppsBtn->activeSelf());
}

}  // namespace
}  // namespace Kestrel::SelfCrossPromo

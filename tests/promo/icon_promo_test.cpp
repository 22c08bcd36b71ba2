// The icon page, the fullscreen window and AdsLoader's show operations in the main menu, with
// scripted downloads: first download, the version rule, the running app's own id, the update
// check once per process, and what a broken cache, a missing icon or an empty list do.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ads/AdsLoader.h"
#include "engine/platform/UrlOpener.h"
#include "game/shell/PrefKeys.h"
#include "promo/IconPromoMembers.h"
#include "tests/promo/promo_fixture.h"
#include "tests/support/MenusFixture.h"

namespace Kestrel::SelfCrossPromo {
namespace {

namespace data = testsupport::promo;
constexpr const char* kUrl = "https://promo.test/icons.json";
// A prefix: the index and ".png" are appended, so icon 2 is requested from icon2.png.
constexpr const char* kIcons = "https://promo.test/icon";
constexpr const char* kStore = "https://play.google.com/store/apps/details?id=";

class IconPromoTest : public game::menus_test::AppTest {
 protected:
  // The addresses and the privacy choice are set before a test calls Boot, so they are in place
  // when the menu scene starts. A test that needs another setting overrides it before Boot too.
  IconPromoTest() {
    host.settings().Override("iconPromoUrl", kUrl);
    host.settings().Override("fullscreenPromoUrl", "https://promo.test/fullscreen.json");
    prefs().SetInt(game::keys::privacy, 1);
  }

  std::string Path(const std::string& name) { return (host.dataDir() / name).string(); }
  bool Exists(const std::string& name) { return std::filesystem::exists(Path(name)); }
  // Binary mode keeps line endings as they are, so a cached file can be compared byte for byte
  // with what was served. A file that does not exist reads as an empty string.
  std::string Read(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Serve(const std::string& url, const std::string& body, long status = 200) {
    host.scriptedWeb()->SetResponse(url, status, body);
  }
  /// Icon N is an (N + 10)-pixel square, so the shown sprite tells which icon it is.
  void ServeIcons(int count) {
    for (int i = 0; i < count; ++i) {
      Serve(kIcons + std::to_string(i) + ".png", data::PngBytes(10 + i, 10 + i, {0, 200, 80}));
    }
  }
  // Writes a descriptor and its icons as an earlier run would have left them, so it has to come
  // before Boot. Cached icons are 50 + i pixels wide and served ones 10 + i, which lets ShownSide
  // tell where the shown icon came from.
  void Cache(int version, int count) {
    data::WriteFile(Path("Kestrel_SelfCrossPromo.json"), data::DescriptorJson(version, count, kIcons));
    for (int i = 0; i < count; ++i) {
      data::WriteFile(Path("SelfCrossPromo_" + std::to_string(i) + ".png"), data::PngBytes(50 + i, 50 + i, {9, 9, 9}));
    }
  }
  int Requests(const std::string& url) { return host.scriptedWeb()->RequestCount(url); }
  int IconRequests(int i) { return Requests(kIcons + std::to_string(i) + ".png"); }

  SelfCrossPromotionHandler& Page() { return Get<SelfCrossPromotionHandler>(); }
  /// Runs frames until `done` holds, at most 20 s of game time.
  template <class F>
  bool RunUntil(F done) {
    // 1200 frames of 1/60 s are the 20 s. The condition is tested before a frame is run, and once
    // more after the last one.
    for (int i = 0; i < 1200; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // Showing a readable cache counts as one update and an accepted download as another, so the
  // number to wait for depends on how the test starts. The pending check keeps a test from going
  // on while a request is still in flight.
  bool WaitForUpdates(int n) {
    return RunUntil([&] { return Page().completedUpdates() >= n && host.scriptedWeb()->PendingCount() == 0; });
  }
  const std::vector<std::string>& Opened() { return host.recordingUrls()->Opened(); }
  // Returns 0 when there is no sprite or no texture, a width that none of the test icons has.
  int ShownSide() {
    auto& s = Page().PromoImage->spriteAsset;
    return s && s->texture ? s->texture->width() : 0;
  }
};

TEST_F(IconPromoTest, FirstDownloadCachesTheDescriptorAndEveryIconAndShowsOne) {
  // Version 0 is enough here: with no cache there is nothing to compare with, so the first
  // download is taken whatever its version.
  const std::string body = data::DescriptorJson(0, 3, kIcons);
  Serve(kUrl, body);
  ServeIcons(3);
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(1));
  // The served text itself is stored, not a descriptor written out again.
  EXPECT_EQ(Read("Kestrel_SelfCrossPromo.json"), body);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Exists("SelfCrossPromo_" + std::to_string(i) + ".png")) << i;
    EXPECT_EQ(IconRequests(i), 1) << i;
  }
  EXPECT_TRUE(Logged("SelfCrossPromo: First time file load"));
  EXPECT_TRUE(Logged("SelfCrossPromo: data path: " + Path("Kestrel_SelfCrossPromo.json")));
  // The pick is random, so the expectations are built from the index the page reports instead of a
  // fixed one.
  const int picked = Page().randomNumberofApps;
  EXPECT_EQ(ShownSide(), 10 + picked);
  EXPECT_FLOAT_EQ(Page().PromoImage->spriteAsset->pixelsPerUnit, 40.0f);
  EXPECT_TRUE(SelfCrossPromotionHandler::_updatesChecked);
  EXPECT_EQ(Requests(kUrl), 1);
  Page().PlayBtn->onClick.Invoke();
  ASSERT_EQ(Opened().size(), 1u);
  // The button must lead to the same app whose icon is shown, so both are checked against the one
  // pick.
  EXPECT_EQ(Opened()[0], kStore + std::string("com.promo.app") + std::to_string(picked));
}

struct VersionRuleCase {
  const char* name;
  int served;  // version served; the cache holds version 5 with 5 apps
  int count;   // apps served
  bool accepted;
};

class IconPromoVersionTest : public IconPromoTest, public ::testing::WithParamInterface<VersionRuleCase> {};

// Each case starts from the same cache and differs only in what is served. Equal and older
// versions must leave the files alone, while a newer one replaces the descriptor, fetches its
// icons again and removes those past the end of the new list.
TEST_P(IconPromoVersionTest, OnlyAStrictlyGreaterVersionReplacesTheCache) {
  const VersionRuleCase& c = GetParam();
  Cache(5, 5);
  const std::string cached = Read("Kestrel_SelfCrossPromo.json");
  const std::string served = data::DescriptorJson(c.served, c.count, kIcons);
  Serve(kUrl, served);
  ServeIcons(5);
  Boot("Main");
  // The cache on its own completes one update, and an accepted download completes the second.
  ASSERT_TRUE(WaitForUpdates(c.accepted ? 2 : 1));
  // The cached icon can be shown before the descriptor request goes out, so in the rejected cases
  // the wait above may end too early. This one holds until the request has been made and answered.
  ASSERT_TRUE(RunUntil([&] { return Requests(kUrl) == 1 && host.scriptedWeb()->PendingCount() == 0; }));
  // A few more frames let the handler act on the answer before the files are examined.
  Frames(5);
  if (!c.accepted) {
    EXPECT_EQ(Read("Kestrel_SelfCrossPromo.json"), cached);
    EXPECT_TRUE(Logged("SelfCrossPromo: Downloaded version is not new."));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(IconRequests(i), 0) << i;
    // A width from 50 to 54 proves that the cached icon is still the one shown.
    EXPECT_EQ(ShownSide(), 50 + Page().randomNumberofApps);
    return;
  }
  EXPECT_EQ(Read("Kestrel_SelfCrossPromo.json"), served);
  for (int i = 0; i < 5; ++i) {
    const std::string icon = "SelfCrossPromo_" + std::to_string(i) + ".png";
    // In the shorter case c.count is 3, so icons 0 to 2 must be new and the cached files 3 and 4
    // must be gone.
    if (i < c.count) {
      EXPECT_EQ(IconRequests(i), 1) << "every icon again, files or not: " << i;
      EXPECT_TRUE(Exists(icon)) << i;
    } else {
      EXPECT_EQ(IconRequests(i), 0) << i;
      EXPECT_FALSE(Exists(icon)) << "the dropped index keeps no icon: " << i;
    }
  }
  EXPECT_EQ(ShownSide(), 10 + Page().randomNumberofApps);
}

INSTANTIATE_TEST_SUITE_P(Versions, IconPromoVersionTest,
                         ::testing::Values(VersionRuleCase{"Equal", 5, 5, false}, VersionRuleCase{"Older", 4, 2, false},
                                           VersionRuleCase{"NewerAndShorter", 6, 3, true},
                                           VersionRuleCase{"NewerAndLonger", 9, 5, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(IconPromoTest, TheRunningAppIsNeverShownButItsButtonStillLeadsToItsPage) {
  // The id comes from the host's settings, so the only app on the served list is the running one
  // and no other pick is possible.
  const std::string own = host.settings().Get("identifier");
  Serve(kUrl, R"({"AppsList-Android": [{"AppTitle": "Us", "IconUrl": "https://promo.test/icon0.png", "Id": ")" +
                  own + "\"}]}");
  ServeIcons(1);
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(1));
  EXPECT_FALSE(Page().PromoImage->gameObject().activeSelf());
  Page().PlayBtn->onClick.Invoke();
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], kStore + own);
}

TEST_F(IconPromoTest, TheUpdateCheckRunsOncePerProcessWhenACacheExists) {
  Cache(5, 2);
  // The same version as the cache, so the check ends without touching the files and the cache is
  // still there for the second visit.
  Serve(kUrl, data::DescriptorJson(5, 2, kIcons));
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(1));
  ASSERT_TRUE(RunUntil([&] { return Requests(kUrl) == 1 && host.scriptedWeb()->PendingCount() == 0; }));
  // Loading the scene again creates a new handler, while the flag that records the check is static
  // and carries over.
  E().scenes().LoadScene("Main");
  Frames(2);
  ASSERT_TRUE(WaitForUpdates(1));
  // Leaves time for an unwanted second request to appear before the count is checked.
  Frames(30);
  EXPECT_EQ(Requests(kUrl), 1) << "a second handler with a cache does not check again";
  // Without a cache a handler always checks, whatever the flag says.
  std::filesystem::remove(Path("Kestrel_SelfCrossPromo.json"));
  E().scenes().LoadScene("Main");
  Frames(2);
  // Only the request for the descriptor matters here, so the test ends as soon as it has been
  // made.
  ASSERT_TRUE(RunUntil([&] { return Requests(kUrl) == 2; }));
}

TEST_F(IconPromoTest, AnUnreadableCacheIsReplacedByTheNextDownload) {
  // The text breaks off inside the list. Its version 3 is higher than the served 1, so the
  // download is accepted only if nothing from the broken file is used.
  data::WriteFile(Path("Kestrel_SelfCrossPromo.json"), "{\"Version\": 3, \"AppsList-Android\": [");
  const std::string served = data::DescriptorJson(1, 2, kIcons);
  Serve(kUrl, served);
  ServeIcons(2);
  Boot("Main");
  // One update, not two: a cache that cannot be read shows nothing and so does not count.
  ASSERT_TRUE(WaitForUpdates(1));
  EXPECT_TRUE(Logged("SelfCrossPromo: Json parse error"));
  EXPECT_TRUE(Logged("SelfCrossPromo: desciptor is NULL"));
  EXPECT_EQ(Read("Kestrel_SelfCrossPromo.json"), served);
  EXPECT_EQ(ShownSide(), 10 + Page().randomNumberofApps);
}

TEST_F(IconPromoTest, AfterAnAcceptedUpdateOnePressOpensOnlyTheNewPick) {
  data::WriteFile(Path("Kestrel_SelfCrossPromo.json"),
                  R"({"Version": 1, "AppsList-Android": [{"IconUrl": "https://promo.test/a.png", "Id": "com.promo.a"}]})");
  // The old icon is 12 pixels wide and the new one 20, so the width shows which app is on the
  // page.
  data::WriteFile(Path("SelfCrossPromo_0.png"), data::PngBytes(12, 12, {1, 1, 1}));
  Serve(kUrl, R"({"Version": 2, "AppsList-Android": [{"IconUrl": "https://promo.test/b.png", "Id": "com.promo.b"}]})");
  Serve("https://promo.test/b.png", data::PngBytes(20, 20, {2, 2, 2}));
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(2));
  EXPECT_EQ(ShownSide(), 20);
  Page().PlayBtn->onClick.Invoke();
  // The button was first set up for the cached app and then for the new one. A handler left over
  // from the first would open a second address here.
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], kStore + std::string("com.promo.b"));
}

TEST_F(IconPromoTest, AnIconThatFailsLeavesThePageAndItsButtonAsTheyWere) {
  Serve(kUrl, data::DescriptorJson(1, 1, kIcons));
  Serve(kIcons + std::string("0.png"), "missing", 404);
  Boot("Main");
  // The update completes even though its only icon failed, so a missing picture does not leave the
  // handler waiting.
  ASSERT_TRUE(WaitForUpdates(1));
  EXPECT_TRUE(Logged("SelfCrossPromo: WWW error: HTTP/1.1 404 Not Found"));
  EXPECT_TRUE(Logged("SelfCrossPromo: Failded to load image"));
  EXPECT_FALSE(Exists("SelfCrossPromo_0.png"));
  EXPECT_EQ(Page().PromoImage->spriteAsset, nullptr);
  EXPECT_TRUE(Page().PromoImage->gameObject().activeSelf());
  Page().PlayBtn->onClick.Invoke();
  // No icon was shown, so the button was not connected to the app either.
  EXPECT_TRUE(Opened().empty());
}

TEST_F(IconPromoTest, AnUndecodableIconIsNotShown) {
  Serve(kUrl, data::DescriptorJson(1, 1, kIcons));
  // The status is 200, so the download itself succeeds and the body is saved under the icon's
  // name. The failure comes later, when the file is decoded as an image.
  Serve(kIcons + std::string("0.png"), "<html>gateway page</html>");
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(1));
  EXPECT_TRUE(Exists("SelfCrossPromo_0.png"));
  EXPECT_TRUE(Logged("SelfCrossPromo: cannot show the icon of app 0"));
  EXPECT_EQ(Page().PromoImage->spriteAsset, nullptr);
  Page().PlayBtn->onClick.Invoke();
  EXPECT_TRUE(Opened().empty());
}

TEST_F(IconPromoTest, AnEmptyListEndsTheUpdateWithNothingToShow) {
  Serve(kUrl, R"({"Version": 3, "AppsList-iOS": [{"IconUrl": "https://promo.test/i.png", "Id": "com.promo.i"}]})");
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(1));
  // The served list is for the other platform, so the descriptor is valid but has no apps. The
  // update has to end without picking an index, since there is none to pick.
  EXPECT_EQ(Page()._currentDesc->AppsCount, 0);
  EXPECT_EQ(Requests("https://promo.test/i.png"), 0);
  Page().PlayBtn->onClick.Invoke();
  EXPECT_TRUE(Opened().empty());
}

TEST_F(IconPromoTest, AnIdCannotChangeWhatTheStoreAddressOpens) {
  Serve(kUrl, R"({"AppsList-Android": [{"IconUrl": "https://promo.test/icon0.png",
                  "Id": "x&referrer=1 javascript:alert(1)#\"/../"}]})");
  ServeIcons(1);
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(1));
  Page().PlayBtn->onClick.Invoke();
  ASSERT_EQ(Opened().size(), 1u);
  // The id is percent-encoded as one query value: the ampersand becomes %26, the equals sign %3D
  // and the slash %2F. It therefore cannot add a parameter, start a fragment or alter the path,
  // while letters, digits and dots stay as they are.
  EXPECT_EQ(Opened()[0], kStore + std::string("x%26referrer%3D1%20javascript%3Aalert%281%29%23%22%2F..%2F"));
}

TEST_F(IconPromoTest, AStorePrefixOfAnotherSchemeOpensNothing) {
  // The prefix comes from the settings, so its scheme is checked when the button is pressed. An
  // address that is refused is logged in full and not handed to the opener.
  host.settings().Override("storeAppPagePrefix", "file:///etc/");
  Serve(kUrl, data::DescriptorJson(1, 1, kIcons));
  ServeIcons(1);
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(1));
  Page().PlayBtn->onClick.Invoke();
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(Logged("SelfCrossPromo: refused store address file:///etc/com.promo.app0"));
}

// ---- the fullscreen window ----

class FullscreenPromoTest : public IconPromoTest {
 protected:
  FullscreenCrossPromotionHandler& Window() { return Get<FullscreenCrossPromotionHandler>(); }
  bool Open() { return Window().PromoWindow->activeSelf(); }
};

TEST_F(FullscreenPromoTest, ClosesAFixedTimeAfterItsCloseControlEvenWhenOpenedAgain) {
  Boot("Main");
  Frames(1);
  EXPECT_FALSE(Open());
  Window().OpenPromotion();
  EXPECT_TRUE(Open());
  // Closing is delayed: the window stays active for now and is switched off by a timer that starts
  // here.
  Window().CloseFullscreenCrosspormotion();
  Seconds(0.3);
  Window().OpenPromotion();
  EXPECT_TRUE(Open());
  // 0.3 + 0.2 = 0.5 s after the close call the window is still open, and at 0.6 s it is shut, so
  // the delay lies between the two. Opening the window again neither cancels the timer nor
  // restarts it.
  Seconds(0.2);
  EXPECT_TRUE(Open());
  Seconds(0.1);
  EXPECT_FALSE(Open()) << "the pending close still switches it off at its time";
}

TEST_F(FullscreenPromoTest, KeepsItsOwnFilesAndItsOwnUpdateFlag) {
  Serve(kUrl, data::DescriptorJson(1, 1, kIcons));
  // The two promotions get lists of different lengths and icons of different sizes, so a file or
  // sprite that ended up with the wrong one would show.
  Serve("https://promo.test/fullscreen.json", data::DescriptorJson(1, 2, "https://promo.test/full"));
  ServeIcons(1);
  Serve("https://promo.test/full0.png", data::PngBytes(30, 30, {5, 5, 5}));
  Serve("https://promo.test/full1.png", data::PngBytes(31, 31, {5, 5, 5}));
  Boot("Main");
  ASSERT_TRUE(WaitForUpdates(1));
  // WaitForUpdates follows the icon page's counter only, so the window's own update needs a
  // separate wait.
  ASSERT_TRUE(RunUntil([&] { return Window().completedUpdates() >= 1; }));
  EXPECT_TRUE(Exists("FullscreenCrossPromo.json"));
  EXPECT_TRUE(Exists("FullscreenCrossPromotion0.png"));
  EXPECT_TRUE(Exists("FullscreenCrossPromotion1.png"));
  // The icon page's list has one app. A second icon under its file name could only have come from
  // the window's list.
  EXPECT_FALSE(Exists("SelfCrossPromo_1.png"));
  EXPECT_EQ(Read("Kestrel_SelfCrossPromo.json"), data::DescriptorJson(1, 1, kIcons));
  EXPECT_EQ(Window().PromoImage->spriteAsset->texture->width(), 30 + Window().randomNumberofApps);
}

TEST_F(FullscreenPromoTest, AdsLoaderOpensTheWindowOfTheLoadedSceneOnlyWhenEnabled) {
  Boot("Main");
  Frames(1);
  game::AdsLoader& ads = *game::AdsLoader::instance;
  EXPECT_TRUE(ads.FindFullscreenCrosspromo());
  ads.EnableFullscreenCrossPromotion = false;
  // The number of log lines is taken just before the call, so any line the switched-off call
  // writes makes the counts differ.
  const std::size_t lines = host.AllLogLines().size();
  ads.ShowFullScreenCrosspromotional();
  EXPECT_FALSE(Open());
  EXPECT_EQ(host.AllLogLines().size(), lines) << "a switched-off promotion logs nothing";
  ads.EnableFullscreenCrossPromotion = true;
  ads.ShowFullScreenCrosspromotional();
  EXPECT_TRUE(Open());
  // The loader must hold the window of the scene that is loaded now, not merely some window.
  EXPECT_EQ(ads.fullscreenCrossPromotion.Get(), &Window());
}

TEST_F(FullscreenPromoTest, AdsLoaderRemindsTheDeveloperWhenTheSceneHasNoWindow) {
  // This scene has no promotion window, so the call must leave the loader's reference empty and
  // log a reminder instead of failing.
  Boot("LevelSelection");
  Frames(1);
  game::AdsLoader& ads = *game::AdsLoader::instance;
  ads.ShowFullScreenCrosspromotional();
  EXPECT_FALSE(ads.fullscreenCrossPromotion);
  EXPECT_TRUE(Logged("<color=red>Fullscreen cross promotion object is missing in this scene"));
}

}  // namespace
}  // namespace Kestrel::SelfCrossPromo

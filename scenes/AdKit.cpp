/*
 * Assembles the ad objects as a small tree under one root named "AdsLoader". The first builder
 * makes that root and, on request, a hidden panel for debug text. The second finds the root again
 * by its name, hangs the identifiers, the network adapters and the leaderboard under it, then
 * calls the third for the reward and analytics objects. The root must therefore stand in the scene
 * before the second builder runs. The loader component on it is handed pointers to the leaderboard
 * and the analytics sender as they are made.
 */
#include "scenes/AdKit.h"

#include <string>

#include "ads/AdIds.h"
#include "ads/AdsLoader.h"
#include "ads/ApplovinController.h"
#include "ads/FilesAdsManager.h"
#include "ads/GoogleMobileAdsDemoScript.h"
#include "ads/LeaderBoard.h"
#include "ads/OnRewardedComplete.h"
#include "ads/TestCalling.h"
#include "ads/UAnalytical.h"
#include "ads/VendorAdsHelper.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;

void BuildAdKit(engine::Scene& scene, bool withTestPanel) {
  auto& ads = scene.CreateObject("AdsLoader").AddComponent<game::AdsLoader>();
  ads.SendNotifications = true;
  ads.NotificationStrings = {
      "A driver is stuck on the highway. Your tow truck is fuelled up and waiting!",
      "Your garage misses you. New upgrades are ready to bolt on.",
      "Rush hour is over and the roads are clear: time for a quick tow.",
      "Your daily reward is ready. Come and collect your coins!",
      "Three cars broke down by the docks. Only the best driver can haul them in.",
      "Keep your streak going: today's prize is bigger than yesterday's.",
      "The yard is full of wrecks and the boss is calling. Ready to roll?",
  };
  // The match is exact: "true" and "1" turn the debug lines on, while "TRUE", "yes" or an empty
  // value turn them off. Without settings on the platform the field keeps its default.
  if (const engine::Settings* settings = engine::Platform::Of(scene.engine()).settings) {
    const std::string debug = settings->Get(game::AdsLoader::kDebugPackageSetting);
    ads.DebugPackage = debug == "true" || debug == "1";
  }
  if (!withTestPanel) return;
  engine::GameObject& canvas = Canvas(scene, "AdsTestCanvas", 200);
  engine::Image& panel = Panel(scene, canvas.transform(), "TestCalling", kTopLeft, {260, -200}, {480, 320});
  auto& test = panel.gameObject().AddComponent<game::TestCalling>();
  test.DebugText = &Label(scene, panel.transform(), "DebugText", "", kCenter, {0, 0}, {460, 300}, 18);
  canvas.SetActive(false);
}

void BuildAdNetworks(engine::Scene& scene) {
  engine::GameObject* ads = nullptr;
  // Looks at root objects only, so an "AdsLoader" nested under another object is not found. The
  // loop runs to the end: of two roots with that name, the later one is taken.
  for (engine::Transform* root : scene.roots()) {
    if (root->gameObject().name == "AdsLoader") ads = &root->gameObject();
  }
  if (!ads) return;
  engine::Transform& parent = ads->transform();
  // Children of the ad object: they survive every scene load with it.
  auto& ids = scene.CreateObject("AdIds", &parent).AddComponent<game::AdIds>();
  // Read before the adapters below are created, so the identifiers are already filled in when
  // those are added.
  if (const engine::Settings* settings = engine::Platform::Of(scene.engine()).settings) ids.ReadSettings(*settings);
  scene.CreateObject("GoogleMobileAdsDemoScript", &parent).AddComponent<game::GoogleMobileAdsDemoScript>();
  scene.CreateObject("ApplovinController", &parent).AddComponent<game::ApplovinController>();
  scene.CreateObject("VendorAdsHelper", &parent).AddComponent<game::VendorAdsHelper>().enableTestMode = true;
  scene.CreateObject("FilesAdsManager", &parent).AddComponent<game::FilesAdsManager>();
  // Kept with the ad object, so that the player signs in to the game services once a run.
  auto& leaderBoard = scene.CreateObject("LeaderBoard", &parent).AddComponent<game::LeaderBoard>();
  if (auto* loader = ads->GetComponent<game::AdsLoader>()) loader->leaderBoard = &leaderBoard;
  BuildRewardAndAnalytics(scene, *ads);
}

void BuildRewardAndAnalytics(engine::Scene& scene, engine::GameObject& ads) {
  engine::Transform& parent = ads.transform();
  scene.CreateObject("OnRewardedComplete", &parent).AddComponent<game::OnRewardedComplete>();
  // Made with the first scene and kept with the ad object: its clock and its quit event
  // cover the whole run.
  auto& analytical = scene.CreateObject("UAnalytical", &parent).AddComponent<game::UAnalytical>();
  if (auto* loader = ads.GetComponent<game::AdsLoader>()) loader->Analyticals = &analytical;
}

}  // namespace scenes

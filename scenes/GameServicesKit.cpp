#include "scenes/GameServicesKit.h"

#include "ads/AdsLoader.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;

namespace {

/// Calls the wrapper on the ad object of the moment (the one instance of the run).
void CallOnAds(engine::Button& button, void (game::AdsLoader::*wrapper)()) {
  button.onClick.AddListener([wrapper] {
    if (game::AdsLoader::instance) (game::AdsLoader::instance.Get()->*wrapper)();
  });
}

}  // namespace

void BuildGameServicesButtons(engine::Scene& scene, engine::Transform& menuCanvas) {
  CallOnAds(SoundButton(scene, menuCanvas, "LeaderboardButton", "LEADERBOARD", kBottom, {-135, 194}, {250, 56}),
            &game::AdsLoader::ShowLeaderboardUI);
  CallOnAds(SoundButton(scene, menuCanvas, "AchievementsButton", "ACHIEVEMENTS", kBottom, {135, 194}, {250, 56}),
            &game::AdsLoader::ShowAchievementsUI);
}

}  // namespace scenes

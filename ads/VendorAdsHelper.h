#pragma once
// VendorAdsHelper: the adapter of the engine vendor's ad service. It initialises the service
// at its first frame and shows the placement zones "video" (an interstitial video) and
// "rewardedVideo"; a finished rewarded zone pays the reward grant. Its show operations and
// callbacks are process-wide (static) and describe the last show request only.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "packages/adsdk/VendorAds.h"

namespace game {

class VendorAdsHelper : public engine::Behaviour {
  TT_TYPE(VendorAdsHelper)
 public:
  /// Set in the scene: passed to the service's initialisation.
  bool enableTestMode = false;

  /// The ad being shown is the non-rewarded "video" zone.
  static bool isNative;
  static std::function<void()> _handleFinished, _handleSkipped, _handleFailed, _onContinue;

  void Start() override;

  /// Shows `zoneID` when the service has it ready (true); otherwise logs that it is not
  /// available yet (false).
  static bool _ShowAd(std::string zoneID);
  static void ShowAd();
  static void ShowAd(std::string zoneId, std::function<void()> handleFinished = nullptr,
                     std::function<void()> handleSkipped = nullptr, std::function<void()> handleFailed = nullptr,
                     std::function<void()> onContinue = nullptr);
  static void HandleShowResult(adsdk::ShowResult result);

  static bool isShowing();
  static bool isSupported();
  static bool isInitialized();
  static bool IsReady();
  static bool IsReady(const std::string& zoneId);

 private:
  engine::Routine LogWhenInitialized();
};

}  // namespace game

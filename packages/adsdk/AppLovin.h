#pragma once
// AppLovin stand-in: an SDK key, initialisation, a preloaded interstitial, a rewarded
// interstitial and a banner. Its events are text messages sent to a scene object named by
// the app: the SDK calls that object's operation "onAppLovinEventReceived" with the message,
// later, on the main thread. Messages: "LOADEDINTER", "LOADINTERFAILED", "DISPLAYEDINTER",
// "HIDDENINTER", "LOADEDREWARDED", "LOADREWARDEDFAILED", "DISPLAYEDREWARDED",
// "REWARDAPPROVEDINFO|<amount>|<currency>", "HIDDENREWARDED".

#include <string>

#include "packages/adsdk/AdSdk.h"

namespace adsdk {

class AppLovinSdk {
 public:
  /// Banner positions of `ShowAd`.
  static constexpr float kCenter = -10000.0f;
  static constexpr float kBottom = -40000.0f;
  /// The operation a receiver object offers for the SDK's messages.
  static constexpr const char* kReceiverOperation = "onAppLovinEventReceived";

  explicit AppLovinSdk(AdSdk& host) : host_(host) {}

  void SetSdkKey(const std::string& key) { sdkKey_ = key; }
  void InitializeSdk() { initialized_ = !sdkKey_.empty(); }
  bool initialized() const { return initialized_; }
  /// The scene object, by name, that receives the messages.
  void SetUnityAdListener(const std::string& objectName) { listener_ = objectName; }
  void SetRewardedVideoUsername(const std::string& name) { username_ = name; }
  const std::string& rewardedVideoUsername() const { return username_; }

  void PreloadInterstitial();
  bool HasPreloadedInterstitial() const { return interReady_; }
  void ShowInterstitial();
  void LoadRewardedInterstitial();
  bool IsIncentInterstitialReady() const { return rewardedReady_; }
  void ShowRewardedInterstitial();

  /// Shows the banner at (x, y): pixels, or the position constants above.
  void ShowAd(float x, float y);
  void HideAd() { bannerShown_ = false; }
  bool bannerShown() const { return bannerShown_; }
  float bannerX() const { return bannerX_; }
  float bannerY() const { return bannerY_; }

  /// Sends `message` to the receiver object now (a delivery point of its own).
  void SendMessageNow(const std::string& message);
  /// Queues `message` for the next delivery point.
  void Send(const std::string& message);

  void Reset();
  void FillChanged(Kind kind, bool fills);

 private:
  void Deliver(const std::string& message);
  AdSdk& host_;
  std::string sdkKey_, listener_, username_;
  bool initialized_ = false;
  bool interReady_ = false, rewardedReady_ = false;
  bool interLoading_ = false, rewardedLoading_ = false;
  bool bannerShown_ = false;
  float bannerX_ = 0, bannerY_ = 0;
};

}  // namespace adsdk

#pragma once
// UAnalytical: the sender of the game's analytics events. It keeps a game-time clock of its
// own (unpaused seconds since it was made), reports the game start when it is made and the
// game quit when the application quits. The values of an event (a time, a score, an item)
// are written into its name; no event carries parameters. It sits on the ad object, which
// lives through the whole run.

#include <string>

#include "engine/core/Behaviour.h"

namespace game {

class UAnalytical : public engine::Behaviour {
  TT_TYPE(UAnalytical)
 public:
  /// Unpaused seconds since this object was made: the frame's scaled time, added after the
  /// frame's regular updates.
  float TotalGamePlayTime = 0;

  void Awake() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;

  /// Hands `Message` to the analytics service as the name of one custom event.
  void LogEvent(std::string Message);

  // The reports, each named with this object's clock where the name holds a time.
  void GameQuitLogEvent();
  void OpenGarageEventLog();
  void OpenShopEventLog();
  void MissionOrLevelStartedEventLog(int MissionNumber);
  void MissionResultEventLog(int LevelScore, bool IsMissionSuccessful);
  void ItemPurchaseEventLog(std::string ItemName, int ItemPrice);
  void PauseEventLog();
  void BackToMenuFromPauseEventLog();
  void BackToMenuFromMissionResultEventLog();
  void NextFromMissionResultEventLog();

  /// "h:m:s" of whole hours, minutes and seconds, without leading zeros: 3725.9 gives "1:2:5".
  static std::string ConvertToTime(float Seconds);
};

/// The event names, given the time text `t` where a name holds one. `AdsLoader` and
/// `UAnalytical` build their reports from these.
namespace event_names {
std::string GameQuit(const std::string& t);
std::string GarageOpened(const std::string& t);
std::string ShopOpened(const std::string& t);
std::string MissionStarted(int missionNumber, const std::string& t);
std::string MissionStartedWithoutNumber(const std::string& t);
std::string MissionResult(int levelScore, bool successful);
std::string ItemPurchased(const std::string& itemName, int itemPrice);
std::string GamePaused(const std::string& t);
std::string BackToMenuFromPause(const std::string& t);
std::string BackToMenuFromMission(const std::string& t);
std::string NextMissionFromGameOver(const std::string& t);

/// The fixed text before the values of every name above, for grouping recorded events.
inline constexpr const char* kFixedParts[] = {"GameQuit_GameplayTime: ",
                                              "GarageOpened_GamePlayTime:",
                                              "ShopOpened_GameTime:",
                                              "MissionStarted_MissionNumber:",
                                              "MissionStarted_GameTime",
                                              "MissionComplete_Score:",
                                              "ItemPurchased_Name:",
                                              "GamePaused_AtGameTime:",
                                              "BackToMenuFromPause_GameTime:",
                                              "BackToMenuFromMission_GameTime:",
                                              "NextMissionFromGameOver_GameTime"};
/// The endings of a mission result's name.
inline constexpr const char* kSuccessful = "Mission Status: Successfull";
inline constexpr const char* kFailed = "Mission Status: Failed";
}  // namespace event_names

}  // namespace game

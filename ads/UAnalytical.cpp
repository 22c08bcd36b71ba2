/*
 * Builds analytics event names and sends them as custom events. The component adds up frame time
 * in LateUpdate; a report formats that clock with ConvertToTime, passes it to an event_names
 * builder and hands the finished name to LogEvent, the single point where custom events reach the
 * service. The builders are free functions without state, so other code can form the same names
 * without this component.
 */
#include "ads/UAnalytical.h"

#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"

namespace game {

TT_REGISTER(UAnalytical, engine::Behaviour, t) {
  t.field("TotalGamePlayTime", &UAnalytical::TotalGamePlayTime)
      .op("LogEvent", &UAnalytical::LogEvent)
      .op("GameQuitLogEvent", &UAnalytical::GameQuitLogEvent)
      .op("OpenGarageEventLog", &UAnalytical::OpenGarageEventLog)
      .op("OpenShopEventLog", &UAnalytical::OpenShopEventLog)
      .op("MissionOrLevelStartedEventLog", &UAnalytical::MissionOrLevelStartedEventLog)
      .op("MissionResultEventLog", &UAnalytical::MissionResultEventLog)
      .op("ItemPurchaseEventLog", &UAnalytical::ItemPurchaseEventLog)
      .op("PauseEventLog", &UAnalytical::PauseEventLog)
      .op("BackToMenuFromPauseEventLog", &UAnalytical::BackToMenuFromPauseEventLog)
      .op("BackToMenuFromMissionResultEventLog", &UAnalytical::BackToMenuFromMissionResultEventLog)
      .op("NextFromMissionResultEventLog", &UAnalytical::NextFromMissionResultEventLog)
      .op("ConvertToTime", &UAnalytical::ConvertToTime);
}

namespace event_names {
// The text before the values in each builder is repeated in kFixedParts in the header, so a change
// to one needs the same change in the other, down to colons and spaces.
std::string GameQuit(const std::string& t) { return "GameQuit_GameplayTime: " + t; }
std::string GarageOpened(const std::string& t) { return "GarageOpened_GamePlayTime:" + t; }
std::string ShopOpened(const std::string& t) { return "ShopOpened_GameTime:" + t; }
std::string MissionStarted(int missionNumber, const std::string& t) {
  // Mission 3 at "0:1:5" gives "MissionStarted_MissionNumber:3_GameTime0:1:5", with no separator
  // between the last label and the time.
  return "MissionStarted_MissionNumber:" + std::to_string(missionNumber) + "_GameTime" + t;
}
std::string MissionStartedWithoutNumber(const std::string& t) { return "MissionStarted_GameTime" + t; }
std::string MissionResult(int levelScore, bool successful) {
  // A score of 250 with success gives "MissionComplete_Score:250Mission Status: Successfull". The
  // ending must stay equal to kSuccessful or kFailed in the header, spelling included.
  return "MissionComplete_Score:" + std::to_string(levelScore) +
         "Mission Status:" + (successful ? " Successfull" : " Failed");
}
std::string ItemPurchased(const std::string& itemName, int itemPrice) {
  return "ItemPurchased_Name:" + itemName + "_ItemPrice:" + std::to_string(itemPrice);
}
std::string GamePaused(const std::string& t) { return "GamePaused_AtGameTime:" + t; }
std::string BackToMenuFromPause(const std::string& t) { return "BackToMenuFromPause_GameTime:" + t; }
std::string BackToMenuFromMission(const std::string& t) { return "BackToMenuFromMission_GameTime:" + t; }
std::string NextMissionFromGameOver(const std::string& t) { return "NextMissionFromGameOver_GameTime" + t; }
}  // namespace event_names

// Takes off whole hours, then whole minutes, and truncates what is left. For 4000.5 that is 1
// hour, leaving 400.5; 6 minutes, leaving 40.5; then 40 seconds, so "1:6:40". Hours do not roll
// over into days: 90000 gives "25:0:0". The input is expected to be zero or more.
std::string UAnalytical::ConvertToTime(float Seconds) {
  const double total = Seconds;
  const int h = static_cast<int>(total / 3600);
  const int m = static_cast<int>((total - h * 3600.0) / 60);
  const int s = static_cast<int>(total - h * 3600.0 - m * 60.0);
  return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
}

void UAnalytical::Awake() {
  // On a platform where no analytics service is available the game start goes unreported and the
  // clock still runs.
  if (engine::Analytics* service = engine::Analytics::Of(engine())) service->GameStart();
}

void UAnalytical::LateUpdate() { TotalGamePlayTime += engine().time().deltaTime(); }

void UAnalytical::OnApplicationQuit() { GameQuitLogEvent(); }

void UAnalytical::LogEvent(std::string Message) {
  // The service's own rules decide: an empty name is refused, nothing is sent before it is
  // initialised. Its result is not the game's concern.
  if (engine::Analytics* service = engine::Analytics::Of(engine())) service->CustomEvent(Message);
}

// The clock is read and formatted at the moment of the call, so the name holds the time of this
// event.
void UAnalytical::GameQuitLogEvent() { LogEvent(event_names::GameQuit(ConvertToTime(TotalGamePlayTime))); }
void UAnalytical::OpenGarageEventLog() { LogEvent(event_names::GarageOpened(ConvertToTime(TotalGamePlayTime))); }
void UAnalytical::OpenShopEventLog() { LogEvent(event_names::ShopOpened(ConvertToTime(TotalGamePlayTime))); }
void UAnalytical::MissionOrLevelStartedEventLog(int MissionNumber) {
  LogEvent(event_names::MissionStarted(MissionNumber, ConvertToTime(TotalGamePlayTime)));
}
void UAnalytical::MissionResultEventLog(int LevelScore, bool IsMissionSuccessful) {
  // Mission results and item purchases carry their own values and no game time.
  LogEvent(event_names::MissionResult(LevelScore, IsMissionSuccessful));
}
void UAnalytical::ItemPurchaseEventLog(std::string ItemName, int ItemPrice) {
  LogEvent(event_names::ItemPurchased(ItemName, ItemPrice));
}
void UAnalytical::PauseEventLog() { LogEvent(event_names::GamePaused(ConvertToTime(TotalGamePlayTime))); }
void UAnalytical::BackToMenuFromPauseEventLog() {
  LogEvent(event_names::BackToMenuFromPause(ConvertToTime(TotalGamePlayTime)));
}
void UAnalytical::BackToMenuFromMissionResultEventLog() {
  LogEvent(event_names::BackToMenuFromMission(ConvertToTime(TotalGamePlayTime)));
}
void UAnalytical::NextFromMissionResultEventLog() {
  LogEvent(event_names::NextMissionFromGameOver(ConvertToTime(TotalGamePlayTime)));
}

}  // namespace game

/*
 * Loads, edits and saves the gameplay settings. Scale, camera distance and the three sensitivities
 * each have a stored preference, a last-saved field (default... or ..._min) and a working field
 * (current... or ..._Current). Awake fills the saved fields from the preferences and then copies
 * them to the working ones; the change handlers touch only the working ones, and Save carries
 * those back to the saved fields, the preferences, the sliders and the running game. Gear and
 * units have one working field each, gearVal and speedVal, and reach DrivingSettings only through
 * ApplyGear and ApplyUnits.
 */
#include "game/settings/settingGamePlay.h"

#include <charconv>
#include <cmath>
#include <string>

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/RenderComponents.h"
#include "engine/core/Statics.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/StoreLinks.h"
#include "packages/vehicle/DrivingSettings.h"

namespace game {

engine::Ref<settingGamePlay> settingGamePlay::instance;
namespace {
// Empties the static reference on a static reset, so that it does not outlive the objects of the
// run before.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { settingGamePlay::instance = nullptr; });

using engine::PlayerPrefs;
using vehicle::DrivingSettings;


/// A float as the player would write it: 1 reads "1", 1.25 reads "1.25".
std::string Num(float v) {
  // to_chars writes the shortest text that reads back as the same float, which fits easily in 32
  // characters. It adds no terminator, so the string is built from the end pointer.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

/// A stored size or distance that is not a positive number falls back to `fallback`.
float Positive(std::string_view key, float value, float fallback) {
  // Zero, negative, NaN and infinite values all fall through to the warning. The fallback is only
  // returned, not written back, so the bad value stays stored until the next Save.
  if (std::isfinite(value) && value > 0.0f) return value;
  engine::Engine::current().logger().Warning("settingGamePlay: stored " + std::string(key) + " " + Num(value) +
                " is not a positive number; using " + Num(fallback));
  return fallback;
}

void SetSlider(const engine::Ref<engine::Slider>& slider, float value) {
  if (slider) slider->set_value(value);
}
void Show(const engine::Ref<engine::Image>& frame, bool on) {
  if (frame) frame->set_enabled(on);
}
}  // namespace

TT_REGISTER(settingGamePlay, engine::Behaviour, t) {
  t.field("instance", &settingGamePlay::instance)
      .field("general_Button", &settingGamePlay::general_Button)
      .field("setting_Button", &settingGamePlay::setting_Button)
      .field("generalPanel", &settingGamePlay::generalPanel)
      .field("settingPanel", &settingGamePlay::settingPanel)
      .field("arrowSenstivitySlider", &settingGamePlay::arrowSenstivitySlider)
      .field("steeringSenstivitySlider", &settingGamePlay::steeringSenstivitySlider)
      .field("tiltSenstivitySlider", &settingGamePlay::tiltSenstivitySlider)
      .field("arrowVal_min", &settingGamePlay::arrowVal_min)
      .field("steerVal_min", &settingGamePlay::steerVal_min)
      .field("tiltVal_min", &settingGamePlay::tiltVal_min)
      .field("arrowVal_Current", &settingGamePlay::arrowVal_Current)
      .field("steerVal_Current", &settingGamePlay::steerVal_Current)
      .field("tiltVal_Current", &settingGamePlay::tiltVal_Current)
      .field("manualControls", &settingGamePlay::manualControls)
      .field("automatic_Hover", &settingGamePlay::automatic_Hover)
      .field("manual_Hover", &settingGamePlay::manual_Hover)
      .field("scalableButtonsSlider", &settingGamePlay::scalableButtonsSlider)
      .field("scalableButtons", &settingGamePlay::scalableButtons)
      .field("defaultScale_Buttons", &settingGamePlay::defaultScale_Buttons)
      .field("currentScale_Button", &settingGamePlay::currentScale_Button)
      .field("cam", &settingGamePlay::cam)
      .field("defaultCam_Far", &settingGamePlay::defaultCam_Far)
      .field("currentCam_Far", &settingGamePlay::currentCam_Far)
      .field("gearVal", &settingGamePlay::gearVal)
      .field("speedVal", &settingGamePlay::speedVal)
      .field("KMH_Hover", &settingGamePlay::KMH_Hover)
      .field("MPH_Hover", &settingGamePlay::MPH_Hover)
      .op("defaultSettings_GamePlay", &settingGamePlay::defaultSettings_GamePlay)
      .op("generalButton_Clicked", &settingGamePlay::generalButton_Clicked)
      .op("settingButton_Clicked", &settingGamePlay::settingButton_Clicked)
      .op("adjustButtonScale", &settingGamePlay::adjustButtonScale)
      .op("adjustCameraFar", &settingGamePlay::adjustCameraFar)
      .op("arrowSenstivityFun", &settingGamePlay::arrowSenstivityFun)
      .op("steeringSenstivityFun", &settingGamePlay::steeringSenstivityFun)
      .op("tiltSenstivityFun", &settingGamePlay::tiltSenstivityFun)
      .op("automaticDrive", &settingGamePlay::automaticDrive)
      .op("manualDrive", &settingGamePlay::manualDrive)
      .op("speedKMH", &settingGamePlay::speedKMH)
      .op("speedMPH", &settingGamePlay::speedMPH)
      .op("SaveSettings_GamePlay", &settingGamePlay::SaveSettings_GamePlay)
      .op("MoreAppsLinks", &settingGamePlay::MoreAppsLinks);
}

void settingGamePlay::Awake() {
  // The first one to wake holds the reference. A later one leaves it alone but still loads and
  // applies the settings itself.
  if (!instance) instance = this;
  defaultSettings_GamePlay();
  // Only colours the tabs; neither panel is shown or hidden here.
  Tint(true);
  // The working copies are filled after the load, so they match the saved values even if setting a
  // slider has just run one of the change handlers. Without these lines, a Save with untouched
  // sliders could write values that were not loaded from the store.
  currentScale_Button = defaultScale_Buttons;
  arrowVal_Current = arrowVal_min;
  steerVal_Current = steerVal_min;
  tiltVal_Current = tiltVal_min;
  currentCam_Far = defaultCam_Far;
}

// The fields double as defaults: when a key has nothing stored, the field's present value is kept,
// so a scene scale of 1 stays 1. Called again later, this refreshes the saved fields but does not
// itself reset the working ones.
void settingGamePlay::defaultSettings_GamePlay() {
  // Sets the game clock to normal speed, which also ends a pause that had stopped it.
  engine::Engine::current().time().set_timeScale(1.0f);

  // Each loaded value also becomes the "last saved" one, so that the working values start
  // from what is stored and a Save that did not touch a slider keeps the player's setting.
  const float s = Positive(keys::buttonsScale, PlayerPrefs::GetFloat(keys::buttonsScale, defaultScale_Buttons),
                           defaultScale_Buttons);
  defaultScale_Buttons = s;
  engine().logger().Info("tempScaleDefault " + Num(s));
  SetSlider(scalableButtonsSlider, s);
  ScaleButtons(s);

  defaultCam_Far = Positive(keys::camFar, PlayerPrefs::GetFloat(keys::camFar, defaultCam_Far), defaultCam_Far);
  SetFar(defaultCam_Far);

  // The three sensitivities are taken as stored, without the positive-number check used for scale
  // and distance, so 0 is accepted.
  arrowVal_min = PlayerPrefs::GetFloat(keys::arrowSen, arrowVal_min);
  SetSlider(arrowSenstivitySlider, arrowVal_min);
  DrivingSettings::SetButtonSensitivity(arrowVal_min);

  steerVal_min = PlayerPrefs::GetFloat(keys::steerSen, steerVal_min);
  SetSlider(steeringSenstivitySlider, steerVal_min);
  // Despite its key, this value sets the button gravity; the arrow value above is the one that
  // sets button sensitivity.
  DrivingSettings::SetButtonGravity(steerVal_min);

  tiltVal_min = PlayerPrefs::GetFloat(keys::tiltSen, tiltVal_min);
  SetSlider(tiltSenstivitySlider, tiltVal_min);
  DrivingSettings::SetGyroSensitivity(tiltVal_min);

  // Save writes gearVal and speedVal: start them from what is stored.
  const int gear = PlayerPrefs::GetInt(keys::gearState);
  ApplyGear(gear);
  // ApplyGear ignores any other number, and so does this: with a stored 2, gearVal keeps its scene
  // value and the next Save replaces the 2 with it. The units below follow the same rule.
  if (gear == 0 || gear == 1) gearVal = gear;
  const int speed = PlayerPrefs::GetInt(keys::speedState);
  ApplyUnits(speed);
  if (speed == 0 || speed == 1) speedVal = speed;
}

void settingGamePlay::generalButton_Clicked() {
  // Each tab handler sets both panels and both tints, so clicking a tab that is already open
  // changes nothing.
  if (generalPanel) generalPanel->SetActive(true);
  if (settingPanel) settingPanel->SetActive(false);
  Tint(true);
}

void settingGamePlay::settingButton_Clicked() {
  if (generalPanel) generalPanel->SetActive(false);
  if (settingPanel) settingPanel->SetActive(true);
  Tint(false);
}

// Unlike the other sliders, this one previews its effect: the buttons resize while it moves, but
// nothing is stored until Save.
void settingGamePlay::adjustButtonScale(float newScale) {
  currentScale_Button = newScale;
  ScaleButtons(newScale);
}

// This and the three sensitivity handlers only note the new value; the camera and the driving
// settings keep the old one until Save.
void settingGamePlay::adjustCameraFar(float newFar) { currentCam_Far = newFar; }
void settingGamePlay::arrowSenstivityFun(float newVal) { arrowVal_Current = newVal; }
void settingGamePlay::steeringSenstivityFun(float newVal) { steerVal_Current = newVal; }
void settingGamePlay::tiltSenstivityFun(float newVal) { tiltVal_Current = newVal; }

// Moves the highlight at once, but the gearbox mode and the manual controls change only when Save
// calls ApplyGear. The units handlers below work the same way.
void settingGamePlay::automaticDrive() {
  gearVal = 0;
  Show(automatic_Hover, true);
  Show(manual_Hover, false);
}

void settingGamePlay::manualDrive() {
  gearVal = 1;
  Show(automatic_Hover, false);
  Show(manual_Hover, true);
}

void settingGamePlay::speedKMH() {
  speedVal = 0;
  Show(KMH_Hover, true);
  Show(MPH_Hover, false);
}

void settingGamePlay::speedMPH() {
  speedVal = 1;
  Show(KMH_Hover, false);
  Show(MPH_Hover, true);
}

void settingGamePlay::SaveSettings_GamePlay() {
  engine::Engine::current().time().set_timeScale(1.0f);
  if (AdsLoader::instance) AdsLoader::instance->ShowBanner();
  // One save is kept whole or not at all.
  PlayerPrefs::Batch save;

  // The working value is copied before the slider is set, so a change handler run by that slider
  // cannot alter what is stored. ScaleButtons then applies the saved scale again, whatever such a
  // handler did to the buttons.
  defaultScale_Buttons = currentScale_Button;
  PlayerPrefs::SetFloat(keys::buttonsScale, defaultScale_Buttons);
  SetSlider(scalableButtonsSlider, defaultScale_Buttons);
  ScaleButtons(defaultScale_Buttons);

  // The camera distance has no slider reference here, so there is none to bring into line.
  defaultCam_Far = currentCam_Far;
  PlayerPrefs::SetFloat(keys::camFar, defaultCam_Far);
  engine().logger().Info(Num(defaultCam_Far));
  SetFar(defaultCam_Far);

  arrowVal_min = arrowVal_Current;
  PlayerPrefs::SetFloat(keys::arrowSen, arrowVal_min);
  SetSlider(arrowSenstivitySlider, arrowVal_min);
  DrivingSettings::SetButtonSensitivity(arrowVal_min);

  steerVal_min = steerVal_Current;
  PlayerPrefs::SetFloat(keys::steerSen, steerVal_min);
  SetSlider(steeringSenstivitySlider, steerVal_min);
  DrivingSettings::SetButtonGravity(steerVal_min);

  tiltVal_min = tiltVal_Current;
  PlayerPrefs::SetFloat(keys::tiltSen, tiltVal_min);
  SetSlider(tiltSenstivitySlider, tiltVal_min);
  DrivingSettings::SetGyroSensitivity(tiltVal_min);

  PlayerPrefs::SetInt(keys::gearState, gearVal);
  // Goes through the same check as at load. The value is read back while the batch is still open,
  // so GetInt has to return the value just set for the new choice to take effect now.
  ApplyGear(PlayerPrefs::GetInt(keys::gearState));
  PlayerPrefs::SetInt(keys::speedState, speedVal);
  ApplyUnits(PlayerPrefs::GetInt(keys::speedState));
}

void settingGamePlay::MoreAppsLinks(int Value) {
  // Values 1 to 3 map to key indexes 0 to 2, so 2 opens the page for kMoreAppKeys[1]. Anything
  // else would index outside that range and is ignored.
  if (Value < 1 || Value > 3) return;
  store::Open(store::AppPage(store::Setting(store::kMoreAppKeys[Value - 1])));
}

void settingGamePlay::ScaleButtons(float scale) {
  for (const auto& button : scalableButtons) {
    // The scale replaces the button's local scale rather than multiplying it, so applying 1.2
    // twice still leaves 1.2. Empty entries in the list are skipped.
    if (button) button->transform().set_localScale({scale, scale, scale});
  }
}

void settingGamePlay::SetFar(float far) {
  if (!cam) return;
  auto* camera = cam->GetComponent<engine::Camera>();
  // `cam` may be the camera's own object or a parent of it: the object itself is tried first, then
  // its children. If neither has a camera, the distance is still saved but not applied.
  if (!camera) camera = cam->GetComponentInChildren<engine::Camera>(true);
  if (camera) camera->farClipPlane = far;
}

// Brings the manual controls, the two highlights and the driving mode into line with one state: 1
// shows the controls and turns automatic gears off, 0 does the reverse. Any other number changes
// none of them.
void settingGamePlay::ApplyGear(int state) {
  if (state != 0 && state != 1) {
    engine().logger().Warning("settingGamePlay: stored gearState " + std::to_string(state) + " is neither 0 nor 1; left as it was");
    return;
  }
  const bool manual = state == 1;
  if (manualControls) manualControls->SetActive(manual);
  Show(automatic_Hover, !manual);
  Show(manual_Hover, manual);
  DrivingSettings::useAutomaticGear = !manual;
}

// State 0 means KMH and 1 means MPH, matching what speedKMH and speedMPH put in speedVal. The
// setting and its highlights change together or not at all.
void settingGamePlay::ApplyUnits(int state) {
  if (state != 0 && state != 1) {
    engine().logger().Warning("settingGamePlay: stored speedState " + std::to_string(state) + " is neither 0 nor 1; left as it was");
    return;
  }
  const bool mph = state == 1;
  DrivingSettings::units = mph ? DrivingSettings::Units::MPH : DrivingSettings::Units::KMH;
  Show(KMH_Hover, !mph);
  Show(MPH_Hover, mph);
}

// Gives the two tabs opposite colours, so exactly one reads as selected. The colour goes on the
// Image beside the Button, and a tab without either is skipped.
void settingGamePlay::Tint(bool generalSelected) {
  auto tint = [](const engine::Ref<engine::Button>& b, const engine::Color& c) {
    if (!b) return;
    if (auto* image = b->gameObject().GetComponent<engine::Image>()) image->color = c;
  };
  tint(general_Button, generalSelected ? kSelectedTab : kUnselectedTab);
  tint(setting_Button, generalSelected ? kUnselectedTab : kSelectedTab);
}

}  // namespace game

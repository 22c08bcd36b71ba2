#pragma once
// settingGamePlay: the mission's settings panel, with a general tab and a setting tab. It tunes
// the size of the on-screen driving buttons, the driving camera's view distance, the
// sensitivities of the arrow buttons, the steering and the tilt, automatic or manual gears and
// km/h or mph. The stored values are loaded and applied when the mission scene starts; the
// sliders and options only mark new values (the button size is previewed at once) until Save
// stores and applies everything, resumes normal time and shows the banner again.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

class settingGamePlay : public engine::Behaviour {
  TT_TYPE(settingGamePlay)
 public:
  /// The first settingGamePlay created.
  static engine::Ref<settingGamePlay> instance;

  /// Tab tints: the selected tab shows opaque orange, the other opaque white.
  static constexpr engine::Color kSelectedTab{1.0f, 0.49f, 0.13f, 1.0f};
  static constexpr engine::Color kUnselectedTab{1.0f, 1.0f, 1.0f, 1.0f};

  // Set in the scene.
  engine::Ref<engine::Button> general_Button, setting_Button;
  engine::Ref<engine::GameObject> generalPanel, settingPanel;
  engine::Ref<engine::Slider> arrowSenstivitySlider, steeringSenstivitySlider, tiltSenstivitySlider;
  /// Last saved (or default) sensitivities, and those marked on the sliders.
  float arrowVal_min = 3.0f, steerVal_min = 5.0f, tiltVal_min = 2.0f;
  float arrowVal_Current = 0.0f, steerVal_Current = 0.0f, tiltVal_Current = 0.0f;
  engine::Ref<engine::GameObject> manualControls;
  engine::Ref<engine::Image> automatic_Hover, manual_Hover;
  engine::Ref<engine::Slider> scalableButtonsSlider;
  std::vector<engine::Ref<engine::GameObject>> scalableButtons;
  /// Last saved (or default) button scale, and the one marked on the slider.
  float defaultScale_Buttons = 1.0f;
  float currentScale_Button = 0.0f;
  /// The object carrying the driving camera.
  engine::Ref<engine::GameObject> cam;
  /// Last saved (or default) far clip distance in world units, and the one marked.
  float defaultCam_Far = 200.0f;
  float currentCam_Far = 0.0f;
  /// Options last marked: gear 0 automatic, 1 manual; unit 0 km/h, 1 mph.
  int gearVal = 0;
  int speedVal = 0;
  engine::Ref<engine::Image> KMH_Hover, MPH_Hover;

  void Awake() override;

  /// Loads the stored values and applies them (time scale 1, sizes, view distance, the vehicle
  /// package's sensitivities, gearbox and unit, the highlight frames).
  void defaultSettings_GamePlay();
  /// Tabs.
  void generalButton_Clicked();
  void settingButton_Clicked();
  /// Slider handlers, given the slider's new value. The button size is previewed at once.
  void adjustButtonScale(float newScale);
  void adjustCameraFar(float newFar);
  void arrowSenstivityFun(float newVal);
  void steeringSenstivityFun(float newVal);
  void tiltSenstivityFun(float newVal);
  /// Option buttons: mark only.
  void automaticDrive();
  void manualDrive();
  void speedKMH();
  void speedMPH();
  /// Stores and applies every marked value; time scale 1 and the banner again.
  void SaveSettings_GamePlay();
  /// Opens the store page of the makers' other app number `Value` (1, 2 or 3); others do nothing.
  void MoreAppsLinks(int Value);

 private:
  void ScaleButtons(float scale);
  void SetFar(float far);
  void ApplyGear(int state);
  void ApplyUnits(int state);
  void Tint(bool generalSelected);
};

}  // namespace game

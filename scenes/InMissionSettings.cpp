/*
 * Assembles the mission's settings panel widget by widget, then attaches the behaviour that drives
 * it. While the window, tabs, sliders and buttons are built, pointers to them gather in a local
 * struct and the click actions wait in a list, because the behaviour they act on does not exist
 * yet. The behaviour is then added to the inactive root, its fields are filled, and the waiting
 * actions and slider listeners are connected through a checked reference. Activating the root is
 * the last step and must stay last.
 */
#include "scenes/InMissionSettings.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/shell/PrefKeys.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;
using game::settingGamePlay;

namespace {

// Slider ranges hold the panel's defaults (scale 1, far 200, sensitivities 3, 5 and 2).
constexpr float kScaleMin = 0.6f, kScaleMax = 1.4f;
constexpr float kFarMin = 80.0f, kFarMax = 500.0f;
constexpr float kArrowMin = 1.0f, kArrowMax = 10.0f;
constexpr float kSteerMin = 1.0f, kSteerMax = 10.0f;
constexpr float kTiltMin = 0.5f, kTiltMax = 5.0f;

constexpr engine::Color kFrame = palette::kAccent;

engine::Slider& MakeSlider(engine::Scene& scene, engine::Transform& parent, std::string name, float y, float min,
                           float max, std::string caption) {
  // The label comes first because it still reads `name`, which the node below moves from.
  Label(scene, parent, name + "Label", std::move(caption), kCenter, {-250, y}, {340, 44}, 26, palette::kText, true)
      .alignment = engine::Text::Align::MiddleLeft;
  engine::GameObject& o = Node(scene, parent, std::move(name), kCenter, {150, y}, {440, 44});
  auto& slider = o.AddComponent<engine::Slider>();
  slider.minValue = min;
  slider.maxValue = max;
  return slider;
}

/// An option button with its highlight frame drawn behind it.
engine::Button& Option(engine::Scene& scene, engine::Transform& parent, std::string name, std::string frameName,
                       std::string label, glm::vec2 pos, engine::Image*& frame) {
  // Frame and button share one centre, and the frame is 16 larger each way (232 against 216, 74
  // against 58), so 8 units show on every side as a border. The frame's address goes back through
  // the reference parameter so that the behaviour can later receive it.
  frame = &Panel(scene, parent, std::move(frameName), kCenter, pos, {232, 74}, kFrame, 22);
  frame->raycastTarget = false;
  return MakeButton(scene, parent, std::move(name), std::move(label), kCenter, pos, {216, 58}, palette::kPanelLight,
                    palette::kText);
}

// Wraps an action that needs the behaviour in a plain click listener. The listener holds its own
// copies of the reference and the action, and does nothing once the reference is empty.
template <class F>
void OnClick(engine::Button& b, engine::Ref<settingGamePlay> panel, F fn) {
  b.onClick.AddListener([panel, fn] {
    if (panel) fn(*panel.Get());
  });
}

// Walks the scene once and returns the matches in visiting order, or an empty vector if there are
// none. The pointers do not own their objects.
std::vector<engine::GameObject*> Tagged(engine::Scene& scene, std::string_view tag) {
  std::vector<engine::GameObject*> out;
  scene.ForEachObject([&](engine::GameObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
  });
  return out;
}

}  // namespace

void BuildInMissionSettings(engine::Scene& scene, engine::Transform& canvas) {
  engine::GameObject& root = Fill(scene, canvas, "settingGamePlay");
  // Built inactive: the behaviour's creation step must find its references set.
  root.SetActive(false);
  // The panel is a child of its own so that it can be hidden while the root, which carries the
  // behaviour, stays active.
  engine::GameObject& panelRoot = Fill(scene, root.transform(), "InMissionSettingsPanel");
  panelRoot.AddComponent<engine::Image>().color = palette::kShade;
  engine::Image& panel = Panel(scene, panelRoot.transform(), "SettingsWindow", kCenter, {0, 0}, {940, 620});
  engine::Transform& p = panel.transform();
  Label(scene, p, "Title", "SETTINGS", kTop, {0, -44}, {600, 60}, 44, palette::kAccent, true);

  // The behaviour is added once its references exist: its creation step applies the stored
  // values to them.
  struct Refs {
    // Each pointer is null until the builder call below that makes its widget; all of them are
    // copied into the behaviour's fields near the end.
    engine::Button *general = nullptr, *setting = nullptr;
    engine::GameObject *generalPanel = nullptr, *settingPanel = nullptr;
    engine::Slider *scale = nullptr, *far = nullptr, *arrow = nullptr, *steer = nullptr, *tilt = nullptr;
    // Highlight frames, filled in by Option through its reference parameter.
    engine::Image *automatic = nullptr, *manual = nullptr, *kmh = nullptr, *mph = nullptr;
  } r;
  // Each action takes the behaviour as an argument, so it can be written beside its button before
  // the behaviour exists.
  std::vector<std::pair<engine::Button*, std::function<void(settingGamePlay&)>>> clicks;

  // The starting colours mark GENERAL as the selected tab. They must agree with the panel left
  // active below, since no click has run to set them.
  r.general = &MakeButton(scene, p, "general_Button", "GENERAL", kTop, {-150, -120}, {270, 62},
                          settingGamePlay::kSelectedTab, palette::kTextDark);
  r.setting = &MakeButton(scene, p, "setting_Button", "CONTROLS", kTop, {150, -120}, {270, 62},
                          settingGamePlay::kUnselectedTab, palette::kTextDark);
  clicks.emplace_back(r.general, [](settingGamePlay& s) { s.generalButton_Clicked(); });
  clicks.emplace_back(r.setting, [](settingGamePlay& s) { s.settingButton_Clicked(); });

  // Both tab panels have the same place and size, so only one of them may be active at a time.
  engine::GameObject& general = Node(scene, p, "generalPanel", kCenter, {0, -20}, {900, 360});
  r.generalPanel = &general;
  engine::Transform& g = general.transform();
  r.scale = &MakeSlider(scene, g, "scalableButtonsSlider", 140, kScaleMin, kScaleMax, "BUTTON SIZE");
  r.far = &MakeSlider(scene, g, "camFarSlider", 65, kFarMin, kFarMax, "VIEW DISTANCE");
  Label(scene, g, "GearLabel", "GEARBOX", kCenter, {-250, -30}, {340, 44}, 26, palette::kText, true).alignment =
      engine::Text::Align::MiddleLeft;
  // The two frames sit side by side without touching: centred on 35 and 275 and 232 wide, they
  // span -81 to 151 and 159 to 391. The speed-unit row below uses the same columns.
  clicks.emplace_back(&Option(scene, g, "AutomaticButton", "automatic_Hover", "AUTOMATIC", {35, -30}, r.automatic),
                      [](settingGamePlay& s) { s.automaticDrive(); });
  clicks.emplace_back(&Option(scene, g, "ManualButton", "manual_Hover", "MANUAL", {275, -30}, r.manual),
                      [](settingGamePlay& s) { s.manualDrive(); });
  Label(scene, g, "UnitLabel", "SPEED UNIT", kCenter, {-250, -110}, {340, 44}, 26, palette::kText, true).alignment =
      engine::Text::Align::MiddleLeft;
  clicks.emplace_back(&Option(scene, g, "KMHButton", "KMH_Hover", "KM/H", {35, -110}, r.kmh),
                      [](settingGamePlay& s) { s.speedKMH(); });
  clicks.emplace_back(&Option(scene, g, "MPHButton", "MPH_Hover", "MPH", {275, -110}, r.mph),
                      [](settingGamePlay& s) { s.speedMPH(); });

  engine::GameObject& controls = Node(scene, p, "settingPanel", kCenter, {0, -20}, {900, 360});
  r.settingPanel = &controls;
  engine::Transform& c = controls.transform();
  r.arrow = &MakeSlider(scene, c, "arrowSenstivitySlider", 110, kArrowMin, kArrowMax, "ARROW SENSITIVITY");
  r.steer = &MakeSlider(scene, c, "steeringSenstivitySlider", 10, kSteerMin, kSteerMax, "STEERING RETURN");
  r.tilt = &MakeSlider(scene, c, "tiltSenstivitySlider", -90, kTiltMin, kTiltMax, "TILT SENSITIVITY");
  // GENERAL is the tab shown first, so this panel starts hidden.
  controls.SetActive(false);

  engine::Button& close = MakeButton(scene, p, "CloseButton", "CLOSE", kBottom, {-340, 56}, {190, 64}, palette::kStop,
                                     palette::kText);
  // Closing needs only the panel, not the behaviour, so it is wired at once. The handler just
  // hides the panel and does not call the save action.
  engine::Ref<engine::GameObject> panelRef(&panelRoot);
  close.onClick.AddListener([panelRef] {
    if (panelRef) panelRef->SetActive(false);
  });
  clicks.emplace_back(&MakeButton(scene, p, "SaveButton", "SAVE", kBottom, {340, 56}, {190, 64}, palette::kGo,
                                  palette::kText),
                      [](settingGamePlay& s) { s.SaveSettings_GamePlay(); });
  Label(scene, p, "MoreGamesLabel", "MORE GAMES", kBottom, {0, 108}, {400, 30}, 20, palette::kAccent, true);
  const char* apps[] = {"CITY BUS", "CARGO", "FIRE TRUCK"};
  // The buttons stand at x = -158, 0 and 158, which leaves 8 units between widths of 150. The
  // number passed on is 1-based: "CARGO" has i = 1 and sends 2.
  for (int i = 0; i < 3; ++i) {
    const int value = i + 1;
    clicks.emplace_back(&MakeButton(scene, p, "MoreAppsLink_" + std::to_string(value), apps[i], kBottom,
                                    {-158.0f + 158.0f * static_cast<float>(i), 56}, {150, 52}, palette::kPanelLight,
                                    palette::kText),
                        [value](settingGamePlay& s) { s.MoreAppsLinks(value); });
  }

  // Hidden before the root is activated, so that the mission does not start with the panel open.
  panelRoot.SetActive(false);
  // The root is still inactive here, which leaves time to fill the fields before the creation step
  // reads them.
  auto& s = root.AddComponent<settingGamePlay>();
  s.general_Button = r.general;
  s.setting_Button = r.setting;
  s.generalPanel = r.generalPanel;
  s.settingPanel = r.settingPanel;
  s.scalableButtonsSlider = r.scale;
  s.arrowSenstivitySlider = r.arrow;
  s.steeringSenstivitySlider = r.steer;
  s.tiltSenstivitySlider = r.tilt;
  s.automatic_Hover = r.automatic;
  s.manual_Hover = r.manual;
  s.KMH_Hover = r.kmh;
  s.MPH_Hover = r.mph;
  // The tagged objects are gathered once, here; one created after this call is not in the list.
  // For the camera and the manual controls the first match is taken, and without a match the field
  // keeps its initial value.
  for (engine::GameObject* o : Tagged(scene, "ScalableButton")) s.scalableButtons.emplace_back(o);
  if (auto cams = Tagged(scene, "MainCamera"); !cams.empty()) s.cam = cams.front();
  if (auto manual = Tagged(scene, "ManualControls"); !manual.empty()) s.manualControls = manual.front();

  engine::Ref<settingGamePlay> ref(&s);
  // Each listener keeps a copy of its action, because `clicks` ends with this function.
  for (auto& [button, fn] : clicks) OnClick(*button, ref, fn);
  r.scale->onValueChanged.AddListener([ref](float v) {
    if (ref) ref->adjustButtonScale(v);
  });
  r.far->onValueChanged.AddListener([ref](float v) {
    if (ref) ref->adjustCameraFar(v);
  });
  r.arrow->onValueChanged.AddListener([ref](float v) {
    if (ref) ref->arrowSenstivityFun(v);
  });
  r.steer->onValueChanged.AddListener([ref](float v) {
    if (ref) ref->steeringSenstivityFun(v);
  });
  r.tilt->onValueChanged.AddListener([ref](float v) {
    if (ref) ref->tiltSenstivityFun(v);
  });
  // The view-distance slider shows the stored distance (the behaviour sets the other four).
  r.far->SetValueWithoutNotify(engine::PlayerPrefs::GetFloat(game::keys::camFar, s.defaultCam_Far));
  // Starts the behaviour, now that its fields, the listeners and the slider ranges are all in
  // place.
  root.SetActive(true);
}

}  // namespace scenes

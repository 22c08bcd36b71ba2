#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/garage/CranePanel.h"
#include "packages/vehicle/ControlButton.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "packages/vehicle/TouchStick.h"
#include "scenes/UiKit.h"
#include "scenes/mission/GamePlayGuidance.h"
#include "scenes/mission/GamePlayParts.h"
#include "ui/effects/BubbleFast.h"
#include "ui/effects/Typing2.h"

namespace scenes::mission {

using namespace scenes::ui;
using engine::GameObject;
using game::gamePlayScript;

namespace {

constexpr engine::Color kDim{0.80f, 0.85f, 0.95f, 1.0f};

/// A full-screen shade that blocks the screen beneath, with a centred panel in it.
engine::Image& Dialogue(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 size,
                        GameObject*& root) {
  GameObject& shade = Fill(scene, parent, std::move(name));
  shade.AddComponent<engine::Image>().color = palette::kShade;
  root = &shade;
  engine::Image& panel = Panel(scene, shade.transform(), "Panel", kCenter, {0, 0}, size);
  EntranceAnimation(panel.gameObject());
  return panel;
}

// The top band that a banner at the top may take (the standard banner at the ad kit's scale,
// 75 high and 480 wide at the centre, and a gap): the HUD keeps its middle free, so a banner
// shown during the mission hides none of it. A 4:3 window shows the HUD at three quarters of
// its size and the banner at its own, so the band is 100 units high and a gap.
constexpr float kBannerBand = 104;
// Half the width of the column in the top band's middle where the guidance arrow above the
// truck is seen: no panel of the HUD lies in it.
constexpr float kArrowColumn = 90;

void Hud(engine::Scene& scene, engine::Transform& canvas, gamePlayScript& g) {
  // The left column: the mission, the crashes and the coins, kept above the crane's ARM lever.
  engine::Image& level = Panel(scene, canvas, "LevelPanel", kTopLeft, {170, -40}, {300, 60});
  g.levelText = &Label(scene, level.transform(), "levelText", "Mission 1", kCenter, {0, 0}, {280, 56}, 32,
                       palette::kAccent, true);

  engine::Image& crashes = Panel(scene, canvas, "CrashPanel", kTopLeft, {170, -100}, {300, 52});
  Label(scene, crashes.transform(), "CrashLabel", "CRASHES", kCenter, {-60, 0}, {160, 46}, 22, kDim);
  g.hitText =
      &Label(scene, crashes.transform(), "hitText", "0/0", kCenter, {80, 0}, {120, 46}, 30, palette::kText, true);

  // The clock left of the middle and the parking bar right of it (Parking): the guidance
  // arrow above the truck shows between them.
  engine::Image& clock = Panel(scene, canvas, "ClockPanel", kTop, {-kArrowColumn - 100, -kBannerBand - 40}, {200, 76});
  engine::Text& time =
      Label(scene, clock.transform(), "TimeText", "0 : 00", kCenter, {0, 0}, {190, 70}, 46, palette::kText, true);
  time.gameObject().AddComponent<game::BubbleFast>().set_enabled(false);
  g.TimeText = &time;
  GameObject& warning = scene.CreateUIObject("timeShort", &clock.transform());
  auto& beep = warning.AddComponent<engine::AudioSource>();
  beep.clip = "time_short";
  beep.mixerGroup = "Sound";
  g.timeShort = &beep;

  // Under the crash counter, so that the right side keeps clear for the crane's hook lever.
  engine::Image& cash = Panel(scene, canvas, "CashPanel", kTopLeft, {170, -156}, {300, 48});
  Label(scene, cash.transform(), "CashLabel", "COINS", kCenter, {-60, 0}, {160, 44}, 22, palette::kAccent, true);
  g.ShopText = &Label(scene, cash.transform(), "ShopText", "0", kCenter, {80, 0}, {120, 44}, 28, palette::kText, true);

  engine::Button& pause = MakeButton(scene, canvas, "PauseButton", "\u25AE\u25AE", kTopRight, {-62, -48}, {84, 84});
  ui::Bind(pause, g, &gamePlayScript::PauseButtonClicked);
  engine::Button& video = MakeButton(scene, canvas, "FreeCashButton", "+100 FREE", kTopRight, {-200, -48}, {170, 70},
                                     palette::kGo, palette::kText);
  ui::Bind(video, g, &gamePlayScript::WatchVideo);
  OfferPulse(video.gameObject());
  g.GameButtons = {&pause.gameObject(), &video.gameObject()};
}

void Parking(engine::Scene& scene, engine::Transform& canvas, MissionParts& parts) {
  engine::Image& back =
      Panel(scene, canvas, "ParkingBar", kTop, {kArrowColumn + 140, -kBannerBand - 40}, {280, 30}, palette::kPanelLight, 15);
  engine::Image& bar = Panel(scene, back.transform(), "parkingImg", kCenter, {0, 0}, {272, 22}, palette::kGo, 11);
  bar.type = engine::Image::ImageType::Filled;
  bar.fillMethod = engine::Image::FillMethod::Horizontal;
  bar.fillAmount = 0;
  Label(scene, back.transform(), "ParkingLabel", "PARKING", kCenter, {0, 0}, {270, 28}, 18, palette::kText, true);
  parts.parkingBar = &bar;

  engine::Image& hint = Panel(scene, canvas, "reverseParkingObj", kTop, {0, -kBannerBand - 148}, {840, 50}, palette::kPanel, 14);
  Label(scene, hint.transform(), "Hint", "Follow the arrow, then reverse into the yellow spot in front of the car",
        kCenter, {0, 0}, {820, 46}, 21, kDim);
  parts.reverseHint = &hint.gameObject();

  engine::Text& reverse =
      Label(scene, canvas, "ReverseText", "Park in reverse", kCenter, {0, 50}, {600, 64}, 46, palette::kAccent, true);
  reverse.gameObject().SetActive(false);
  parts.reverseText = &reverse;
}

vehicle::ControlButton& DriveButton(engine::Scene& scene, engine::Transform& parent, std::string name,
                                    std::string label, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                                    vehicle::ControlButton::Axis axis, engine::Color face) {
  engine::Image& img = Panel(scene, parent, std::move(name), anchor, pos, size, face, 24);
  // The label fills the face's height, and its width for a longer word, with a margin.
  const auto letters = static_cast<float>(std::max<std::size_t>(ui::Letters(label), 1));
  const float fontSize = std::min(size.y * 0.3f, size.x * 0.9f / letters);
  Label(scene, img.transform(), "Text", std::move(label), kCenter, {0, 0}, size, static_cast<int>(fontSize),
        palette::kText, true);
  img.gameObject().tag = "ScalableButton";  // the in-mission settings scale them
  auto& b = img.gameObject().AddComponent<vehicle::ControlButton>();
  PressFeedback(img.gameObject());
  b.axis = axis;
  return b;
}

/// The steering wheel and the joystick of their control modes, where the steering arrows sit;
/// the dashboard shows the one of the current mode and hides the arrows then.
void TouchSticks(engine::Scene& scene, engine::Transform& panel, vehicle::DashboardDisplay& dash,
                 gamePlayScript& g) {
  const engine::Color rim{0.20f, 0.30f, 0.50f, 0.92f};
  engine::Image& wheel = Panel(scene, panel, "SteeringWheel", kBottomLeft, {195, 150}, {260, 260}, rim, 130);
  Panel(scene, wheel.transform(), "Hub", kCenter, {0, 0}, {150, 150}, palette::kPanelLight, 75).raycastTarget =
      false;
  engine::Image& mark = Panel(scene, wheel.transform(), "TopMark", kCenter, {0, 102}, {40, 40}, palette::kAccent, 20);
  mark.raycastTarget = false;
  auto& w = wheel.gameObject().AddComponent<vehicle::TouchStick>();
  w.kind = vehicle::TouchStick::Kind::Wheel;
  w.radius = 102.0f;
  w.knob = &mark.gameObject();
  dash.steeringWheel = &w;

  engine::Image& pad = Panel(scene, panel, "Joystick", kBottomLeft, {195, 150}, {260, 260}, rim, 130);
  engine::Image& knob = Panel(scene, pad.transform(), "Knob", kCenter, {0, 0}, {110, 110}, palette::kPanelLight, 55);
  knob.raycastTarget = false;
  auto& j = pad.gameObject().AddComponent<vehicle::TouchStick>();
  j.kind = vehicle::TouchStick::Kind::Joystick;
  j.radius = 90.0f;
  j.knob = &knob.gameObject();
  dash.joystick = &j;

  // The hints go once the wheel or the stick is first used.
  ui::Bind(wheel.gameObject().AddComponent<engine::EventTrigger>().onPointerDown, g, &gamePlayScript::HandDeactive1);
  auto& stick = pad.gameObject().AddComponent<engine::EventTrigger>();
  ui::Bind(stick.onPointerDown, g, &gamePlayScript::HandDeactive1);
  ui::Bind(stick.onPointerDown, g, &gamePlayScript::HandDeactive2);
  wheel.gameObject().SetActive(false);
  pad.gameObject().SetActive(false);
}

engine::GameObject& Hand(engine::Scene& scene, engine::Transform& parent, std::string name, std::string text,
                         glm::vec2 anchor, glm::vec2 pos) {
  engine::Image& p = Panel(scene, parent, std::move(name), anchor, pos, {250, 48}, palette::kAccent, 14);
  p.raycastTarget = false;
  Label(scene, p.transform(), "Text", std::move(text), kCenter, {0, 0}, {240, 44}, 22, palette::kTextDark, true);
  p.gameObject().AddComponent<game::BubbleFast>();
  return p.gameObject();
}

void Dashboard(engine::Scene& scene, engine::Transform& canvas, MissionParts& parts) {
  gamePlayScript& g = *parts.controller;
  GameObject& root = Fill(scene, canvas, "TowTruckDiveControl");
  auto& dash = root.AddComponent<vehicle::DashboardDisplay>();
  GameObject& panel = Fill(scene, root.transform(), "DriveControls");
  dash.controlsPanel = &panel;
  using Axis = vehicle::ControlButton::Axis;
  const engine::Color steer{0.20f, 0.30f, 0.50f, 0.92f};
  auto& left = DriveButton(scene, panel.transform(), "SteerLeft", "\u25C0", kBottomLeft, {105, 105}, {160, 160},
                           Axis::SteerLeft, steer);
  auto& right = DriveButton(scene, panel.transform(), "SteerRight", "\u25B6", kBottomLeft, {285, 105}, {160, 160},
                            Axis::SteerRight, steer);
  auto& brake = DriveButton(scene, panel.transform(), "Brake", "BRAKE", kBottomRight, {-285, 95}, {160, 140},
                            Axis::Brake, palette::kStop);
  auto& gas = DriveButton(scene, panel.transform(), "Throttle", "GAS", kBottomRight, {-105, 115}, {160, 180},
                          Axis::Throttle, palette::kGo);
  auto& hand = DriveButton(scene, panel.transform(), "Handbrake", "HAND", kBottomRight, {-285, 215}, {130, 70},
                           Axis::Handbrake, palette::kPanelLight);
  dash.buttons = {&left, &right, &brake, &gas, &hand};
  dash.steerArrows = {&left.gameObject(), &right.gameObject()};
  TouchSticks(scene, panel.transform(), dash, g);

  engine::Image& speedo = Panel(scene, panel.transform(), "Speedometer", kBottom, {0, 52}, {220, 70});
  dash.speedText =
      &Label(scene, speedo.transform(), "speedText", "0 KMH", kCenter, {0, 0}, {210, 64}, 34, palette::kText, true);

  g.ControlHandAnim1 =
      &Hand(scene, panel.transform(), "ControlHandAnim1", "\u25BC HOLD TO STEER", kBottomLeft, {195, 230});
  g.ControlHandAnim2 =
      &Hand(scene, panel.transform(), "ControlHandAnim2", "\u25BC HOLD TO DRIVE", kBottomRight, {-150, 290});
  // The hints go once the control they point at is first used.
  for (vehicle::ControlButton* b : {&left, &right}) {
    ui::Bind(b->gameObject().AddComponent<engine::EventTrigger>().onPointerDown, g, &gamePlayScript::HandDeactive1);
  }
  for (vehicle::ControlButton* b : {&gas, &brake}) {
    ui::Bind(b->gameObject().AddComponent<engine::EventTrigger>().onPointerDown, g, &gamePlayScript::HandDeactive2);
  }
  g.TowTruckDiveControl = &root;
  // Among the game buttons: the objective's START shows them, so that no control of any
  // kind (pedals, keys, a game controller, the tilt) drives before the clock runs.
  g.GameButtons.emplace_back(&root);
  parts.dashboard = &dash;
}

engine::Slider& Lever(engine::Scene& scene, engine::Transform& parent, std::string name, std::string title,
                      std::string up, std::string down, glm::vec2 anchor, glm::vec2 pos) {
  GameObject& o = Node(scene, parent, std::move(name), anchor, pos, {120, 380});
  auto& face = o.AddComponent<engine::Image>();
  face.color = palette::kPanelLight;
  face.cornerRadius = 20;
  auto& s = o.AddComponent<engine::Slider>();
  s.direction = engine::Slider::Direction::BottomToTop;
  s.minValue = 0;
  s.maxValue = 1;
  s.SetValueWithoutNotify(0.5f);
  o.AddComponent<engine::EventTrigger>();  // its release centres the lever (bound with the trucks)
  Label(scene, o.transform(), "Title", std::move(title), kBottom, {0, -34}, {200, 44}, 28, palette::kAccent, true);
  Label(scene, o.transform(), "Up", std::move(up), kTop, {0, 26}, {220, 40}, 20, kDim, true);
  Label(scene, o.transform(), "Down", std::move(down), kBottom, {0, -72}, {220, 36}, 20, kDim, true);
  return s;
}

/// A vertical bar beside a crane lever that fills as its part nears the catch point.
engine::Image& ReachBar(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 anchor,
                        glm::vec2 pos) {
  engine::Image& back = Panel(scene, parent, name + "Back", anchor, pos, {26, 380}, palette::kPanel, 13);
  back.raycastTarget = false;
  Label(scene, back.transform(), "Caption", "REACH", kTop, {0, 18}, {90, 28}, 16, kDim, true);
  engine::Image& bar = Panel(scene, back.transform(), std::move(name), kCenter, {0, 0}, {18, 372}, palette::kAccent, 9);
  bar.type = engine::Image::ImageType::Filled;
  bar.fillMethod = engine::Image::FillMethod::Vertical;
  bar.fillAmount = 0;
  bar.raycastTarget = false;
  return bar;
}

void CranePanel(engine::Scene& scene, engine::Transform& canvas, MissionParts& parts) {
  gamePlayScript& g = *parts.controller;
  GameObject& root = Fill(scene, canvas, "TowTruckBackControl");
  auto& guide = root.AddComponent<game::CranePanel>();
  // The title and the prompt sit low between the levers, so that the crane view above them
  // stays clear.
  engine::Image& title = Panel(scene, root.transform(), "CraneTitle", kBottom, {0, 72}, {540, 120});
  Label(scene, title.transform(), "Text", "CRANE", kTop, {0, -22}, {520, 40}, 30, palette::kAccent, true);
  guide.hintText = &Label(scene, title.transform(), "Hint", std::string(game::CranePanel::kHintSwing), kBottom,
                          {0, 38}, {520, 64}, 21, palette::kText);

  engine::Slider& rotate =
      Lever(scene, root.transform(), "RotateSlider", "ARM", "\u25B2 SWING OUT", "\u25BC FOLD", kBottomLeft, {200, 300});
  engine::Slider& move = Lever(scene, root.transform(), "MoveSlider", "HOOK", "\u25B2 EXTEND", "\u25BC RETRACT",
                               kBottomRight, {-200, 300});
  move.interactable = false;
  // Child 3 of the move lever: shown when the lever unlocks, above it so that it hides no
  // part of the lever; the panel writes whether the hook can catch yet.
  engine::Image& ready = Panel(scene, move.transform(), "Unlocked", kTop, {0, 84}, {200, 52}, palette::kGo, 16);
  ready.raycastTarget = false;
  guide.hookBadge = &Label(scene, ready.transform(), "Text", std::string(game::CranePanel::kBadgeUnlocked), kCenter,
                           {0, 0}, {180, 50}, 23, palette::kText, true);
  ready.gameObject().AddComponent<game::BubbleFast>();
  ready.gameObject().SetActive(false);

  for (engine::Slider* lever : {&rotate, &move}) {
    engine::Text* up = lever->transform().Find("Up")->gameObject().GetComponent<engine::Text>();
    up->gameObject().AddComponent<game::BubbleFast>().set_enabled(false);  // pulses while lit
    (lever == &rotate ? guide.armPrompt : guide.hookPrompt) = up;
  }
  guide.armReach = &ReachBar(scene, root.transform(), "armReach", kBottomLeft, {340, 300});
  guide.hookReach = &ReachBar(scene, root.transform(), "hookReach", kBottomRight, {-340, 300});
  guide.litColor = palette::kAccent;
  guide.dimColor = kDim;
  guide.fillingColor = palette::kAccent;
  guide.fullColor = palette::kGo;

  root.SetActive(false);
  g.TowTruckBackControl = &root;
  parts.rotateLever = &rotate;
  parts.moveLever = &move;
}

void ObjectiveAndTutorial(engine::Scene& scene, engine::Transform& canvas, gamePlayScript& g) {
  GameObject* box = nullptr;
  engine::Image& panel = Dialogue(scene, canvas, "ObjectiveDialougeBox", {780, 460}, box);
  Label(scene, panel.transform(), "Title", "OBJECTIVE", kTop, {0, -50}, {700, 60}, 44, palette::kAccent, true);
  g.objectiveText = &Label(scene, panel.transform(), "objectiveText", "", kCenter, {0, 20}, {700, 220}, 30);
  g.objectiveText->gameObject().AddComponent<game::Typing2>();  // types the objective out when it shows
  engine::Button& ok = MakeButton(scene, panel.transform(), "OKObjectiveButton", "START", kBottom, {0, 70}, {300, 90},
                                  palette::kGo, palette::kText);
  ui::Bind(ok, g, &gamePlayScript::OKObjectiveDialouge);
  box->SetActive(false);
  g.ObjectiveDialougeBox = box;

  GameObject* tut = nullptr;
  engine::Image& tpanel = Dialogue(scene, canvas, "tutorial", {960, 600}, tut);
  Label(scene, tpanel.transform(), "Title", "HOW TO TOW", kTop, {0, -48}, {800, 60}, 44, palette::kAccent, true);
  static const char* kSteps[] = {
      "1. Drive with GAS, BRAKE and the steering arrows (or the arrow keys). BRAKE at a standstill reverses.",
      "2. Follow the arrow to the broken-down car and reverse into the yellow spot in front of it.",
      "3. Stand still until the parking bar is full: the crane panel opens.",
      "4. Hold ARM up until its REACH bar is full, then HOOK up until its bar is full too.",
      "5. Tow the car to the police impound and park in the green bay.",
      "Beat the clock and mind the crash counter!",
  };
  float y = 170;
  int i = 0;
  for (const char* step : kSteps) {
    Label(scene, tpanel.transform(), "Step_" + std::to_string(i++), step, kCenter, {0, y}, {880, 56}, 24,
          palette::kText)
        .alignment = engine::Text::Align::MiddleLeft;
    y -= 62;
  }
  engine::Button& got = MakeButton(scene, tpanel.transform(), "TutorialButton", "GOT IT", kBottom, {0, 62}, {300, 84},
                                   palette::kGo, palette::kText);
  ui::Bind(got, g, &gamePlayScript::tutorialEnd);
  tut->SetActive(false);
  g.tutorial = tut;
}

void PauseMenu(engine::Scene& scene, engine::Transform& canvas, MissionParts& parts) {
  gamePlayScript& g = *parts.controller;
  GameObject* box = nullptr;
  engine::Image& panel = Dialogue(scene, canvas, "PauseDialougeBox", {560, 660}, box);
  Label(scene, panel.transform(), "Title", "PAUSED", kTop, {0, -54}, {500, 64}, 48, palette::kAccent, true);
  struct Entry {
    const char* name;
    const char* label;
    void (gamePlayScript::*op)();
    engine::Color face;
  };
  const Entry entries[] = {
      {"ResumeButton", "RESUME", &gamePlayScript::ResumeButtonClicked, palette::kGo},
      {"RestartButton", "RESTART", &gamePlayScript::RestartButtonClicked, palette::kAccent},
      {"NextButton", "NEXT", &gamePlayScript::NextButtonClicked, palette::kAccent},
      {"HomeButton", "HOME", &gamePlayScript::HomeButtonClicked, palette::kStop},
  };
  float y = 170;
  for (const Entry& e : entries) {
    engine::Button& b = MakeButton(scene, panel.transform(), e.name, e.label, kCenter, {0, y}, {360, 78}, e.face,
                                   e.face == palette::kAccent ? palette::kTextDark : palette::kText);
    ui::Bind(b, g, e.op);
    y -= 94;
  }
  // Opens the settings panel (bound once the panel exists).
  parts.settingsButton = &MakeButton(scene, panel.transform(), "SettingsButton", "SETTINGS", kCenter, {0, y}, {360, 78},
                                     palette::kPanelLight, palette::kText);
  box->SetActive(false);
  g.PauseDialougeBox = box;
}

}  // namespace

void BuildMissionInterface(engine::Scene& scene, MissionParts& parts) {
  gamePlayScript& g = *parts.controller;
  GameObject& canvas = Canvas(scene, "MainCanvas", 10);
  auto& group = canvas.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0f;
  group.interactable = false;
  g.MainCanvas = &canvas;
  g.mainCanvas = &group;

  Hud(scene, canvas.transform(), g);
  Parking(scene, canvas.transform(), parts);
  BuildMinimap(scene, canvas.transform(), parts);
  Dashboard(scene, canvas.transform(), parts);
  CranePanel(scene, canvas.transform(), parts);
  ObjectiveAndTutorial(scene, canvas.transform(), g);
  PauseMenu(scene, canvas.transform(), parts);
}

}  // namespace scenes::mission

// The main menu: a tow truck in front of the depot with its wheels turning and a worker beside
// it, under a camera that slowly circles them; the menu's cash, play, settings, rate, like,
// more-games, exit and free-cash controls; and its dialogues (settings, privacy, rating, exit,
// coin shop, free cash) on a canvas above.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RenderComponents.h"
#include "game/garage/CamRotate.h"
#include "game/garage/TyreRotate.h"
#include "game/garage/offsetScript.h"
#include "game/mission/RateUs.h"
#include "game/settings/settingScript.h"
#include "game/shell/StoreLinks.h"
#include "game/shell/mainMenuScript.h"
#include "scenes/AdKit.h"
#include "scenes/DailyRewardsKit.h"
#include "scenes/GameServicesKit.h"
#include "scenes/NotificationsKit.h"
#include "scenes/PromoKit.h"
#include "scenes/LoadingScreen.h"
#include "scenes/Props.h"
#include "scenes/Scenes.h"
#include "scenes/SoundKit.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;
using engine::GameObject;
using engine::MeshRenderer;
using game::mainMenuScript;
using game::settingScript;
using Mesh = engine::MeshRenderer::Mesh;

namespace {

// Shared by the cab and the bonnet, so a change here repaints both; the bed has its own darker
// orange.
constexpr engine::Color kTruckPaint{0.96f, 0.55f, 0.08f, 1.0f};  // truck 0, the starter truck

/// The menu's tow truck, its six wheels spinning.
GameObject& BuildMenuTruck(engine::Scene& scene) {
  // The parts are placed relative to this root, whose origin lies at ground level with +z towards
  // the nose: the cab is at z 1.95 and the hook at z -3.25. BuildStage can therefore turn the
  // finished truck by turning the root alone.
  GameObject& truck = scene.CreateObject("MenuTruck");
  engine::Transform& t = truck.transform();
  const engine::Color dark{0.16f, 0.17f, 0.19f, 1.0f};
  const engine::Color glass{0.10f, 0.16f, 0.24f, 1.0f};
  const engine::Color boom{0.98f, 0.72f, 0.10f, 1.0f};
  Prop(scene, t, "Chassis", Mesh::Cube, {0, 0.78f, -0.2f}, {2.1f, 0.32f, 6.4f}, dark);
  Prop(scene, t, "Cab", Mesh::Cube, {0, 1.75f, 1.95f}, {2.2f, 1.6f, 1.9f}, kTruckPaint);
  Prop(scene, t, "Bonnet", Mesh::Cube, {0, 1.25f, 3.15f}, {2.2f, 0.65f, 0.7f}, kTruckPaint);
  // The cab's front face is at z 1.95 + 1.9 / 2 = 2.90, so the glass at 2.91 stands just proud of
  // it. Moved back by a few hundredths it would vanish inside the cab.
  Prop(scene, t, "Windscreen", Mesh::Cube, {0, 2.05f, 2.91f}, {1.95f, 0.75f, 0.04f}, glass);
  Prop(scene, t, "LightBar", Mesh::Cube, {0, 2.63f, 1.95f}, {1.5f, 0.14f, 0.32f}, {1.0f, 0.55f, 0.05f, 1.0f});
  Prop(scene, t, "Bed", Mesh::Cube, {0, 1.2f, -1.3f}, {2.2f, 0.5f, 3.6f}, {0.80f, 0.45f, 0.06f, 1.0f});
  Prop(scene, t, "CraneBase", Mesh::Cube, {0, 1.75f, -0.2f}, {0.9f, 0.6f, 0.9f}, dark);
  Prop(scene, t, "CraneArm", Mesh::Cube, {0, 2.35f, -1.7f}, {0.36f, 0.36f, 3.3f}, boom, {-18, 0, 0});
  Prop(scene, t, "HookLine", Mesh::Cylinder, {0, 2.35f, -3.25f}, {0.05f, 0.45f, 0.05f}, dark);
  Prop(scene, t, "Hook", Mesh::Cube, {0, 1.85f, -3.25f}, {0.3f, 0.22f, 0.2f}, {0.7f, 0.7f, 0.72f, 1.0f});
  // One pass for each side, left first. The headlights use three quarters of the wheel offset, x =
  // 0.765 either way, and sit at z 3.51, a hair in front of the bonnet's face at 3.15 + 0.35 =
  // 3.50.
  for (float x : {-1.02f, 1.02f}) {
    Prop(scene, t, x < 0 ? "HeadlightL" : "HeadlightR", Mesh::Cube, {x * 0.75f, 1.3f, 3.51f}, {0.35f, 0.2f, 0.03f},
         {1.0f, 0.97f, 0.85f, 1.0f});
    // Restarts for each side, so the wheels are named WheelL0 to WheelL2 and WheelR0 to WheelR2,
    // counted from the front axle to the rear.
    int n = 0;
    for (float z : {2.2f, -1.0f, -2.25f}) {
      // The centre height of 0.55 is half the wheel's 1.1 scale, which puts the bottom of the tyre
      // on the ground at y 0. Change the two together.
      GameObject& wheel = Prop(scene, t, std::string("Wheel") + (x < 0 ? "L" : "R") + std::to_string(n++),
                               Mesh::Wheel, {x, 0.55f, z}, {0.45f, 1.1f, 1.1f}, {0.12f, 0.12f, 0.13f, 1.0f});
      // Each wheel carries its own TyreRotate, so stopping the wheels means reaching all six
      // components, not one switch on the truck.
      wheel.AddComponent<game::TyreRotate>().speed = 6;
    }
  }
  return truck;
}

/// A depot worker in a high-visibility vest and hard hat.
GameObject& BuildWorker(engine::Scene& scene) {
  GameObject& worker = scene.CreateObject("worker");
  // Placed in world space, to the side of the truck and not as its child, so turning the truck
  // leaves the worker where he stands.
  worker.transform().set_localPosition({-4.4f, 0, 3.6f});
  worker.transform().set_localEulerAngles({0, 160, 0});
  engine::Transform& t = worker.transform();
  const engine::Color trousers{0.15f, 0.2f, 0.35f, 1.0f};
  // The legs are 0.9 high and centred at 0.45, so the feet rest on y 0 of the worker's root. Keep
  // the height at half the scale when resizing them.
  Prop(scene, t, "LegL", Mesh::Cube, {-0.14f, 0.45f, 0}, {0.22f, 0.9f, 0.26f}, trousers);
  Prop(scene, t, "LegR", Mesh::Cube, {0.14f, 0.45f, 0}, {0.22f, 0.9f, 0.26f}, trousers);
  Prop(scene, t, "Body", Mesh::Capsule, {0, 1.25f, 0}, {0.62f, 0.42f, 0.4f}, {1.0f, 0.45f, 0.05f, 1.0f});
  Prop(scene, t, "ArmL", Mesh::Capsule, {-0.4f, 1.2f, 0}, {0.16f, 0.34f, 0.16f}, {1.0f, 0.45f, 0.05f, 1.0f},
       {0, 0, -12});
  Prop(scene, t, "ArmR", Mesh::Capsule, {0.4f, 1.2f, 0}, {0.16f, 0.34f, 0.16f}, {1.0f, 0.45f, 0.05f, 1.0f},
       {0, 0, 12});
  Prop(scene, t, "Head", Mesh::Sphere, {0, 1.85f, 0}, {0.32f, 0.34f, 0.32f}, {0.93f, 0.75f, 0.6f, 1.0f});
  Prop(scene, t, "HardHat", Mesh::Sphere, {0, 1.98f, 0}, {0.38f, 0.2f, 0.38f}, {1.0f, 0.85f, 0.1f, 1.0f});
  // The animator starts with "idle" off. BuildMain passes this object to the menu as its worker,
  // so later changes of the flag can be made from there.
  auto& animator = worker.AddComponent<engine::Animator>();
  animator.SetBool("idle", false);
  return worker;
}

/// The depot yard; returns the worker.
GameObject& BuildStage(engine::Scene& scene) {
  GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().set_localEulerAngles({48, -35, 0});
  sun.AddComponent<engine::Light>();

  // The ground and the street each get a parent object at the origin, so the positions given here
  // are world positions as well.
  FlatProp(scene, scene.CreateObject("Yard").transform(), "Ground", Mesh::Plane, {0, 0, 0}, {12, 1, 12},
       {0.40f, 0.56f, 0.32f, 1.0f});
  // Raised by 0.01 over the ground plane: at the same height the two surfaces would fight for the
  // same depth and flicker.
  GameObject& road = FlatProp(scene, scene.CreateObject("Street").transform(), "Road", Mesh::Plane, {0, 0.01f, 0},
                              {0.9f, 1, 12}, {0.25f, 0.26f, 0.28f, 1.0f});
  road.AddComponent<game::offsetScript>();

  GameObject& depot = scene.CreateObject("Depot");
  engine::Transform& d = depot.transform();
  // Everything below is local to the depot, 12 units behind the origin. The cones at local z 7.5
  // thus stand at world z -4.5, between the wall and the truck.
  depot.transform().set_localPosition({0, 0, -12});
  Prop(scene, d, "Wall", Mesh::Cube, {0, 3, 0}, {22, 6, 0.6f}, {0.78f, 0.74f, 0.66f, 1.0f});
  // The wall is 0.6 deep, so its front face is at z 0.3. The door, 0.1 deep and centred at 0.35,
  // rests with its back exactly on that face; the sign is set a little further forward.
  Prop(scene, d, "Door", Mesh::Cube, {0, 2.2f, 0.35f}, {7, 4.4f, 0.1f}, {0.45f, 0.48f, 0.52f, 1.0f});
  Prop(scene, d, "Roof", Mesh::Cube, {0, 6.2f, 1.5f}, {23, 0.4f, 4}, {0.55f, 0.2f, 0.16f, 1.0f});
  Prop(scene, d, "Sign", Mesh::Cube, {0, 5.2f, 0.4f}, {6, 0.9f, 0.1f}, {1.0f, 0.71f, 0.1f, 1.0f});
  for (float x : {-5.0f, 5.0f})
    Prop(scene, d, x < 0 ? "ConeL" : "ConeR", Mesh::Cylinder, {x, 0.35f, 7.5f}, {0.4f, 0.35f, 0.4f},
         {1.0f, 0.4f, 0.05f, 1.0f});

  GameObject& truck = BuildMenuTruck(scene);
  // The parts are children of the truck's root, so this one rotation swings body, crane and wheels
  // together.
  truck.transform().set_localEulerAngles({0, 25, 0});
  GameObject& worker = BuildWorker(scene);

  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().set_localPosition({-6.5f, 3.4f, 10.5f});
  // Has to follow the positioning above, since the direction to the target is worked out from
  // where the camera stands at the time of the call.
  cam.transform().LookAt({-2.2f, 1.3f, 0.0f});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.53f, 0.74f, 0.92f, 1.0f};
  camera.farClipPlane = 300;
  auto& orbit = cam.AddComponent<game::CamRotate>();
  // The camera script needs the truck's transform, which is why the truck is built before the
  // camera.
  orbit.vehicleRoot = &truck.transform();
  return worker;
}

/// A hidden dialogue: a full-screen shade (the root) and a centred panel with a title.
engine::Transform& Dialog(engine::Scene& scene, engine::Transform& parent, GameObject*& root, std::string rootName,
                          std::string panelName, glm::vec2 size, std::string title) {
  // The caller gets two things back: the root through the reference parameter, used to show and
  // hide the dialogue, and the panel as the return value, used as the parent of its contents. The
  // root is assigned before the call returns, so callers can store it straight afterwards.
  root = &Fill(scene, parent, std::move(rootName));
  root->AddComponent<engine::Image>().color = palette::kShade;
  // The panel is a child of the shade, so one switch of the root shows or hides both. Positions of
  // the contents are measured from this panel, not from the screen.
  engine::Image& panel = Panel(scene, root->transform(), std::move(panelName), kCenter, {0, 0}, size);
  EntranceAnimation(panel.gameObject());
  // The title keeps 20 units free on each side: a panel 980 wide gets a title 940 wide.
  Label(scene, panel.transform(), "Title", std::move(title), kTop, {0, -46}, {size.x - 40, 60}, 42, palette::kAccent,
        true);
  // Done before the callers add their contents, so buttons and labels are created under an
  // inactive root and appear with it. Opening a dialogue takes no more than activating the root.
  root->SetActive(false);
  return panel.transform();
}

// The message text of a dialogue. Its position is an offset from the panel's centre, and every
// message object has the same name, "Message", so a search by name across the scene cannot tell
// them apart.
engine::Text& Body(engine::Scene& scene, engine::Transform& panel, std::string text, glm::vec2 pos, glm::vec2 size) {
  return Label(scene, panel, "Message", std::move(text), kCenter, pos, size, 26, {0.85f, 0.88f, 0.95f, 1.0f});
}

// Handed to SoundButton as its last argument to replace the default click with the popup sound.
// Used for the buttons that lead to a dialogue.
constexpr auto kPopup = &game::SoundManager::PlayPopupSound;

/// An option of the settings dialogue with its highlight frame behind it.
engine::Button& Option(engine::Scene& scene, engine::Transform& parent, std::string name, std::string label,
                       glm::vec2 pos, float width, engine::Image*& frame, std::string frameName) {
  // Created ahead of the button, so it lies behind it. It is 14 larger both ways, which leaves a
  // rim of 7 units showing around the button: 194 x 74 around 180 x 60.
  frame = &Panel(scene, parent, std::move(frameName), kCenter, pos, {width + 14, 74}, palette::kAccent, 22);
  // The rim reaches past the button, so without this a tap on it would land on the frame.
  frame->raycastTarget = false;
  // The image is switched off, not its object. All frames start this way, and settingScript
  // receives them through its _Hover fields to mark the current choice.
  frame->set_enabled(false);
  return SoundButton(scene, parent, std::move(name), std::move(label), kCenter, pos, {width, 60});
}

// Builds the settings dialogue and the settingScript behind it, then connects the two in both
// directions: the controls call the script, and the script gets pointers to the sliders, highlight
// frames and audio sources it works on. The menu receives the root and the panel, because opening
// and closing are its job.
settingScript& BuildSettingsDialog(engine::Scene& scene, engine::Transform& canvas, mainMenuScript& menu) {
  GameObject* root = nullptr;
  engine::Transform& p = Dialog(scene, canvas, root, "settingDialouge", "Settings", {980, 620}, "SETTINGS");
  menu.settingDialouge = root;
  menu.Settings = &p.gameObject();
  // Listeners outlive this function, so they hold a Ref that can be tested, not a bare reference
  // to a local or to a component that may be gone by the time of a tap.
  engine::Ref<mainMenuScript> menuRef(&menu);

  // The behaviour sits outside the dialogue so that it applies the stored settings as soon as
  // the menu opens, not only when the dialogue is first shown.
  auto& s = Node(scene, canvas, "settingScript", kCenter, {0, 0}, {1, 1}).AddComponent<settingScript>();
  engine::Ref<settingScript> ref(&s);

  // The cross reports to the menu, while SAVE below reports to settingScript. The two ways out of
  // the dialogue thus run through different objects, and a change to one does not affect the
  // other.
  Bind(SoundButton(scene, p, "CloseCross", "X", kTopRight, {-44, -44}, {64, 64}, palette::kStop), menuRef,
       &mainMenuScript::settingDialogueCrossed);

  // Makes a caption and a slider on one line and returns the slider. The label's name is composed
  // from `name` first, because the string is moved into the slider's node afterwards.
  auto slider = [&](std::string name, std::string caption, float y) -> engine::Slider& {
    Label(scene, p, name + "Label", std::move(caption), kCenter, {-330, y}, {220, 50}, 28, palette::kText, true)
        .alignment = engine::Text::Align::MiddleLeft;
    engine::GameObject& o = Node(scene, p, std::move(name), kCenter, {110, y}, {600, 46});
    return o.AddComponent<engine::Slider>();
  };
  engine::Slider& sound = slider("soundSlider", "SOUND", 170);
  engine::Slider& music = slider("musicSlider", "MUSIC", 95);
  // The new value is dropped, since adjustSoundVolume takes no argument; the script has the slider
  // itself through the field assigned below.
  sound.onValueChanged.AddListener([ref](float) {
    if (ref) ref->adjustSoundVolume();
  });
  music.onValueChanged.AddListener([ref](float) {
    if (ref) ref->adjustMusicVolume();
  });
  s.soundSlider = &sound;
  s.musicSlider = &music;

  Label(scene, p, "QualityLabel", "GRAPHICS", kCenter, {-330, 5}, {220, 50}, 28, palette::kText, true).alignment =
      engine::Text::Align::MiddleLeft;
  // Left unset on purpose of the calls that follow: Option writes each pointer through its
  // reference parameter before it is read. Adding an option means adding its pointer, its Option
  // call and its field on the script.
  engine::Image *low, *medium, *high;
  // Options stand 200 apart. The first frame's left edge is at -90 - 97 = -187, clear of the
  // caption, which ends at -330 + 110 = -220.
  Bind(Option(scene, p, "LowButton", "LOW", {-90, 5}, 180, low, "lowQuality_Hover"), ref,
       &settingScript::graphicsSettingLow);
  Bind(Option(scene, p, "MediumButton", "MEDIUM", {110, 5}, 180, medium, "mediumQuality_Hover"), ref,
       &settingScript::graphicsSettingMedium);
  Bind(Option(scene, p, "HighButton", "HIGH", {310, 5}, 180, high, "highQuality_Hover"), ref,
       &settingScript::graphicsSettingHigh);
  s.lowQuality_Hover = low;
  s.mediumQuality_Hover = medium;
  s.highQuality_Hover = high;

  Label(scene, p, "ControlsLabel", "CONTROLS", kCenter, {-330, -90}, {220, 50}, 28, palette::kText, true).alignment =
      engine::Text::Align::MiddleLeft;
  engine::Image *buttons, *tilt, *steering, *joystick;
  // Four options have to fit where the graphics row has three, so they are 150 wide and 160 apart.
  // The last frame ends at 350 + 82 = 432, inside the panel's half width of 490.
  Bind(Option(scene, p, "ButtonsButton", "BUTTONS", {-130, -90}, 150, buttons, "buttonControls_Hover"), ref,
       &settingScript::buttonMode);
  Bind(Option(scene, p, "TiltButton", "TILT", {30, -90}, 150, tilt, "tiltControl_Hover"), ref,
       &settingScript::tiltMode);
  Bind(Option(scene, p, "SteeringButton", "WHEEL", {190, -90}, 150, steering, "steeringControl_Hover"), ref,
       &settingScript::steeringMode);
  Bind(Option(scene, p, "JoystickButton", "STICK", {350, -90}, 150, joystick, "joyStickControls_Hover"), ref,
       &settingScript::joyStickMode);
  s.buttonControls_Hover = buttons;
  s.tiltControl_Hover = tilt;
  s.steeringControl_Hover = steering;
  s.joyStickControls_Hover = joystick;

  Bind(SoundButton(scene, p, "SaveButton", "SAVE", kBottom, {0, 62}, {260, 76}, palette::kGo), ref,
       &settingScript::saveButtonClicked);

  // The two sources whose volumes the dialogue sets.
  auto& soundSource = Node(scene, p, "SoundAudioSource", kCenter, {0, 0}, {1, 1}).AddComponent<engine::AudioSource>();
  // Both sources lie under the panel and so share its active state, whereas the script that holds
  // them sits outside and is reachable while the dialogue is closed.
  auto& musicSource = Node(scene, p, "MusicAudioSource", kCenter, {0, 0}, {1, 1}).AddComponent<engine::AudioSource>();
  s.SoundAudioSource = &soundSource;
  s.MusicAudioSource = &musicSource;
  return s;
}

// The star rating dialogue, separate from the "rateDialouge" question that BuildMain makes. A tap
// on a star calls RateUs::Rate with 1 to 5, SUBMIT calls Submit and LATER calls Close.
void BuildRateUs(engine::Scene& scene, engine::Transform& canvas, mainMenuScript& menu) {
  GameObject* root = nullptr;
  engine::Transform& p = Dialog(scene, canvas, root, "RateUsDialogue", "RateUsPanel", {720, 420}, "RATE US");
  menu.RateUsDialogue = root;
  // The component sits on the panel and not on the shade, so it is inactive until the dialogue is
  // opened. It gets the root as MainPanel below, which lets it close the shade along with itself.
  auto& rate = p.gameObject().AddComponent<game::RateUs>();
  engine::Ref<game::RateUs> ref(&rate);
  Body(scene, p, "How many stars would you give the game?", {0, 80}, {640, 50});
  for (int i = 0; i < 5; ++i) {
    // The row is centred: x runs from -220 for the first star through 0 for the third to 220 for
    // the fifth. Stars 88 wide at steps of 110 leave gaps of 22.
    engine::Button& star = SoundButton(scene, p, "Stars_" + std::to_string(i), "\u2605", kCenter,
                                       {-220.0f + 110.0f * static_cast<float>(i), 0}, {88, 88}, rate.starColor);
    // Half of the 88 side, which turns the square into a circle. Keep it at half if the size
    // changes.
    star.gameObject().GetComponent<engine::Image>()->cornerRadius = 44;
    // A copy for each turn of the loop, captured by value. Capturing `i` by reference would leave
    // the listeners with a variable that no longer exists.
    const int stars = i + 1;
    star.onClick.AddListener([ref, stars] {
      if (ref) ref->Rate(stars);
    });
    // Added in order, so the star worth n stands at index n - 1.
    rate.Stars.emplace_back(&star);
  }
  engine::Button& submit = SoundButton(scene, p, "SubmitButton", "SUBMIT", kBottom, {150, 60}, {220, 70}, palette::kGo);
  Bind(submit, ref, &game::RateUs::Submit);
  // Out of sight at first. RateUs holds the object as SubmitButton, so it can be brought back from
  // there.
  submit.gameObject().SetActive(false);
  Bind(SoundButton(scene, p, "LaterButton", "LATER", kBottom, {-150, 60}, {220, 70}), ref, &game::RateUs::Close);
  rate.SubmitButton = &submit.gameObject();
  rate.MainPanel = root;
}

}  // namespace

// Assembles the whole menu from code: services and stage first, then the main canvas, the
// dialogues above it, and last the kits that hang their own parts on the finished menu. The menu
// behaviour is created early because nearly everything after it either fills one of its fields or
// calls one of its methods.
void BuildMain(engine::Scene& scene) {
  BuildAdKit(scene, true);
  BuildSoundManager(scene, true);
  GameObject& worker = BuildStage(scene);

  // BuildMainPromotions looks this canvas up by the name "Canvas"; under another name the
  // more-apps page would silently be left out. The sort order 0 puts it below the promotion cards
  // at 5 and 6, the dialogues at 10 and the full-screen promotions from 140 up.
  GameObject& canvas = Canvas(scene, "Canvas", 0);
  auto& menu = canvas.AddComponent<mainMenuScript>();
  engine::Ref<mainMenuScript> ref(&menu);
  engine::Transform& c = canvas.transform();

  Label(scene, c, "GameTitle", "TOW TRUCK", kTop, {-20, -58}, {520, 80}, 64, palette::kAccent, true);
  Label(scene, c, "Subtitle", "ROADSIDE RESCUE", kTop, {-20, -112}, {520, 36}, 28, palette::kText, true);

  // Cash, with the coin shop behind the plus.
  engine::Image& cashBox = Panel(scene, c, "CashBox", kTopLeft, {170, -56}, {280, 72}, palette::kPanel, 36);
  // The radius of 23 is half the coin's side, which makes it round; the box itself uses 36, half
  // its height, for fully rounded ends.
  Panel(scene, cashBox.transform(), "Coin", kLeft, {40, 0}, {46, 46}, palette::kAccent, 23);
  engine::Text& cash = Label(scene, cashBox.transform(), "cashText", "0", kCenter, {10, 0}, {140, 60}, 34,
                             palette::kText, true);
  // The "0" is a starting text; the menu writes the balance through this pointer.
  menu.cashText = &cash;
  // Gets its sound here but no action yet: the shop it opens does not exist until further down,
  // where its listener is added.
  engine::Button& plus = SoundButton(scene, cashBox.transform(), "ShopButton", "+", kRight, {-38, 0}, {52, 52},
                                     palette::kGo, palette::kText, kPopup);

  engine::Button& video = SoundButton(scene, c, "WatchVideoButton", "\u25B6 FREE CASH", kTopLeft, {170, -150},
                                      {280, 70}, palette::kAccent, palette::kTextDark);
  // The same handler as the WATCH button of the free-cash dialogue, so a change to WatchVideo
  // affects both places.
  Bind(video, ref, &mainMenuScript::WatchVideo);
  OfferPulse(video.gameObject());

  // The native-ad object: a card for one of the makers' other games.
  engine::Image& ad = Panel(scene, c, "NativeAdObj", kLeft, {170, -30}, {280, 170}, palette::kPanel, 20);
  // BuildNativeAdsPanel later finds this card and the children "AdTitle", "AdLine" and
  // "InstallButton" by name. It replaces both texts, moves them aside for an icon and hides the
  // button, so what is written here lasts only until then. Renaming a child makes that step skip
  // it.
  Label(scene, ad.transform(), "AdTag", "AD", kTopLeft, {26, -20}, {40, 24}, 18, palette::kAccent, true);
  Label(scene, ad.transform(), "AdTitle", "City Bus Driver", kTop, {0, -52}, {250, 40}, 28, palette::kText, true);
  Label(scene, ad.transform(), "AdLine", "Drive the city's busiest routes", kTop, {0, -86}, {250, 30}, 18,
        {0.8f, 0.85f, 0.95f, 1.0f});
  Bind(SoundButton(scene, ad.transform(), "InstallButton", "PLAY FREE", kBottom, {0, 34}, {180, 46}, palette::kGo), ref,
       &mainMenuScript::moreButtonClicked);
  menu.NativeAdObj = &ad.gameObject();

  engine::Button& settings = SoundButton(scene, c, "SettingsButton", "SETTINGS", kTopRight, {-140, -56}, {240, 72},
                                         palette::kPanelLight, palette::kText, kPopup);
  Bind(settings, ref, &mainMenuScript::settingButtonClicked);
  engine::Button& exitButton = SoundButton(scene, c, "ExitButton", "EXIT", kTopRight, {-140, -146}, {240, 64},
                                           palette::kStop, palette::kText, kPopup);
  Bind(exitButton, ref, &mainMenuScript::exitButtonClicked);

  engine::Button& rateButton = SoundButton(scene, c, "RateButton", "\u2605 RATE", kBottomLeft, {100, 56}, {170, 72},
                                           palette::kPanelLight, palette::kText, kPopup);
  Bind(rateButton, ref, &mainMenuScript::rateButtonClicked);
  // LIKE, MORE GAMES and the card's button use SoundButton's default sound, as they open no
  // dialogue of this scene.
  Bind(SoundButton(scene, c, "LikeButton", "LIKE", kBottomLeft, {285, 56}, {170, 72}), ref,
       &mainMenuScript::likeButtonClicked);
  // Above the band at the bottom's middle that a banner takes (480 x 75 and a gap), beside the
  // other games and under the game services' row.
  Bind(SoundButton(scene, c, "MoreButton", "MORE GAMES", kBottom, {-135, 128}, {250, 56}), ref,
       &mainMenuScript::moreButtonClicked);

  // The play button keeps the name the loading-screen checks know it by.
  engine::Button& play = MakeButton(scene, c, "NextButton", "PLAY", kBottomRight, {-190, 80}, {320, 120},
                                    palette::kGo, palette::kText);
  // Play is made with MakeButton, which leaves room for the start sound in place of the usual
  // click.
  BindSound(play, &game::SoundManager::PlayStartGame);
  // Added ahead of playButtonClicked, so the wheels' handler comes before the one that leaves the
  // menu. Keep the two in this order.
  Bind(play, ref, &mainMenuScript::tyreRotateOff);
  Bind(play, ref, &mainMenuScript::playButtonClicked);

  // Dialogues, above the menu.
  GameObject& dialogs = Canvas(scene, "DialogCanvas", 10);
  // The dialogues share this canvas as siblings, each with its own full-screen shade, and each
  // starts hidden.
  engine::Transform& d = dialogs.transform();
  BuildSettingsDialog(scene, d, menu);

  GameObject* privacyRoot = nullptr;
  engine::Transform& privacy = Dialog(scene, d, privacyRoot, "privacyDialouge", "privacy", {760, 440}, "YOUR PRIVACY");
  menu.privacyDialouge = privacyRoot;
  menu.privacy = &privacy.gameObject();
  Body(scene, privacy,
       "The game shows ads and counts how it is played, using your device's advertising identifier. "
       "Read our privacy policy to learn what is collected and how to opt out.",
       {0, 40}, {680, 170});
  engine::Button& policy =
      SoundButton(scene, privacy, "PrivacyPolicyButton", "PRIVACY POLICY", kBottom, {-170, 60}, {310, 72});
  // Read once while the menu is built and copied into the listener, so a setting changed
  // afterwards has no effect until the scene is built again.
  const std::string policyUrl = game::store::Setting(game::store::kPrivacyPolicyKey);
  policy.onClick.AddListener([ref, policyUrl] {
    if (ref) ref->PrivacyPolicyLink(policyUrl);
  });
  // ACCEPT hides the dialogue directly and does not go through the menu behaviour, hence a Ref to
  // the root of its own.
  engine::Ref<GameObject> privacyRef(privacyRoot);
  SoundButton(scene, privacy, "AcceptButton", "ACCEPT", kBottom, {160, 60}, {240, 72}, palette::kGo)
      .onClick.AddListener([privacyRef] {
        if (privacyRef) privacyRef->SetActive(false);
      });

  GameObject* rateRoot = nullptr;
  engine::Transform& rate = Dialog(scene, d, rateRoot, "rateDialouge", "ratePanel", {700, 380}, "ENJOYING THE GAME?");
  menu.rateDialouge = rateRoot;
  Body(scene, rate, "If you like towing trucks around town, tell others with a rating in the store.", {0, 30},
       {620, 110});
  engine::Button& rateNow =
      SoundButton(scene, rate, "RateNowButton", "RATE NOW", kBottom, {150, 60}, {240, 72}, palette::kGo);
  // RATE NOW runs the LATER handler and then the LIKE handler. Anything added to either of those
  // buttons' methods therefore also happens here.
  Bind(rateNow, ref, &mainMenuScript::laterButtonClicked);
  Bind(rateNow, ref, &mainMenuScript::likeButtonClicked);
  Bind(SoundButton(scene, rate, "LaterButton", "LATER", kBottom, {-150, 60}, {240, 72}), ref,
       &mainMenuScript::laterButtonClicked);

  BuildRateUs(scene, d, menu);

  GameObject* exitRoot = nullptr;
  engine::Transform& exit = Dialog(scene, d, exitRoot, "exitDialouge", "exitPanel", {640, 340}, "LEAVING ALREADY?");
  // The menu holds the root, and both answers go through its methods; this function decides
  // nothing about quitting.
  menu.exitDialouge = exitRoot;
  Body(scene, exit, "Do you really want to quit the game?", {0, 25}, {560, 60});
  Bind(SoundButton(scene, exit, "YesButton", "YES", kBottom, {-140, 60}, {220, 72}, palette::kStop), ref,
       &mainMenuScript::yesExitDialouge);
  Bind(SoundButton(scene, exit, "NoButton", "NO", kBottom, {140, 60}, {220, 72}, palette::kGo), ref,
       &mainMenuScript::noExitDialouge);

  // The coin shop and the free-cash offer: both block the back key while open.
  GameObject* shopRoot = nullptr;
  engine::Transform& shop = Dialog(scene, d, shopRoot, "shop", "shopPanel", {640, 400}, "COIN SHOP");
  menu.shop = shopRoot;
  Label(scene, shop, "CoinsLabel", "YOUR COINS", kCenter, {0, 70}, {400, 40}, 26, {0.8f, 0.85f, 0.95f, 1.0f});
  // The big figure under the caption, kept by the menu so that it can be refreshed; it is a
  // separate text from the one in the cash box.
  menu.storeCoins = &Label(scene, shop, "storeCoins", "0", kCenter, {0, 20}, {400, 60}, 52, palette::kAccent, true);
  engine::Ref<GameObject> shopRef(shopRoot);
  // Built before the shop's buttons, because FREE COINS captures a Ref to this dialogue's root.
  GameObject* freeRoot = nullptr;
  engine::Transform& free = Dialog(scene, d, freeRoot, "freecash", "freecashPanel", {640, 380}, "FREE CASH");
  menu.freecash = freeRoot;
  engine::Ref<GameObject> freeRef(freeRoot);
  engine::Button& freeCoins = SoundButton(scene, shop, "FreeCoinsButton", "\u25B6 FREE COINS", kBottom, {-140, 60},
                                          {260, 72}, palette::kAccent, palette::kTextDark, kPopup);
  OfferPulse(freeCoins.gameObject());
  // Closes the shop before opening the offer, so the two shades do not lie on top of each other.
  // Closing the offer leads back to the menu, not to the shop.
  freeCoins.onClick.AddListener([shopRef, freeRef] {
    if (shopRef) shopRef->SetActive(false);
    if (freeRef) freeRef->SetActive(true);
  });
  SoundButton(scene, shop, "CloseButton", "CLOSE", kBottom, {160, 60}, {200, 72}, palette::kStop)
      .onClick.AddListener([shopRef] {
        if (shopRef) shopRef->SetActive(false);
      });
  // Completes the plus button made with the cash box, now that there is a shop to open.
  plus.onClick.AddListener([shopRef] {
    if (shopRef) shopRef->SetActive(true);
  });
  // The 100 is wording alone: no amount is passed to WatchVideo. Keep the text in step with what
  // is really paid out.
  Body(scene, free, "Watch a short video and earn 100 coins for your next truck.", {0, 25}, {560, 100});
  Bind(SoundButton(scene, free, "WatchButton", "\u25B6 WATCH", kBottom, {-140, 60}, {240, 72}, palette::kGo), ref,
       &mainMenuScript::WatchVideo);
  SoundButton(scene, free, "CloseButton", "CLOSE", kBottom, {140, 60}, {220, 72}, palette::kStop)
      .onClick.AddListener([freeRef] {
        if (freeRef) freeRef->SetActive(false);
      });

  // The loading overlay shown before the loading screen takes over.
  GameObject& loading = Fill(scene, d, "Loading");
  // The last child of the dialogue canvas, after all the dialogues. At 0.9 opacity the menu still
  // shows faintly through it.
  loading.AddComponent<engine::Image>().color = {0.05f, 0.07f, 0.12f, 0.9f};
  Label(scene, loading.transform(), "LoadingText", "LOADING...", kCenter, {0, 0}, {600, 80}, 48, palette::kAccent,
        true);
  loading.SetActive(false);
  menu.Loading = &loading;

  // Connects the worker from the stage to the menu, which was created after him.
  menu.worker = &worker;
  BuildDailyRewards(scene, c);
  BuildGameServicesButtons(scene, c);
  BuildPushNotifications(scene);
  // Has to come after the canvas and its native-ad card, both of which it finds by name. It also
  // adds the home card that BuildLoadingPromotion looks for, so it belongs ahead of the loading
  // screen.
  BuildMainPromotions(scene);
  // A cancelled load comes back to this menu, since the scene gives its own name as the return
  // scene.
  BuildLoadingScreen(scene, scene.name);
}

}  // namespace scenes

// The garage: five tow trucks on a turntable in the showroom, in garage order (the order of the
// mission's trucks), under a camera that circles them and turns with a drag; the stat bars,
// the price and buy controls, the select button, the cash and free-cash controls, and the
// purchase and not-enough-cash dialogues.

#include <string>

#include "engine/core/RenderComponents.h"
#include "game/garage/CamRotate.h"
#include "game/garage/TruckNamePlate.h"
#include "game/garage/carSelectionScript.h"
#include "scenes/BackKeyKit.h"
#include "scenes/LoadingScreen.h"
#include "scenes/Props.h"
#include "scenes/Scenes.h"
#include "scenes/SoundKit.h"
#include "scenes/UiKit.h"
#include "scenes/mission/WorldKit.h"
#include "scenes/mission/WorldKitTrucks.h"

namespace scenes {

using namespace scenes::ui;
using engine::GameObject;
using engine::MeshRenderer;
using game::carSelectionScript;
using Mesh = engine::MeshRenderer::Mesh;

namespace {

/// How each truck of the garage looks, in garage order; the paints are the mission's, the
/// bodies and names the mission kit's (WorldKitTrucks).
struct TruckLook {
  // Names the truck's scene object only; the name plate takes its text from mission::TruckName, so
  // a rename here does not reach the player.
  const char* name;
  // Passed to TruckBody and used again for the crane arm, so the two always match.
  engine::Color paint;
  bool animatedCrane;
};
// The position in this list is the truck index, which also picks the mission body, the beam size,
// the price and the plate name. Moving a row therefore means moving its price too.
constexpr TruckLook kTrucks[] = {
    {"Rookie", {0.96f, 0.55f, 0.08f, 1}, false}, {"CityHook", {0.15f, 0.40f, 0.80f, 1}, false},
    {"Wrecker", {0.75f, 0.10f, 0.12f, 1}, true}, {"Ranger", {0.16f, 0.55f, 0.30f, 1}, true},
    {"Titan", {0.12f, 0.12f, 0.14f, 1}, true},
};
// BuildTruck reads kTrucks for every index below kTruckCount, so a missing row stops the build
// instead of reading past the end. The price list is a vector outside this check and has to be
// kept at the same length by hand.
static_assert(std::size(kTrucks) == mission::kTruckCount);
/// Coins per truck; truck 0 is free.
const std::vector<int> kPrices = {0, 3000, 6000, 10000, 15000};

/// A display model: the truck's body, its crane arm stowed upright with the hook, and wheels.
void BuildTruck(engine::Scene& scene, engine::Transform& parent, int index) {
  // The index is not checked here: it must lie from 0 to kTruckCount - 1, as the garage loop
  // guarantees.
  const TruckLook& look = kTrucks[index];
  GameObject& truck = scene.CreateObject(look.name, &parent);
  engine::Transform& t = truck.transform();
  // Body, arm and hook pieces share one batch in the truck's own space; add new pieces before the
  // Emit call below.
  mission::ShapeBatch body;
  mission::TruckBody(body, index, look.paint);
  // The arm's thickness follows the truck's beam factor: a factor of 1 gives 0.27, a factor of 1.5
  // gives about 0.41. Its length stays 2.4 for every truck.
  const float beam = 0.27f * mission::TruckBeam(index);
  body.Box(look.paint, {0.27f, 2.74f, -2.75f}, {beam, 2.4f, beam});
  // Shares x 0.27 and z -2.75 with the arm above, so the two must be moved together.
  body.Box(mission::colors::kTyre, {0.27f, 2.2f, -2.75f}, {0.42f, 0.24f, 0.42f});
  // Tied to index 1, CityHook, and not to a field of TruckLook: if the list is reordered, this
  // number has to follow.
  if (index == 1) body.Box(mission::colors::kSteel, {-0.52f, 2.4f, -2.5f}, {0.14f, 1.68f, 0.14f});
  body.Emit(scene, &t, "Body");
  int n = 0;
  // The outer loop takes one side at a time, so Wheel_0 and Wheel_1 are at x -1.15 (z -2.2, then
  // 2.1) and Wheel_2 and Wheel_3 at x 1.15.
  for (float x : {-1.15f, 1.15f}) {
    for (float z : {-2.2f, 2.1f})
      Prop(scene, t, "Wheel_" + std::to_string(n++), Mesh::Wheel, {x, 0.55f, z}, {0.4f, 1.1f, 1.1f},
           {0.12f, 0.12f, 0.13f, 1.0f});
  }
}

/// The showroom; returns the turntable the trucks stand on.
GameObject& BuildShowroom(engine::Scene& scene) {
  GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().set_localEulerAngles({55, -40, 0});
  sun.AddComponent<engine::Light>();

  GameObject& room = scene.CreateObject("Showroom");
  engine::Transform& r = room.transform();
  FlatProp(scene, r, "Floor", Mesh::Plane, {0, 0, 0}, {6, 1, 6}, {0.32f, 0.34f, 0.38f, 1.0f});
  Prop(scene, r, "BackWall", Mesh::Cube, {0, 5, 16}, {40, 10, 0.5f}, {0.70f, 0.72f, 0.76f, 1.0f});
  Prop(scene, r, "LeftWall", Mesh::Cube, {-16, 5, 0}, {0.5f, 10, 40}, {0.62f, 0.65f, 0.70f, 1.0f});
  Prop(scene, r, "RightWall", Mesh::Cube, {16, 5, 0}, {0.5f, 10, 40}, {0.62f, 0.65f, 0.70f, 1.0f});
  // The back wall is centred at z 16 and 0.5 thick, so its inner face is at 15.75. The stripe, 0.1
  // thick around 15.7, reaches from 15.65 to 15.75 and lies against that face without sinking into
  // it.
  Prop(scene, r, "Stripe", Mesh::Cube, {0, 1.2f, 15.7f}, {40, 0.5f, 0.1f}, {1.0f, 0.71f, 0.10f, 1.0f});
  GameObject& table = FlatProp(scene, r, "Turntable", Mesh::Cylinder, {0, 0.05f, 0}, {10, 0.05f, 10},
                               {0.22f, 0.23f, 0.26f, 1.0f});
  // Wider than the turntable, so its edge shows as a coloured border, and set a little lower, so
  // the two top faces do not share one plane and flicker.
  FlatProp(scene, r, "TurntableRing", Mesh::Cylinder, {0, 0.04f, 0}, {10.6f, 0.04f, 10.6f}, {1.0f, 0.71f, 0.10f, 1.0f});
  return table;
}

/// A stat bar: its caption, a dark track and the filled bar the behaviour drives.
engine::Image& StatBar(engine::Scene& scene, engine::Transform& panel, std::string name, std::string caption, float y) {
  // Both names built here and below copy the name, which is moved away only for the bar itself;
  // keep that move last.
  Label(scene, panel, name + "Label", std::move(caption), kTop, {0, y}, {280, 30}, 22, palette::kText, true)
      .alignment = engine::Text::Align::MiddleLeft;
  Panel(scene, panel, name + "Track", kTop, {0, y - 32}, {280, 20}, {0, 0, 0, 0.4f}, 10);
  // Has exactly the track's place and size, so an empty part of the bar shows the track behind it.
  engine::Image& bar = Panel(scene, panel, std::move(name), kTop, {0, y - 32}, {280, 20}, palette::kAccent, 10);
  // With a filled image the behaviour changes how much is drawn, not the size of the rectangle, so
  // the rounded bar is never squeezed.
  bar.type = engine::Image::ImageType::Filled;
  bar.fillMethod = engine::Image::FillMethod::Horizontal;
  bar.raycastTarget = false;
  return bar;
}

/// A hidden dialogue: a full-screen shade (returned) and a centred panel with a title.
GameObject& Dialog(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 size,
                   std::string title, engine::Transform*& panel) {
  GameObject& root = Fill(scene, parent, std::move(name));
  root.AddComponent<engine::Image>().color = palette::kShade;
  engine::Image& p = Panel(scene, root.transform(), "Panel", kCenter, {0, 0}, size);
  // Only the panel is animated; the shade behind it belongs to the root and stays out of it.
  EntranceAnimation(p.gameObject());
  Label(scene, p.transform(), "Title", std::move(title), kTop, {0, -46}, {size.x - 40, 60}, 40, palette::kAccent, true);
  // Handed back so that the caller can add its own text and buttons to the panel, which it does
  // after the root has been hidden.
  panel = &p.transform();
  // The panel and everything added to it later hang under the root, so switching this one object
  // shows or hides the whole dialogue.
  root.SetActive(false);
  return root;
}

}  // namespace

// Builds the showroom and trucks first, then the canvases, and wires everything to one
// carSelectionScript. Its fields receive the objects it works on, and the buttons are bound to its
// operations. The fields are filled throughout the function, so the behaviour is complete only at
// the end.
void BuildVehicleSelection(engine::Scene& scene) {
  BuildSoundManager(scene, true);
  // Kept for the camera's CamRotate below. The trucks are not parented to it; they are children of
  // the garage object.
  GameObject& table = BuildShowroom(scene);

  // The trucks are the direct children of the garage object, in truck-index order.
  GameObject& garage = scene.CreateObject("carSelectionScript");
  for (int i = 0; i < mission::kTruckCount; ++i) BuildTruck(scene, garage.transform(), i);
  auto& g = garage.AddComponent<carSelectionScript>();
  // The button bindings take this handle, while the fields are set directly through g.
  engine::Ref<carSelectionScript> ref(&g);
  // Prices go by the same index as the child trucks: index 3, Ranger, costs 10000.
  g.CarPrices = kPrices;

  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  // Starts about 9.8 from the centre (the root of 7² + 6.8²), well inside the walls at 16, so a
  // circle of that radius does not pass through them.
  cam.transform().set_localPosition({-7.0f, 3.4f, 6.8f});
  // Needs the position set first, because the direction is worked out from where the camera
  // stands.
  cam.transform().LookAt({0, 1.0f, 0});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.20f, 0.22f, 0.26f, 1.0f};
  camera.farClipPlane = 200;
  cam.AddComponent<game::CamRotate>().vehicleRoot = &table.transform();

  GameObject& canvas = Canvas(scene, "Canvas", 0);
  engine::Transform& c = canvas.transform();

  // Top bar: back to the menu, the title, the cash and the free-cash video.
  GameObject& top = Fill(scene, c, "MainMenuScene");
  // The reference is kept because the back key set up at the end is given this same button.
  engine::Button& back = SoundButton(scene, top.transform(), "BackButton", "BACK", kTopLeft, {110, -56}, {180, 72});
  Bind(back, ref, &carSelectionScript::BackButtonClicked);
  Panel(scene, top.transform(), "TitleBar", kTop, {0, -56}, {420, 80}, palette::kPanel, 24);
  Label(scene, top.transform(), "Title", "GARAGE", kTop, {0, -56}, {400, 76}, 50, palette::kAccent, true);
  engine::Image& cashBox = Panel(scene, top.transform(), "CashBox", kTopRight, {-160, -56}, {280, 72}, palette::kPanel, 36);
  Panel(scene, cashBox.transform(), "Coin", kLeft, {40, 0}, {46, 46}, palette::kAccent, 23);
  g.CashText = &Label(scene, cashBox.transform(), "CashText", "0", kCenter, {20, 0}, {180, 60}, 34, palette::kText, true);
  engine::Button& video = SoundButton(scene, top.transform(), "WatchVideoButton", "\u25B6 +100 COINS", kTopRight,
                                      {-160, -146}, {280, 64}, palette::kAccent, palette::kTextDark);
  Bind(video, ref, &carSelectionScript::WatchVideo);
  g.WatchVideoButton = &video.gameObject();
  OfferPulse(video.gameObject());
  g.MainMenuScene = &top;

  // Browsing: the stats on the left, the arrows either side of the truck, the price on the right.
  GameObject& browse = Fill(scene, c, "CarSelectionScene");
  engine::Transform& b = browse.transform();
  engine::Image& stats = Panel(scene, b, "StatsPanel", kLeft, {190, -30}, {320, 330}, palette::kPanel, 20);
  Label(scene, stats.transform(), "StatsTitle", "TRUCK STATS", kTop, {0, -30}, {280, 36}, 26, palette::kAccent, true);
  // Captions are 65 apart and each bar sits 32 below its caption. The last one, at -265, has its
  // bar centred at -297 with its lower edge at -307, still inside the 330-high panel.
  g.topSpeed = &StatBar(scene, stats.transform(), "topSpeed", "TOP SPEED", -70);
  g.acceleration = &StatBar(scene, stats.transform(), "acceleration", "ACCELERATION", -135);
  g.handling = &StatBar(scene, stats.transform(), "handling", "HANDLING", -200);
  g.grip = &StatBar(scene, stats.transform(), "grip", "GRIP", -265);

  // The stats panel, 320 wide around 190, ends at 350, and this 96-wide arrow starts at 372, which
  // leaves a gap of 22. The right arrow and the price panel mirror these numbers.
  engine::Button& left = SoundButton(scene, b, "LeftButton", "\u2190", kLeft, {420, -20}, {96, 96});
  Bind(left, ref, &carSelectionScript::LeftButtonClicked);
  g.LeftButton = &left.gameObject();
  engine::Button& right = SoundButton(scene, b, "RightButton", "\u2192", kRight, {-420, -20}, {96, 96});
  Bind(right, ref, &carSelectionScript::RightButtonClicked);
  g.RightButton = &right.gameObject();

  engine::Image& lock = Panel(scene, b, "Locked", kCenter, {0, 170}, {230, 64}, palette::kStop, 32);
  Label(scene, lock.transform(), "LockedText", "LOCKED", kCenter, {0, 0}, {220, 60}, 32, palette::kText, true);
  // Hidden at first to agree with truck 0, which is free and whose price label starts as OWNED.
  lock.gameObject().SetActive(false);
  g.Locked = &lock.gameObject();

  // The name of the truck on show, under the title.
  engine::Image& plate = Panel(scene, b, "TruckNamePlate", kTop, {0, -126}, {420, 48}, palette::kPanel, 24);
  auto& names = plate.gameObject().AddComponent<game::TruckNamePlate>();
  // Must run before the label below, which takes names[0] as its first text.
  for (int i = 0; i < mission::kTruckCount; ++i) names.names.emplace_back(mission::TruckName(i));
  names.garage = &g;
  names.text = &Label(scene, plate.transform(), "TruckName", names.names[0], kCenter, {0, 0}, {400, 44}, 30,
                      palette::kText, true);

  engine::Image& priceBox = Panel(scene, b, "PricePanel", kRight, {-190, -30}, {320, 200}, palette::kPanel, 20);
  Label(scene, priceBox.transform(), "PriceTitle", "PRICE", kTop, {0, -30}, {280, 36}, 26, palette::kAccent, true);
  Panel(scene, priceBox.transform(), "PriceCoin", kCenter, {-100, 10}, {40, 40}, palette::kAccent, 20);
  g.CarPriceText = &Label(scene, priceBox.transform(), "CarPriceText", "OWNED", kCenter, {20, 10}, {220, 56}, 38,
                          palette::kText, true);
  engine::Button& buy = SoundButton(scene, priceBox.transform(), "BuyButton", "BUY", kBottom, {0, 44}, {240, 64},
                                    palette::kGo, palette::kText, &game::SoundManager::PlayPopupSound);
  Bind(buy, ref, &carSelectionScript::BuyButtonClicked);
  g.BuyButton = &buy.gameObject();
  engine::Button& buy2 = SoundButton(scene, b, "BuyButton2", "UNLOCK TRUCK", kBottom, {0, 64}, {360, 76},
                                     palette::kAccent, palette::kTextDark, &game::SoundManager::PlayPopupSound);
  // Both buy buttons call the same operation, so a change to buying applies to the two alike.
  Bind(buy2, ref, &carSelectionScript::BuyButtonClicked);
  g.BuyButton2 = &buy2.gameObject();
  g.CarSelectionScene = &browse;

  // The select button leads on to level selection.
  GameObject& onward = Fill(scene, c, "LevelSelectionScene");
  engine::Button& select =
      SoundButton(scene, onward.transform(), "playButton", "SELECT", kBottomRight, {-190, 70}, {300, 100}, palette::kGo,
                  palette::kText, &game::SoundManager::PlayTruckSelectionSound);
  Bind(select, ref, &carSelectionScript::SelectButtonClicked);
  g.playButton = &select.gameObject();
  g.LevelSelectionScene = &onward;

  // Dialogues.
  GameObject& dialogs = Canvas(scene, "DialogCanvas", 10);
  engine::Transform* panel = nullptr;
  // Points panel at this dialogue's panel. The next Dialog call points it elsewhere, so everything
  // for this box has to be added before then.
  GameObject& confirm = Dialog(scene, dialogs.transform(), "BuyDialougebox", {640, 380}, "BUY THIS TRUCK?", panel);
  Label(scene, *panel, "Message", "The price is taken from your coins.", kCenter, {0, 50}, {560, 40}, 26,
        {0.85f, 0.88f, 0.95f, 1.0f});
  Label(scene, *panel, "CoinsLabel", "YOUR COINS", kCenter, {-80, -5}, {260, 44}, 26, palette::kText, true);
  g.ShopCoins = &Label(scene, *panel, "ShopCoins", "0", kCenter, {110, -5}, {200, 44}, 34, palette::kAccent, true);
  // YES and NO are 220 wide and centred 140 either side of the middle, which leaves 60 between
  // them.
  Bind(SoundButton(scene, *panel, "YesButton", "YES", kBottom, {-140, 60}, {220, 72}, palette::kGo), ref,
       &carSelectionScript::YesBuyDialouge);
  Bind(SoundButton(scene, *panel, "NoButton", "NO", kBottom, {140, 60}, {220, 72}, palette::kStop), ref,
       &carSelectionScript::NoBuyDialouge);
  g.BuyDialougebox = &confirm;

  GameObject& broke = Dialog(scene, dialogs.transform(), "NotEnoughCashDialouge", {620, 340}, "NOT ENOUGH COINS", panel);
  Label(scene, *panel, "Message", "Complete missions or watch a video to earn more coins.", kCenter, {0, 20},
        {540, 90}, 26, {0.85f, 0.88f, 0.95f, 1.0f});
  Bind(SoundButton(scene, *panel, "OkButton", "OK", kBottom, {0, 60}, {220, 72}, palette::kGo), ref,
       &carSelectionScript::OkNotEnoughCash);
  g.NotEnoughCashDialouge = &broke;

  // Added after both dialogues on the same canvas, so that it covers them as well.
  GameObject& loading = Fill(scene, dialogs.transform(), "Loading");
  loading.AddComponent<engine::Image>().color = {0.05f, 0.07f, 0.12f, 0.9f};
  Label(scene, loading.transform(), "LoadingText", "LOADING...", kCenter, {0, 0}, {600, 80}, 48, palette::kAccent,
        true);
  g.Loading = &loading;

  game::LoadingManager& loader = BuildLoadingScreen(scene, scene.name);
  // Comes last because it needs the back button, both dialogues, the loading cover and the
  // loader's window to exist. Another window laid over the garage should be considered for this
  // list.
  BuildBackKey(scene, back, {&confirm, &broke, &loading, loader.LoadingWindow.Get()});
}

}  // namespace scenes

#include <array>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/RenderComponents.h"
#include "engine/core/Transform.h"
#include "engine/physics/Colliders.h"
#include "game/garage/CraneAnimation.h"
#include "game/garage/NewToeTruckHandler.h"
#include "game/garage/ToeTruckHandleControl.h"
#include "game/garage/TowTruckSecondController.h"
#include "game/garage/carSelectionScript.h"
#include "game/mission/ArrowFollow.h"
#include "game/mission/TriggerCheck.h"
#include "game/mission/hit_Script.h"
#include "game/mission/parkingScript.h"
#include "game/settings/GameAudio.h"
#include "game/settings/ImpactSound.h"
#include "packages/vehicle/BulletMotion.h"
#include "packages/vehicle/CameraConfig.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/DrivingSettings.h"
#include "packages/vehicle/VehicleController.h"
#include "scenes/UiKit.h"
#include "scenes/mission/GamePlayParts.h"
#include "scenes/mission/TruckSoundKit.h"
#include "scenes/mission/TruckEffectsKit.h"
#include "scenes/mission/WorldKit.h"
#include "scenes/mission/WorldKitProps.h"
#include "scenes/mission/WorldKitTrucks.h"

namespace scenes::mission {

using engine::GameObject;
using engine::MeshRenderer;

namespace {

/// How each truck of the garage looks, in garage order. How it drives comes from the
/// garage's stat bars (carSelectionScript::kStats), so that the bars tell the truth.
struct TruckLook {
  glm::vec4 paint;
  bool animatedCrane;  // NewToeTruckHandler (animator) rather than ToeTruckHandleControl
};
constexpr TruckLook kTrucks[] = {
    {{0.96f, 0.55f, 0.08f, 1}, false},  // 0: the starter truck
    {{0.15f, 0.40f, 0.80f, 1}, false},  // 1
    {{0.75f, 0.10f, 0.12f, 1}, true},   // 2
    {{0.16f, 0.55f, 0.30f, 1}, true},   // 3
    {{0.12f, 0.12f, 0.14f, 1}, true},   // 4
};
static_assert(std::size(kTrucks) == std::size(game::carSelectionScript::kStats));

/// The driving figures of truck `index` from its stat bars.
vehicle::VehicleTuning TruckSpec(int index) {
  const auto& s = game::carSelectionScript::kStats[index];
  return vehicle::TuningFromRatings(s.topSpeed, s.acceleration, s.handling, s.grip);
}

/// Where the hooked car hangs behind the truck, in the truck's frame: its front at the hook,
/// nose raised by 8 degrees (the model runs along its -z from its origin).
constexpr glm::vec3 kTowedCarPos{0, 0.95f, -4.9f};
constexpr float kTowedCarPitch = -8.0f;

/// How a crane's hook slide stands in the truck's frame once the car is hooked: the arm turned
/// to its end angle about local X, the slide at its end of travel.
struct HookedSlide {
  glm::vec3 armPos;    // the arm's local position on the truck
  float armScale;      // the arm's uniform local scale
  float armEndAngle;   // degrees about X at the hooked pose
  glm::vec3 slideEnd;  // the slide's local position at the end of travel
};

/// The dummy cars, in the order of the level car names, riding on the crane's hook slide: the
/// slide's motion carries the chosen one, and at the hooked pose it hangs behind the truck at
/// kTowedCarPos. Hidden until the hook handler chooses one at its start-up.
std::vector<engine::Ref<GameObject>> DummyCars(engine::Scene& scene, engine::Transform& slide, const HookedSlide& pose) {
  static constexpr glm::vec4 kPaint[] = {{0.98f, 0.80f, 0.10f, 1}, {0.94f, 0.94f, 0.92f, 1}, {0.80f, 0.12f, 0.12f, 1}};
  // The slide's hooked frame in the truck's, then the car's pose relative to it.
  const glm::quat armTurn = engine::Transform::Euler({pose.armEndAngle, 0, 0});
  const glm::vec3 slidePos = pose.armPos + armTurn * (pose.slideEnd * pose.armScale);
  const glm::quat back = glm::inverse(armTurn);
  const glm::vec3 local = back * (kTowedCarPos - slidePos) / pose.armScale;
  const glm::quat turn = back * engine::Transform::Euler({kTowedCarPitch, 0, 0});
  std::vector<engine::Ref<GameObject>> cars;
  for (int i = 0; i < 3; ++i) {
    GameObject& car = Empty(scene, &slide, "DummyCars_" + std::to_string(i), local);
    car.transform().set_localRotation(turn);
    car.transform().set_localScale(glm::vec3(1.0f / pose.armScale));  // full size under a scaled arm
    const float length = i == 0 ? 3.8f : 4.6f;
    // The model's front at the hook: the car of the level, shifted back by half its length and
    // down so that its rear wheels meet the road under the raised nose.
    GameObject& model = Empty(scene, &car.transform(), "Model", {0, -0.42f, -length * 0.5f});
    CarShape(scene, model.transform(), kPaint[i], length);
    car.SetActive(false);
    cars.emplace_back(&car);
  }
  return cars;
}

/// The truck's body and its four wheel models; returns the wheels front left, front right,
/// rear left, rear right (the raycast vehicle's order).
std::array<engine::Transform*, 4> Chassis(engine::Scene& scene, GameObject& truck, int index, const TruckLook& look) {
  engine::Transform* t = &truck.transform();
  ShapeBatch body;
  TruckBody(body, index, look.paint);
  body.Emit(scene, t, "TruckBody");
  std::array<engine::Transform*, 4> wheels{};
  int i = 0;
  for (float x : {-1.15f, 1.15f}) {
    for (float z : {-2.2f, 2.1f}) {
      GameObject& w = Solid(scene, t, "Wheel_" + std::to_string(i++), {x, 0.55f, z}, {0.4f, 1.1f, 1.1f},
                            colors::kTyre, MeshRenderer::Mesh::Wheel);
      wheels[(z > 0 ? 0 : 2) + (x > 0 ? 1 : 0)] = &w.transform();
    }
  }
  return wheels;
}

/// Where each crane's arm stands on the truck, and the direct crane's scale.
constexpr glm::vec3 kDirectArmPos{0, 1.6f, -2.6f};
constexpr float kDirectArmScale = 0.03f;
constexpr glm::vec3 kAnimatedArmPos{0, 1.6f, -2.6f};

/// The crane's arm and hook slide of ToeTruckHandleControl. The arm's frame is scaled so that
/// the slide runs from y 0 to y 70 of it, about two metres. Returns the slide.
GameObject& DirectCrane(engine::Scene& scene, GameObject& truck, game::ToeTruckHandleControl& crane, const TruckLook& look,
                        float beam) {
  GameObject& arm = Empty(scene, &truck.transform(), "HandleMain", kDirectArmPos);
  arm.transform().set_localScale(glm::vec3(kDirectArmScale));
  Solid(scene, &arm.transform(), "ArmBeam", {9, 38, -4.9f}, glm::vec3(9, 80, 9) * glm::vec3(beam, 1, beam), look.paint);
  GameObject& slide = Empty(scene, &arm.transform(), "SubHandleSlide", game::ToeTruckHandleControl::kStartPos);
  Solid(scene, &slide.transform(), "SlideBeam", {0, 8, 0}, {6, 22, 6}, colors::kSteel);
  Solid(scene, &slide.transform(), "Hook", {0, 20, 0}, {14, 8, 14}, colors::kTyre);
  crane.HandleMain = &arm;
  crane.SubHandleSlide = &slide;
  return slide;
}

/// The crane of NewToeTruckHandler, posed by the animator's parameters. Returns its animation.
game::CraneAnimation& AnimatedCrane(engine::Scene& scene, GameObject& truck, const TruckLook& look, float beam) {
  auto& animator = truck.AddComponent<engine::Animator>();
  animator.SetFloat("crane_pivot", 0.0f);
  animator.SetFloat("crane_in", 0.0f);
  GameObject& arm = Empty(scene, &truck.transform(), "CraneArm", kAnimatedArmPos);
  Solid(scene, &arm.transform(), "ArmBeam", {0.27f, 1.14f, -0.15f},
        glm::vec3(0.27f, 2.4f, 0.27f) * glm::vec3(beam, 1, beam), look.paint);
  GameObject& slide = Empty(scene, &arm.transform(), "CraneSlide", {0.27f, 0, -0.15f});
  Solid(scene, &slide.transform(), "Hook", {0, 0.6f, 0}, {0.42f, 0.24f, 0.42f}, colors::kTyre);
  auto& anim = truck.AddComponent<game::CraneAnimation>();
  anim.arm = &arm;
  anim.slide = &slide;
  anim.slideStart = {0, 0, 0};
  anim.slideEnd = {0, 2.1f, 0};
  return anim;
}

/// The visual follower of truck 1: a second, smaller arm beside the first, on the same levers.
void SecondCrane(engine::Scene& scene, GameObject& truck, MissionParts& parts) {
  GameObject& rig = Empty(scene, &truck.transform(), "SecondCrane", {-0.7f, 1.6f, -2.4f});
  GameObject& arm = Empty(scene, &rig.transform(), "HandleRotatorObj", {0, 0, 0});
  arm.transform().set_localScale(glm::vec3(0.02f));
  Solid(scene, &arm.transform(), "ArmBeam", {9, 40, -4.9f}, {7, 84, 7}, colors::kSteel);
  GameObject& slide = Empty(scene, &arm.transform(), "HandleMove", game::TowTruckSecondController::kStartPos);
  Solid(scene, &slide.transform(), "Hook", {0, 12, 0}, {10, 10, 10}, colors::kTyre);
  auto& follower = rig.AddComponent<game::TowTruckSecondController>();
  follower.HandleRotatorObj = &arm;
  follower.HandleMove = &slide;
  follower.RotateSlider = parts.rotateLever;
  follower.MoveSlider = parts.moveLever;
  for (engine::Slider* lever : {parts.rotateLever, parts.moveLever}) {
    ui::Bind(lever->gameObject().GetComponent<engine::EventTrigger>()->onPointerUp, follower,
             &game::TowTruckSecondController::SliderValueReset2);
  }
}

GameObject& Truck(engine::Scene& scene, engine::Transform& parent, int index, MissionParts& parts) {
  const TruckLook& look = kTrucks[index];
  GameObject& truck = Empty(scene, &parent, "playerCars_" + std::to_string(index), {0, 0, 0});
  const vehicle::VehicleTuning tuning = TruckSpec(index);
  truck.AddComponent<engine::Rigidbody>().mass = tuning.mass;
  auto& drive = truck.AddComponent<vehicle::VehicleController>();
  drive.dashboard = parts.dashboard;
  // Without a physics world the trucks keep to the kinematic model with these figures.
  drive.handling.maxSpeed = tuning.topSpeed;
  drive.handling.acceleration = tuning.peakTorque / 300.0f;
  drive.handling.maxSteerAngle = tuning.maxSteerAngle;
  auto motion = std::make_unique<vehicle::BulletMotion>(tuning);
  vehicle::BulletMotion& model = *motion;
  drive.SetMotionModel(std::move(motion));
  truck.AddComponent<vehicle::CameraConfig>();
  model.SetWheelVisuals(Chassis(scene, truck, index, look));

  // The body carries the parking check and the contacts; the rear sensor the first spot.
  // The body's box starts 0.6 m above the ground: the wheels' suspension carries it.
  GameObject& body = Empty(scene, &truck.transform(), "Body", {0, 1.7f, 0});
  body.transform().set_localScale({2.4f, 2.2f, 6.8f});
  body.AddComponent<engine::BoxCollider>();
  auto& parking = body.AddComponent<game::parkingScript>();
  parking.parkingImg = parts.parkingBar;
  parking.reverseParkingObj = parts.reverseHint;
  parking.ReverseText = parts.reverseText;
  auto& hits = body.AddComponent<game::hit_Script>();
  auto& bang = body.AddComponent<engine::AudioSource>();
  bang.mixerGroup = std::string(game::audio::kSoundGroup);
  auto& impact = body.AddComponent<game::ImpactSound>();
  impact.source = &bang;
  impact.clip = std::string(game::audio::ObstacleHit);
  impact.tag = "Hardle";
  AttachTruckSounds(scene, truck, parts);
  AddTruckEffects(truck, body);

  GameObject& rear = Empty(scene, &truck.transform(), "RearSensor", {0, 0.8f, -3.6f});
  rear.transform().set_localScale({2.0f, 1.0f, 0.6f});
  rear.AddComponent<engine::BoxCollider>().set_isTrigger(true);
  rear.AddComponent<game::TriggerCheck>().parkingImg = parts.parkingBar;

  // The guidance arrow above the cab.
  GameObject& arrow = Solid(scene, &truck.transform(), "Arrow", {0, 4.6f, 0.5f}, {2.2f, 2.2f, 3.0f},
                            {0.20f, 0.90f, 0.30f, 1}, MeshRenderer::Mesh::Arrow);
  arrow.AddComponent<game::ArrowFollow>();
  hits.Arrow = &arrow;

  // The tow attachment behind the truck, shown once the car is hooked; the dummy cars ride on
  // the crane's hook slide.
  GameObject& towBar = Empty(scene, &truck.transform(), "JointerObj", {0, 0.7f, -3.6f});
  Solid(scene, &towBar.transform(), "Bar", {0, 0, -0.8f}, {0.25f, 0.25f, 1.8f}, colors::kSteel);
  towBar.SetActive(false);
  drive.towLoad = &towBar;  // the hooked car's weight rides with the tow attachment

  if (!look.animatedCrane) {
    auto& crane = truck.AddComponent<game::ToeTruckHandleControl>();
    GameObject& slide = DirectCrane(scene, truck, crane, look, TruckBeam(index));
    const auto cars = DummyCars(scene, slide.transform(),
                                {kDirectArmPos, kDirectArmScale, game::ToeTruckHandleControl::kEndAngle,
                                 game::ToeTruckHandleControl::kEndPos});
    GameObject& stowed =
        Solid(scene, &truck.transform(), "DummyJointerObj", {0, 1.25f, -3.45f}, {0.6f, 0.3f, 0.3f}, colors::kTyre);
    crane.JointerObj = &towBar;
    crane.DummyJointerObj = &stowed;
    crane.DummyCars = cars;
    crane.RotateSlider = parts.rotateLever;
    crane.MoveSlider = parts.moveLever;
    crane.Arrow = &arrow;
    crane.set_enabled(false);  // the mission enables it for the crane phase
    for (engine::Slider* lever : {parts.rotateLever, parts.moveLever}) {
      ui::Bind(lever->gameObject().GetComponent<engine::EventTrigger>()->onPointerUp, crane,
               &game::ToeTruckHandleControl::SliderValueReset);
    }
  } else {
    game::CraneAnimation& anim = AnimatedCrane(scene, truck, look, TruckBeam(index));
    const auto cars = DummyCars(scene, anim.slide->transform(), {kAnimatedArmPos, 1.0f, anim.armEndAngle, anim.slideEnd});
    auto& crane = truck.AddComponent<game::NewToeTruckHandler>();
    crane.JointerObj = &towBar;
    crane.DummyCars = cars;
    crane.RotateSlider = parts.rotateLever;
    crane.MoveSlider = parts.moveLever;
    crane.Arrow = &arrow;
    // The crane panel starts it when it shows (CranePanel), so that its dummy car appears with
    // the panel, as the direct crane's does.
    crane.set_enabled(false);
    for (engine::Slider* lever : {parts.rotateLever, parts.moveLever}) {
      ui::Bind(lever->gameObject().GetComponent<engine::EventTrigger>()->onPointerUp, crane,
               &game::NewToeTruckHandler::SliderValueReset);
    }
  }
  if (index == 1) SecondCrane(scene, truck, parts);
  truck.SetActive(false);  // the vehicle manager shows the selected one
  return truck;
}

/// The dashboard's gear indicator and rev counter beside the speedometer, and the manual gear
/// buttons (shown only with the manual gearbox) above the pedals.
void Gauges(engine::Scene& scene, vehicle::DashboardDisplay& dash) {
  namespace ui = scenes::ui;
  GameObject* panel = dash.controlsPanel.Get();
  if (!panel) return;
  engine::Image& box = ui::Panel(scene, panel->transform(), "GearIndicator", ui::kBottom, {-165, 52}, {90, 70});
  dash.gearText = &ui::Label(scene, box.transform(), "gearText", "1", ui::kCenter, {0, 0}, {80, 64}, 34,
                             ui::palette::kText, true);
  ui::Panel(scene, panel->transform(), "RevCounter", ui::kBottom, {0, 98}, {220, 16}, ui::palette::kPanel, 6.0f);
  engine::Image& revs =
      ui::Panel(scene, panel->transform(), "revsBar", ui::kBottom, {0, 98}, {216, 12}, ui::palette::kAccent, 5.0f);
  revs.type = engine::Image::ImageType::Filled;
  revs.fillMethod = engine::Image::FillMethod::Horizontal;
  revs.fillAmount = 0.0f;
  revs.raycastTarget = false;
  dash.revsBar = &revs;
  GameObject& gears = ui::Node(scene, panel->transform(), "manualGearControls", ui::kBottomRight, {-105, 330},
                               {160, 150});
  ui::Bind(ui::MakeButton(scene, gears.transform(), "GearUp", "GEAR +", ui::kCenter, {0, 38}, {150, 66}), dash,
           &vehicle::DashboardDisplay::GearUp);
  ui::Bind(ui::MakeButton(scene, gears.transform(), "GearDown", "GEAR -", ui::kCenter, {0, -38}, {150, 66}), dash,
           &vehicle::DashboardDisplay::GearDown);
  gears.tag = "ManualControls";  // the in-mission settings show them only with manual gears
  gears.SetActive(!vehicle::DrivingSettings::useAutomaticGear);
  dash.manualGearControls = &gears;
}

}  // namespace

void BuildTrucks(engine::Scene& scene, MissionParts& parts) {
  game::gamePlayScript& g = *parts.controller;
  // What the trucks stand on until the level geometry has colliders of its own: the ground
  // plane (y = 0) as two triangles, wide enough for the town and the yard. (Wheel rays lose
  // precision against a box this large; a triangle is exact.)
  GameObject& ground = scene.CreateObject("Ground");
  auto plane = std::make_shared<engine::TriangleMesh>();
  constexpr float kHalf = 600.0f;
  plane->vertices = {{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}};
  plane->indices = {0, 2, 1, 0, 3, 2};
  ground.AddComponent<engine::MeshCollider>().set_mesh(std::move(plane));
  if (parts.dashboard) Gauges(scene, *parts.dashboard);
  GameObject& holder = scene.CreateObject("vehicleParent");
  g.vehicleParent = &holder;
  GameObject& manager = scene.CreateObject("vehicleManagerScript");
  auto& vehicles = manager.AddComponent<game::vehicleManagerScript>();
  parts.vehicles = &vehicles;
  for (int i = 0; i < static_cast<int>(std::size(kTrucks)); ++i) {
    vehicles.playerCars.emplace_back(&Truck(scene, holder.transform(), i, parts));
  }

  // The driving camera, hidden until the phone call hands over.
  GameObject& cam = scene.CreateObject("drv_Cam");
  cam.tag = "MainCamera";
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.depth = 3;
  camera.farClipPlane = 600;
  cam.AddComponent<vehicle::ChaseCamera>();
  g.drv_Cam = &cam;
  g.Drv_CameraObj = &cam;
}

}  // namespace scenes::mission

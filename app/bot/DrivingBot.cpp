#include "app/bot/DrivingBot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/Finger.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/mission/GateSwing.h"
#include "game/mission/gamePlayScript.h"
#include "game/mission/hit_Script.h"
#include "game/mission/vehicleManagerScript.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "packages/vehicle/VehicleController.h"
#include "scenes/mission/LevelLayouts.h"

namespace app::bot {

namespace {

using Axis = vehicle::ControlButton::Axis;

/// Driving figures: cruising speed, the slower speed for corners and close work, m/s; the
/// deceleration planned for stops, m/s^2.
constexpr float kCruise = 10.0f;
constexpr float kCornerSpeed = 4.5f;
constexpr float kReverseSpeed = 2.5f;
constexpr float kPlannedBraking = 2.5f;
/// How far the bot pulls past the first spot before it backs in, m.
constexpr float kPullAhead = 16.0f;
/// Cars stand this far right of the street's centre line, m.
constexpr float kLane = scenes::mission::kLaneOffset;
/// The yard's gates: on the street before them the bot plans to stop this far short of them
/// until they stand open, from this far down the street up to a little way past them, m.
constexpr float kGateStopShort = 8.0f;
constexpr float kGateApproach = 52.0f;
constexpr float kGatePast = 4.0f;
/// Patience, in seconds of real time: standing in the first spot for the bar to fill, held up
/// while wanting to move, and how long to back off then.
constexpr double kParkedPatience = 6.0;
constexpr double kStuckPatience = 1.5;
constexpr double kBackOffTime = 2.0;
/// Less than a frame at any rate the clock runs at: what is left of a span that has run out.
constexpr double kTimeSlack = 1e-4;

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }
float YawOf(glm::vec2 v) { return std::atan2(v.x, v.y); }
/// The angle from `a` to `b`, radians, positive when `b` lies to the right of `a`.
float Turn(glm::vec2 a, glm::vec2 b) {
  float d = YawOf(b) - YawOf(a);
  while (d > glm::pi<float>()) d -= glm::two_pi<float>();
  while (d < -glm::pi<float>()) d += glm::two_pi<float>();
  return d;
}
glm::vec2 Right(glm::vec2 facing) { return {facing.y, -facing.x}; }

game::gamePlayScript* Mission() { return game::gamePlayScript::instance.Get(); }

bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Call:
      return "call";
    case Phase::Objective:
      return "objective";
    case Phase::ToCar:
      return "to the car";
    case Phase::Reverse:
      return "reversing into the first spot";
    case Phase::Parked:
      return "parked at the first spot";
    case Phase::Crane:
      return "crane";
    case Phase::Deliver:
      return "delivery";
    case Phase::InBay:
      return "parked in the bay";
    case Phase::Done:
      return "done";
  }
  return "?";
}

DrivingBot::DrivingBot(engine::Engine& engine, std::function<void(const std::string&)> say)
    : engine_(engine), say_(std::move(say)) {}

DrivingBot::~DrivingBot() = default;

void DrivingBot::Enter(Phase phase, const std::string& what) {
  phase_ = phase;
  if (say_ && !what.empty()) say_(what);
}

engine::GameObject* DrivingBot::Named(engine::Ref<engine::GameObject>& held, const char* name) {
  engine::GameObject* o = held.Get();
  if (!o || o->IsDestroyed()) {
    o = engine_.scenes().Find(name);
    held = o;
  }
  return o;
}

engine::Slider* DrivingBot::NamedSlider(engine::Ref<engine::Slider>& held, const char* name) {
  engine::Slider* s = held.Get();
  if (!s || s->gameObject().IsDestroyed()) {
    engine::GameObject* o = engine_.scenes().Find(name);
    s = o ? o->GetComponent<engine::Slider>() : nullptr;
    held = s;
  }
  return s;
}

engine::GameObject* DrivingBot::Truck() {
  engine::GameObject* truck = game::vehicleManagerScript::selectedCar.Get();
  if (truck_.Get() != truck) {
    truck_ = truck;
    drive_ = nullptr;
    hits_ = nullptr;
  }
  return truck;
}

vehicle::VehicleController* DrivingBot::Controller() {
  engine::GameObject* truck = Truck();
  if (truck && !drive_) drive_ = truck->GetComponent<vehicle::VehicleController>();
  return drive_.Get();
}

game::hit_Script* DrivingBot::Hits() {
  engine::GameObject* truck = Truck();
  if (truck && !hits_) hits_ = truck->GetComponentInChildren<game::hit_Script>(true);
  return hits_.Get();
}

bool DrivingBot::Click(engine::Ref<engine::GameObject>& held, const char* name) {
  engine::GameObject* o = Named(held, name);
  return o && app::Click(engine_, *o) == Tap::Landed;
}

void DrivingBot::Hold(Axis axis, bool down) {
  const int i = static_cast<int>(axis);
  game::vehicleManagerScript* vm = game::vehicleManagerScript::instance.Get();
  auto* drive = vm ? Controller() : nullptr;
  vehicle::DashboardDisplay* dash = drive ? drive->dashboard.Get() : nullptr;
  if (!dash) return;
  for (auto& ref : dash->buttons) {
    vehicle::ControlButton* b = ref.Get();
    if (!b || b->axis != axis) continue;
    if (down && !b->gameObject().activeInHierarchy()) return;
    if (held_[i] == down && b->held() == down) return;
    // One finger per control, as a player holds the pedal and an arrow together.
    if (down)
      Press(engine_, b->gameObject(), i + 1);
    else
      Lift(engine_, b->gameObject(), i + 1);
    held_[i] = down;
    return;
  }
}

void DrivingBot::ReleaseAll() {
  for (Axis a : {Axis::Throttle, Axis::Brake, Axis::SteerLeft, Axis::SteerRight, Axis::Handbrake}) Hold(a, false);
}

const scenes::mission::LevelLayout* DrivingBot::Layout() const {
  const auto& levels = scenes::mission::LevelLayouts();
  if (level_ < 1 || level_ > static_cast<int>(levels.size())) return nullptr;
  return &levels[static_cast<std::size_t>(level_ - 1)];
}

void DrivingBot::PlanToCar() {
  engine::GameObject* truck = game::vehicleManagerScript::selectedCar.Get();
  const scenes::mission::LevelLayout* layout = Layout();
  if (!truck || !layout || layout->checkpoints.empty()) {
    Enter(Phase::Done, "no route to follow: the level has no checkpoints or spot");
    return;
  }
  spot_ = layout->firstSpot.at;
  spotFacing_ = scenes::mission::Facing(layout->firstSpot.yaw);
  path_ = Path{};
  path_.points.push_back(Flat(truck->transform().position()));
  for (const scenes::mission::Checkpoint& cp : layout->checkpoints) {
    if (cp.parking) break;
    path_.points.push_back(cp.at);
  }
  // Pass the car on the centre line, then pull into its lane ahead of the spot and straighten.
  const glm::vec2 centre = spot_ - Right(spotFacing_) * kLane;
  path_.points.push_back(centre - spotFacing_ * 22.0f);
  path_.points.push_back(centre + spotFacing_ * 1.0f);
  path_.points.push_back(spot_ + spotFacing_ * (kPullAhead + 2.0f));
  path_.points.push_back(spot_ + spotFacing_ * (kPullAhead + 10.0f));
}

void DrivingBot::PlanDelivery() {
  engine::GameObject* truck = game::vehicleManagerScript::selectedCar.Get();
  const scenes::mission::LevelLayout* layout = Layout();
  if (!truck || !layout) {
    Enter(Phase::Done, "no route to follow to the final spot");
    return;
  }
  bay_ = layout->finalSpot.at;
  const glm::vec2 bayFacing = scenes::mission::Facing(layout->finalSpot.yaw);
  const glm::vec2 at = Flat(truck->transform().position());
  path_ = Path{};
  path_.points.push_back(at);
  // Out of the car's lane onto the centre line first, clear of what stands at the kerbs.
  const glm::vec2 centre = spot_ - Right(spotFacing_) * kLane;
  path_.points.push_back(centre + spotFacing_ * 14.0f);
  path_.points.push_back(centre + spotFacing_ * 24.0f);
  bool after = false;
  for (const scenes::mission::Checkpoint& cp : layout->checkpoints) {
    if (cp.parking) {
      if (after) break;
      after = true;
      continue;
    }
    if (after) path_.points.push_back(cp.at);
  }
  path_.points.push_back(bay_ - bayFacing * 16.0f);
  path_.points.push_back(bay_);
}

bool DrivingBot::Drive(Path& path, float cruise, bool reverse, float stopWithin) {
  engine::GameObject* truck = game::vehicleManagerScript::selectedCar.Get();
  auto* drive = Controller();
  if (!drive || path.points.size() < 2) return true;
  const vehicle::Handling& h = drive->handling;
  const glm::vec2 p = Flat(truck->transform().position());
  glm::vec2 f = Flat(truck->transform().forward());
  f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec2(0, 1);
  const glm::vec2 travel = reverse ? -f : f;
  const float v = drive->speed();
  auto& pts = path.points;

  // Move on past the points reached (or passed) on the way.
  while (path.next + 1 < pts.size()) {
    const glm::vec2 a = pts[path.next - 1], b = pts[path.next];
    const glm::vec2 seg = b - a;
    const float len = glm::length(seg);
    const bool passed = len > 1e-3f && glm::dot(p - a, seg) / len > len - 1.0f;
    if (glm::distance(p, b) < 5.0f || passed)
      ++path.next;
    else
      break;
  }
  // The point to steer for: a little way along the path from the truck's place on it.
  const float lookahead = std::clamp(std::fabs(v) * 0.6f + 3.0f, 4.0f, 9.0f);
  glm::vec2 target = pts[path.next];
  {
    const glm::vec2 a = pts[path.next - 1], b = pts[path.next];
    const glm::vec2 seg = b - a;
    const float len = glm::length(seg);
    float along = len > 1e-3f ? std::clamp(glm::dot(p - a, seg) / len, 0.0f, len) : 0.0f;
    float left = lookahead;
    std::size_t k = path.next;
    glm::vec2 from = a + (len > 1e-3f ? seg / len * along : glm::vec2(0.0f));
    target = from;
    while (true) {
      const float d = glm::distance(from, pts[k]);
      if (d >= left || k + 1 >= pts.size()) {
        target = d >= left ? from + (pts[k] - from) / d * left : pts[k];
        break;
      }
      left -= d;
      from = pts[k];
      ++k;
    }
  }
  // Distance left to the end of the path.
  float remaining = glm::distance(p, pts[path.next]);
  for (std::size_t k = path.next; k + 1 < pts.size(); ++k) remaining += glm::distance(pts[k], pts[k + 1]);
  if (path.next + 1 == pts.size()) {
    // Along the last leg, measured on the leg itself so a sideways miss does not hold it up.
    const glm::vec2 a = pts[path.next - 1], b = pts[path.next];
    const float len = glm::distance(a, b);
    if (len > 1e-3f) remaining = std::max(0.0f, glm::dot(b - p, (b - a) / len));
  }

  // Steering: pure pursuit towards the target.
  const glm::vec2 to = target - p;
  const float alpha = glm::length(to) > 1e-3f ? Turn(travel, to) : 0.0f;
  const float ld = std::max(glm::length(to), 1.0f);
  float wheel = glm::degrees(std::atan(2.0f * h.wheelBase * std::sin(alpha) / ld));
  if (reverse) wheel = -wheel;
  const float wantSteer = std::clamp(wheel / std::max(h.maxSteerAngle, 1.0f), -1.0f, 1.0f);

  // Speed: cruise, slower through corners and when pointing away, stopping at the end.
  float want = cruise;
  if (path.next + 1 < pts.size()) {
    const glm::vec2 in = pts[path.next] - pts[path.next - 1], out = pts[path.next + 1] - pts[path.next];
    const float corner = std::fabs(Turn(in, out));
    const float toCorner = glm::distance(p, pts[path.next]);
    if (corner > 0.5f) {
      want =
          std::min(want, std::max(kCornerSpeed, std::sqrt(kCornerSpeed * kCornerSpeed +
                                                          2.0f * kPlannedBraking * std::max(0.0f, toCorner - 6.0f))));
    }
  }
  // Still turning (pointing away from the path ahead): hold the corner speed.
  if (std::fabs(alpha) > 0.25f) want = std::min(want, kCornerSpeed);
  want = std::min(want, std::sqrt(2.0f * kPlannedBraking * std::max(0.0f, remaining - stopWithin * 0.5f)));
  // The yard's gates: wait in front of them until they stand open.
  game::gamePlayScript* g = Mission();
  const float gateZ = scenes::mission::kYardGateZ;
  if (!reverse && g && p.y > gateZ - kGateApproach && p.y < gateZ + kGatePast) {
    bool open = true;
    for (engine::GameObject* door : {g->PoliceDoor1.Get(), g->PoliceDoor2.Get()}) {
      auto* swing = door ? door->GetComponent<game::GateSwing>() : nullptr;
      if (swing && std::fabs(swing->angle) < std::fabs(swing->openAngle) * 0.9f) open = false;
    }
    if (!open) {
      want = std::min(want, std::sqrt(2.0f * kPlannedBraking * std::max(0.0f, gateZ - kGateStopShort - p.y)));
    }
  }
  const bool arrived = remaining <= stopWithin;
  // Stuck against something: back off a few metres straight, then carry on.
  if (!arrived && want > 1.0f && std::fabs(v) < 0.3f)
    stuck_ += dt_;
  else if (std::fabs(v) > 1.0f)
    stuck_ = 0;
  if (stuck_ > kStuckPatience + kTimeSlack && backOff_ <= kTimeSlack) {
    backOff_ = kBackOffTime;
    stuck_ = 0;
    if (say_) say_("stuck: back off and try again");
  }
  if (backOff_ > kTimeSlack) {
    backOff_ -= dt_;
    const bool back = !reverse;
    Hold(Axis::Handbrake, false);
    Hold(Axis::Throttle, !back);
    Hold(Axis::Brake, back);
    Hold(Axis::SteerLeft, false);
    Hold(Axis::SteerRight, false);
    return false;
  }
  if (arrived) want = 0.0f;
  const float signedWant = reverse ? -want : want;

  // Pedals: the accelerator pushes forwards, the brake backwards (it reverses at a standstill).
  const float err = signedWant - v;
  const bool stopping = want == 0.0f && std::fabs(v) < 1.5f;
  Hold(Axis::Handbrake, stopping);
  Hold(Axis::Throttle, !stopping && err > 0.3f);
  Hold(Axis::Brake, !stopping && err < -0.3f);

  // Steering arrows: the dashboard eases the wheel towards the arrow held.
  const float steer = drive->dashboard ? drive->dashboard->ReadControls().steer : 0.0f;
  const float serr = wantSteer - steer;
  Hold(Axis::SteerRight, serr > 0.06f);
  Hold(Axis::SteerLeft, serr < -0.06f);
  return arrived && std::fabs(v) < 0.3f;
}

void DrivingBot::WorkCrane() {
  engine::Slider* rs = NamedSlider(rotateLever_, "RotateSlider");
  engine::Slider* ms = NamedSlider(moveLever_, "MoveSlider");
  if (!rs || !ms) return;
  if (!ms->interactable) {
    if (rs->interactable && rs->value() < 1.0f) {
      if (!rotated_ && say_) say_("crane: rotate lever to full");
      rotated_ = true;
      rs->set_value(1.0f);
    }
    return;
  }
  if (ms->value() < 1.0f) {
    if (say_) say_("crane: move lever to full");
    ms->set_value(1.0f);
  }
}

void DrivingBot::Tick() {
  if (phase_ == Phase::Done) return;
  // The real time the last frame took: the bot's patience runs in seconds at any frame rate.
  dt_ = engine_.time().unscaledDeltaTime();
  engine::Scene* scene = engine_.scenes().activeScene();
  game::gamePlayScript* g = Mission();
  if (!scene || scene->name != "GamePlay" || !g) {
    ReleaseAll();
    if (sawMission_ && scene && scene->name != "GamePlay") {
      leftFor_ = scene->name;
      Enter(Phase::Done, "left the mission for " + scene->name);
    } else {
      Enter(Phase::Done, sawMission_ ? "the mission is gone" : "no mission to play");
    }
    return;
  }
  sawMission_ = true;
  if (game::hit_Script* hits = Hits()) crashes_ = std::max(crashes_, hits->hitCount);
  switch (phase_) {
    case Phase::Call:
      level_ = g->currentLevel;
      if (Active(g->MainCanvas) && !Active(g->CallCanvas)) {
        Enter(Phase::Objective, "");
      } else if (Click(skipButton_, "SkipButton")) {
        Enter(Phase::Objective, "skip the call");
      }
      break;
    case Phase::Objective:
      if (Active(g->tutorial)) {
        if (Click(tutorialButton_, "TutorialButton")) Enter(phase_, "close the tutorial");
      } else if (Active(g->ObjectiveDialougeBox)) {
        if (Click(objectiveButton_, "OKObjectiveButton")) Enter(phase_, "confirm the objective");
      } else if (g->isTimeStart && Active(g->TowTruckDiveControl)) {
        PlanToCar();
        if (phase_ != Phase::Done) Enter(Phase::ToCar, "drive to the car along the checkpoints");
      }
      break;
    case Phase::ToCar:
      // The bar of the first spot fills by the frame: at a high frame rate it fills while the
      // truck passes through the spot on its way to pull ahead, and the crane is ready early.
      if (Active(g->TowTruckBackControl)) {
        ReleaseAll();
        Enter(Phase::Crane, "the crane is ready");
      } else if (Drive(path_, kCruise, false, 1.5f)) {
        engine::GameObject* truck = game::vehicleManagerScript::selectedCar.Get();
        path_ = Path{};
        path_.points = {Flat(truck->transform().position()), spot_ + spotFacing_ * 8.0f, spot_,
                        spot_ - spotFacing_ * 1.0f};
        Enter(Phase::Reverse, "reverse into the first spot");
      }
      break;
    case Phase::Reverse:
      if (Active(g->TowTruckBackControl)) {
        ReleaseAll();
        Enter(Phase::Crane, "the crane is ready");
      } else if (Drive(path_, kReverseSpeed, true, 1.4f)) {
        still_ = 0;
        Enter(Phase::Parked, "stand in the first spot");
      }
      break;
    case Phase::Parked:
      still_ += dt_;
      if (still_ > kParkedPatience + kTimeSlack && !Active(g->TowTruckBackControl)) {
        // The bar did not fill: pull out ahead and back in again.
        engine::GameObject* truck = game::vehicleManagerScript::selectedCar.Get();
        path_ = Path{};
        path_.points = {Flat(truck->transform().position()), spot_ + spotFacing_ * (kPullAhead + 2.0f),
                        spot_ + spotFacing_ * (kPullAhead + 10.0f)};
        Enter(Phase::ToCar, "pull out to try the first spot again");
        break;
      }
      Hold(Axis::Throttle, false);
      Hold(Axis::Brake, false);
      Hold(Axis::SteerLeft, false);
      Hold(Axis::SteerRight, false);
      Hold(Axis::Handbrake, true);
      if (Active(g->TowTruckBackControl)) {
        ReleaseAll();
        Enter(Phase::Crane, "the crane is ready");
      }
      break;
    case Phase::Crane:
      WorkCrane();
      if (!Active(g->TowTruckBackControl) && Active(g->TowTruckDiveControl)) {
        if (engine::Slider* move = NamedSlider(moveLever_, "MoveSlider")) Lift(engine_, move->gameObject());
        PlanDelivery();
        if (phase_ != Phase::Done) Enter(Phase::Deliver, "hooked: tow the car to the final spot");
      }
      break;
    case Phase::Deliver:
      if (Drive(path_, kCruise, false, 0.6f)) Enter(Phase::InBay, "stand in the final spot");
      break;
    case Phase::InBay:
      Hold(Axis::Throttle, false);
      Hold(Axis::Brake, false);
      Hold(Axis::SteerLeft, false);
      Hold(Axis::SteerRight, false);
      Hold(Axis::Handbrake, true);
      break;
    case Phase::Done:
      break;
  }
}

}  // namespace app::bot

/*
 * Turns pedal and steering input into forces on a four-wheel Bullet raycast vehicle. Step is the
 * per-tick entry: it writes a changed load into the Rigidbody, has Attach build or adjust the
 * Bullet vehicle, measures forward speed, lets Drive work out gear, revs, steering and wheel
 * forces, hands those to Bullet and finally moves the wheel models. Drive leaves its results in
 * engineForce_, brakeFront_ and brakeRear_, which Step reads straight afterwards. Without a world
 * or a Rigidbody, Step goes to the kinematic fallback and touches no Bullet object. The Bullet
 * vehicle exists only after the first Attach, so the methods that can run earlier check for it.
 */
#include "packages/vehicle/BulletMotion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidbodyControl.h"
#include "packages/vehicle/DrivingSettings.h"

namespace vehicle {

namespace {

constexpr float kMoving = 0.5f;        // m/s: slower counts as standing
constexpr float kHoldBrake = 3.0f;     // m/s² the parked vehicle holds itself with
constexpr float kReverseEase = 0.6f;   // m/s below the reverse limit where the pull starts to fade
constexpr float kRpmPerRadPerSec = 60.0f / (2.0f * 3.14159265f);

/// Wheel rays that skip the chassis itself and every trigger, and that report static
/// ground as Bullet's fixed body (the raycast vehicle wants a rigid body to push against).
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}

  // Returns the body the wheel stands on, or nullptr when the ray meets nothing, which leaves the
  // wheel in the air. The result is filled in only on a hit.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
          : ClosestRayResultCallback(a, b), self(s) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Filtering has to happen here and not after the test: the callback keeps only the closest
        // hit, so a chassis collider or a trigger in front of the ground would hide it.
        if (o == self || !o->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
      }
      const btCollisionObject* self;
    } cb(from, to, self_);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
    // Only a dynamic body is returned as itself, so that it can take the wheel's push in return.
    // Static and kinematic bodies, and colliders that are no rigid body (upcast gives null), all
    // count as the fixed body.
    if (body && !body->isStaticOrKinematicObject()) return body;
    return &btTypedConstraint::getFixedBody();
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject* self_;
};

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// The vehicle keeps a raw pointer to the raycaster, so the raycaster is declared first and is
// destroyed after it.
struct BulletMotion::Impl {
  btRigidBody* chassis = nullptr;
  btDynamicsWorld* world = nullptr;
  // The centre of mass that the wheel connection points are currently expressed against. Attach
  // compares it with the Rigidbody's to see whether the wheels must be shifted.
  glm::vec3 com{0.0f};
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRaycastVehicle::btVehicleTuning tuning;
};

BulletMotion::BulletMotion(VehicleTuning tuning) : tuning_(std::move(tuning)), impl_(std::make_unique<Impl>()) {
  // Ratio and Shift clamp a gear to 1..size, which needs at least one entry; an empty list becomes
  // a single 1:1 gear.
  if (tuning_.gears.empty()) tuning_.gears.push_back(1.0f);
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
BulletMotion::~BulletMotion() = default;

// Only records the load; Step applies it. A negative or non-finite mass counts as no load, and an
// unchanged load returns early so that the Rigidbody settings are not rewritten for nothing.
void BulletMotion::SetLoad(float mass, glm::vec3 at) {
  const float m = std::isfinite(mass) ? std::max(0.0f, mass) : 0.0f;
  if (m == load_ && at == loadAt_) return;
  load_ = m;
  loadAt_ = at;
  loadDirty_ = true;
}

float BulletMotion::wheelRotation(int i) const {
  if (!impl_->vehicle || i < 0 || i >= impl_->vehicle->getNumWheels()) return 0.0f;
  return impl_->vehicle->getWheelInfo(i).m_rotation;
}

bool BulletMotion::wheelOnGround(int i) const {
  if (!impl_->vehicle || i < 0 || i >= impl_->vehicle->getNumWheels()) return false;
  return impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

// Makes the Bullet vehicle match the current chassis, world and centre of mass. It needs a
// non-null world and a dynamic chassis, both of which Step checks first. The tuning for suspension
// and friction is read only on a rebuild.
void BulletMotion::Attach(btRigidBody* chassis, engine::Transform& body) {
  Impl& p = *impl_;
  engine::Rigidbody* rb = body.gameObject().GetComponent<engine::Rigidbody>();
  const glm::vec3 com = rb ? engine::GetSettings(*rb).centerOfMass : glm::vec3(0.0f);
  engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine::Engine::current());
  btDynamicsWorld* bw = world ? &world->bulletWorld() : nullptr;
  // The Bullet vehicle holds pointers to its chassis and, through the raycaster, to the world, so
  // a change of either calls for a new one. A rebuild also starts the wheels' rotation from zero
  // again.
  if (chassis != p.chassis || bw != p.world || !p.vehicle) {
    p.chassis = chassis;
    p.world = bw;
    p.tuning.m_suspensionStiffness = tuning_.suspensionStiffness;
    p.tuning.m_suspensionCompression = tuning_.dampingCompression;
    p.tuning.m_suspensionDamping = tuning_.dampingRelaxation;
    p.tuning.m_maxSuspensionTravelCm = tuning_.maxSuspensionTravel * 100.0f;
    p.tuning.m_frictionSlip = tuning_.frictionSlip;
    p.tuning.m_maxSuspensionForce = tuning_.mass * 40.0f;
    p.raycaster = std::make_unique<WheelRaycaster>(*bw, chassis);
    p.vehicle = std::make_unique<btRaycastVehicle>(p.tuning, chassis, p.raycaster.get());
    // Axis indices for right, up and forward: x, y, z. This matches the wheel layout below, with
    // the axles spaced along z.
    p.vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (int i = 0; i < 4; ++i) {
      const bool front = i < 2;
      // Even indices are on the left (negative x) and 0 and 1 are in front, which gives front
      // left, front right, rear left, rear right. Step and PlaceWheels rely on this order.
      const glm::vec3 at(i % 2 == 0 ? -tuning_.halfTrack : tuning_.halfTrack, tuning_.connectionHeight,
                         front ? tuning_.frontAxle : tuning_.rearAxle);
      // Bullet's chassis frame has its origin at the centre of mass, while the tuning measures
      // from the object's origin, hence the subtraction. PlaceWheels adds it back.
      btWheelInfo& w = p.vehicle->addWheel(Bt(at - com), down, axle, tuning_.suspensionRestLength, tuning_.wheelRadius,
                                           p.tuning, front);
      w.m_rollInfluence = tuning_.rollInfluence;
    }
    p.com = com;
  }
  if (com != p.com) {
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = p.vehicle->getWheelInfo(i);
      // Keeps the wheels in place on the vehicle when the centre of mass moves. If it goes from z
      // = 0 to z = -1, each connection point gains 1 in z relative to it.
      w.m_chassisConnectionPointCS += Bt(p.com - com);
    }
    p.com = com;
  }
  // The load changes the mass the suspension carries: keep its force limit in step.
  const float mass = rb ? rb->mass : tuning_.mass;
  for (int i = 0; i < 4; ++i) p.vehicle->getWheelInfo(i).m_maxSuspensionForce = mass * 40.0f;
}

float BulletMotion::Ratio(int gear) const {
  // Any negative gear is reverse; other values are clamped into the forward range, so gear 0 reads
  // as first.
  if (gear < 0) return tuning_.reverseRatio;
  const int top = static_cast<int>(tuning_.gears.size());
  return tuning_.gears[static_cast<std::size_t>(std::clamp(gear, 1, top) - 1)];
}

// Works in a fixed order: pedals choose gear and direction, the gear gives the revs, the revs give
// the torque, and the brakes and steering follow. `v` is signed, positive forwards.
void BulletMotion::Drive(MotionState& state, const Controls& c, float v, float mass, float dt) {
  const int top = static_cast<int>(tuning_.gears.size());
  const bool automatic = DrivingSettings::useAutomaticGear;

  // Direction: the throttle drives forwards, the brake at a standstill backwards; a pedal
  // against the way the vehicle rolls brakes it first.
  float pedal = 0.0f, brake = 0.0f;
  if (c.throttle > 0.0f) {
    if (v < -kMoving) {
      brake = std::max(brake, c.throttle);
    } else {
      if (state.gear < 1) state.gear = 1;
      pedal = c.throttle;
    }
  }
  if (c.brake > 0.0f) {
    if (v > kMoving) {
      // The gear stays as it is while the brake slows a forward roll. Below the threshold the same
      // pedal turns into reverse drive, unless the throttle is pressed too, in which case the
      // throttle wins.
      brake = std::max(brake, c.brake);
    } else if (c.throttle <= 0.0f) {
      state.gear = -1;
      pedal = c.brake;
    }
  }

  // Revs from the driven wheels' spin through the engaged gear, never below idle.
  const float wheelRpm = std::fabs(v) / tuning_.wheelRadius * kRpmPerRadPerSec;
  state.rpm = std::max(tuning_.idleRpm, wheelRpm * Ratio(state.gear) * tuning_.finalDrive);
  if (automatic && state.gear >= 1) {
    // At most one gear per step. The revs are then worked out again, so that the torque below
    // belongs to the gear now engaged.
    if (state.rpm > tuning_.shiftUpRpm && state.gear < top) {
      ++state.gear;
    } else if (state.rpm < tuning_.shiftDownRpm && state.gear > 1) {
      --state.gear;
    }
    state.rpm = std::max(tuning_.idleRpm, wheelRpm * Ratio(state.gear) * tuning_.finalDrive);
  }

  const bool tooFast = state.gear >= 1 ? v >= tuning_.topSpeed : -v >= tuning_.topReverseSpeed;
  const float wheelForce =
      EngineTorque(tuning_, state.rpm) * Ratio(state.gear) * tuning_.finalDrive * tuning_.efficiency / tuning_.wheelRadius;
  // Half for each of the two driven wheels, with the sign giving the direction: a wheelForce of
  // 6000 N at full pedal puts 3000 N on each rear wheel, negative in reverse.
  engineForce_ = tooFast ? 0.0f : pedal * wheelForce * 0.5f * (state.gear >= 1 ? 1.0f : -1.0f);
  // Reverse gear is short and strong: fade its pull out near the limit rather than cutting it,
  // so the vehicle settles at its reverse speed instead of overshooting it.
  if (state.gear < 1) engineForce_ *= std::clamp((tuning_.topReverseSpeed + v) / kReverseEase, 0.0f, 1.0f);

  // Brakes as impulse limits per wheel and step: the service brake on all four wheels, the
  // handbrake on the rear ones; with no pedal, rolling resistance, and a hold once stopped.
  float perWheel = brake * tuning_.brakeDeceleration * mass * 0.25f;
  if (c.throttle <= 0.0f && c.brake <= 0.0f) {
    // Below 1 m/s the hold replaces the coasting drag. For 1200 kg it is 3 * 1200 * 0.25 = 900 N
    // per wheel, which a 0.02 s step turns into an impulse of 18 N s.
    perWheel = (std::fabs(v) < kMoving * 2.0f ? kHoldBrake : tuning_.coastDeceleration) * mass * 0.25f;
  }
  brakeFront_ = perWheel * dt;
  // The handbrake's share is a half and not a quarter of the mass, since only two wheels carry it.
  brakeRear_ = (perWheel + c.handbrake * tuning_.handbrakeDeceleration * mass * 0.5f) * dt;
  // Bullet does not brake a wheel that has an engine force in the same step, so the drive must be
  // zero for the handbrake to grip.
  if (c.handbrake > 0.0f) engineForce_ = 0.0f;

  // Steering towards the asked angle at the steering rate, within the speed's lock.
  const float limit = SteerLimit(tuning_, v);
  const float goal = c.steer * limit;
  const float step = tuning_.steerRate * tuning_.maxSteerAngle * dt;
  state.steerAngle = std::clamp(goal, state.steerAngle - step, state.steerAngle + step);
  // The lock depends on speed, so an angle that was allowed a moment ago can now lie outside it;
  // this clamp cuts it back at once, without regard to the steering rate.
  state.steerAngle = std::clamp(state.steerAngle, -limit, limit);
}

void BulletMotion::Step(MotionState& state, const Handling& handling, const Controls& raw, engine::Transform& body,
                        float dt) {
  if (dt <= 0.0f) return;
  const Controls c = Clamped(raw);
  engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine::Engine::current());
  engine::Rigidbody* rb = body.gameObject().GetComponent<engine::Rigidbody>();
  if (!world || !rb) {
    // Returns before the load is looked at, so loadDirty_ stays set and the load is applied once a
    // world and a Rigidbody are there.
    fallback_.Step(state, handling, c, body, dt);
    // Between -0.5 and 0.5 m/s the gear is left alone, which keeps it from flickering around a
    // standstill.
    if (state.speed < -kMoving) state.gear = -1;
    if (state.speed > kMoving && state.gear < 1) state.gear = 1;
    const float wheelRpm = std::fabs(state.speed) / tuning_.wheelRadius * kRpmPerRadPerSec;
    state.rpm = std::max(tuning_.idleRpm, wheelRpm * Ratio(state.gear) * tuning_.finalDrive);
    return;
  }
  // Comes before Attach, which reads the centre of mass back from these settings. The flag starts
  // out true, so the first pass sets the tuning's own mass even with no load.
  if (loadDirty_) {
    loadDirty_ = false;
    rb->mass = tuning_.mass + load_;
    engine::RigidbodySettings s = engine::GetSettings(*rb);
    s.automaticCenterOfMass = false;
    // Mass-weighted mean: 1000 kg centred at z = 0 with 500 kg at z = -3 gives z = -1500 / 1500 =
    // -1.
    s.centerOfMass = (tuning_.centerOfMass * tuning_.mass + loadAt_ * load_) / (tuning_.mass + load_);
    engine::SetSettings(*rb, s);
  }
  btRigidBody* chassis = world->bulletBody(*rb);
  if (!chassis || chassis->isStaticOrKinematicObject()) return;
  Attach(chassis, body);
  btRaycastVehicle& car = *impl_->vehicle;

  const glm::vec3 forward = body.forward();
  const btVector3 vel = chassis->getLinearVelocity();
  const float v = vel.x() * forward.x + vel.y() * forward.y + vel.z() * forward.z;
  state.speed = v;
  Drive(state, c, v, rb->mass, dt);

  // Bullet does not move a sleeping body, so any pedal, steering or remaining motion wakes it. A
  // parked vehicle without input may go on sleeping.
  if (c.throttle > 0.0f || c.brake > 0.0f || c.steer != 0.0f || std::fabs(v) > 0.01f) chassis->activate(true);
  const float steer = glm::radians(state.steerAngle);
  car.setSteeringValue(steer, 0);
  car.setSteeringValue(steer, 1);
  for (int i = 0; i < 4; ++i) car.setBrake(i < 2 ? brakeFront_ : brakeRear_, i);
  car.applyEngineForce(0.0f, 0);
  car.applyEngineForce(0.0f, 1);
  car.applyEngineForce(engineForce_, 2);
  car.applyEngineForce(engineForce_, 3);
  // The wheels push the chassis now; the world's step that follows integrates it.
  car.updateVehicle(dt);
  PlaceWheels();
}

void BulletMotion::SetWheelVisuals(const std::array<engine::Transform*, 4>& wheels) {
  for (std::size_t i = 0; i < 4; ++i) visuals_[i] = wheels[i];
}

void BulletMotion::PlaceWheels() {
  if (!impl_->vehicle) return;
  for (int i = 0; i < 4; ++i) {
    engine::Transform* t = visuals_[static_cast<std::size_t>(i)].Get();
    if (!t) continue;
    const btWheelInfo& w = impl_->vehicle->getWheelInfo(i);
    const btVector3& cp = w.m_chassisConnectionPointCS;
    const glm::vec3 at = glm::vec3(cp.x(), cp.y(), cp.z()) + impl_->com;
    // The model hangs below its connection point by the current suspension length. These are local
    // coordinates, so the model has to be a direct child of the vehicle object.
    t->set_localPosition({at.x, at.y - w.m_raycastInfo.m_suspensionLength, at.z});
    // The right-hand factor acts first: the wheel rolls about its own axle and is then steered.
    // The other order would tilt the axle as the wheel turns.
    t->set_localRotation(glm::angleAxis(w.m_steering, glm::vec3(0, 1, 0)) *
                         glm::angleAxis(w.m_rotation, glm::vec3(1, 0, 0)));
  }
}

void BulletMotion::Halt(MotionState& state) {
  state = MotionState{};
  // Overrides the default state, as a halted engine shows no revs; the next Drive lifts them to
  // idle again.
  state.rpm = 0.0f;
  engineForce_ = brakeFront_ = brakeRear_ = 0.0f;
  if (impl_->vehicle) {
    for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i) {
      btWheelInfo& w = impl_->vehicle->getWheelInfo(i);
      // Stops an airborne wheel from spinning on. The accumulated m_rotation is left alone, so the
      // wheel models do not jump.
      w.m_deltaRotation = 0.0f;
      w.m_engineForce = 0.0f;
      w.m_brake = 0.0f;
      w.m_steering = 0.0f;
    }
  }
}

void BulletMotion::Shift(MotionState& state, int delta) {
  if (DrivingSettings::useAutomaticGear || delta == 0) return;
  const int top = static_cast<int>(tuning_.gears.size());
  if (state.gear < 1) return;  // reverse is left with the throttle
  state.gear = std::clamp(state.gear + (delta > 0 ? 1 : -1), 1, top);
}

}  // namespace vehicle

/*
 * Produces a vehicle's exhaust, dust, impact sparks and tyre marks from its speed, controls and
 * sideways slip. Update first ages what exists, then lays marks and emits new puffs, while
 * ImpactSparks feeds collisions in through Sparks. Particles and tyre marks are each kept as two
 * parallel lists, one with the simulation data and one with what the engine component holds,
 * matched by index and ordered oldest first. Code that adds or removes an entry must do so in both
 * lists; if the sizes ever differ, the ageing pass clears both and starts over.
 */
#include "packages/vehicle/TruckEffects.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Transform.h"
#include "packages/vehicle/BulletMotion.h"
#include "packages/vehicle/VehicleController.h"

namespace vehicle {

TT_REGISTER(TruckEffects, engine::Behaviour, t) {
  t.field("dustSpeed", &TruckEffects::dustSpeed)
      .field("skidLifetime", &TruckEffects::skidLifetime)
      .field("maxSkids", &TruckEffects::maxSkids)
      .field("maxSprites", &TruckEffects::maxSprites);
}
TT_REGISTER(ImpactSparks, engine::Behaviour, t) { t.field("minSpeed", &ImpactSparks::minSpeed); }

namespace {
constexpr glm::vec4 kExhaust{0.58f, 0.58f, 0.60f, 1.0f};
constexpr glm::vec4 kDust{0.66f, 0.60f, 0.50f, 1.0f};
constexpr glm::vec4 kSpark{1.0f, 0.72f, 0.28f, 1.0f};
/// Tyre marks are laid in pieces at least this long.
constexpr float kSkidStep = 0.35f;
constexpr float kSparkGravity = 9.8f;
}  // namespace

void TruckEffects::Awake() {
  // Reuses the first smoke and the first glowing set already on the object, and adds whichever is
  // missing, so a scene can supply its own components.
  controller_ = gameObject().GetComponent<VehicleController>();
  engine::BillboardSet* smoke = nullptr;
  engine::BillboardSet* glow = nullptr;
  for (auto* set : gameObject().GetComponents<engine::BillboardSet>()) {
    if (set->glow && !glow) glow = set;
    if (!set->glow && !smoke) smoke = set;
  }
  if (!smoke) smoke = &gameObject().AddComponent<engine::BillboardSet>();
  if (!glow) {
    glow = &gameObject().AddComponent<engine::BillboardSet>();
    glow->glow = true;
  }
  engine::GroundStrips* strips = gameObject().GetComponent<engine::GroundStrips>();
  if (!strips) strips = &gameObject().AddComponent<engine::GroundStrips>();
  smoke_ = smoke;
  sparks_ = glow;
  skids_ = strips;
  smokeEmitter_.set = smoke;
  sparkEmitter_.set = glow;
}

// Adds one particle and its billboard at the same index. At the cap the oldest pair is dropped to
// make room. Exhaust and dust share the smoke emitter, so heavy dust can push out exhaust puffs.
// The alpha of `color` is ignored in favour of the particle's startAlpha.
void TruckEffects::Emit(Emitter& e, glm::vec3 at, glm::vec3 velocity, const Particle& p, glm::vec4 color, int cap) {
  if (!e.set || cap <= 0) return;
  // Room for the cap at the first puff, so that the sprites never grow their lists in play.
  const auto room = static_cast<std::size_t>(cap);
  if (e.particles.capacity() < room) e.particles.reserve(room);
  if (e.set->billboards.capacity() < room) e.set->billboards.reserve(room);
  if (static_cast<int>(e.particles.size()) >= cap) {
    e.particles.erase(e.particles.begin());
    e.set->billboards.erase(e.set->billboards.begin());
  }
  Particle q = p;
  q.velocity = velocity;
  e.particles.push_back(q);
  e.set->billboards.push_back({at, p.startSize, glm::vec4(glm::vec3(color), p.startAlpha)});
}

void TruckEffects::Age(Emitter& e, float dt) {
  if (!e.set || e.set->billboards.size() != e.particles.size()) {
    // Someone else changed the set: start again from what it holds now.
    if (e.set) e.set->billboards.clear();
    e.particles.clear();
    return;
  }
  // Survivors are moved down in place. `kept` never passes `i`, so no unread entry is overwritten,
  // and the order stays oldest first, which Emit relies on when it drops the front.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < e.particles.size(); ++i) {
    Particle& p = e.particles[i];
    engine::Billboard& b = e.set->billboards[i];
    p.age += dt;
    // This test also keeps the division by life below from meeting a life of zero.
    if (p.age >= p.life) continue;
    p.velocity.y -= p.gravity * dt;
    // Particles with gravity lose speed more slowly than smoke. The floor at 0 stops a long frame,
    // over 0.625 s for smoke, from reversing the velocity.
    p.velocity *= std::max(0.0f, 1.0f - (p.gravity > 0.0f ? 0.5f : 1.6f) * dt);  // air drag
    b.position += p.velocity * dt;
    const float t = p.age / p.life;
    // Growth is quick at first and then slows, while the alpha falls with the square of the
    // remaining life: a quarter of the way through, half the growth is done and 56% of the alpha
    // is left.
    b.size = p.startSize + (p.endSize - p.startSize) * std::sqrt(t);
    b.color.a = p.startAlpha * (1.0f - t) * (1.0f - t);
    e.particles[kept] = p;
    e.set->billboards[kept] = b;
    ++kept;
  }
  e.particles.resize(kept);
  e.set->billboards.resize(kept);
}

void TruckEffects::Sparks(glm::vec3 point, float speed) {
  if (!sparks_) return;
  // Harder hits throw more and faster sparks: speed 5 gives 16 sparks at up to 4.5, and the count
  // stops growing at speed 11.
  const int count = std::clamp(static_cast<int>(6.0f + speed * 2.0f), 6, 28);
  const float fast = std::clamp(2.0f + speed * 0.5f, 2.0f, 9.0f);
  for (int i = 0; i < count; ++i) {
    // The upward part is at least 0.2, so sparks leave upwards and the vector is never zero when
    // normalised.
    glm::vec3 dir(random_.Range(-1.0f, 1.0f), random_.Range(0.2f, 1.0f), random_.Range(-1.0f, 1.0f));
    Particle p;
    p.life = random_.Range(0.25f, 0.55f);
    p.startSize = random_.Range(0.10f, 0.18f);
    p.endSize = 0.04f;
    p.startAlpha = 1.0f;
    p.gravity = kSparkGravity;
    Emit(sparkEmitter_, point, glm::normalize(dir) * fast * random_.Range(0.6f, 1.0f), p, kSpark, maxSprites);
  }
}

// Ages the marks, drops the expired ones in place as Age does, and fades the rest.
void TruckEffects::FadeMarks(float dt) {
  engine::GroundStrips* strips = skids_.Get();
  if (!strips) return;
  if (strips->strips.size() != skidAges_.size()) {
    strips->strips.clear();
    skidAges_.clear();
    // Closing the trails makes the next mark start from a fresh point instead of joining up with a
    // cleared one.
    for (Trail& t : trails_) t.open = false;
    return;
  }
  const float fadeFrom = skidLifetime * 0.6f;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < skidAges_.size(); ++i) {
    float& age = skidAges_[i];
    age += dt;
    if (age >= skidLifetime) continue;
    engine::GroundStrip s = strips->strips[i];
    // Marks stay solid for 60% of their life, then fade linearly: with a lifetime of 10 s, a mark
    // aged 8 s has alpha 0.5. The divisor is above zero whenever this branch runs, since age lies
    // between fadeFrom and skidLifetime.
    const float fade = age <= fadeFrom ? 1.0f : 1.0f - (age - fadeFrom) / (skidLifetime - fadeFrom);
    s.alpha = s.fromAlpha = fade;
    skidAges_[kept] = age;
    strips->strips[kept] = s;
    ++kept;
  }
  skidAges_.resize(kept);
  strips->strips.resize(kept);
}

// Lays marks as a chain of straight pieces per wheel. A trail opens at the first marking frame,
// gains a piece once the wheel has moved far enough, and closes as soon as the wheel stops marking
// or leaves the ground.
void TruckEffects::Marks(float dt, bool locked, float slip, float speed) {
  engine::GroundStrips* strips = skids_.Get();
  if (!strips) return;
  const engine::Transform& t = transform();
  const BulletMotion* bullet = controller_ ? controller_->bulletMotion() : nullptr;
  const bool sliding = std::abs(slip) >= skidSlip;
  for (int i = 0; i < 4; ++i) {
    Trail& trail = trails_[static_cast<std::size_t>(i)];
    // Locked wheels mark with all four tyres; a slide sideways mostly with the rear ones.
    const bool rear = i >= 2;
    // Without a BulletMotion there is no wheel contact to ask about, so the wheels count as
    // grounded.
    const bool onGround = !bullet || bullet->wheelOnGround(i);
    // In a slide the rear wheels mark from skidSlip on and the front ones above 1.6 times that:
    // with skidSlip 2, the front needs more than 3.2.
    const bool marks =
        onGround && std::abs(speed) >= skidSpeed && (locked || (sliding && (rear || std::abs(slip) > skidSlip * 1.6f)));
    const glm::vec3 at = t.TransformPoint(contacts[static_cast<std::size_t>(i)]);
    if (!marks) {
      trail.open = false;
      continue;
    }
    if (!trail.open) {
      trail.open = true;
      trail.last = at;
      continue;
    }
    // `last` stays put on a short move, so distance builds up over frames: at 0.2 m per frame a
    // piece of 0.4 m is laid on the second.
    if (glm::length(at - trail.last) < kSkidStep) continue;
    // The oldest mark goes first, from both lists, to keep their indices matched.
    if (static_cast<int>(strips->strips.size()) >= maxSkids && !strips->strips.empty()) {
      strips->strips.erase(strips->strips.begin());
      skidAges_.erase(skidAges_.begin());
    }
    if (maxSkids > 0) {
      const auto room = static_cast<std::size_t>(maxSkids);  // room for them all at the first mark
      if (strips->strips.capacity() < room) strips->strips.reserve(room);
      if (skidAges_.capacity() < room) skidAges_.reserve(room);
      strips->strips.push_back({trail.last, at, 0.32f, 1.0f, 1.0f});
      skidAges_.push_back(0.0f);
    }
    // The next piece starts where this one ended, which leaves no gap in the trail.
    trail.last = at;
  }
  (void)dt;
}

void TruckEffects::Update() {
  const float dt = engine().time().deltaTime();
  // Ageing comes before the early returns, so existing smoke and marks still fade out when the
  // controller is missing or disabled.
  Age(smokeEmitter_, dt);
  Age(sparkEmitter_, dt);
  FadeMarks(dt);
  // With no game time passing, nothing new is emitted.
  if (dt <= 0.0f) return;
  VehicleController* c = controller_.Get();
  if (!c || !c->enabled()) return;
  const engine::Transform& t = transform();
  const glm::vec3 forward = t.forward(), right = t.right();
  const float speed = c->speed();
  glm::vec3 velocity(0.0f);
  // A missing or kinematic body leaves the velocity at zero, so slip is zero and just locked
  // wheels can leave marks.
  if (auto* body = body_.On(gameObject()); body && !body->isKinematic) velocity = body->velocity;
  const float slip = glm::dot(velocity, right);
  const Controls& in = c->input;
  // Forward motion is required because the brake pedal also drives the vehicle backwards, which
  // must not count as locked wheels.
  const bool locked = std::max(in.brake, in.handbrake) >= skidBrake && speed > 0.0f;
  Marks(dt, locked, slip, speed);

  // Exhaust: a thin stream at idle, puffs on the throttle.
  smokeEmitter_.owed += dt * (6.0f + 18.0f * in.throttle);
  while (smokeEmitter_.owed >= 1.0f) {
    smokeEmitter_.owed -= 1.0f;
    Particle p;
    p.life = random_.Range(0.8f, 1.3f);
    p.startSize = 0.18f;
    p.endSize = 0.9f + 0.5f * in.throttle;
    p.startAlpha = 0.35f + 0.25f * in.throttle;
    const glm::vec3 v = -forward * 0.8f + glm::vec3(0, 0.9f, 0) +
                        glm::vec3(random_.Range(-0.2f, 0.2f), random_.Range(0.0f, 0.3f), random_.Range(-0.2f, 0.2f));
    // The smoke inherits 60% of the vehicle's forward speed, so it trails behind while driving.
    Emit(smokeEmitter_, t.TransformPoint(exhaust), v + forward * speed * 0.6f, p, kExhaust, maxSprites);
  }
  // Dust: behind the rear wheels on speed.
  const float over = std::abs(speed) - dustSpeed;
  if (over > 0.0f) {
    // The rate grows by 6 puffs per second for each unit of speed above dustSpeed and levels off
    // at 48, reached 8 units above it.
    dustOwed_ += dt * std::min(6.0f * over, 48.0f);
    while (dustOwed_ >= 1.0f) {
      dustOwed_ -= 1.0f;
      // Contacts 2 and 3 are the rear pair, numbered as in Marks.
      const int wheel = random_.Range(2, 4);
      Particle p;
      p.life = random_.Range(0.9f, 1.6f);
      p.startSize = 0.5f;
      p.endSize = 2.2f + std::min(over * 0.08f, 1.2f);
      p.startAlpha = std::min(0.12f + over * 0.02f, 0.4f);
      const glm::vec3 v = forward * speed * 0.35f + glm::vec3(0, 0.7f, 0) + right * random_.Range(-0.8f, 0.8f);
      const glm::vec3 at =
          t.TransformPoint(contacts[static_cast<std::size_t>(wheel)]) + glm::vec3(0, 0.25f, 0) - forward * 0.6f;
      Emit(smokeEmitter_, at, v, p, kDust, maxSprites);
    }
  } else {
    // Dropping the fraction makes dust build up from zero the next time the threshold is passed.
    dustOwed_ = 0.0f;
  }
}

void ImpactSparks::OnCollisionEnter(engine::Collision& collision) {
  // An empty tag accepts any object; otherwise the other object must carry it.
  if (!collision.gameObject || (!tag.empty() && !collision.gameObject->CompareTag(tag))) return;
  const float speed = glm::length(collision.relativeVelocity);
  // Speed here is the length of the relative velocity, so a glancing hit counts as much as a
  // head-on one.
  if (speed < minSpeed || !effects) return;
  effects->Sparks(collision.point, speed);
}

}  // namespace vehicle

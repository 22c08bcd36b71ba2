#pragma once
// TruckEffects: what a driven vehicle leaves behind. It sits on the vehicle's root object beside
// its VehicleController and fills the object's BillboardSets and GroundStrips each frame:
//   exhaust  grey puffs at `exhaust`, more of them on the throttle;
//   dust     clouds behind the rear wheels above `dustSpeed`, thicker with speed;
//   skids    dark strips under the wheels while they slide sideways or lock under hard braking,
//            fading over `skidLifetime` seconds, at most `maxSkids` segments (the oldest go);
//   sparks   a short glowing burst where the vehicle hit something (ImpactSparks calls Sparks).
// Sprites are capped at `maxSprites` per set; the oldest make room. All positions are world
// space; the renderer draws them in one batch.

#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentOf.h"
#include "engine/core/EffectComponents.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace vehicle {

class VehicleController;

class TruckEffects : public engine::Behaviour {
  TT_TYPE(TruckEffects)
 public:
  // Set in the scene, in the vehicle object's axes (metres).
  glm::vec3 exhaust{0.9f, 0.5f, -3.3f};
  /// Where the tyres touch the ground: front left, front right, rear left, rear right.
  std::array<glm::vec3, 4> contacts{glm::vec3{-1.15f, 0, 2.1f}, glm::vec3{1.15f, 0, 2.1f}, glm::vec3{-1.15f, 0, -2.2f},
                                    glm::vec3{1.15f, 0, -2.2f}};
  float dustSpeed = 5.0f;      // m/s
  float skidSlip = 2.5f;       // m/s sideways at the tyres
  float skidBrake = 0.6f;      // pedal or handbrake travel that locks the wheels
  float skidSpeed = 4.0f;      // m/s, slower than this no tyre marks the road
  float skidLifetime = 10.0f;  // s
  int maxSkids = 200;
  int maxSprites = 160;

  /// A burst of sparks at `point` (world) for a hit at `speed` m/s: more and faster the harder.
  void Sparks(glm::vec3 point, float speed);

  /// The sets it fills (on its own object, made on Awake when missing).
  engine::BillboardSet* smoke() const { return smoke_.Get(); }
  engine::BillboardSet* sparks() const { return sparks_.Get(); }
  engine::GroundStrips* skids() const { return skids_.Get(); }
  /// Is the tyre `i` (contacts' order) marking the road now?
  bool skidding(int i) const { return trails_[static_cast<std::size_t>(i)].open; }

  void Awake() override;
  void Update() override;

 private:
  struct Particle {
    glm::vec3 velocity{0.0f};
    float age = 0.0f, life = 1.0f;
    float startSize = 0.1f, endSize = 0.5f;
    float startAlpha = 0.5f;
    float gravity = 0.0f;
  };
  struct Trail {
    bool open = false;
    glm::vec3 last{0.0f};
  };
  struct Emitter {
    engine::BillboardSet* set = nullptr;
    std::vector<Particle> particles;  // beside set->billboards, same order
    float owed = 0.0f;                // particles due but not yet emitted
  };

  void Emit(Emitter& e, glm::vec3 at, glm::vec3 velocity, const Particle& p, glm::vec4 color, int cap);
  void Age(Emitter& e, float dt);
  void Marks(float dt, bool locked, float slip, float speed);
  void FadeMarks(float dt);

  engine::Ref<VehicleController> controller_;
  engine::ComponentOf<engine::Rigidbody> body_;  // the truck's, for its velocity
  engine::Ref<engine::BillboardSet> smoke_, sparks_;
  engine::Ref<engine::GroundStrips> skids_;
  Emitter smokeEmitter_, sparkEmitter_;
  float dustOwed_ = 0.0f;
  std::vector<float> skidAges_;  // beside skids_->strips
  std::array<Trail, 4> trails_{};
  engine::Random random_{1729u};
};

/// ImpactSparks: on the vehicle's collider object; a solid collision with an object tagged
/// `tag` at `minSpeed` m/s or more throws sparks from the contact point through `effects`.
class ImpactSparks : public engine::Behaviour {
  TT_TYPE(ImpactSparks)
 public:
  engine::Ref<TruckEffects> effects;
  std::string tag = "Hardle";
  float minSpeed = 1.0f;

  void OnCollisionEnter(engine::Collision& collision) override;
};

}  // namespace vehicle

/*
 * Turns the truck's contacts into crash counts, checkpoint progress and gate movement. A counted
 * crash raises hitCount, rewrites the counter and passes the closing speed on to the camera shake
 * and the flash; at the limit the failure is stored in PlayerPrefs before the result scene loads.
 * Checkpoints walk hitTriggerCount along the stored level's chain. The allowance, chains and doors
 * are read from gamePlayScript::instance on each use, so nothing here is cached from it.
 */
#include "game/mission/hit_Script.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "ads/AdsLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "game/mission/ArrowFollow.h"
#include "game/mission/CrashCounterFlash.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/gamePlayScript.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"
#include "packages/vehicle/CameraShake.h"

namespace game {

TT_REGISTER(hit_Script, engine::Behaviour, t) {
  t.field("hitCount", &hit_Script::hitCount)
      .field("hitTriggerCount", &hit_Script::hitTriggerCount)
      .field("Arrow", &hit_Script::Arrow)
      .field("lastHitSpeed", &hit_Script::lastHitSpeed);
}

namespace {

void Vibrate() {
  if (auto* device = engine::Platform::Of(engine::Engine::current()).device) device->Vibrate();
}

// Looks the chain up anew on each call. Null means no controller, which PassCheckpoint treats as a
// chain of length zero.
engine::GameObject* ChainParent() {
  gamePlayScript* g = gamePlayScript::instance.Get();
  return g ? mission::LevelEntry(g->ArrowFollowParentObj, mission::StoredLevel(), "ArrowFollowParentObj") : nullptr;
}
}  // namespace

void hit_Script::WriteCounter() {
  gamePlayScript* g = gamePlayScript::instance.Get();
  if (g && g->hitText) g->hitText->text = std::to_string(hitCount) + "/" + std::to_string(g->hitChances);
}

// Speeds below 4.5 m/s all give the 0.3 floor: 3 m/s is 0.2 before the clamp, while 7.5 m/s gives
// 0.5. NaN has to be caught first, because std::clamp would hand it straight back.
float hit_Script::ShakeFor(float speed) {
  if (!std::isfinite(speed)) return 1.0f;
  return std::clamp(std::fabs(speed) / 15.0f, 0.3f, 1.0f);
}

void hit_Script::Feedback(float speed) {
  lastHitSpeed = speed;
  if (auto* shake = engine().scenes().FindObjectOfType<vehicle::CameraShake>()) shake->Kick(ShakeFor(speed));
  gamePlayScript* g = gamePlayScript::instance.Get();
  if (g && g->hitText) {
    if (auto* flash = g->hitText->gameObject().GetComponent<CrashCounterFlash>()) flash->Flash();
  }
}

// Hiding every chain must come before showing the current one, or the current one would be hidden
// too. Only the parents are switched; the checkpoints below them keep their own active flags.
void hit_Script::Start() {
  WriteCounter();
  if (gamePlayScript* g = gamePlayScript::instance.Get()) {
    for (auto& chain : g->ArrowFollowParentObj) mission::SetActive(chain, false);
  }
  mission::SetActive(Arrow, true);
  mission::SetActive(ChainParent(), true);
  hitTriggerCount = 0;
}

// With an allowance of 3, the first two crashes only count; the third makes hitCount 3 and falls
// through to the failure branch in the same call. With no controller the allowance is 0, so the
// first obstacle fails the mission without counter or shake.
void hit_Script::OnCollisionEnter(engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Hardle")) return;
  gamePlayScript* g = gamePlayScript::instance.Get();
  const int chances = g ? g->hitChances : 0;
  if (hitCount < chances) {
    Vibrate();
    ++hitCount;
    engine().logger().Info("countHit " + std::to_string(hitCount));
    WriteCounter();
    Feedback(glm::length(collision.relativeVelocity));
  }
  if (hitCount >= chances) {
    if (AdsLoader::instance) AdsLoader::instance->HideBanner();
    {
      // The inner scope ends the batch before LoadScene, so result and reason are set as a pair
      // first.
      engine::PlayerPrefs::Batch result;
      engine::PlayerPrefs::SetString(keys::LevelCompletion, keys::LevelFailed);
      engine::PlayerPrefs::SetString(keys::LevelFailReason, keys::CrashLimit);
    }
    engine().scenes().LoadScene(scene_names::Complete_Failed);
    Vibrate();
    ++hitCount;
    engine().logger().Info("Fail");
  }
}

// Progress goes by index. In a chain of 4, index 0 hides child 0, shows child 1 and aims the arrow
// at it; index 3 hides the last child and leaves the arrow's target alone. One more plain
// checkpoint then hides the arrow, while a parking checkpoint hides it at any index.
void hit_Script::PassCheckpoint(bool parking) {
  engine::GameObject* chain = ChainParent();
  const int n = chain ? chain->transform().childCount() : 0;
  const int i = hitTriggerCount;
  if (i < n) {
    chain->transform().GetChild(i)->gameObject().SetActive(false);
    hitTriggerCount = i + 1;
    if (i + 1 < n) {
      engine::Transform* next = chain->transform().GetChild(i + 1);
      next->gameObject().SetActive(true);
      if (ArrowFollow::instance) ArrowFollow::instance->Target = next;
    }
  } else if (!parking) {
    mission::SetActive(Arrow, false);
  }
  if (parking) mission::SetActive(Arrow, false);
}

void hit_Script::SetDoors(bool open) {
  gamePlayScript* g = gamePlayScript::instance.Get();
  if (!g) return;
  for (engine::GameObject* door : {g->PoliceDoor1.Get(), g->PoliceDoor2.Get()}) {
    if (!door) continue;
    if (auto* anim = door->GetComponent<engine::Animator>()) anim->SetBool("DoorOpen", open);
  }
}

void hit_Script::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("CheckPoint")) {
    PassCheckpoint(false);
  } else if (other.CompareTag("ParkingCheckPoint")) {
    PassCheckpoint(true);
  } else if (other.CompareTag("DoorCheck")) {
    SetDoors(true);
  }
}

void hit_Script::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("DoorCheck")) SetDoors(false);
}

}  // namespace game

#include "game/mission/hit_Script.h"

#include <string>

#include "ads/AdsLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "game/mission/ArrowFollow.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/gamePlayScript.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"

namespace game {

TT_REGISTER(hit_Script, engine::Behaviour, t) {
  t.field("hitCount", &hit_Script::hitCount)
      .field("hitTriggerCount", &hit_Script::hitTriggerCount)
      .field("Arrow", &hit_Script::Arrow);
}

namespace {

void Vibrate() {
  if (auto* device = engine::Platform::Of(engine::Engine::current()).device) device->Vibrate();
}

engine::GameObject* ChainParent() {
  gamePlayScript* g = gamePlayScript::instance.Get();
  return g ? mission::LevelEntry(g->ArrowFollowParentObj, mission::StoredLevel(), "ArrowFollowParentObj") : nullptr;
}
}  // namespace

void hit_Script::WriteCounter() {
  gamePlayScript* g = gamePlayScript::instance.Get();
  if (g && g->hitText) g->hitText->text = std::to_string(hitCount) + "/" + std::to_string(g->hitChances);
}

void hit_Script::Start() {
  WriteCounter();
  if (gamePlayScript* g = gamePlayScript::instance.Get()) {
    for (auto& chain : g->ArrowFollowParentObj) mission::SetActive(chain, false);
  }
  mission::SetActive(Arrow, true);
  mission::SetActive(ChainParent(), true);
  hitTriggerCount = 0;
}

void hit_Script::OnCollisionEnter(engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Hardle")) return;
  gamePlayScript* g = gamePlayScript::instance.Get();
  const int chances = g ? g->hitChances : 0;
  if (hitCount < chances) {
    Vibrate();
    ++hitCount;
    engine().logger().Info("countHit " + std::to_string(hitCount));
    WriteCounter();
  }
  if (hitCount >= chances) {
    if (AdsLoader::instance) AdsLoader::instance->HideBanner();
    {
      engine::PlayerPrefs::Batch result;
      engine::PlayerPrefs::SetString(keys::LevelCompletion, keys::LevelFailed);
    }
    engine().scenes().LoadScene(scene_names::Complete_Failed);
    Vibrate();
    ++hitCount;
    engine().logger().Info("Fail");
  }
}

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

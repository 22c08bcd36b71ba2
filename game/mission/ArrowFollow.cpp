/*
 * Turns the arrow toward Target each frame, and fills Target from the level's checkpoint chain
 * while it is empty.
 */
#include "game/mission/ArrowFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/gamePlayScript.h"

namespace game {

engine::Ref<ArrowFollow> ArrowFollow::instance;
namespace {
// Static state outlives a scene, so the registered reset clears the instance.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { ArrowFollow::instance = nullptr; });
}

TT_REGISTER(ArrowFollow, engine::Behaviour, t) {
  t.field("instance", &ArrowFollow::instance).field("Target", &ArrowFollow::Target);
}

void ArrowFollow::Awake() {
  // A later arrow does not replace one already registered.
  if (!instance) instance = this;
}

void ArrowFollow::Update() {
  if (engine::Transform* target = Target.Get()) {
    transform().LookAt(target->position(), glm::vec3(0, 1, 0));
    return;
  }
  // Tried again every frame until the mission script and a chain with children are there.
  gamePlayScript* g = gamePlayScript::instance.Get();
  if (!g) return;
  engine::GameObject* chain =
      mission::LevelEntry(g->ArrowFollowParentObj, mission::StoredLevel(), "ArrowFollowParentObj");
  if (chain && chain->transform().childCount() > 0) Target = chain->transform().GetChild(0);
}

}  // namespace game

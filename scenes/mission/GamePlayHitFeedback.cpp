/*
 * Attaches the crash effects to objects that already exist, reached through the controller's
 * references; a reference that is still empty is skipped without an error.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "game/mission/CrashCounterFlash.h"
#include "game/mission/gamePlayScript.h"
#include "packages/vehicle/CameraShake.h"
#include "scenes/mission/GamePlayParts.h"

namespace scenes::mission {

void BuildHitFeedback(engine::Scene&, MissionParts& parts) {
  game::gamePlayScript& g = *parts.controller;
  if (engine::GameObject* cam = g.drv_Cam.Get()) cam->AddComponent<vehicle::CameraShake>();
  if (engine::Text* counter = g.hitText.Get()) {
    auto& flash = counter->gameObject().AddComponent<game::CrashCounterFlash>();
    // The text's parent is the panel behind the number, whose Image the flash uses.
    if (engine::Transform* box = counter->transform().parent())
      flash.box = box->gameObject().GetComponent<engine::Image>();
  }
}

}  // namespace scenes::mission

#include "game/garage/CraneHook.h"

#include <string>

#include "engine/core/PhysicsComponents.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/garage/CraneFeedback.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/gamePlayScript.h"
#include "game/shell/PrefKeys.h"
#include "packages/vehicle/CameraConfig.h"

namespace game::crane {

void ChooseDummyCar(const std::vector<engine::Ref<engine::GameObject>>& dummyCars) {
  gamePlayScript* g = gamePlayScript::instance.Get();
  if (!g) return;
  const int level = engine::PlayerPrefs::GetInt(keys::CurrentLevel);
  engine::GameObject* car = mission::LevelEntry(g->ConnectVehiclesObj, level, "ConnectVehiclesObj");
  if (!car) return;
  const std::string& name = car->name;
  auto show = [&](int i) {
    if (engine::GameObject* d = mission::EntryAt(dummyCars, i, "DummyCars")) d->SetActive(true);
  };
  // The same index picks the name and the dummy car, so the name table and the scene's list must
  // keep the same order. Entries are only switched on here; none is hidden.
  if (name == kDummyCarNames[1]) show(1);
  if (name == kDummyCarNames[0]) show(0);
  if (name == kDummyCarNames[2]) show(2);
}

void CompleteHook(engine::GameObject& truck, engine::GameObject* jointer, engine::GameObject* arrow) {
  // Feedback, mission controller, body and camera configuration are each optional: a missing one
  // is skipped and the rest still runs.
  if (CraneFeedback* feedback = CraneFeedback::Active()) feedback->Hooked();
  if (gamePlayScript::instance) gamePlayScript::instance->ActiveTaskObj();
  mission::SetActive(jointer, true);
  mission::SetActive(arrow, true);
  if (auto* body = truck.GetComponent<engine::Rigidbody>()) body->isKinematic = false;
  if (auto* config = truck.GetComponent<vehicle::CameraConfig>()) {
    config->distance = kTowCameraDistance;
    config->height = kTowCameraHeight;
    // Called after both values are written, so that the settings it applies include them.
    config->SetCameraSettings();
  }
}

}  // namespace game::crane

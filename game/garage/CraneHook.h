#pragma once
// What both hook handlers do at the ends of the crane phase: choose the dummy car that stands
// for the level's car on the truck, and complete the hook.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game::crane {

/// The level's car names and the `DummyCars` entry each one shows.
inline constexpr const char* kDummyCarNames[] = {"YellowCompact", "WhiteSedan", "RedHybrid"};

/// Reads `CurrentLevel` (default 0), takes the name of the mission controller's
/// `ConnectVehiclesObj` entry for it and activates the matching entry of `dummyCars`: 1 for
/// "WhiteSedan", 0 for "YellowCompact", 2 for "RedHybrid". Any other name, a missing entry or
/// no mission controller shows none.
void ChooseDummyCar(const std::vector<engine::Ref<engine::GameObject>>& dummyCars);

/// The hook completion shared by the handlers on `truck`: plays the hook's clunk and flash
/// (CraneFeedback), calls the mission's
/// `ActiveTaskObj`, shows `jointer` and then `arrow`, makes the truck's rigid body
/// non-kinematic, and pulls the chase camera back through the truck's camera configuration.
void CompleteHook(engine::GameObject& truck, engine::GameObject* jointer, engine::GameObject* arrow);

/// The chase camera's distance and height once a car hangs on the truck, in metres.
inline constexpr float kTowCameraDistance = 12.0f;
inline constexpr float kTowCameraHeight = 5.0f;

}  // namespace game::crane

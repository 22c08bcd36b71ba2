#pragma once
// The back key of a screen: an object whose BackKey presses `button` (see game/shell/BackKey.h).

#include <initializer_list>

#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"

namespace scenes {

void BuildBackKey(engine::Scene& scene, engine::Button& button, std::initializer_list<engine::GameObject*> blockers);

}  // namespace scenes

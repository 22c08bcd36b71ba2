#include "game/garage/TyreRotate.h"

#include "engine/core/Transform.h"

namespace game {

// Turns its object by whole degrees on each Update, backwards when speed is negative.
TT_REGISTER(TyreRotate, engine::Behaviour, t) { t.field("speed", &TyreRotate::speed); }

void TyreRotate::Update() { transform().Rotate({static_cast<float>(speed), 0.0f, 0.0f}, true); }

}  // namespace game

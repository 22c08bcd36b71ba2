/*
 * Derives a sideways texture offset from the game clock each frame, provided Start found a
 * MeshRenderer.
 */
#include "game/garage/offsetScript.h"

#include "engine/core/Engine.h"

namespace game {

TT_REGISTER(offsetScript, engine::Behaviour, t) {
  t.field("scrollSpeed", &offsetScript::scrollSpeed)
      .field("rend", &offsetScript::rend)
      .field("mainTextureOffset", &offsetScript::mainTextureOffset);
}

void offsetScript::Start() { rend = gameObject().GetComponent<engine::MeshRenderer>(); }

void offsetScript::Update() {
  if (!rend) return;
  // Uses total time, not a per-frame sum: 3 s at -0.5 gives -1.5.
  const double time = engine::Engine::current().time().time();
  mainTextureOffset = {static_cast<float>(time * scrollSpeed), 0.0f};
}

}  // namespace game

/*
 * Calls the chosen manager method through a member pointer on each enable.
 */
#include "game/settings/SoundOnShow.h"

namespace game {

TT_REGISTER(SoundOnShow, engine::Behaviour, t) {}

void SoundOnShow::OnEnable() {
  if (SoundManager* manager = SoundManager::instance.Get(); manager && effect) (manager->*effect)();
}

}  // namespace game

/*
 * Tries on enable, and then on every frame, to line the layer up with the manager's tune, and
 * stops trying after the first success until the object is enabled again.
 */
#include "game/settings/MusicLayer.h"

#include "engine/audio/AudioMixer.h"
#include "game/settings/SoundManager.h"

namespace game {

TT_REGISTER(MusicLayer, engine::Behaviour, t) { t.field("layer", &MusicLayer::layer); }

void MusicLayer::OnEnable() {
  joined_ = false;
  Join();
}

void MusicLayer::Update() {
  if (!joined_) Join();
}

void MusicLayer::Join() {
  engine::AudioMixer* mixer = engine::AudioMixer::Of(engine());
  SoundManager* manager = SoundManager::instance.Get();
  engine::AudioSource* tune = manager ? manager->MusicAudiosource.Get() : nullptr;
  if (!mixer || !layer || !tune || !layer->isPlaying() || !tune->isPlaying()) return;
  const long long tuneAt = tune->timeSamples();
  const auto length = static_cast<long long>(mixer->clips().Frames(layer->clip));
  if (length == 0) return;
  // The remainder wraps a tune longer than the layer: at tune frame 250, a 100-frame layer seeks
  // to 50. The zero check above keeps this from dividing by zero.
  layer->set_timeSamples(tuneAt % length);
  joined_ = true;
}

}  // namespace game

/*
 * Builds a truck's sound object: one child holds the looping sources and the two behaviours that
 * control them. Sources start silent, and the behaviours get pointers to them together with the
 * controller and levers they follow.
 */
#include "scenes/mission/TruckSoundKit.h"

#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "game/settings/CraneHum.h"
#include "game/settings/GameAudio.h"
#include "game/settings/TruckSounds.h"
#include "packages/vehicle/VehicleController.h"
#include "scenes/mission/WorldKit.h"

namespace scenes::mission {

namespace {
engine::AudioSource& Loop(engine::GameObject& on, std::string_view clip) {
  auto& s = on.AddComponent<engine::AudioSource>();
  s.clip = std::string(clip);
  s.mixerGroup = std::string(game::audio::kSoundGroup);
  s.loop = true;
  s.volume = 0.0f;  // the behaviours raise it when the loop is heard
  return s;
}
}  // namespace

// The truck needs its VehicleController, and the parts their levers, before this call, since both
// are looked up here once.
void AttachTruckSounds(engine::Scene& scene, engine::GameObject& truck, MissionParts& parts) {
  engine::GameObject& holder = Empty(scene, &truck.transform(), "TruckSounds", {0, 1.0f, 0});
  auto& sounds = holder.AddComponent<game::TruckSounds>();
  sounds.vehicle = truck.GetComponent<vehicle::VehicleController>();
  // The behaviours keep the source's address while more components join the same object, so
  // components must not move in memory.
  sounds.engineSource = &Loop(holder, game::audio::TruckEngine);
  sounds.tyreSource = &Loop(holder, game::audio::TyreSqueal);
  sounds.beeperSource = &Loop(holder, game::audio::ReverseBeep);
  auto& hum = holder.AddComponent<game::CraneHum>();
  hum.RotateSlider = parts.rotateLever;
  hum.MoveSlider = parts.moveLever;
  hum.source = &Loop(holder, game::audio::CraneMotor);
}

}  // namespace scenes::mission

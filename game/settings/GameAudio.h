#pragma once
// The game's own sounds: the names of its clips and mixer groups, and the recipes that make
// every clip in code (nothing recorded ships with the game). The front end calls
// SetUpGameAudio once on the mixer it installs. Main thread only.

#include <string>
#include <string_view>

namespace engine {
class AudioClipLibrary;
class AudioMixer;
}  // namespace engine

namespace game::audio {

// Mixer groups: every source plays through one of them.
inline constexpr std::string_view kSoundGroup = "Sound";
inline constexpr std::string_view kMusicGroup = "Music";
/// Group levels of the mixer, 0..1: music sits a little under the effects.
inline constexpr float kSoundGroupVolume = 1.0f;
inline constexpr float kMusicGroupVolume = 0.8f;
/// The mixer asset's name, as SoundManager holds it.
inline constexpr std::string_view kMixerName = "MainMixer";

// Interface effects.
inline constexpr std::string_view Click = "Click";                    // a short tick
inline constexpr std::string_view Popup = "Popup";                    // a whoosh as a dialogue opens
inline constexpr std::string_view TruckSelection = "TruckSelection";  // an engine revving up
inline constexpr std::string_view LevelSelection = "LevelSelection";  // a two-note bell
inline constexpr std::string_view GameStart = "GameStart";            // a truck horn
inline constexpr std::string_view Success = "Success";                // a coin chime
inline constexpr std::string_view Failed = "Failed";                  // a crash thud
// Music: one song in C major at 112 beats a minute, every part an eight-bar loop without a
// seam, so that parts started on the same beat play together.
inline constexpr std::string_view MenuMusic = "MenuMusic";  // the easy-going tune of the menus
inline constexpr std::string_view GameMusic = "GameMusic";  // the menu tune with the mission layer
// Sounds of the mission scene.
inline constexpr std::string_view MissionMusic = "mission_music";  // the mission layer: bass, beat, arpeggio
inline constexpr std::string_view ObstacleHit = "obstacle_hit";    // a short metal bang
inline constexpr std::string_view PhoneRing = "phone_ring";        // a telephone's double ring, looping
inline constexpr std::string_view TruckEngine = "truck_engine";    // a diesel idling, looping
inline constexpr std::string_view TyreSqueal = "tyre_squeal";      // rubber sliding on asphalt, looping
inline constexpr std::string_view ReverseBeep = "reverse_beep";    // a reversing alarm, looping
inline constexpr std::string_view CraneMotor = "crane_motor";      // the crane's hydraulic hum, looping
inline constexpr std::string_view TimeShort = "time_short";        // a low-time warning beep
/// The callers' voice lines of the phone call, "call_lady_0" .. and "call_man_0" ..
inline constexpr unsigned kCallLines = 4;
inline std::string CallLine(bool lady, int index) {
  return std::string(lady ? "call_lady_" : "call_man_") + std::to_string(index);
}

/// Defines every clip above in `clips` (made on first use).
void DefineGameClips(engine::AudioClipLibrary& clips);
/// Defines the two groups at their levels and every clip.
void SetUpGameAudio(engine::AudioMixer& mixer);

}  // namespace game::audio

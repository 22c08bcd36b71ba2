#pragma once
// The crane's sounds, made in code like the rest of the game's clips.

#include <string_view>

namespace engine {
class AudioClipLibrary;
}

namespace game::audio {

/// The hook closing on the car: a heavy metal clunk with a short chain rattle.
inline constexpr std::string_view HookClunk = "hook_clunk";

/// Defines the crane's clips in `clips` (made on first use).
void DefineCraneClips(engine::AudioClipLibrary& clips);

}  // namespace game::audio

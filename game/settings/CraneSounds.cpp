/*
 * Synthesizes the hook's clunk from layered tones and registers it with the clip library. The
 * maker starts from a silent buffer, mixes each layer into it with AddTone, then shapes the sum as
 * a whole. DefineCraneClips only hands over the name, length and maker function; the samples come
 * from calling the maker with a sample rate.
 */
#include "game/settings/CraneSounds.h"

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSynth.h"

namespace game::audio {

namespace {

using engine::synth::AddTone;
using engine::synth::Tone;
using engine::synth::Wave;

// Sizes the buffer and is also the length given to Define, so the two can't disagree.
constexpr double kClunkSeconds = 0.55;

std::vector<float> MakeHookClunk(int rate) {
  std::vector<float> s = engine::synth::Silence(kClunkSeconds, rate);
  // The latch: a dull low knock that drops in pitch, under a short muffled crack.
  Tone knock;
  knock.wave = Wave::Sine;
  knock.frequency = 170.0f;
  knock.frequencyEnd = 55.0f;
  knock.gain = 0.9f;
  knock.length = 0.16;
  knock.envelope = {0.001f, 0.16f, 0.0f, 0.08f};
  AddTone(s, rate, knock);
  Tone crack;
  crack.wave = Wave::Noise;
  crack.gain = 0.55f;
  crack.length = 0.04;
  crack.envelope = {0.001f, 0.05f, 0.0f, 0.05f};
  crack.lowPassHz = 2400.0f;
  crack.lowPassEndHz = 400.0f;
  crack.seed = 91;
  AddTone(s, rate, crack);
  // Steel on steel: two inharmonic partials that ring briefly.
  for (auto [hz, gain] : {std::pair{410.0f, 0.22f}, std::pair{655.0f, 0.12f}}) {
    Tone ring;
    ring.wave = Wave::Triangle;
    ring.frequency = hz;
    ring.gain = gain;
    ring.start = 0.003;
    ring.length = 0.22;
    ring.envelope = {0.001f, 0.22f, 0.0f, 0.06f};
    AddTone(s, rate, ring);
  }
  // The chain settling: three quick, quieter clinks.
  for (int i = 0; i < 3; ++i) {
    // Clinks start at 0.14, 0.21 and 0.28 s with gains 0.18, 0.14 and 0.10. Each has its own seed
    // so that the noise bursts differ.
    Tone clink;
    clink.wave = Wave::Noise;
    clink.gain = 0.18f - 0.04f * static_cast<float>(i);
    clink.start = 0.14 + 0.07 * i;
    clink.length = 0.015;
    clink.envelope = {0.001f, 0.025f, 0.0f, 0.02f};
    clink.lowPassHz = 6000.0f;
    clink.seed = 120u + static_cast<unsigned>(i);
    AddTone(s, rate, clink);
  }
  // The order matters: overlapping layers can sum past 1 (knock and crack gains alone total 1.45),
  // so peaks are rounded first, then the result is scaled to 0.85. Fading last brings the edges
  // down without affecting that scaling.
  engine::synth::SoftClip(s);
  engine::synth::Normalize(s, 0.85f);
  engine::synth::FadeEdges(s, rate, 0.002);
  return s;
}

}  // namespace

void DefineCraneClips(engine::AudioClipLibrary& clips) {
  clips.Define(std::string(HookClunk), kClunkSeconds, MakeHookClunk);
}

}  // namespace game::audio

#pragma once
// Clip synthesis: the building blocks a game makes its own sounds from, so that no recorded
// audio ships with it. A tone is an oscillator (sine, square, saw, triangle or noise) with a
// pitch glide, vibrato, an attack-decay-sustain-release envelope and an optional low-pass
// sweep, added into a mono buffer. Tunes are tones laid out on a beat; a tone added with
// `wrap` folds its tail onto the start of the buffer, so a loop plays seamlessly.
// Pure functions of their inputs (noise is seeded): the same recipe makes the same samples.

#include <cstdint>
#include <vector>

namespace engine::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

/// Times in seconds; `sustain` is a level 0..1 held from the end of the decay until release.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.08f;
  float sustain = 0.7f;
  float release = 0.08f;
};

struct Tone {
  Wave wave = Wave::Sine;
  /// Pitch in Hz at the start; with `frequencyEnd` > 0 it glides there (exponentially) over
  /// the tone's whole sounding time.
  float frequency = 440.0f;
  float frequencyEnd = 0.0f;
  /// Peak amplitude, 0..1.
  float gain = 0.5f;
  /// Seconds from the start of the buffer.
  double start = 0.0;
  /// Seconds the note is held before its release begins. The attack and decay run while it is
  /// held, so a struck sound (sustain 0) is held for its attack + decay.
  double length = 0.2;
  Envelope envelope;
  /// Vibrato: rate in Hz and depth in semitones.
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;
  /// Duty cycle of a square wave, 0..1.
  float pulseWidth = 0.5f;
  /// One-pole low-pass cut-off in Hz (0 = none), swept to `lowPassEndHz` when that is > 0.
  float lowPassHz = 0.0f;
  float lowPassEndHz = 0.0f;
  /// Seed of the noise wave.
  std::uint32_t seed = 1;

  /// Seconds the tone sounds, release included.
  double duration() const { return length + envelope.release; }
};

/// Pitch of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(int midiNote);

/// A silent buffer of `seconds` at `sampleRate`.
std::vector<float> Silence(double seconds, int sampleRate);

/// Adds `tone` into `buffer` (mono samples at `sampleRate`). Samples that fall past the end
/// are dropped, or with `wrap` added at the start again (for loops).
void AddTone(std::vector<float>& buffer, int sampleRate, const Tone& tone, bool wrap = false);

/// Scales the buffer so that its largest magnitude is `peak` (a silent buffer stays silent).
void Normalize(std::vector<float>& buffer, float peak);

/// Gentle saturation that keeps every sample inside -1..1.
void SoftClip(std::vector<float>& buffer);

/// Fades the first and last `seconds` in and out (clicks at clip edges).
void FadeEdges(std::vector<float>& buffer, int sampleRate, double seconds);

/// The largest magnitude in the buffer.
float Peak(const std::vector<float>& buffer);

}  // namespace engine::synth

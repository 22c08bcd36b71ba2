/*
 * Builds sounds by adding oscillator tones into a float buffer and then shaping the whole buffer.
 * AddTone runs sample by sample: it works out the pitch, takes the waveform at the current phase,
 * filters it, and scales it by gain and envelope before adding. Phase, filter and noise state
 * belong to one call, so tones don't affect each other. Sums may exceed 1 until Normalize or
 * SoftClip brings them down.
 */
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

/// Band-limiting correction at a waveform step (polynomial BLEP); `t` is the phase 0..1 and
/// `dt` the phase step per sample.
double Blep(double t, double dt) {
  // Just after the step the correction climbs from -1 at t = 0 to 0 at t = dt. With dt = 0 neither
  // branch is taken, so nothing divides by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  // Just before the step it rises from 0 to 1, so a saw's jump from 1 to -1 passes through 0.
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

float EnvelopeAt(const Tone& tone, double t) {
  const Envelope& e = tone.envelope;
  auto held = [&](double x) -> double {
    if (e.attack > 0 && x < e.attack) return x / e.attack;
    x -= e.attack;
    if (e.decay > 0 && x < e.decay) return 1.0 - (1.0 - e.sustain) * (x / e.decay);
    return e.sustain;
  };
  if (t < tone.length) return static_cast<float>(held(t));
  // The release starts from the level actually reached: a note held for half its attack fades from
  // 0.5, without a jump.
  const double level = held(tone.length);
  if (e.release <= 0) return 0.0f;
  const double r = (t - tone.length) / e.release;
  return r >= 1.0 ? 0.0f : static_cast<float>(level * (1.0 - r));
}

}  // namespace

float NoteHz(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

std::vector<float> Silence(double seconds, int sampleRate) {
  const double n = std::max(0.0, seconds) * std::max(0, sampleRate);
  return std::vector<float>(static_cast<std::size_t>(std::llround(n)), 0.0f);
}

void AddTone(std::vector<float>& buffer, int sampleRate, const Tone& tone, bool wrap) {
  if (buffer.empty() || sampleRate <= 0 || tone.gain == 0.0f) return;
  const auto size = static_cast<long long>(buffer.size());
  const long long first = std::llround(tone.start * sampleRate);
  const long long count = std::llround(tone.duration() * sampleRate);
  const double rate = sampleRate;
  // Staying below half the rate also keeps dt under 0.5, so Blep's two ranges can't overlap.
  const double nyquist = rate * 0.45;
  double phase = 0.0;
  double filtered = 0.0;
  // The filter's coefficient when its cut-off holds still (worked out once, not per sample).
  const double fixedLowPass = 1.0 - std::exp(-kTwoPi * std::min(static_cast<double>(tone.lowPassHz), nyquist) / rate);
  // The xorshift below would stay at 0 forever if it started there.
  std::uint32_t noise = tone.seed ? tone.seed : 1u;
  for (long long i = 0; i < count; ++i) {
    long long at = first + i;
    if (at >= size || at < 0) {
      if (!wrap) {
        if (at >= size) break;
        continue;
      }
      // The second modulo handles negative positions: with size 100, -3 becomes 97.
      at = ((at % size) + size) % size;
    }
    const double t = static_cast<double>(i) / rate;
    // Dividing by count - 1 lets the last sample reach the glide's end exactly; a single-sample
    // tone stays at 0.
    const double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;

    double hz = tone.frequency;
    // Equal times give equal intervals: 220 to 880 Hz is at 440 halfway.
    if (tone.frequencyEnd > 0 && tone.frequency > 0) hz = tone.frequency * std::pow(tone.frequencyEnd / tone.frequency, progress);
    if (tone.vibratoHz > 0 && tone.vibratoDepth != 0)
      hz *= std::pow(2.0, tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t) / 12.0);
    hz = std::clamp(hz, 0.0, nyquist);
    const double dt = hz / rate;

    double s = 0.0;
    switch (tone.wave) {
      case Wave::Sine: s = std::sin(kTwoPi * phase); break;
      case Wave::Square: {
        const double pw = std::clamp(static_cast<double>(tone.pulseWidth), 0.05, 0.95);
        // The rising edge is at phase 0 and the falling one at pw; shifting the phase by 1 - pw
        // moves the latter to 0, where Blep expects its step.
        s = (phase < pw ? 1.0 : -1.0) + Blep(phase, dt) - Blep(std::fmod(phase + 1.0 - pw, 1.0), dt);
        break;
      }
      case Wave::Saw: s = 2.0 * phase - 1.0 - Blep(phase, dt); break;
      case Wave::Triangle: s = 4.0 * std::abs(phase - 0.5) - 1.0; break;
      case Wave::Noise:
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        s = static_cast<double>(noise) / 2147483648.0 - 1.0;
        break;
    }
    phase += dt;
    phase -= std::floor(phase);

    if (tone.lowPassHz > 0) {
      double a = fixedLowPass;
      if (tone.lowPassEndHz > 0) {
        const double cutoff = tone.lowPassHz * std::pow(tone.lowPassEndHz / tone.lowPassHz, progress);
        a = 1.0 - std::exp(-kTwoPi * std::min(cutoff, nyquist) / rate);
      }
      // The filter moves a fraction of the way to each new sample, so its state must carry over
      // between iterations.
      filtered += a * (s - filtered);
      s = filtered;
    }
    buffer[static_cast<std::size_t>(at)] += static_cast<float>(s * tone.gain * EnvelopeAt(tone, t));
  }
}

void Normalize(std::vector<float>& buffer, float peak) {
  const float p = Peak(buffer);
  if (p <= 0.0f) return;
  const float k = peak / p;
  for (float& s : buffer) s *= k;
}

void SoftClip(std::vector<float>& buffer) {
  for (float& s : buffer) s = std::tanh(s);
}

void FadeEdges(std::vector<float>& buffer, int sampleRate, double seconds) {
  // Capping at half the buffer keeps the two fades from overlapping. With n = 4 the gains from
  // either edge are 0, 0.25, 0.5 and 0.75.
  const auto n = std::min(buffer.size() / 2, static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate));
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    buffer[i] *= k;
    buffer[buffer.size() - 1 - i] *= k;
  }
}

float Peak(const std::vector<float>& buffer) {
  float p = 0.0f;
  for (float s : buffer) p = std::max(p, std::abs(s));
  return p;
}

}  // namespace engine::synth

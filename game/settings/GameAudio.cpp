#include "game/settings/GameAudio.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSynth.h"
#include "game/settings/CraneSounds.h"

namespace game::audio {

namespace {

using engine::synth::AddTone;
using engine::synth::Envelope;
using engine::synth::NoteHz;
using engine::synth::Tone;
using engine::synth::Wave;
using Samples = std::vector<float>;

constexpr float kEffectPeak = 0.85f;
constexpr float kMusicPeak = 0.8f;

Tone Make(Wave wave, float hz, float gain, double start, double length, Envelope env) {
  Tone t;
  t.wave = wave;
  t.frequency = hz;
  t.gain = gain;
  t.start = start;
  t.length = length;
  t.envelope = env;
  return t;
}

Samples Finish(Samples s, int rate, float peak) {
  engine::synth::Normalize(s, peak);
  engine::synth::FadeEdges(s, rate, 0.002);
  return s;
}

// ---- effects ----

constexpr double kClickSeconds = 0.07;
Samples MakeClick(int rate) {
  Samples s = engine::synth::Silence(kClickSeconds, rate);
  Tone tick = Make(Wave::Sine, 2300, 0.7f, 0, 0.036, {0.001f, 0.035f, 0.0f, 0.01f});
  tick.frequencyEnd = 1300;
  AddTone(s, rate, tick);
  Tone snap = Make(Wave::Noise, 0, 0.35f, 0, 0.0085, {0.0005f, 0.008f, 0.0f, 0.004f});
  snap.lowPassHz = 5000;
  snap.seed = 7;
  AddTone(s, rate, snap);
  return Finish(std::move(s), rate, kEffectPeak);
}

constexpr double kPopupSeconds = 0.42;
Samples MakePopup(int rate) {
  Samples s = engine::synth::Silence(kPopupSeconds, rate);
  Tone air = Make(Wave::Noise, 0, 0.8f, 0, 0.26, {0.14f, 0.08f, 0.5f, 0.14f});
  air.lowPassHz = 350;
  air.lowPassEndHz = 4200;
  air.seed = 11;
  AddTone(s, rate, air);
  Tone pop = Make(Wave::Sine, 320, 0.35f, 0.16, 0.05, {0.004f, 0.06f, 0.2f, 0.06f});
  pop.frequencyEnd = 980;
  AddTone(s, rate, pop);
  return Finish(std::move(s), rate, kEffectPeak);
}

constexpr double kTruckSeconds = 1.1;
Samples MakeTruckSelection(int rate) {
  Samples s = engine::synth::Silence(kTruckSeconds, rate);
  // The engine turns over and revs: a low saw with firing-rate wobble, its second harmonic
  // as a narrow pulse, and some exhaust noise underneath.
  Tone block = Make(Wave::Saw, 46, 0.55f, 0, 0.85, {0.06f, 0.1f, 0.9f, 0.2f});
  block.frequencyEnd = 78;
  block.vibratoHz = 11;
  block.vibratoDepth = 0.5f;
  block.lowPassHz = 500;
  block.lowPassEndHz = 900;
  AddTone(s, rate, block);
  Tone pulse = Make(Wave::Square, 92, 0.22f, 0, 0.85, {0.06f, 0.1f, 0.8f, 0.2f});
  pulse.frequencyEnd = 156;
  pulse.pulseWidth = 0.3f;
  pulse.lowPassHz = 600;
  AddTone(s, rate, pulse);
  Tone exhaust = Make(Wave::Noise, 0, 0.2f, 0, 0.85, {0.05f, 0.1f, 0.8f, 0.2f});
  exhaust.lowPassHz = 180;
  exhaust.lowPassEndHz = 420;
  exhaust.seed = 23;
  AddTone(s, rate, exhaust);
  return Finish(std::move(s), rate, kEffectPeak);
}

/// A struck bell: a fundamental with two inharmonic partials that die away faster.
void Bell(Samples& s, int rate, float hz, double at, float gain) {
  AddTone(s, rate, Make(Wave::Sine, hz, gain, at, 0.5, {0.002f, 0.5f, 0.0f, 0.05f}));
  AddTone(s, rate, Make(Wave::Sine, hz * 2.76f, gain * 0.35f, at, 0.22, {0.002f, 0.22f, 0.0f, 0.03f}));
  AddTone(s, rate, Make(Wave::Sine, hz * 5.4f, gain * 0.15f, at, 0.1, {0.001f, 0.1f, 0.0f, 0.02f}));
}

constexpr double kLevelSeconds = 0.75;
Samples MakeLevelSelection(int rate) {
  Samples s = engine::synth::Silence(kLevelSeconds, rate);
  Bell(s, rate, NoteHz(83), 0.0, 0.5f);   // B5
  Bell(s, rate, NoteHz(88), 0.13, 0.55f); // E6
  return Finish(std::move(s), rate, kEffectPeak);
}

constexpr double kHornSeconds = 0.85;
Samples MakeGameStart(int rate) {
  Samples s = engine::synth::Silence(kHornSeconds, rate);
  // A two-tone air horn: a short honk, then a long one.
  const Envelope honk{0.015f, 0.04f, 0.85f, 0.07f};
  for (auto [start, length] : {std::pair{0.0, 0.12}, std::pair{0.22, 0.5}}) {
    for (float hz : {349.2f, 440.0f}) {
      Tone t = Make(Wave::Square, hz, 0.3f, start, length, honk);
      t.lowPassHz = 2400;
      t.vibratoHz = 5;
      t.vibratoDepth = 0.08f;
      AddTone(s, rate, t);
    }
  }
  return Finish(std::move(s), rate, kEffectPeak);
}

constexpr double kCoinSeconds = 0.95;
Samples MakeSuccess(int rate) {
  Samples s = engine::synth::Silence(kCoinSeconds, rate);
  AddTone(s, rate, Make(Wave::Square, NoteHz(83), 0.3f, 0.0, 0.07, {0.002f, 0.02f, 0.8f, 0.01f}));
  AddTone(s, rate, Make(Wave::Square, NoteHz(88), 0.3f, 0.075, 0.1, {0.002f, 0.5f, 0.0f, 0.3f}));
  // A sparkle of bells after the coin.
  double at = 0.25;
  for (int note : {84, 88, 91, 96}) {
    Bell(s, rate, NoteHz(note), at, 0.18f);
    at += 0.07;
  }
  return Finish(std::move(s), rate, kEffectPeak);
}

constexpr double kCrashSeconds = 1.1;
Samples MakeFailed(int rate) {
  Samples s = engine::synth::Silence(kCrashSeconds, rate);
  Tone impact = Make(Wave::Noise, 0, 0.9f, 0, 0.18, {0.002f, 0.25f, 0.25f, 0.45f});
  impact.lowPassHz = 1400;
  impact.lowPassEndHz = 160;
  impact.seed = 41;
  AddTone(s, rate, impact);
  Tone thump = Make(Wave::Sine, 95, 0.9f, 0, 0.3, {0.002f, 0.3f, 0.0f, 0.1f});
  thump.frequencyEnd = 38;
  AddTone(s, rate, thump);
  // Loose metal settling after the hit.
  for (auto [at, hz] : {std::pair{0.14, 610.0f}, std::pair{0.27, 455.0f}, std::pair{0.41, 530.0f}}) {
    Tone clank = Make(Wave::Square, hz, 0.12f, at, 0.08, {0.001f, 0.08f, 0.0f, 0.04f});
    clank.lowPassHz = 2000;
    AddTone(s, rate, clank);
  }
  return Finish(std::move(s), rate, kEffectPeak);
}

// ---- the mission's sounds ----

constexpr double kRingSeconds = 3.0;
Samples MakePhoneRing(int rate) {
  Samples s = engine::synth::Silence(kRingSeconds, rate);
  // Two bursts of the ringer's two tones, then a pause; the loop repeats the pattern.
  for (double at : {0.0, 0.6}) {
    for (float hz : {400.0f, 450.0f}) {
      Tone t = Make(Wave::Sine, hz, 0.4f, at, 0.4, {0.01f, 0.02f, 1.0f, 0.02f});
      t.vibratoHz = 20;
      t.vibratoDepth = 0.15f;
      AddTone(s, rate, t);
    }
  }
  return Finish(std::move(s), rate, kEffectPeak);
}

// A caller's line over the phone: syllables of a voiced buzz with a falling pitch contour,
// band-limited like a telephone line. The lady speaks higher than the man; each line has its
// own rhythm from its seed.
constexpr double kVoiceSeconds = 3.6;
Samples MakeVoice(int rate, float baseHz, std::uint32_t seed) {
  Samples s = engine::synth::Silence(kVoiceSeconds, rate);
  std::uint32_t state = seed * 2654435761u + 1u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;  // 0..1
  };
  double at = 0.15;
  while (at < kVoiceSeconds - 0.5) {
    int words = 2 + static_cast<int>(next() * 4.0f);
    for (int w = 0; w < words && at < kVoiceSeconds - 0.4; ++w) {
      double syllable = 0.11 + 0.1 * next();
      float pitch = baseHz * (0.9f + 0.3f * next());
      Tone voiced = Make(Wave::Saw, pitch, 0.32f, at, syllable, {0.015f, 0.05f, 0.7f, 0.04f});
      voiced.frequencyEnd = pitch * (0.85f + 0.1f * next());
      voiced.lowPassHz = 1400 + 900 * next();
      voiced.lowPassEndHz = 700;
      voiced.vibratoHz = 5.5f;
      voiced.vibratoDepth = 0.2f;
      AddTone(s, rate, voiced);
      Tone breath = Make(Wave::Noise, 0, 0.05f, at, syllable * 0.5, {0.005f, 0.03f, 0.2f, 0.02f});
      breath.lowPassHz = 3000;
      breath.seed = state;
      AddTone(s, rate, breath);
      at += syllable + 0.03;
    }
    at += 0.18 + 0.2 * next();  // a pause between phrases
  }
  return Finish(std::move(s), rate, kEffectPeak * 0.8f);
}

constexpr double kEngineSeconds = 2.0;
Samples MakeTruckEngine(int rate) {
  Samples s = engine::synth::Silence(kEngineSeconds, rate);
  // Whole cycles over the loop, so that it joins without a seam: a 40 Hz block and its
  // second harmonic, and 25 firing pulses a second.
  const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
  Tone block = Make(Wave::Saw, 40, 0.35f, 0, kEngineSeconds, steady);
  block.lowPassHz = 320;
  AddTone(s, rate, block, true);
  Tone second = Make(Wave::Square, 80, 0.15f, 0, kEngineSeconds, steady);
  second.pulseWidth = 0.3f;
  second.lowPassHz = 420;
  AddTone(s, rate, second, true);
  for (int i = 0; i < 50; ++i) {
    Tone pulse = Make(Wave::Noise, 0, 0.35f, i / 25.0, 0.03, {0.002f, 0.028f, 0.0f, 0.005f});
    pulse.lowPassHz = 260;
    pulse.seed = 900u + static_cast<std::uint32_t>(i);
    AddTone(s, rate, pulse, true);
  }
  return Finish(std::move(s), rate, 0.7f);
}

constexpr double kHitSeconds = 0.5;
Samples MakeObstacleHit(int rate) {
  Samples s = engine::synth::Silence(kHitSeconds, rate);
  // A bumper meeting a post: a sharp crack, a short body thump and a panel that rings briefly.
  Tone crack = Make(Wave::Noise, 0, 0.8f, 0, 0.05, {0.001f, 0.08f, 0.0f, 0.12f});
  crack.lowPassHz = 5200;
  crack.lowPassEndHz = 900;
  crack.seed = 57;
  AddTone(s, rate, crack);
  Tone thump = Make(Wave::Sine, 140, 0.7f, 0, 0.12, {0.001f, 0.12f, 0.0f, 0.06f});
  thump.frequencyEnd = 60;
  AddTone(s, rate, thump);
  for (auto [hz, gain] : {std::pair{720.0f, 0.16f}, std::pair{1130.0f, 0.1f}, std::pair{1710.0f, 0.06f}}) {
    Tone ring = Make(Wave::Triangle, hz, gain, 0.004, 0.3, {0.001f, 0.3f, 0.0f, 0.05f});
    ring.vibratoHz = 9;
    ring.vibratoDepth = 0.05f;
    AddTone(s, rate, ring);
  }
  return Finish(std::move(s), rate, kEffectPeak);
}

constexpr double kBeepSeconds = 0.4;
Samples MakeTimeShort(int rate) {
  Samples s = engine::synth::Silence(kBeepSeconds, rate);
  for (double at : {0.0, 0.2}) {
    Tone beep = Make(Wave::Square, 988, 0.4f, at, 0.12, {0.003f, 0.02f, 0.8f, 0.02f});
    beep.lowPassHz = 3500;
    AddTone(s, rate, beep);
  }
  return Finish(std::move(s), rate, kEffectPeak);
}

// Loops of one second. Each is made a little longer and only its last second kept: by then
// every filter has settled, and as each partial has a whole number of cycles a second, the
// end meets the start without a seam (their edges are not faded: a fade would dip every turn).
// Pairs of partials a few hertz apart beat, which makes them waver without a vibrato (whose
// glide would not end on a whole cycle).
constexpr double kSettle = 0.05;  // seconds
template <class AddParts>
Samples Loop(int rate, double seconds, AddParts add) {
  Samples s = engine::synth::Silence(seconds + kSettle, rate);
  add(s);
  const auto keep = static_cast<std::ptrdiff_t>(std::llround(seconds * rate));
  Samples loop(s.end() - keep, s.end());
  engine::synth::Normalize(loop, kEffectPeak);
  return loop;
}

constexpr double kSqueakSeconds = 1.0;
Samples MakeTyreSqueal(int rate) {
  // A tyre giving way: a wavering shriek with its overtones over the hiss of sliding rubber.
  return Loop(rate, kSqueakSeconds, [rate](Samples& s) {
    const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
    const double held = kSqueakSeconds + kSettle;
    for (auto [hz, gain] : {std::pair{1180.0f, 0.25f}, std::pair{1187.0f, 0.2f}, std::pair{1770.0f, 0.12f},
                            std::pair{1781.0f, 0.1f}, std::pair{2360.0f, 0.08f}}) {
      AddTone(s, rate, Make(Wave::Triangle, hz, gain, 0, held, steady));
    }
    Tone hiss = Make(Wave::Noise, 0, 0.3f, 0, held, steady);
    hiss.lowPassHz = 3800;
    hiss.seed = 77;
    AddTone(s, rate, hiss);
  });
}

constexpr double kReverseSeconds = 1.0;
Samples MakeReverseBeep(int rate) {
  Samples s = engine::synth::Silence(kReverseSeconds, rate);
  // The alarm of a reversing truck: half a second of a 1 kHz tone, half a second of silence.
  Tone beep = Make(Wave::Square, 1000, 0.5f, 0, 0.45, {0.004f, 0.02f, 0.85f, 0.01f});
  beep.lowPassHz = 3000;
  AddTone(s, rate, beep);
  return Finish(std::move(s), rate, kEffectPeak);
}

constexpr double kMotorSeconds = 1.0;
Samples MakeCraneMotor(int rate) {
  // A hydraulic pump under load: a low buzz, its whine an octave and a fifth up, and the oil's
  // rush.
  return Loop(rate, kMotorSeconds, [rate](Samples& s) {
    const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
    const double held = kMotorSeconds + kSettle;
    Tone buzz = Make(Wave::Saw, 100, 0.45f, 0, held, steady);
    buzz.lowPassHz = 700;
    AddTone(s, rate, buzz);
    AddTone(s, rate, Make(Wave::Sine, 300, 0.12f, 0, held, steady));
    AddTone(s, rate, Make(Wave::Sine, 304, 0.1f, 0, held, steady));
    Tone rush = Make(Wave::Noise, 0, 0.15f, 0, held, steady);
    rush.lowPassHz = 900;
    rush.seed = 131;
    AddTone(s, rate, rush);
  });
}

// ---- music ----

/// A tune laid out on beats; every note wraps, so the loop has no seam.
struct Tune {
  double beat;  // seconds per beat
  int beats;
  Samples s;
  int rate;

  Tune(double bpm, int bars, int sampleRate)
      : beat(60.0 / bpm), beats(bars * 4), s(engine::synth::Silence(beats * beat, sampleRate)), rate(sampleRate) {}
  double seconds() const { return beats * beat; }

  void Note(Wave wave, int midi, double at, double lengthBeats, float gain, Envelope env, float lowPass = 0,
            float pulseWidth = 0.5f, float vibratoDepth = 0.0f) {
    Tone t = Make(wave, NoteHz(midi), gain, at * beat, lengthBeats * beat, env);
    t.lowPassHz = lowPass;
    t.pulseWidth = pulseWidth;
    if (vibratoDepth > 0) {
      t.vibratoHz = 5.5f;
      t.vibratoDepth = vibratoDepth;
    }
    AddTone(s, rate, t, true);
  }
  void Kick(double at, float gain) {
    Tone t = Make(Wave::Sine, 130, gain, at * beat, 0.16, {0.001f, 0.16f, 0.0f, 0.05f});
    t.frequencyEnd = 42;
    AddTone(s, rate, t, true);
  }
  void Snare(double at, float gain, std::uint32_t seed) {
    Tone t = Make(Wave::Noise, 0, gain, at * beat, 0.13, {0.001f, 0.13f, 0.0f, 0.05f});
    t.lowPassHz = 6000;
    t.seed = seed;
    AddTone(s, rate, t, true);
    AddTone(s, rate, Make(Wave::Triangle, 190, gain * 0.5f, at * beat, 0.07, {0.001f, 0.07f, 0.0f, 0.02f}), true);
  }
  void Hat(double at, float gain, std::uint32_t seed) {
    AddTone(s, rate, [&] {
      Tone t = Make(Wave::Noise, 0, gain, at * beat, 0.03, {0.0005f, 0.03f, 0.0f, 0.01f});
      t.seed = seed;
      return t;
    }(), true);
  }
};

struct MelodyNote {
  double at;      // beat
  int midi;       // 0 = rest
  double length;  // beats
};

// The game's one song: C major at 112 beats a minute, eight bars of C - Am - F - G twice. It
// comes in two layers that loop over the same eight bars: the menu tune, which the sound
// manager plays from the menus on, and the mission layer (a driving bass, four-on-the-floor
// kick, off-beat hats and an arpeggio of the same chords), which a mission adds on the tune's
// beat. GameMusic is the two rendered together, for a manager that starts in a mission.
constexpr double kSongBpm = 112;
constexpr int kSongBars = 8;
constexpr double kSongSeconds = kSongBars * 4 * 60.0 / kSongBpm;
constexpr int kSongRoots[kSongBars] = {48, 45, 41, 43, 48, 45, 41, 43};
constexpr int kSongChords[kSongBars][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67},
                                           {60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67}};
/// The mission layer sits under the menu tune, which keeps the melody.
constexpr float kLayerPeak = 0.6f;

void AddMenuTune(Tune& tune, float level) {
  const Envelope pluck{0.004f, 0.12f, 0.35f, 0.06f};
  const Envelope stab{0.003f, 0.06f, 0.3f, 0.04f};
  for (int bar = 0; bar < kSongBars; ++bar) {
    const double b = bar * 4.0;
    const int r = kSongRoots[bar];
    for (auto [at, note] : {std::pair{0.0, r}, std::pair{1.5, r + 12}, std::pair{2.0, r}, std::pair{3.0, r + 7}})
      tune.Note(Wave::Triangle, note, b + at, 0.45, 0.55f * level, pluck);
    for (double off : {0.5, 1.5, 2.5, 3.5})
      for (int n : kSongChords[bar]) tune.Note(Wave::Square, n, b + off, 0.22, 0.07f * level, stab, 1800, 0.25f);
    tune.Kick(b + 0, 0.55f * level);
    tune.Kick(b + 2, 0.5f * level);
    tune.Snare(b + 1, 0.22f * level, 100u + static_cast<std::uint32_t>(bar));
    tune.Snare(b + 3, 0.22f * level, 200u + static_cast<std::uint32_t>(bar));
    for (int h = 0; h < 8; ++h)
      tune.Hat(b + h * 0.5, (h % 2 ? 0.05f : 0.08f) * level, 300u + static_cast<std::uint32_t>(bar * 8 + h));
  }
  const MelodyNote melody[] = {
      {0, 72, 1},     {1, 76, 0.5},  {1.5, 79, 1.5}, {3, 76, 1},   {4, 76, 1},    {5, 72, 0.5},  {5.5, 69, 1.5},
      {7, 72, 1},     {8, 77, 1},    {9, 76, 0.5},   {9.5, 74, 1}, {10.5, 72, 1}, {11.5, 69, 0.5}, {12, 71, 1.5},
      {13.5, 74, 0.5}, {14, 79, 2},  {16, 72, 1},    {17, 76, 0.5}, {17.5, 79, 1.5}, {19, 84, 1}, {20, 81, 1.5},
      {21.5, 79, 0.5}, {22, 76, 2},  {24, 77, 1},    {25, 81, 1},  {26, 79, 1},   {27, 77, 1},   {28, 76, 1},
      {29, 74, 1},    {30, 72, 2},
  };
  const Envelope lead{0.01f, 0.1f, 0.7f, 0.1f};
  for (const MelodyNote& n : melody)
    tune.Note(Wave::Triangle, n.midi, n.at, n.length * 0.9, 0.32f * level, lead, 0, 0.5f, 0.12f);
}

void AddMissionLayer(Tune& tune, float level) {
  const Envelope bassEnv{0.003f, 0.08f, 0.6f, 0.03f};
  const Envelope arp{0.002f, 0.05f, 0.25f, 0.03f};
  const int pattern[] = {0, 1, 2, 1};
  for (int bar = 0; bar < kSongBars; ++bar) {
    const double b = bar * 4.0;
    const int r = kSongRoots[bar];
    // Eighths on the root an octave below the menu's bass, jumping up on the last one.
    for (int e = 0; e < 8; ++e) tune.Note(Wave::Saw, e == 7 ? r : r - 12, b + e * 0.5, 0.4, 0.4f * level, bassEnv, 700);
    for (int k = 0; k < 4; ++k) tune.Kick(b + k, 0.45f * level);
    for (int h = 0; h < 8; ++h)
      tune.Hat(b + h * 0.5 + 0.25, 0.07f * level, 700u + static_cast<std::uint32_t>(bar * 8 + h));
    // Sixteenths up and down the bar's chord, an octave above the menu's stabs.
    for (int i = 0; i < 16; ++i) {
      const int note = kSongChords[bar][pattern[i % 4]] + 12;
      tune.Note(Wave::Square, note, b + i * 0.25, 0.18, (i % 4 == 0 ? 0.09f : 0.06f) * level, arp, 2600, 0.25f);
    }
  }
}

Samples MakeMenuMusic(int rate) {
  Tune tune(kSongBpm, kSongBars, rate);
  AddMenuTune(tune, 1.0f);
  return Finish(std::move(tune.s), rate, kMusicPeak);
}

Samples MakeMissionLayer(int rate) {
  Tune tune(kSongBpm, kSongBars, rate);
  AddMissionLayer(tune, 1.0f);
  return Finish(std::move(tune.s), rate, kLayerPeak);
}

Samples MakeGameMusic(int rate) {
  Tune tune(kSongBpm, kSongBars, rate);
  AddMenuTune(tune, 1.0f);
  AddMissionLayer(tune, 0.8f);
  return Finish(std::move(tune.s), rate, kMusicPeak);
}

}  // namespace

void DefineGameClips(engine::AudioClipLibrary& clips) {
  clips.Define(std::string(Click), kClickSeconds, MakeClick);
  clips.Define(std::string(Popup), kPopupSeconds, MakePopup);
  clips.Define(std::string(TruckSelection), kTruckSeconds, MakeTruckSelection);
  clips.Define(std::string(LevelSelection), kLevelSeconds, MakeLevelSelection);
  clips.Define(std::string(GameStart), kHornSeconds, MakeGameStart);
  clips.Define(std::string(Success), kCoinSeconds, MakeSuccess);
  clips.Define(std::string(Failed), kCrashSeconds, MakeFailed);
  clips.Define(std::string(MenuMusic), kSongSeconds, MakeMenuMusic);
  clips.Define(std::string(GameMusic), kSongSeconds, MakeGameMusic);
  clips.Define(std::string(MissionMusic), kSongSeconds, MakeMissionLayer);
  clips.Define(std::string(PhoneRing), kRingSeconds, MakePhoneRing);
  clips.Define(std::string(TruckEngine), kEngineSeconds, MakeTruckEngine);
  clips.Define(std::string(TimeShort), kBeepSeconds, MakeTimeShort);
  clips.Define(std::string(ObstacleHit), kHitSeconds, MakeObstacleHit);
  clips.Define(std::string(TyreSqueal), kSqueakSeconds, MakeTyreSqueal);
  clips.Define(std::string(ReverseBeep), kReverseSeconds, MakeReverseBeep);
  clips.Define(std::string(CraneMotor), kMotorSeconds, MakeCraneMotor);
  DefineCraneClips(clips);
  for (std::uint32_t i = 0; i < kCallLines; ++i) {
    clips.Define(CallLine(true, static_cast<int>(i)), kVoiceSeconds,
                 [i](int rate) { return MakeVoice(rate, 235.0f, 11u + i); });
    clips.Define(CallLine(false, static_cast<int>(i)), kVoiceSeconds,
                 [i](int rate) { return MakeVoice(rate, 118.0f, 23u + i); });
  }
}

void SetUpGameAudio(engine::AudioMixer& mixer) {
  mixer.AddGroup(std::string(kSoundGroup), kSoundGroupVolume);
  mixer.AddGroup(std::string(kMusicGroup), kMusicGroupVolume);
  DefineGameClips(mixer.clips());
}

}  // namespace game::audio

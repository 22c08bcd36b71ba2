#pragma once
// AudioMixer: where every playing clip meets. Audio sources start voices on it; it sums them
// into stereo output through named mixer groups, each with its own volume, under a master
// volume. A voice's loudness is its source's volume (0 when muted) x its group's volume x the
// master volume, read live, so a volume change is heard at once on what already plays. So is
// the source's pitch: a voice reads its clip at that rate, between samples by linear
// interpolation. Gain and pitch each glide from one block's value to the next across the
// block, so neither clicks when it changes.
//
// Headless the mixer still runs: InstallAudio advances it by each frame's real time (what
// plays, how loud, what played), with no device. Nobody hears that output, so unless someone
// listens (SetRendering, or Record) Advance only moves the voices on, exactly as mixing would
// (positions, clip ends, loops, stop fades, gain and pitch glides), without making a sample; a
// clip's samples are then never made. In the window build the audio device pulls output with
// Mix() instead, from the main thread (the front end queues the samples); Mix always renders.
//
// The front end owns the mixer and keeps it alive for as long as an engine uses it.
// Main thread only.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource;
class Engine;

class AudioMixer {
 public:
  static constexpr int kSampleRate = AudioClipLibrary::kSampleRate;
  static constexpr int kChannels = 2;
  /// Plays remembered by history().
  static constexpr std::size_t kHistory = 256;

  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  /// The clips sources play by name.
  AudioClipLibrary& clips() { return clips_; }

  // ---- groups ----
  /// Adds group `name` at `volume` (0..1), or sets the volume of an existing one.
  void AddGroup(std::string name, float volume = 1.0f);
  bool HasGroup(std::string_view name) const;
  /// The group's volume: 1 for "" (straight to the master) and for an unknown group.
  float GetVolume(std::string_view group) const;
  /// Sets a group's volume, clamped to 0..1. False, with a warning, for an unknown group.
  bool SetVolume(std::string_view group, float volume);
  std::vector<std::string> Groups() const;
  /// Scales everything, 0..1.
  float masterVolume = 1.0f;

  // ---- voices (AudioSource calls these) ----
  /// Starts `clip` on `source`: as its main voice (replacing the one it had; loops while the
  /// source's `loop` is set), or as a one-shot over whatever it plays. False when the clip is
  /// unknown: nothing plays (a warning is logged once per name). A voice plays at its source's
  /// loudness x `volumeScale` (0..1).
  bool Play(AudioSource& source, std::string_view clip, bool oneShot, float volumeScale = 1.0f);
  /// Stops the source's main voice (fading it out over a few milliseconds); with `oneShots`,
  /// its one-shots too.
  void Stop(const AudioSource& source, bool oneShots);
  /// Voices sounding or paused now.
  int VoiceCount() const { return static_cast<int>(voices_.size()); }
  /// True while `source` is heard: its clip or one of its one-shots plays (not stopping) and the
  /// source is not paused.
  bool IsSounding(const AudioSource& source) const;
  /// The loudness that `source` plays at now, 0..1: its volume (0 when muted) x its group's
  /// volume x the master volume.
  float EffectiveVolume(const AudioSource& source) const;
  /// Frames into the clip of the source's main voice (the clip Play started), whole frames;
  /// -1 without one.
  long long Position(const AudioSource& source) const;
  /// Moves the source's main voice to `frame` of its clip, wrapped into the clip. False
  /// without a main voice.
  bool Seek(const AudioSource& source, long long frame);

  // ---- output ----
  /// Renders interleaved stereo into `out` (2 floats per frame) and advances every voice by
  /// that many frames. Never call it from an audio-thread callback.
  void Mix(std::span<float> out);
  /// Advances every voice by `seconds` of real time (no device): rendered into a scratch
  /// buffer while rendering() holds, otherwise only moved on.
  void Advance(double seconds);
  /// With `on`, Advance renders what it mixes (lastPeak, the output a listener reads) though no
  /// device pulls it; off by default.
  void SetRendering(bool on) { rendering_ = on; }
  /// Whether Advance renders: SetRendering(true) or Record(true).
  bool rendering() const { return rendering_ || recording_; }
  /// The largest output magnitude of the last block rendered by Mix or Advance, 0..1 (0 after
  /// an Advance that only moved the voices: nothing was output).
  float lastPeak() const { return lastPeak_; }
  /// From Record(true) on, keeps a copy of everything mixed (interleaved stereo, as Mix
  /// renders it) for whoever listens to the output: a test, a tool that saves it; Advance then
  /// renders. Record(false) stops and drops the copy.
  void Record(bool on);
  const std::vector<float>& recorded() const { return recorded_; }

  // ---- what played ----
  struct Played {
    std::string clip;
    std::string group;
    float volume = 0;  // the source's volume x the play's volume scale when it started
    float pitch = 1;   // the source's playback rate when it started
    bool oneShot = false;
    double at = 0;  // seconds of mixed audio when it started
  };
  /// The most recent plays, oldest first (at most kHistory).
  const std::deque<Played>& history() const { return history_; }
  /// Every play so far.
  int playCount() const { return playCount_; }
  /// Seconds of audio mixed so far.
  double mixedSeconds() const { return static_cast<double>(mixedFrames_) / kSampleRate; }

  /// The mixer that the sources of `engine` play through, or nullptr (sources then keep only
  /// their model). InstallAudio hangs one off an engine.
  static AudioMixer* Of(const Engine& engine);

 private:
  friend void InstallAudio(Engine& engine, AudioMixer& mixer, bool deviceDriven);
  Engine* engine_ = nullptr;  // the engine it was last installed in
  struct Voice {
    Ref<AudioSource> source;
    std::shared_ptr<LazyClip> clip;  // nullptr once the voice has ended
    double position = 0;  // frames into the clip, with the fraction between two samples
    bool oneShot = false;
    float scale = 1.0f;  // the play's own volume scale
    float gain = -1.0f;  // last block's gain (-1: not started)
    float rate = -1.0f;  // last block's playback rate (-1: not started)
    int fadeOut = -1;    // frames left of a stop fade (-1: not stopping)
  };
  static constexpr int kFadeFrames = 220;  // 5 ms
  /// One frame of a voice's fade-out on the gain `g`: false once the fade has ended the voice.
  static bool FadeStep(Voice& v, float& g);
  /// Moves `v` on by `frames` frames as mixing would, without reading a sample.
  static void Skip(Voice& v, std::size_t frames, bool loop, float rateFrom, float rateTarget);
  /// Mixes every voice into `out`, or with `render` false only moves them on.
  void Run(std::span<float> out, std::size_t frames, bool render);

  std::map<std::string, float, std::less<>> groups_;
  AudioClipLibrary clips_;
  std::vector<Voice> voices_;
  std::deque<Played> history_;
  std::set<std::string, std::less<>> warned_;
  std::vector<float> scratch_;
  std::vector<float> recorded_;
  bool recording_ = false;
  bool rendering_ = false;
  double pendingFrames_ = 0;
  long long mixedFrames_ = 0;
  float lastPeak_ = 0;
  int playCount_ = 0;
};

/// Makes `mixer` the one that sources play through. Unless an audio device pulls its output
/// (`deviceDriven`), a hook at the end of every frame of `engine` advances it by the frame's
/// real time. Call once per engine, before its first frame; the mixer must outlive it.
void InstallAudio(Engine& engine, AudioMixer& mixer, bool deviceDriven = false);

}  // namespace engine

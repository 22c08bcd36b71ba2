#pragma once
// AudioSource: plays a clip at the object, through a mixer group. Headless, the audio model
// still runs (what plays, at which volume) without a device; the window build mixes it out.
// With an AudioMixer installed (AudioMixer.h) the source's voices play through it and a clip
// that is not looping stops at its end; without one, only the model runs.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
  TT_TYPE(AudioSource)
 public:
  /// The clip's name (see AudioClipLibrary).
  std::string clip;
  /// The mixer group it plays through ("Music" or "Sound"; empty = master).
  std::string mixerGroup;
  float volume = 1.0f;
  /// Playback speed and pitch together: 1 plays the clip as recorded, 2 an octave up in half
  /// the time, 0.5 an octave down in twice the time (kept within kMinPitch..kMaxPitch). Read
  /// live like the volume; the mixer glides to a new value over one block, so a change never
  /// clicks.
  float pitch = 1.0f;
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 8.0f;
  /// `pitch` within kMinPitch..kMaxPitch (1 for a value that is not a number).
  float playbackRate() const;
  bool loop = false;
  /// Starts playing when the object becomes active (and enabled).
  bool playOnAwake = false;
  bool mute = false;

  /// Starts `clip` from its beginning (replacing what this source played).
  void Play();
  /// Stops the clip started by Play (one-shots play on).
  void Stop();
  void Pause() { paused_ = true; }
  void UnPause() { paused_ = false; }
  /// Plays `clipName` once over whatever this source plays, at this source's volume x
  /// `volumeScale` (0..1) and at its pitch.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  /// Seconds into the clip.
  double time() const { return time_; }
  /// Samples into the clip started by Play, where the mixer plays it (headless without a
  /// mixer: the seconds into it at the clip rate); 0 when nothing plays.
  long long timeSamples() const;
  /// Moves the clip started by Play to sample `position`, wrapped into the clip; nothing
  /// while no clip plays. Main thread only.
  void set_timeSamples(long long position);
  /// How many times Play or PlayOneShot started a clip.
  int playCount() const { return playCount_; }
  const std::string& lastOneShot() const { return lastOneShot_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  int playCount_ = 0;
  std::string lastOneShot_;
};

}  // namespace engine

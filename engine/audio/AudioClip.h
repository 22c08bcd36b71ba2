#pragma once
// Audio clips and the clip library. A clip is mono PCM at one sample rate, named; sources
// refer to clips by name. The library holds each clip's recipe and makes its samples the first
// time they are mixed, once, so a run that never renders a clip (headless) never pays for making
// it: its length is known without its samples.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  /// Samples per second.
  int sampleRate = 44100;
  /// Mono samples in -1..1.
  std::vector<float> samples;

  /// Seconds of sound.
  double length() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / static_cast<double>(sampleRate) : 0.0;
  }
};

/// A defined clip as its players hold it: its length in frames is known at once, its samples
/// are made by Samples() the first time, then kept.
class LazyClip {
 public:
  using Generator = std::function<std::vector<float>(int sampleRate)>;

  LazyClip(std::string name, int sampleRate, std::size_t frames, Generator generate);
  explicit LazyClip(AudioClip made);

  const std::string& name() const { return name_; }
  /// Frames of sound (the samples' count once they are made).
  std::size_t frames() const { return frames_; }
  /// Seconds of sound.
  double length() const;
  bool made() const { return clip_ != nullptr; }
  /// The clip with its samples, made now if they were not yet.
  const std::shared_ptr<const AudioClip>& Made();
  /// Its samples, made now if they were not yet.
  const std::vector<float>& Samples() { return Made()->samples; }

 private:
  std::string name_;
  int sampleRate_;
  std::size_t frames_;
  Generator generate_;
  std::shared_ptr<const AudioClip> clip_;
};

class AudioClipLibrary {
 public:
  /// Makes the samples of a clip at `sampleRate`; it should return length * rate samples.
  using Generator = LazyClip::Generator;

  /// Samples per second of every clip this library makes.
  static constexpr int kSampleRate = 44100;

  /// Defines clip `name` as `seconds` long, made by `generate` on first use. Defining a name
  /// again replaces the clip. `seconds` <= 0 is refused with a warning.
  void Define(std::string name, double seconds, Generator generate);
  /// Adds a clip whose samples are already made (sample rate must be kSampleRate).
  void Add(AudioClip clip);

  bool Has(std::string_view name) const;
  /// The clip's length in seconds (its frames over the rate) without making it; 0 for an
  /// unknown name.
  double Length(std::string_view name) const;
  /// The clip's length in frames without making it; 0 for an unknown name.
  std::size_t Frames(std::string_view name) const;
  /// The clip as a player holds it, its samples not made yet; nullptr for an unknown name or
  /// a clip without samples.
  std::shared_ptr<LazyClip> Find(std::string_view name);
  /// The clip, made now if it was not yet; nullptr for an unknown name. Players keep the
  /// shared clip, so redefining a name while it plays is safe.
  std::shared_ptr<const AudioClip> Get(std::string_view name);
  /// Whether the samples of `name` have been made.
  bool Made(std::string_view name) const;
  /// Every defined name, sorted.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::shared_ptr<LazyClip>, std::less<>> entries_;
};

}  // namespace engine

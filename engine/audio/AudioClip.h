#pragma once
// Audio clips and the clip library. A clip is mono PCM at one sample rate, named; sources
// refer to clips by name. The library holds each clip's recipe and makes its samples on first
// use, so a run that never plays a clip (a headless test) never pays for making it.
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

class AudioClipLibrary {
 public:
  /// Makes the samples of a clip at `sampleRate`; it should return length * rate samples.
  using Generator = std::function<std::vector<float>(int sampleRate)>;

  /// Samples per second of every clip this library makes.
  static constexpr int kSampleRate = 44100;

  /// Defines clip `name` as `seconds` long, made by `generate` on first use. Defining a name
  /// again replaces the clip. `seconds` <= 0 is refused with a warning.
  void Define(std::string name, double seconds, Generator generate);
  /// Adds a clip whose samples are already made (sample rate must be kSampleRate).
  void Add(AudioClip clip);

  bool Has(std::string_view name) const;
  /// The clip's length in seconds without making it; 0 for an unknown name.
  double Length(std::string_view name) const;
  /// The clip, made now if it was not yet; nullptr for an unknown name. Players keep the
  /// shared clip, so redefining a name while it plays is safe.
  std::shared_ptr<const AudioClip> Get(std::string_view name);
  /// Whether the samples of `name` have been made.
  bool Made(std::string_view name) const;
  /// Every defined name, sorted.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    double seconds = 0;
    Generator generate;
    std::shared_ptr<const AudioClip> clip;  // made on first Get
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine

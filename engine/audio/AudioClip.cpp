#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void AudioClipLibrary::Define(std::string name, double seconds, Generator generate) {
  if (!(seconds > 0) || !generate) {
    log().Warning("Audio clip '" + name + "' has no length or recipe; not defined");
    return;
  }
  Entry e;
  e.seconds = seconds;
  e.generate = std::move(generate);
  entries_[std::move(name)] = std::move(e);
}

void AudioClipLibrary::Add(AudioClip clip) {
  if (clip.sampleRate != kSampleRate || clip.samples.empty()) {
    log().Warning("Audio clip '" + clip.name + "' is empty or not at " + std::to_string(kSampleRate) +
                  " Hz; not added");
    return;
  }
  Entry e;
  e.seconds = clip.length();
  std::string name = clip.name;
  e.clip = std::make_shared<const AudioClip>(std::move(clip));
  entries_[std::move(name)] = std::move(e);
}

bool AudioClipLibrary::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

double AudioClipLibrary::Length(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return 0.0;
  return it->second.clip ? it->second.clip->length() : it->second.seconds;
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return nullptr;
  Entry& e = it->second;
  if (!e.clip) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = it->first;
    clip->sampleRate = kSampleRate;
    clip->samples = e.generate(kSampleRate);
    // The recipe's length is what Length() promised; hold the clip to it.
    clip->samples.resize(static_cast<std::size_t>(std::llround(e.seconds * kSampleRate)), 0.0f);
    for (float& s : clip->samples) {
      if (!std::isfinite(s)) s = 0.0f;
      s = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    }
    e.clip = std::move(clip);
  }
  return e.clip->samples.empty() ? nullptr : e.clip;
}

bool AudioClipLibrary::Made(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.clip != nullptr;
}

std::vector<std::string> AudioClipLibrary::Names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, e] : entries_) out.push_back(name);
  return out;
}

}  // namespace engine

/*
 * Defers the making of sound samples until a player needs them. The library maps names to shared
 * lazy clips; lengths come from the frame count fixed at definition, while Get goes through Made,
 * which runs the recipe once and keeps the result. Replacing an entry leaves the old clip alive
 * for whoever still holds it.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

LazyClip::LazyClip(std::string name, int sampleRate, std::size_t frames, Generator generate)
    : name_(std::move(name)), sampleRate_(sampleRate), frames_(frames), generate_(std::move(generate)) {}

// The members initialised before clip_ read from the argument, so the move into clip_ has to come
// last.
LazyClip::LazyClip(AudioClip made)
    : name_(made.name),
      sampleRate_(made.sampleRate),
      frames_(made.samples.size()),
      clip_(std::make_shared<const AudioClip>(std::move(made))) {}

double LazyClip::length() const {
  return sampleRate_ > 0 ? static_cast<double>(frames_) / static_cast<double>(sampleRate_) : 0.0;
}

const std::shared_ptr<const AudioClip>& LazyClip::Made() {
  if (!clip_) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name_;
    clip->sampleRate = sampleRate_;
    clip->samples = generate_(sampleRate_);
    // The recipe's length is what frames() promised; hold the clip to it.
    clip->samples.resize(frames_, 0.0f);
    // A NaN would pass both range comparisons unchanged, so non-finite samples are silenced before
    // the clamp to -1..1.
    for (float& s : clip->samples) {
      if (!std::isfinite(s)) s = 0.0f;
      s = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    }
    clip_ = std::move(clip);
    generate_ = nullptr;  // what it captured is no longer needed
  }
  return clip_;
}

void AudioClipLibrary::Define(std::string name, double seconds, Generator generate) {
  // Written as a negated test so that a NaN length is refused too.
  if (!(seconds > 0) || !generate) {
    log().Warning("Audio clip '" + name + "' has no length or recipe; not defined");
    return;
  }
  // Rounds to whole frames: 0.5 s gives 22050. A length under half a frame gives 0, and then Has
  // finds the name but Find returns null.
  const auto frames = static_cast<std::size_t>(std::llround(seconds * kSampleRate));
  auto clip = std::make_shared<LazyClip>(name, kSampleRate, frames, std::move(generate));
  entries_[std::move(name)] = std::move(clip);
}

void AudioClipLibrary::Add(AudioClip clip) {
  if (clip.sampleRate != kSampleRate || clip.samples.empty()) {
    log().Warning("Audio clip '" + clip.name + "' is empty or not at " + std::to_string(kSampleRate) +
                  " Hz; not added");
    return;
  }
  // Copied out first, because the clip is moved from on the next line.
  std::string name = clip.name;
  entries_[std::move(name)] = std::make_shared<LazyClip>(std::move(clip));
}

bool AudioClipLibrary::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

double AudioClipLibrary::Length(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? 0.0 : it->second->length();
}

std::size_t AudioClipLibrary::Frames(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? 0 : it->second->frames();
}

std::shared_ptr<LazyClip> AudioClipLibrary::Find(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end() || it->second->frames() == 0) return nullptr;
  return it->second;
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(std::string_view name) {
  auto clip = Find(name);
  return clip ? clip->Made() : nullptr;
}

bool AudioClipLibrary::Made(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second->made();
}

std::vector<std::string> AudioClipLibrary::Names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, e] : entries_) out.push_back(name);
  return out;
}

}  // namespace engine

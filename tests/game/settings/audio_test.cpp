// The audio model: voices through mixer groups, clip ends, one-shots, stops; and the game's
// own clips, made in code.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "game/settings/GameAudio.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

// Checks the mixer by its numbers: clips of known level or frequency are played through a source
// and a group, and the mixed samples, voice counts and positions are compared with values worked
// out by hand. Time moves in two ways: MixLeft mixes an exact count of frames, while Frames runs
// the engine, whose 1/60 s step advances the installed mixer by 735 samples. Later tests compare
// advancing with and without rendering, then check the clip library's lazy making of clips. The
// last ones measure the game's own clips by loudness, zero crossings and loop points, sharing one
// library.
constexpr int kRate = engine::AudioClipLibrary::kSampleRate;

/// A clip of `seconds` whose every sample is `level`: the mix shows the gain exactly.
engine::AudioClip Flat(std::string name, double seconds, float level) {
  engine::AudioClip c;
  c.name = std::move(name);
  c.sampleRate = kRate;
  // The cast drops any fraction of a sample: 0.5 s gives 22050 samples and 0.1 s gives 4410, the
  // lengths the tests below count on.
  c.samples.assign(static_cast<std::size_t>(seconds * kRate), level);
  return c;
}

// The two groups differ in volume so that a test can tell whether the group's gain was applied.
// Installing the mixer in the engine is what lets Source's Play reach it and Frames advance it.
class MixerTest : public SceneTest {
 protected:
  MixerTest() {
    mixer.AddGroup("Sound", 1.0f);
    mixer.AddGroup("Music", 0.5f);
    mixer.clips().Add(Flat("flat", 0.5, 0.5f));
    mixer.clips().Add(Flat("short", 0.1, 0.25f));
    engine::InstallAudio(engine, mixer);
  }

  // Makes a source on an object of its own. Group and volume are filled in before the object is
  // switched on. The object owns the source, so the reference is good only until that object is
  // destroyed.
  engine::AudioSource& Source(std::string group, float volume = 1.0f) {
    engine::GameObject& o = Make("source");
    auto& s = o.AddComponent<engine::AudioSource>();
    s.mixerGroup = std::move(group);
    s.volume = volume;
    o.SetActive(true);
    return s;
  }
  /// The left channel of `frames` frames mixed now.
  std::vector<float> MixLeft(int frames) {
    // The mix is interleaved stereo, two floats a frame, so left samples sit at the even indices.
    // Each call also moves the voices on by that many frames, so two calls in a row hear
    // consecutive stretches of sound.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    mixer.Mix(out);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) left.push_back(out[static_cast<std::size_t>(i) * 2]);
    return left;
  }

  engine::AudioMixer mixer;
};

// The expected value is 0.5 × source volume × group volume. Music at 0.6 gives 0.5 × 0.6 × 0.5 =
// 0.15. A source volume of 7 still expects 0.5, since volumes above 1 count as 1.
struct GainCase {
  const char* group;
  float sourceVolume;
  bool mute;
  float expected;  // of the flat 0.5 clip
};
// GoogleTest finds this by argument-dependent lookup and prints a failing case with it, so it has
// to stay in the namespace of the type it prints.
void PrintTo(const GainCase& c, std::ostream* os) {
  *os << "group '" << c.group << "' volume " << c.sourceVolume << (c.mute ? " muted" : "");
}
class MixerGain : public MixerTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(MixerGain, LoudnessIsSourceTimesGroupVolume) {
  const GainCase& c = GetParam();
  engine::AudioSource& s = Source(c.group, c.sourceVolume);
  s.mute = c.mute;
  s.clip = "flat";
  s.Play();
  const std::vector<float> left = MixLeft(64);
  EXPECT_NEAR(left.back(), c.expected, 1e-5f);
  // What the mixer reports as the source's loudness is what it plays at.
  EXPECT_NEAR(mixer.EffectiveVolume(s) * 0.5f, c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Groups, MixerGain,
                         ::testing::Values(GainCase{"Sound", 1.0f, false, 0.5f}, GainCase{"Sound", 0.4f, false, 0.2f},
                                           GainCase{"Music", 1.0f, false, 0.25f},
                                           GainCase{"Music", 0.6f, false, 0.15f}, GainCase{"", 0.5f, false, 0.25f},
                                           GainCase{"Sound", 1.0f, true, 0.0f},
                                           GainCase{"Sound", 7.0f, false, 0.5f}));

TEST_F(MixerTest, GroupVolumeChangeIsHeardOnWhatAlreadyPlays) {
  engine::AudioSource& s = Source("Music");
  s.clip = "flat";
  s.loop = true;
  s.Play();
  MixLeft(64);
  // SetVolume returns whether the group exists. For a known group the playing voice goes from 0.5
  // × 0.5 = 0.25 to 0.5 × 0.1 = 0.05; an unknown name changes nothing and is logged.
  ASSERT_TRUE(mixer.SetVolume("Music", 0.1f));
  MixLeft(64);  // the change ramps in over one block
  EXPECT_NEAR(MixLeft(64).back(), 0.05f, 1e-5f);
  EXPECT_FALSE(mixer.SetVolume("Nope", 0.3f));
  EXPECT_TRUE(Logged("no group 'Nope'"));
}

TEST_F(MixerTest, ClipThatDoesNotLoopEndsAndItsSourceStops) {
  engine::AudioSource& s = Source("Sound");
  s.clip = "short";
  s.Play();
  EXPECT_EQ(mixer.VoiceCount(), 1);
  // Five frames are 3675 of the clip's 4410 samples. Six would land exactly on its end, so the
  // check after seven frames does not hang on how that boundary is treated.
  Frames(5);  // 83 ms
  EXPECT_TRUE(s.isPlaying());
  Frames(2);  // past 100 ms
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(mixer.VoiceCount(), 0);
  EXPECT_FLOAT_EQ(mixer.lastPeak(), 0.0f);
}

TEST_F(MixerTest, LoopingClipKeepsPlaying) {
  engine::AudioSource& s = Source("Sound");
  s.clip = "short";
  s.loop = true;
  s.Play();
  mixer.SetRendering(true);  // the peak is read from what the frames' advance renders
  // One second is ten times the clip's length, so a voice that failed to wrap would be long gone.
  Frames(60);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(mixer.VoiceCount(), 1);
  EXPECT_NEAR(mixer.lastPeak(), 0.25f, 1e-5f);
}

TEST_F(MixerTest, OneShotsOverlapAndStopDoesNotCutThem) {
  engine::AudioSource& s = Source("Sound", 0.4f);
  s.clip = "flat";
  s.Play();
  s.PlayOneShot("flat");
  s.PlayOneShot("short");
  EXPECT_EQ(mixer.VoiceCount(), 3);
  // Voices of one source add up, each scaled by the source's volume: 0.4 × 1.25 = 0.5.
  EXPECT_NEAR(MixLeft(16).back(), 0.4f * (0.5f + 0.5f + 0.25f), 1e-5f);
  s.Stop();
  // 5 ms is about 221 samples, so 512 cover the fade. Both one-shots still have samples left after
  // that, which leaves two voices.
  MixLeft(512);  // the stop fades out within 5 ms
  EXPECT_EQ(mixer.VoiceCount(), 2);
  ASSERT_EQ(mixer.history().size(), 3u);
  EXPECT_TRUE(mixer.history()[1].oneShot);
  EXPECT_EQ(mixer.history()[2].clip, "short");
}

TEST_F(MixerTest, PlayAgainReplacesTheSourcesVoice) {
  engine::AudioSource& s = Source("Sound");
  s.clip = "flat";
  s.Play();
  s.Play();
  // The replaced voice may still be fading out right after the second Play, so this block lets it
  // finish before voices are counted. Two full voices would then read 1.0 instead of 0.5.
  MixLeft(512);
  EXPECT_EQ(mixer.VoiceCount(), 1);
  EXPECT_NEAR(MixLeft(16).back(), 0.5f, 1e-5f);
}

TEST_F(MixerTest, DestroyedSourceFallsSilent) {
  engine::AudioSource& s = Source("Sound");
  s.clip = "flat";
  // Looping rules out the clip simply running out: only the object's destruction can end this
  // voice.
  s.loop = true;
  s.Play();
  engine::Destroy(&s.gameObject());
  Frames(3);
  EXPECT_EQ(mixer.VoiceCount(), 0);
  EXPECT_FLOAT_EQ(mixer.lastPeak(), 0.0f);
}

TEST_F(MixerTest, SoundingCoversOneShotsAndEndsWithThem) {
  engine::AudioSource& s = Source("Sound");
  EXPECT_FALSE(mixer.IsSounding(s));
  s.PlayOneShot("short");
  EXPECT_FALSE(s.isPlaying()) << "a one-shot is not the source's clip";
  EXPECT_TRUE(mixer.IsSounding(s));
  // Pausing the source holds its one-shots too, although isPlaying does not count them. A paused
  // voice is not sounding, but it goes on from where it was after UnPause.
  s.Pause();
  EXPECT_FALSE(mixer.IsSounding(s));
  s.UnPause();
  Frames(7);  // past the 100 ms clip
  EXPECT_FALSE(mixer.IsSounding(s));
  s.clip = "flat";
  s.Play();
  EXPECT_TRUE(mixer.IsSounding(s));
  s.Stop();
  EXPECT_FALSE(mixer.IsSounding(s)) << "a stopping voice is fading out";
}

TEST_F(MixerTest, SeekMovesTheClipWrappedIntoItsLength) {
  engine::AudioSource& s = Source("Sound");
  s.clip = "flat";  // 22050 samples
  s.loop = true;
  s.PlayOneShot("short");
  EXPECT_EQ(s.timeSamples(), 0) << "a one-shot has no position";
  s.Play();
  MixLeft(100);
  EXPECT_EQ(s.timeSamples(), 100);
  // Positions wrap modulo the clip's length in both directions: 22350 − 22050 = 300, and below,
  // −50 becomes 22000. Mixing 100 more samples from there crosses the end and lands on 50.
  s.set_timeSamples(22050 + 300);
  EXPECT_EQ(s.timeSamples(), 300);
  EXPECT_NEAR(s.time(), 300.0 / kRate, 1e-9);
  MixLeft(50);
  EXPECT_EQ(s.timeSamples(), 350);
  s.set_timeSamples(-50);
  EXPECT_EQ(s.timeSamples(), 22000);
  MixLeft(100);  // across the loop point
  EXPECT_EQ(s.timeSamples(), 50);
  s.Stop();
  // With the voice stopped there is nothing to seek: the position reads 0 and the new value is not
  // kept for later.
  s.set_timeSamples(10);
  EXPECT_EQ(s.timeSamples(), 0);
}

TEST_F(MixerTest, UnknownClipPlaysNothingAndWarnsOnce) {
  engine::AudioSource& s = Source("Sound");
  s.PlayOneShot("missing");
  s.PlayOneShot("missing");
  EXPECT_EQ(mixer.VoiceCount(), 0);
  int warnings = 0;
  // Each log line adds 1 if it names the clip. The clip was asked for twice, so a count of 1 shows
  // that the second request stayed quiet.
  for (const auto& l : engine.logger().Lines()) warnings += l.text.find("'missing'") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

// ---- pitch ----

/// A sine of 441 Hz: exactly 100 samples a cycle.
engine::AudioClip Sine441(std::string name, double seconds) {
  engine::AudioClip c;
  c.name = std::move(name);
  c.sampleRate = kRate;
  const auto n = static_cast<std::size_t>(seconds * kRate);
  // At pitch 1 the peaks reach exactly 0.5, which gives the pitch tests a fixed bound on level and
  // on the step between samples.
  for (std::size_t i = 0; i < n; ++i)
    c.samples.push_back(0.5f * static_cast<float>(std::sin(6.283185307179586 * i / 100.0)));
  return c;
}

/// Upward zero crossings per second of a mono signal: its frequency, for a plain tone.
double ToneHz(const std::vector<float>& s) {
  // A step from below zero to zero or above counts once, so a sample lying exactly on zero is not
  // counted twice. The signal must not be empty, or the result is 0/0.
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n / (static_cast<double>(s.size()) / kRate);
}

struct PitchCase {
  float pitch;
  double hz;       // heard from the 441 Hz tone
  double seconds;  // how long the 0.5 s tone lasts
};
void PrintTo(const PitchCase& c, std::ostream* os) { *os << "pitch " << c.pitch; }
class MixerPitch : public MixerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MixerPitch, ChangesTheTonesFrequencyAndLengthTogether) {
  const PitchCase& c = GetParam();
  mixer.clips().Add(Sine441("tone", 0.5));
  engine::AudioSource& s = Source("Sound");
  s.clip = "tone";
  s.pitch = c.pitch;
  s.Play();
  const int frames = static_cast<int>(c.seconds * kRate);
  // At pitch 2 the tone lasts 11025 frames. This reads 10961 of them, and the 128 read later run
  // 64 past the end, so the end is pinned down to within 64 frames on either side.
  const std::vector<float> heard = MixLeft(frames - 64);  // stops short of the end
  EXPECT_NEAR(ToneHz(heard), c.hz, c.hz * 0.01);
  EXPECT_LE(*std::max_element(heard.begin(), heard.end()), 0.5f + 1e-4f) << "interpolation does not overshoot";
  EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.49f);
  EXPECT_EQ(mixer.VoiceCount(), 1) << "still playing just before its end";
  MixLeft(128);
  EXPECT_EQ(mixer.VoiceCount(), 0) << "ended at " << c.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerPitch,
                         ::testing::Values(PitchCase{1.0f, 441.0, 0.5}, PitchCase{2.0f, 882.0, 0.25},
                                           PitchCase{0.5f, 220.5, 1.0}, PitchCase{1.5f, 661.5, 0.5 / 1.5},
                                           // Out of range and not a number: the nearest rate, and 1.
                                           PitchCase{100.0f, 441.0 * engine::AudioSource::kMaxPitch,
                                                     0.5 / engine::AudioSource::kMaxPitch},
                                           PitchCase{std::nanf(""), 441.0, 0.5}));

TEST_F(MixerTest, APitchChangeGlidesAcrossOneBlockWithoutAJump) {
  // Two seconds are 88200 samples. The test reads about 4410 + 13230 + 8820 = 26460 of them, so
  // the loop point never comes into the measured sound.
  mixer.clips().Add(Sine441("tone", 2.0));
  engine::AudioSource& s = Source("Sound");
  s.clip = "tone";
  s.loop = true;
  s.Play();
  MixLeft(4410);
  s.pitch = 2.0f;
  const std::vector<float> block = MixLeft(8820);  // 0.2 s
  // Each quarter lasts 50 ms and the first holds only about 25 cycles. One crossing more or less
  // is then 4%, hence the 6% tolerance.
  const std::vector<float> first(block.begin(), block.begin() + 2205), last(block.end() - 2205, block.end());
  // Over the block the rate rises from 1 to 2: its first quarter near 1.125, its last near 1.875.
  EXPECT_NEAR(ToneHz(first), 441.0 * 1.125, 441.0 * 0.06);
  EXPECT_NEAR(ToneHz(last), 441.0 * 1.875, 441.0 * 0.06);
  // The waveform never jumps: no step larger than the steepest a 0.5 sine at 882 Hz makes.
  float steepest = 0;
  for (std::size_t i = 1; i < block.size(); ++i) steepest = std::max(steepest, std::abs(block[i] - block[i - 1]));
  // A sine of amplitude 0.5 at 882 Hz changes by at most 0.5 × 2π × 882 / 44100 ≈ 0.063 a sample;
  // 5% is added for rounding. A break in phase between blocks would show up as a larger step.
  EXPECT_LT(steepest, 0.5f * 6.2832f * 882.0f / kRate * 1.05f);
  EXPECT_NEAR(ToneHz(MixLeft(4410)), 882.0, 882.0 * 0.02) << "the next block holds the new rate";
}

TEST_F(MixerTest, AOneShotPlaysAtItsOwnShareOfTheSourcesVolume) {
  engine::AudioSource& s = Source("Music", 0.8f);  // the Music group is at 0.5
  s.PlayOneShot("flat", 0.5f);
  EXPECT_NEAR(MixLeft(16).back(), 0.5f * 0.8f * 0.5f * 0.5f, 1e-6f);
  ASSERT_EQ(mixer.history().size(), 1u);
  // The history keeps source volume times the shot's share, 0.8 × 0.5 = 0.4, without the group's
  // gain. The output does include the group: 0.5 × 0.4 × 0.5 = 0.1.
  EXPECT_FLOAT_EQ(mixer.history().back().volume, 0.4f);
}

TEST_F(MixerTest, RecordingKeepsWhatWasMixedUntilItStops) {
  engine::AudioSource& s = Source("Sound");
  s.clip = "flat";
  s.Play();
  MixLeft(10);
  mixer.Record(true);
  MixLeft(20);
  Frames(1);  // the frame's advance is recorded too
  // Two channels of 20 mixed frames plus the 735 of one engine frame. The 10 frames mixed before
  // recording began are left out.
  ASSERT_EQ(mixer.recorded().size(), static_cast<std::size_t>(20 + 735) * 2);
  EXPECT_FLOAT_EQ(mixer.recorded().front(), 0.5f);
  // Stopping the recording also empties it, so samples must be read or copied before this call.
  mixer.Record(false);
  MixLeft(10);
  EXPECT_TRUE(mixer.recorded().empty());
}

// ---- advancing unheard ----

/// What a listener of the mixer can read about one source, besides its output.
struct Heard {
  int voices;
  bool sounding;
  long long position;
  double mixedSeconds;
  // Compares the mixed time exactly, with no tolerance, so two mixers match only if they have been
  // advanced by the same steps from the start.
  bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& h, std::ostream* os) {
  *os << h.voices << " voices, " << (h.sounding ? "sounding" : "silent")
      << " at " << h.position << " after " << h.mixedSeconds << " s";
}

/// A run of frames on a source: what it plays and what changes between frames.
struct UnheardCase {
  const char* name;
  const char* clip;
  bool loop;
  float pitch;
  float pitchLater;  // set after the first frames (a glide), 0 = unchanged
  bool oneShot;
  bool stopLater;  // Stop after the first frames (a fade-out)
  bool pauseLater;
};
void PrintTo(const UnheardCase& c, std::ostream* os) { *os << c.name; }
class MixerUnheard : public MixerTest, public ::testing::WithParamInterface<UnheardCase> {
 protected:
  // The base constructor has already added the groups and flat clips. This tone must match the one
  // given to the second mixer in the test, or the positions would differ for the wrong reason.
  MixerUnheard() { mixer.clips().Add(Sine441("tone", 0.3)); }
};

TEST_P(MixerUnheard, AdvancingWithoutRenderingMovesTheVoicesAsMixingDoes) {
  const UnheardCase& c = GetParam();
  // The same source on two mixers, one rendering every frame and one only advancing: each
  // frame, what they report is the same.
  engine::AudioMixer heard;
  heard.SetRendering(true);
  heard.AddGroup("Sound", 1.0f);
  heard.clips().Add(Flat("flat", 0.5, 0.5f));
  heard.clips().Add(Flat("short", 0.1, 0.25f));
  heard.clips().Add(Sine441("tone", 0.3));
  engine::AudioSource& s = Source("Sound");
  s.clip = c.clip;
  s.loop = c.loop;
  s.pitch = c.pitch;
  // Asks each mixer directly, so that one source has a voice on both. The source's own Play would
  // go through the mixer installed in the engine.
  auto start = [&](engine::AudioMixer& m) {
    if (c.oneShot)
      m.Play(s, c.clip, true);
    else
      m.Play(s, c.clip, false);
  };
  start(mixer);
  start(heard);
  auto report = [&](const engine::AudioMixer& m) {
    return Heard{m.VoiceCount(), m.IsSounding(s), m.Position(s), m.mixedSeconds()};
  };
  // Forty frames are two thirds of a second, longer than any unlooped clip in the cases lasts,
  // pause included, so clip ends and loop wraps are both passed.
  for (int frame = 0; frame < 40; ++frame) {
    // Four frames are 67 ms, so even the 100 ms clip is still in mid-play when the change comes.
    // Pitch and pause are set once on the shared source, but a stop has to be given to each mixer.
    if (frame == 4) {
      if (c.pitchLater > 0) s.pitch = c.pitchLater;
      if (c.stopLater) {
        mixer.Stop(s, true);
        heard.Stop(s, true);
      }
      if (c.pauseLater) s.Pause();
    }
    if (frame == 9 && c.pauseLater) s.UnPause();
    // Both mixers are stepped by hand instead of through Frames, which would move only the
    // installed one.
    mixer.Advance(1.0 / 60);
    heard.Advance(1.0 / 60);
    ASSERT_EQ(report(mixer), report(heard)) << "frame " << frame;
    EXPECT_FLOAT_EQ(mixer.lastPeak(), 0.0f) << "nothing was output";
  }
}

// Pitches such as 1.7 move 735 × 1.7 = 1249.5 samples a frame, so both ways of advancing must also
// agree on the fraction of a sample carried over.
INSTANTIATE_TEST_SUITE_P(
    Runs, MixerUnheard,
    ::testing::Values(UnheardCase{"ClipEnds", "short", false, 1.0f, 0, false, false, false},
                      UnheardCase{"LoopWraps", "short", true, 1.0f, 0, false, false, false},
                      UnheardCase{"OneShotEnds", "short", false, 1.0f, 0, true, false, false},
                      UnheardCase{"StopFades", "flat", true, 1.0f, 0, false, true, false},
                      UnheardCase{"PausedHolds", "short", false, 1.0f, 0, false, false, true},
                      UnheardCase{"PitchedEnds", "tone", false, 1.7f, 0, false, false, false},
                      UnheardCase{"PitchGlidesAndLoops", "tone", true, 1.0f, 2.3f, false, false, false},
                      UnheardCase{"PitchedStopFades", "tone", true, 0.6f, 0, false, true, false}));

TEST_F(MixerTest, AdvanceMakesNoClipUntilSomeoneListens) {
  int made = 0;
  // The length is promised up front, and that is what lets the mixer wrap and end voices without
  // the samples. The maker keeps to it: rate / 5 is 8820 samples, or 0.2 s.
  mixer.clips().Define("hum", 0.2, [&](int rate) {
    ++made;
    return std::vector<float>(static_cast<std::size_t>(rate / 5), 0.5f);
  });
  engine::AudioSource& s = Source("Sound");
  s.clip = "hum";
  s.loop = true;
  s.Play();
  Frames(30);  // half a second: the loop has wrapped twice
  EXPECT_TRUE(mixer.IsSounding(s));
  // Half a second is 22050 samples, and 22050 mod 8820 = 4410: the position is right although no
  // sample exists yet.
  EXPECT_EQ(s.timeSamples(), std::llround(mixer.mixedSeconds() * kRate) % (kRate / 5));
  EXPECT_EQ(made, 0) << "nobody hears the headless mix";
  EXPECT_FALSE(mixer.clips().Made("hum"));
  mixer.SetRendering(true);
  Frames(1);
  EXPECT_EQ(made, 1);
  EXPECT_NEAR(mixer.lastPeak(), 0.5f, 1e-5f);
  mixer.SetRendering(false);
  Frames(60);
  mixer.Record(true);  // a recording listens too
  Frames(1);
  EXPECT_EQ(made, 1) << "made once";
  EXPECT_NEAR(mixer.recorded().back(), 0.5f, 1e-5f);
}

TEST(ClipLibrary, KnowsAClipsLengthInFramesWithoutMakingIt) {
  engine::AudioClipLibrary clips;
  // The maker returns just one second, far less than promised. The library still has to deliver
  // the promised length, as the size check after Get shows.
  clips.Define("beat", 60.0 / 112 * 32, [](int rate) { return std::vector<float>(static_cast<std::size_t>(rate)); });
  // 60 / 112 × 32 s comes to 756000 frames, but the division is not exact in binary. Rounding
  // gives the whole number, where truncating could lose a frame.
  EXPECT_EQ(clips.Frames("beat"), static_cast<std::size_t>(std::llround(60.0 / 112 * 32 * kRate)));
  EXPECT_FALSE(clips.Made("beat"));
  EXPECT_EQ(clips.Frames("nothing"), 0u);
  EXPECT_EQ(clips.Get("beat")->samples.size(), clips.Frames("beat"));
  EXPECT_DOUBLE_EQ(clips.Length("beat"), clips.Get("beat")->length()) << "the same length before and after";
}

TEST(ClipLibrary, MakesAClipOnFirstUseAtItsPromisedLength) {
  engine::AudioClipLibrary clips;
  int made = 0;
  clips.Define("beep", 0.25, [&](int rate) {
    ++made;
    return std::vector<float>(static_cast<std::size_t>(rate), 2.0f);  // too long and too loud
  });
  EXPECT_DOUBLE_EQ(clips.Length("beep"), 0.25);
  EXPECT_FALSE(clips.Made("beep"));
  auto clip = clips.Get("beep");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(made, 1);
  // The maker's one second is cut to the promised 11025 samples, and its level of 2 is brought
  // down to 1.
  EXPECT_EQ(clip->samples.size(), static_cast<std::size_t>(0.25 * kRate));
  EXPECT_FLOAT_EQ(clip->samples.front(), 1.0f);
  clips.Get("beep");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(clips.Get("nothing"), nullptr);
  EXPECT_EQ(clips.Length("nothing"), 0.0);
}

TEST(Synth, GlideAndLoopWrap) {
  std::vector<float> buffer = engine::synth::Silence(1.0, kRate);
  engine::synth::Tone t;
  t.frequency = 440;
  t.start = 0.9;
  t.length = 0.3;  // runs 0.2 s past the end
  t.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
  // The last argument turns wrapping on: the tone runs from 0.9 s to 1.2 s, so its last 0.2 s land
  // at the start of the buffer. The stretch from 0.5 s to 0.8 s is touched by neither part and
  // must stay silent.
  engine::synth::AddTone(buffer, kRate, t, true);
  EXPECT_GT(engine::synth::Peak(std::vector<float>(buffer.begin(), buffer.begin() + kRate / 10)), 0.4f)
      << "the tail folds onto the start";
  EXPECT_FLOAT_EQ(engine::synth::Peak(std::vector<float>(buffer.begin() + kRate / 2, buffer.begin() + kRate * 8 / 10)),
                  0.0f);
}

// ---- the game's clips ----

double Rms(const std::vector<float>& s) {
  // Sums in double so that clips of over a million samples do not lose small terms. A constant
  // level returns itself, and an empty signal returns 0 instead of dividing by zero.
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}
/// Sign changes per second: how bright a sound is.
double CrossingsPerSecond(const std::vector<float>& s) {
  // Counts crossings in both directions, so a plain tone reads twice its frequency, unlike ToneHz:
  // 441 Hz gives about 882.
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n / (static_cast<double>(s.size()) / kRate);
}

struct ClipCase {
  std::string_view name;
  double minSeconds, maxSeconds;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }
class ClipLibraryTest : public ::testing::Test {
 protected:
  // Filled on the first call and shared by later tests in the same process, so a clip made for one
  // test is not made again for the next.
  static engine::AudioClipLibrary& Library() {
    static engine::AudioClipLibrary clips = [] {
      engine::AudioClipLibrary c;
      game::audio::DefineGameClips(c);
      return c;
    }();
    return clips;
  }
};
class GameClips : public ClipLibraryTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(GameClips, IsAnAudibleSoundOfItsLength) {
  const ClipCase& c = GetParam();
  auto clip = Library().Get(c.name);
  ASSERT_NE(clip, nullptr) << c.name;
  EXPECT_GE(clip->length(), c.minSeconds);
  EXPECT_LE(clip->length(), c.maxSeconds);
  EXPECT_GT(Rms(clip->samples), 0.03) << "audible";
  float peak = 0;
  for (float s : clip->samples) {
    // Has to be checked before the peak: std::max(peak, NaN) returns peak, so a broken sample
    // would otherwise go unnoticed.
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::abs(s));
  }
  EXPECT_LE(peak, 0.9f);
  EXPECT_GE(peak, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(All, GameClips,
                         ::testing::Values(ClipCase{game::audio::Click, 0.03, 0.15},
                                           ClipCase{game::audio::Popup, 0.2, 0.6},
                                           ClipCase{game::audio::TruckSelection, 0.5, 1.5},
                                           ClipCase{game::audio::LevelSelection, 0.3, 1.0},
                                           ClipCase{game::audio::GameStart, 0.4, 1.2},
                                           ClipCase{game::audio::Success, 0.5, 1.5},
                                           ClipCase{game::audio::Failed, 0.5, 1.5},
                                           ClipCase{game::audio::MenuMusic, 10.0, 30.0},
                                           ClipCase{game::audio::GameMusic, 10.0, 30.0},
                                           ClipCase{game::audio::MissionMusic, 10.0, 30.0},
                                           ClipCase{game::audio::PhoneRing, 1.0, 4.0},
                                           ClipCase{game::audio::TruckEngine, 1.0, 4.0},
                                           ClipCase{game::audio::TimeShort, 0.2, 1.0},
                                           ClipCase{game::audio::ObstacleHit, 0.2, 1.0}));

TEST_F(ClipLibraryTest, EveryCallLineIsAVoiceAndTheLadySpeaksHigher) {
  double lady = 0, man = 0;
  for (int i = 0; i < static_cast<int>(game::audio::kCallLines); ++i) {
    for (bool isLady : {true, false}) {
      auto clip = Library().Get(game::audio::CallLine(isLady, i));
      ASSERT_NE(clip, nullptr) << game::audio::CallLine(isLady, i);
      EXPECT_GT(Rms(clip->samples), 0.03) << "audible";
      // A line fits the call's shortest line time (4 s) with room to spare.
      EXPECT_LT(clip->length(), 4.0);
      (isLady ? lady : man) += CrossingsPerSecond(clip->samples);
    }
  }
  // Sums can stand in for averages because both voices go through the same number of lines.
  EXPECT_GT(lady, man * 1.4);
}

TEST_F(ClipLibraryTest, TheClickIsBrightAndTheEngineLow) {
  // Over the loudest part of each: the click's first 30 ms, the revving engine's middle.
  const auto& clickSamples = Library().Get(game::audio::Click)->samples;
  const auto& engineSamples = Library().Get(game::audio::TruckSelection)->samples;
  // A tone crosses zero twice a cycle, so the limits of 1500 and 600 correspond to plain tones of
  // 750 Hz and 300 Hz.
  const double click = CrossingsPerSecond({clickSamples.begin(), clickSamples.begin() + kRate * 3 / 100});
  const double engineHum = CrossingsPerSecond({engineSamples.begin() + kRate / 5, engineSamples.begin() + kRate * 7 / 10});
  EXPECT_GT(click, 1500.0);
  EXPECT_LT(engineHum, 600.0);
}

TEST_F(ClipLibraryTest, EveryMusicPartLoopsOverTheSameBars) {
  // The mission's music is a layer of the menu tune: it can only play along on the same loop.
  const std::size_t menu = Library().Get(game::audio::MenuMusic)->samples.size();
  // The sizes must match to the sample: a difference of even one would push the layers further
  // apart with every loop.
  EXPECT_EQ(Library().Get(game::audio::MissionMusic)->samples.size(), menu);
  EXPECT_EQ(Library().Get(game::audio::GameMusic)->samples.size(), menu);
}

TEST_F(ClipLibraryTest, MusicLoopsWithoutASeam) {
  for (std::string_view name :
       {game::audio::MenuMusic, game::audio::GameMusic, game::audio::MissionMusic, game::audio::TruckEngine}) {
    const auto& s = Library().Get(name)->samples;
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // The jump from the last sample back to the first is measured against the clip's own largest
    // step, so a bright clip is allowed a bigger one than a smooth clip.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << name;
    // Sound carries on across the loop point: the first and last 50 ms are not silent.
    EXPECT_GT(Rms(std::vector<float>(s.begin(), s.begin() + kRate / 20)), 0.01) << name;
    EXPECT_GT(Rms(std::vector<float>(s.end() - kRate / 20, s.end())), 0.01) << name;
  }
}

}  // namespace
}  // namespace game::menus_test

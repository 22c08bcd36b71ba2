// SoundManager: one persistent manager, delayed set-up, music and effects through the mixer's
// groups. SoundControlling: sliders bound to sources with remembered values.

#include <ostream>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Selectable.h"
#include "game/mission/OrderManager.h"
#include "game/settings/MusicLayer.h"
#include "game/settings/SoundControlling.h"
#include "game/settings/SoundManager.h"
#include "game/shell/PrefKeys.h"
#include "scenes/SoundKit.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

// Tests the game's audio through a real mixer, whose history and voices show what was played. Game
// audio is set up on the mixer before it is installed in the engine, and only then is a
// SoundManager built. The manager creates its two sources after a short delay in game time, so
// tests step frames before they touch them. MusicLayer tests compare the layer's sample position
// with the manager's music, and SoundControlling is tested alone with plain sliders and sources.
class SoundManagerTest : public SceneTest {
 protected:
  SoundManagerTest() {
    game::audio::SetUpGameAudio(mixer);
    engine::InstallAudio(engine, mixer);
  }
  engine::AudioMixer mixer;
};

struct MusicCase {
  bool isMainMenu;
  std::string_view clip;
  float volume;
};
// googletest picks this overload up to print the parameter, so a failed case shows its clip
// instead of raw bytes.
void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.clip; }
class SoundManagerMusic : public SoundManagerTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(SoundManagerMusic, StartsItsMusicAfterTheSetUpDelay) {
  const MusicCase& c = GetParam();
  SoundManager& m = scenes::BuildSoundManager(scene(), c.isMainMenu);
  Frames(3);  // 0.05 s of game time has not yet passed when the third frame's calls run
  EXPECT_FALSE(m.MusicAudiosource);
  // One more frame takes the clock past the delay, and both sources exist from here on.
  Frames(1);
  ASSERT_TRUE(m.MusicAudiosource);
  const engine::AudioSource& music = *m.MusicAudiosource;
  EXPECT_EQ(music.clip, c.clip);
  EXPECT_TRUE(music.loop);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FLOAT_EQ(music.volume, c.volume);
  EXPECT_EQ(music.mixerGroup, "Music");
  EXPECT_EQ(m.SoundsAudiosource->mixerGroup, "Sound");
  EXPECT_FLOAT_EQ(m.SoundsAudiosource->volume, 1.0f);
  // The history must hold something before back() may be called on it.
  ASSERT_FALSE(mixer.history().empty());
  EXPECT_EQ(mixer.history().back().clip, c.clip);
  mixer.SetRendering(true);  // someone listens to the frames' mix
  // The peak belongs to mixed frames, so frames have to run after rendering is switched on and
  // before it is read.
  Frames(2);
  EXPECT_GT(mixer.lastPeak(), 0.0f) << "the music is heard";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SoundManagerMusic,
                         ::testing::Values(MusicCase{true, game::audio::MenuMusic, 0.85f},
                                           MusicCase{false, game::audio::GameMusic, 0.6f}));

// The delay counts game time. Thirty frames at time scale 0 are half a second for the player but
// nothing for the manager, so its set-up stays pending; a few frames after the clock restarts it
// runs.
TEST_F(SoundManagerTest, SetUpWaitsWhileTheGameIsPaused) {
  SoundManager& m = scenes::BuildSoundManager(scene(), true);
  engine.time().set_timeScale(0.0f);
  Frames(30);
  EXPECT_FALSE(m.MusicAudiosource);
  engine.time().set_timeScale(1.0f);
  Frames(5);
  EXPECT_TRUE(m.MusicAudiosource);
}

using PlayOp = void (SoundManager::*)();
// A pointer to member lets one test body call each of the manager's effect methods.
struct EffectCase {
  PlayOp op;
  std::string_view clip;
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.clip; }
class SoundManagerEffects : public SoundManagerTest, public ::testing::WithParamInterface<EffectCase> {};

// The same method is called twice, once before set-up and once after. The early call must do
// nothing at all: it may neither fail for want of a source nor be kept and played later.
TEST_P(SoundManagerEffects, EachPlaysItsClipOnceOnTheEffectsGroup) {
  SoundManager& m = scenes::BuildSoundManager(scene(), true);
  Frames(1);
  (m.*GetParam().op)();  // before set-up: no effects source yet
  EXPECT_TRUE(mixer.history().empty());
  Frames(4);
  (m.*GetParam().op)();
  // An early call that had been queued would make this three.
  ASSERT_EQ(mixer.history().size(), 2u);  // the music, then the effect
  const auto& played = mixer.history().back();
  EXPECT_EQ(played.clip, GetParam().clip);
  EXPECT_TRUE(played.oneShot);
  EXPECT_EQ(played.group, "Sound");
}

INSTANTIATE_TEST_SUITE_P(
    All, SoundManagerEffects,
    ::testing::Values(EffectCase{&SoundManager::PlayClickSound, game::audio::Click},
                      EffectCase{&SoundManager::PlayPopupSound, game::audio::Popup},
                      EffectCase{&SoundManager::PlayTruckSelectionSound, game::audio::TruckSelection},
                      EffectCase{&SoundManager::PlayLevelSelectionSound, game::audio::LevelSelection},
                      EffectCase{&SoundManager::PlayStartGame, game::audio::GameStart},
                      EffectCase{&SoundManager::PlaySuccess, game::audio::Success},
                      EffectCase{&SoundManager::PlayFail, game::audio::Failed}));

TEST_F(SoundManagerTest, RoutesTheSourcesOfTheSceneToTheEffectsGroupOnce) {
  engine::GameObject& o = Make("Speaker");
  auto& existing = o.AddComponent<engine::AudioSource>();
  // The source starts on the other group, so the change to "Sound" can only come from the
  // manager's set-up.
  existing.mixerGroup = "Music";
  o.SetActive(true);
  scenes::BuildSoundManager(scene(), true);
  Frames(5);
  EXPECT_EQ(existing.mixerGroup, "Sound");

  engine::GameObject& later = Make("LaterSpeaker");
  auto& added = later.AddComponent<engine::AudioSource>();
  added.mixerGroup = "Music";
  later.SetActive(true);
  // Calling the set-up again must have no effect: the late source keeps its group, and the manager
  // still owns just its music and effects sources. A second run would otherwise add another pair.
  SoundManager::instance->SetAllAudiosources();  // set-up runs once in the manager's life
  EXPECT_EQ(added.mixerGroup, "Music");
  EXPECT_EQ(SoundManager::instance->gameObject().GetComponents<engine::AudioSource>().size(), 2u);
}

// The manager outlives scene loads, so a scene that brings its own must not end up with two. The
// list returns to Main, which covers loading the same scene again, and the music must carry on
// instead of starting anew.
TEST_F(AppTest, OneManagerAndOneMusicTrackAcrossSceneLoads) {
  Boot("Main");
  Frames(10);
  SoundManager* first = SoundManager::instance.Get();
  ASSERT_NE(first, nullptr);
  for (std::string_view scene : {"VehicleSelection", "Main", "LevelSelection"}) {
    E().scenes().LoadScene(scene);
    Frames(10);
    EXPECT_EQ(E().scenes().FindObjectsOfType<SoundManager>(true).size(), 1u) << scene;
    EXPECT_EQ(SoundManager::instance.Get(), first);
  }
  int music = 0;
  // Each comparison adds 0 or 1, which counts how often the menu tune was started in the whole
  // run.
  for (const auto& p : mixer.history()) music += p.clip == game::audio::MenuMusic;
  EXPECT_EQ(music, 1);
  EXPECT_TRUE(first->MusicAudiosource->isPlaying());
}

// ---- the mission's music layer ----

class MusicLayerTest : public SoundManagerTest {
 protected:
  /// A hidden object playing `clip` in a loop on the music group when shown, with a MusicLayer.
  MusicLayer& Layer(std::string clip = std::string(game::audio::MissionMusic)) {
    // The object stays hidden until a test shows it. By then the clip, group and loop are in
    // place, so playOnAwake starts a complete source.
    engine::GameObject& o = Make("MusicAudio");
    auto& src = o.AddComponent<engine::AudioSource>();
    src.clip = std::move(clip);
    src.mixerGroup = "Music";
    src.loop = true;
    src.playOnAwake = true;
    auto& layer = o.AddComponent<MusicLayer>();
    layer.layer = &src;
    return layer;
  }
  // Gives the clip's length in samples, the unit that timeSamples() uses. The clip must already be
  // known to the mixer.
  static long long Length(engine::AudioMixer& m, std::string_view clip) {
    return static_cast<long long>(m.clips().Get(clip)->samples.size());
  }
};

TEST_F(MusicLayerTest, JoinsTheTuneWhereItIsWhenShown) {
  SoundManager& m = scenes::BuildSoundManager(scene(), true);
  MusicLayer& layer = Layer();
  Frames(200);  // the tune has played for over three seconds
  const engine::AudioSource& tune = *m.MusicAudiosource;
  // Guards the test itself: with the tune more than three seconds in, a layer that simply started
  // at 0 could not match it below.
  ASSERT_GT(tune.timeSamples(), 3 * engine::AudioMixer::kSampleRate);
  layer.gameObject().SetActive(true);
  EXPECT_TRUE(layer.joined());
  EXPECT_EQ(layer.layer->timeSamples(), tune.timeSamples());
  // 1500 frames are 25 seconds. Both loops wrap in that time and must still agree to the sample.
  Frames(1500);  // across the loop point of both
  EXPECT_EQ(layer.layer->timeSamples(), tune.timeSamples());
}

// The order is reversed here: the layer is shown while there is no tune to follow. It has to keep
// looking each frame and join once the manager's set-up has started the music.
TEST_F(MusicLayerTest, ShownBeforeTheTuneStartsItJoinsOnTheFirstFrameBothPlay) {
  MusicLayer& layer = Layer();
  layer.gameObject().SetActive(true);
  SoundManager& m = scenes::BuildSoundManager(scene(), true);
  Frames(1);
  EXPECT_FALSE(layer.joined()) << "the manager's set-up has not run";
  Frames(4);
  ASSERT_TRUE(m.MusicAudiosource);
  EXPECT_TRUE(layer.joined());
  Frames(30);
  EXPECT_EQ(layer.layer->timeSamples(), m.MusicAudiosource->timeSamples());
}

TEST_F(MusicLayerTest, AShorterLoopKeepsTheTunesBeat) {
  // A layer as long as a quarter of the tune: it joins at the same point of its own loop.
  SoundManager& m = scenes::BuildSoundManager(scene(), true);
  const long long tuneLength = Length(mixer, game::audio::MenuMusic);
  // Define takes the length in seconds, so the sample count is divided by the rate as a double;
  // integer division would drop the fraction.
  mixer.clips().Define("quarter", static_cast<double>(tuneLength / 4) / engine::AudioMixer::kSampleRate,
                       [](int rate) { return std::vector<float>(static_cast<std::size_t>(rate), 0.1f); });
  MusicLayer& layer = Layer("quarter");
  Frames(400);
  layer.gameObject().SetActive(true);
  const long long quarter = Length(mixer, "quarter");
  // The layer's position is the tune's position modulo the layer's length. With a layer of 250
  // samples and the tune at 620, it joins at 120. The length is read back from the mixer rather
  // than assumed.
  EXPECT_EQ(layer.layer->timeSamples(), m.MusicAudiosource->timeSamples() % quarter);
}

TEST_F(AppTest, TheMissionsMusicPlaysInStepWithTheMenuTune) {
  prefs().SetInt(keys::CurrentLevel, 1);
  prefs().SetInt(keys::tutorial, 1);
  // Through the app's own mixer, which already plays the menu tune when the mission starts.
  ASSERT_TRUE(host.Start(std::string("GamePlay")));
  // The checks must ask the app's own mixer, because that is where both sources play in this test.
  engine::AudioMixer& heard = host.audio();
  Frames(90);
  ASSERT_TRUE(SoundManager::instance);
  engine::AudioSource* tune = SoundManager::instance->MusicAudiosource.Get();
  ASSERT_NE(tune, nullptr);
  EXPECT_EQ(tune->clip, game::audio::MenuMusic);
  auto* order = E().scenes().FindObjectOfType<OrderManager>(true);
  ASSERT_NE(order, nullptr);
  auto* layer = order->MusicAudio->GetComponent<engine::AudioSource>();
  ASSERT_NE(layer, nullptr);
  // The layer belongs to OrderManager's MusicAudio object and is heard only after the call, while
  // the menu tune runs on through it. SkipCall() ends the call early.
  EXPECT_FALSE(heard.IsSounding(*layer)) << "silent during the call";
  EXPECT_TRUE(heard.IsSounding(*tune));
  order->SkipCall();
  Frames(120);
  ASSERT_TRUE(heard.IsSounding(*layer));
  EXPECT_EQ(layer->timeSamples(), tune->timeSamples());
  // Equal lengths make both clips wrap at the same moment, so the match above holds for later
  // loops too.
  EXPECT_EQ(heard.clips().Get(layer->clip)->samples.size(), heard.clips().Get(tune->clip)->samples.size());
}

class SoundControllingTest : public SceneTest {
 protected:
  SoundControllingTest() {
    engine::GameObject& o = Make("Controls", canvas, true);
    c = &o.AddComponent<SoundControlling>();
    sound = &Make("SoundSlider", &o, true).AddComponent<engine::Slider>();
    music = &Make("MusicSlider", &o, true).AddComponent<engine::Slider>();
    soundSource = &Make("SoundSource", &o).AddComponent<engine::AudioSource>();
    musicSource = &Make("MusicSource", &o).AddComponent<engine::AudioSource>();
    c->SoundSlider = sound;
    c->MusicSlider = music;
    c->SoundAudioSource = soundSource;
    c->MusicAudioSource = musicSource;
    // The sliders get their starting values and the component its four references before the
    // object is shown, so nothing runs on a half-wired component.
    sound->set_value(0.8f);
    music->set_value(0.7f);
    o.SetActive(true);
  }
  SoundControlling* c = nullptr;
  engine::Slider *sound = nullptr, *music = nullptr;
  engine::AudioSource *soundSource = nullptr, *musicSource = nullptr;
};

// The remembered values start at 0 and change only in the handlers. No handler has run, so putting
// back overwrites the sliders' 0.8 and 0.7 with 0 and silences both sources.
TEST_F(SoundControllingTest, PuttingBackBeforeAnySliderMovedSilencesBoth) {
  c->CheckAudioSettings();
  EXPECT_FLOAT_EQ(sound->value(), 0.0f);
  EXPECT_FLOAT_EQ(music->value(), 0.0f);
  EXPECT_FLOAT_EQ(soundSource->volume, 0.0f);
  EXPECT_FLOAT_EQ(musicSource->volume, 0.0f);
}

TEST_F(SoundControllingTest, ASliderDrivesItsSourceAndIsRemembered) {
  music->set_value(0.3f);
  // The handler is called by hand: it copies the slider's 0.3 to the source and remembers it. The
  // later move to 0.9 is never heard, so putting back returns to 0.3.
  c->MusicSetting();
  EXPECT_FLOAT_EQ(musicSource->volume, 0.3f);
  music->set_value(0.9f);  // moved again without its handler
  c->CheckAudioSettingsAfterSave();
  EXPECT_FLOAT_EQ(music->value(), 0.3f);
  EXPECT_FLOAT_EQ(musicSource->volume, 0.3f);
  // The two sides are remembered apart; the sound handler never ran, so its value is still 0.
  EXPECT_FLOAT_EQ(c->soundsFinal_Value, 0.0f);
}

}  // namespace
}  // namespace game::menus_test

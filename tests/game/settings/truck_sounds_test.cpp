// The sounds that follow the truck: the engine's tone from the revs and the throttle, the
// tyres' squeal only while sliding or braking hard, the beeper only in reverse, and the crane's
// motor only while a lever is pushed past its dead zone; each on a loop that plays through the
// mixer while it is heard and stops once it has faded out.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Selectable.h"
#include "game/garage/CraneMotion.h"
#include "game/settings/CraneHum.h"
#include "game/settings/GameAudio.h"
#include "game/settings/ImpactSound.h"
#include "game/settings/TruckSounds.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

// Drives a truck by its pedals and asks the mixer which loops can be heard. Hold() sets the
// controller's input and steps frames, Slide() adds sideways movement on top, and TruckSounds
// turns the result into engine, tyre and beeper loops. The manoeuvre table runs these helpers
// through lambdas, which is why the fixture's members are public. The crane tests push levers in
// the same way and listen to one motor loop, while the tone and impact tests call pure functions
// with no scene at all.
class TruckSoundsTest : public SceneTest {
 public:
  TruckSoundsTest() {
    audio::SetUpGameAudio(mixer);
    engine::InstallAudio(engine, mixer);
    engine::GameObject& truck = Make("truck");
    drive = &truck.AddComponent<vehicle::VehicleController>();
    // With the dashboard not read, the controller drives on the input that Hold() writes.
    drive->readDashboard = false;
    sounds = &truck.AddComponent<TruckSounds>();
    // The loops are wired while the truck is still inactive, so TruckSounds finds its three
    // sources when it wakes.
    sounds->engineSource = &Loop(truck, audio::TruckEngine);
    sounds->tyreSource = &Loop(truck, audio::TyreSqueal);
    sounds->beeperSource = &Loop(truck, audio::ReverseBeep);
    truck.SetActive(true);
  }

  // The source is only prepared, never played: starting and stopping it is the work of the
  // component under test.
  engine::AudioSource& Loop(engine::GameObject& on, std::string_view clip) {
    auto& s = on.AddComponent<engine::AudioSource>();
    s.clip = std::string(clip);
    s.mixerGroup = std::string(audio::kSoundGroup);
    s.loop = true;
    return s;
  }
  /// Holds the pedals for `seconds`.
  void Hold(float throttle, float brake, double seconds, float handbrake = 0.0f) {
    // The input stays set after the frames have run. A Slide() that follows Hold(1, 0, ...)
    // therefore happens with the throttle still down.
    drive->input = {throttle, brake, 0.0f, handbrake};
    // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not lose
    // one: 0.2 seconds become 12 frames at 60 a second.
    Frames(static_cast<int>(seconds * 60 + 0.5));
  }
  /// Carries the truck `metresPerSecond` along its own right for `seconds` on top of its
  /// driving, as a slide does.
  void Slide(float metresPerSecond, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      engine::Transform& t = drive->transform();
      // At 4 metres a second each frame shifts the truck by about 0.067 m, which makes 2 m in half
      // a second. The frame run after each shift lets the sounds see a steady movement instead of
      // one jump.
      t.set_position(t.position() + t.right() * (metresPerSecond / 60.0f));
      Frames(1);
    }
  }
  // Asks the mixer rather than the component, so a loop counts only if it really has a voice.
  bool Heard(const engine::Ref<engine::AudioSource>& s) const { return mixer.IsSounding(*s); }

  engine::AudioMixer mixer;
  vehicle::VehicleController* drive = nullptr;
  TruckSounds* sounds = nullptr;
};

TEST(TruckSoundsTone, RisesInPitchWithTheRevsAndInLoudnessWithTheThrottle) {
  const auto idle = TruckSounds::EngineFor(0.0f, 0.0f);
  const auto revving = TruckSounds::EngineFor(0.6f, 0.0f);
  const auto flatOut = TruckSounds::EngineFor(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(idle.pitch, 1.0f) << "idle plays the loop as made";
  EXPECT_GT(revving.pitch, idle.pitch * 1.5f);
  EXPECT_GT(flatOut.pitch, revving.pitch);
  // Both calls use the same revs, so the difference in loudness comes from the throttle alone.
  EXPECT_GT(TruckSounds::EngineFor(0.6f, 1.0f).volume, revving.volume * 1.4f) << "the throttle is heard";
  EXPECT_LE(idle.volume, 0.1f) << "idle is quiet";
  EXPECT_LE(flatOut.volume, 0.35f) << "flat out stays under the effects and the music";
  EXPECT_EQ(TruckSounds::Revs(800, 800, 3000), 0.0f);
  // Revs are the share of the range between idle and maximum: (1900 - 800) / (3000 - 800) = 1100 /
  // 2200 = 0.5. Values above the range are held at 1.
  EXPECT_FLOAT_EQ(TruckSounds::Revs(1900, 800, 3000), 0.5f);
  EXPECT_EQ(TruckSounds::Revs(5000, 800, 3000), 1.0f);
  // Idle and maximum are equal here, so the range is 0 and a plain division would have no usable
  // result.
  EXPECT_EQ(TruckSounds::Revs(1000, 800, 800), 0.0f) << "a model without a rev range";
}

TEST_F(TruckSoundsTest, TheEngineIdlesQuietlyAndComesUpWithTheThrottle) {
  Hold(0, 0, 0.5);
  ASSERT_TRUE(Heard(sounds->engineSource));
  const float idleVolume = sounds->engineSource->volume;
  const float idlePitch = sounds->engineSource->pitch;
  Hold(1, 0, 2.0);  // the kinematic model has no engine: the revs follow the speed
  EXPECT_GT(drive->speed(), 8.0f);
  EXPECT_GT(sounds->engineSource->pitch, idlePitch + 0.4f);
  EXPECT_GT(sounds->engineSource->volume, idleVolume * 2.0f);
}

// Pausing has to stop the voices, not just turn them down. As game time stands still meanwhile,
// the fade to silence cannot wait for it. When the clock runs again, the truck is still reversing
// and both loops must come back by themselves.
TEST_F(TruckSoundsTest, AStoppedClockSilencesEveryLoopAndRestartsThem) {
  Hold(0, 1, 1.5);  // reversing: engine and beeper
  ASSERT_TRUE(Heard(sounds->engineSource));
  ASSERT_TRUE(Heard(sounds->beeperSource));
  engine.time().set_timeScale(0.0f);
  Frames(30);
  EXPECT_FALSE(Heard(sounds->engineSource));
  EXPECT_FALSE(Heard(sounds->beeperSource));
  EXPECT_EQ(mixer.VoiceCount(), 0) << "silent loops are stopped, not left playing at 0";
  engine.time().set_timeScale(1.0f);
  Frames(30);
  EXPECT_TRUE(Heard(sounds->engineSource));
  EXPECT_TRUE(Heard(sounds->beeperSource));
}

// One row of the table: what to do with the truck, and whether the tyres and the beeper must be
// sounding at the end. The name also becomes part of the test's name, so it must be unique and
// made of letters and digits only.
struct Manoeuvre {
  const char* name;
  std::function<void(TruckSoundsTest&)> run;
  bool squeal;
  bool beep;
};
void PrintTo(const Manoeuvre& m, std::ostream* os) { *os << m.name; }
class Manoeuvres : public TruckSoundsTest, public ::testing::WithParamInterface<Manoeuvre> {};

TEST_P(Manoeuvres, TheTyresSquealOnlyWhenSlidingAndTheBeeperSoundsOnlyInReverse) {
  const Manoeuvre& m = GetParam();
  m.run(*this);
  // The component's own flag and the mixer are checked separately, because a loop may be wanted
  // but not playing, or still playing after it should have stopped.
  EXPECT_EQ(sounds->squealing(), m.squeal);
  EXPECT_EQ(Heard(sounds->tyreSource), m.squeal);
  EXPECT_EQ(sounds->beeping(), m.beep);
  EXPECT_EQ(Heard(sounds->beeperSource), m.beep);
  EXPECT_TRUE(Heard(sounds->engineSource)) << "the engine runs through everything";
}

// Most rows come in pairs on either side of a limit, such as a wide slide against a slight one or
// hard braking against gentle. The last two values of a row are the expected squeal and beep.
INSTANTIATE_TEST_SUITE_P(
    Driving, Manoeuvres,
    ::testing::Values(
        Manoeuvre{"StandingStill", [](TruckSoundsTest& k) { k.Hold(0, 0, 1.0); }, false, false},
        Manoeuvre{"FlatOutStraightAhead", [](TruckSoundsTest& k) { k.Hold(1, 0, 2.5); }, false, false},
        Manoeuvre{"SlidingSidewaysAtSpeed",
                  [](TruckSoundsTest& k) {
                    k.Hold(1, 0, 1.5);
                    k.Slide(4.0f, 0.5);
                  },
                  true, false},
        Manoeuvre{"DriftingALittle",
                  [](TruckSoundsTest& k) {
                    k.Hold(1, 0, 1.5);
                    // Same speed as the row before but 0.8 metres a second sideways instead of 4:
                    // a truck that drifts a little must stay quiet.
                    k.Slide(0.8f, 0.5);
                  },
                  false, false},
        Manoeuvre{"AfterTheSlide",
                  [](TruckSoundsTest& k) {
                    k.Hold(1, 0, 1.5);
                    k.Slide(4.0f, 0.5);
                    // A second of straight driving gives the squeal time to fade, and its loop
                    // must then have stopped.
                    k.Hold(1, 0, 1.0);
                  },
                  false, false},
        Manoeuvre{"SlidingAtWalkingPace",
                  [](TruckSoundsTest& k) { k.Slide(2.5f, 0.5); },
                  false, false},
        Manoeuvre{"BrakingHardFromSpeed",
                  [](TruckSoundsTest& k) {
                    k.Hold(1, 0, 2.5);
                    // The brake is held for 12 frames only, so the truck is still rolling when the
                    // check is made. Held from a standstill, the same pedal drives backwards, as
                    // the Reversing row shows.
                    k.Hold(0, 1, 0.2);
                  },
                  true, false},
        Manoeuvre{"BrakingGentlyFromSpeed",
                  [](TruckSoundsTest& k) {
                    k.Hold(1, 0, 2.5);
                    // The start is the same as for hard braking; only the pedal differs, at 0.4
                    // instead of 1.
                    k.Hold(0, 0.4f, 0.3);
                  },
                  false, false},
        Manoeuvre{"HandbrakeAtSpeed",
                  [](TruckSoundsTest& k) {
                    k.Hold(1, 0, 2.5);
                    // Both pedals are up, so the squeal can come only from the handbrake, the last
                    // argument.
                    k.Hold(0, 0, 0.2, 1.0f);
                  },
                  true, false},
        Manoeuvre{"Reversing", [](TruckSoundsTest& k) { k.Hold(0, 1, 1.5); }, false, true},
        Manoeuvre{"ForwardAgainAfterReversing",
                  [](TruckSoundsTest& k) {
                    k.Hold(0, 1, 1.5);
                    // The truck must first lose its backward speed and then pull away, and the
                    // beeper has to be off by the end.
                    k.Hold(1, 0, 2.0);
                  },
                  false, false}),
    [](const ::testing::TestParamInfo<Manoeuvre>& p) { return std::string(p.param.name); });

// ---- the crane's motor ----

class CraneHumTest : public SceneTest {
 protected:
  CraneHumTest() {
    audio::SetUpGameAudio(mixer);
    engine::InstallAudio(engine, mixer);
    engine::GameObject& panel = Make("CranePanel", canvas, true);
    rotate = &Make("RotateLever", &panel, true).AddComponent<engine::Slider>();
    move = &Make("MoveLever", &panel, true).AddComponent<engine::Slider>();
    for (engine::Slider* s : {rotate, move}) {
      // The levers are put at rest without notifying anyone, and before the hum's truck is active,
      // so the motor starts from silence.
      s->SetValueWithoutNotify(crane::kLeverRest);
      s->gameObject().SetActive(true);
    }
    panel.SetActive(true);
    engine::GameObject& truck = Make("truck");
    hum = &truck.AddComponent<CraneHum>();
    hum->RotateSlider = rotate;
    hum->MoveSlider = move;
    auto& s = truck.AddComponent<engine::AudioSource>();
    s.clip = std::string(audio::CraneMotor);
    s.mixerGroup = std::string(audio::kSoundGroup);
    s.loop = true;
    // As with the truck's loops, the source is handed over before the object is activated and
    // nobody plays it here.
    hum->source = &s;
    truck.SetActive(true);
  }
  bool Sounding() const { return mixer.IsSounding(*hum->source); }

  engine::AudioMixer mixer;
  engine::Slider* rotate = nullptr;
  engine::Slider* move = nullptr;
  CraneHum* hum = nullptr;
};

TEST_F(CraneHumTest, HumsOnlyWhileALeverIsPushedPastItsDeadZone) {
  Frames(10);
  EXPECT_FALSE(Sounding()) << "levers at rest";
  // Just short of the upper limit: the lever has left its rest position but must not count as
  // pushed yet.
  rotate->set_value(crane::kLeverHigh - 0.05f);
  Frames(10);
  EXPECT_FALSE(Sounding()) << "inside the dead zone the crane does not move";
  rotate->set_value(0.8f);
  Frames(2);
  EXPECT_TRUE(hum->humming());
  EXPECT_TRUE(Sounding());
  const float one = hum->source->volume;
  const float onePitch = hum->source->pitch;
  // The second lever goes below its rest position, so a push counts in either direction. Volume
  // and pitch must both rise above what one lever gave.
  move->set_value(0.05f);  // the other lever the other way, both at once
  Frames(10);
  EXPECT_GT(hum->source->volume, one);
  EXPECT_GT(hum->source->pitch, onePitch) << "further and with both levers the motor works harder";
  rotate->set_value(crane::kLeverRest);
  move->set_value(crane::kLeverRest);
  // A second of frames leaves room for the fade-out; the voice itself must be gone, not merely
  // silent.
  Frames(60);
  EXPECT_FALSE(hum->humming());
  EXPECT_FALSE(Sounding()) << "back at rest the hum fades out and stops";
}

TEST_F(CraneHumTest, AHiddenOrLockedLeverAndAStoppedClockKeepTheMotorQuiet) {
  // The lever stays pushed fully for the whole test. Only the lock, the visibility and the clock
  // change, so each silence has exactly one cause.
  move->set_value(1.0f);
  move->interactable = false;
  Frames(10);
  EXPECT_FALSE(Sounding()) << "locked";
  move->interactable = true;
  move->gameObject().SetActive(false);
  Frames(10);
  EXPECT_FALSE(Sounding()) << "hidden";
  // The sound must return once the lever is unlocked and visible, which shows that the silences
  // before came from those two states and not from a lost value.
  move->gameObject().SetActive(true);
  Frames(10);
  EXPECT_TRUE(Sounding());
  engine.time().set_timeScale(0.0f);
  Frames(30);
  EXPECT_FALSE(Sounding()) << "paused";
}

// ---- hits ----

TEST(ImpactLoudness, AHitIsLouderAndDeeperTheFasterItIs) {
  // Three rising speeds must give rising volume and falling pitch. The volume runs from kSoftest
  // at speed 0 to 1 at kFullSpeed and stays there, so a speed of 100 is no louder.
  const auto nudge = ImpactSound::ForSpeed(1.0f);
  const auto knock = ImpactSound::ForSpeed(5.0f);
  const auto crash = ImpactSound::ForSpeed(ImpactSound::kFullSpeed);
  EXPECT_LT(nudge.volume, knock.volume);
  EXPECT_LT(knock.volume, crash.volume);
  EXPECT_GT(nudge.pitch, knock.pitch);
  EXPECT_GT(knock.pitch, crash.pitch);
  EXPECT_FLOAT_EQ(crash.volume, 1.0f);
  EXPECT_FLOAT_EQ(ImpactSound::ForSpeed(0.0f).volume, ImpactSound::kSoftest) << "still heard";
  EXPECT_FLOAT_EQ(ImpactSound::ForSpeed(100.0f).volume, 1.0f);
  // Only the size of the speed matters: -8 and 8 sound equally loud.
  EXPECT_FLOAT_EQ(ImpactSound::ForSpeed(-8.0f).volume, ImpactSound::ForSpeed(8.0f).volume);
  // Comparisons with a NaN are false, so a range check alone could let it through into the volume.
  // It has to end up as the softest hit.
  EXPECT_FLOAT_EQ(ImpactSound::ForSpeed(std::nanf("")).volume, ImpactSound::kSoftest);
}

}  // namespace
}  // namespace game::menus_test

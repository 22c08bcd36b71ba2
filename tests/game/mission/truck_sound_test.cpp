// The driven truck heard through the app's own mixer: a drive in the mission scene rendered
// headless, measured on the mixed output. The engine's tone rises with the revs as the truck
// gathers speed, the beeper sounds in reverse, the tyres squeal under a hard stop, a hit's bang
// follows its speed, and nothing clips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/PhysicsComponents.h"
#include "game/settings/GameAudio.h"
#include "game/settings/TruckSounds.h"
#include "packages/vehicle/ControlButton.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

constexpr int kRate = engine::AudioMixer::kSampleRate;

class TruckSoundTest : public MissionTest {
 protected:
  void Drive() {
    Boot(1);
    StartDriving();
    sounds = &On<TruckSounds>(selected());
    drive = selected().GetComponent<vehicle::VehicleController>();
    ASSERT_NE(drive, nullptr);
  }
  engine::AudioMixer& mixer() { return host.audio(); }
  vehicle::ControlButton& Pedal(vehicle::ControlButton::Axis axis) {
    for (auto& b : drive->dashboard->buttons) {
      if (b && b->axis == axis) return *b;
    }
    ADD_FAILURE() << "no pedal";
    return *drive->dashboard->buttons.front();
  }
  /// Every source but `only` muted, so that the mix is what `only` plays.
  void Solo(engine::AudioSource* only) {
    for (engine::AudioSource* s : E().scenes().FindObjectsOfType<engine::AudioSource>(true)) s->mute = s != only;
  }
  /// The left channel of what the mixer renders over the next `seconds`.
  std::vector<float> Listen(double seconds) {
    mixer().Record(true);
    Seconds(seconds);
    std::vector<float> left;
    const auto& all = mixer().recorded();
    for (std::size_t i = 0; i < all.size(); i += 2) left.push_back(all[i]);
    mixer().Record(false);
    return left;
  }
  bool Sounding(const engine::Ref<engine::AudioSource>& s) { return mixer().IsSounding(*s); }

  TruckSounds* sounds = nullptr;
  vehicle::VehicleController* drive = nullptr;
};

/// Sign changes a second: for a sound played faster, proportionally more.
double Crossings(const std::vector<float>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n / (static_cast<double>(s.size()) / kRate);
}
double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

/// The strongest frequency of `s` between `lowHz` and `highHz` (Hann-windowed, in steps of
/// a quarter hertz): the pitch of a tone, heard however loud.
double DominantHz(const std::vector<float>& s, double lowHz, double highHz) {
  const double n = static_cast<double>(s.size());
  std::vector<double> w(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) w[i] = s[i] * (0.5 - 0.5 * std::cos(6.283185307179586 * i / n));
  double best = lowHz, bestPower = -1;
  for (double hz = lowHz; hz <= highHz; hz += 0.25) {
    // Goertzel's recurrence for the one frequency.
    const double k = 2.0 * std::cos(6.283185307179586 * hz / kRate);
    double a = 0, b = 0;
    for (double x : w) {
      const double c = x + k * a - b;
      b = a;
      a = c;
    }
    const double power = a * a + b * b - k * a * b;
    if (power > bestPower) {
      bestPower = power;
      best = hz;
    }
  }
  return best;
}

TEST_F(TruckSoundTest, TheEnginesToneRisesWithTheRevsAsTheTruckGathersSpeed) {
  Drive();
  Seconds(1.0);
  engine::AudioSource& engineLoop = *sounds->engineSource;
  Solo(&engineLoop);
  auto clip = mixer().clips().Get(engineLoop.clip);
  ASSERT_NE(clip, nullptr);
  // The loop's own strongest partial; played faster, the same partial is the strongest.
  const double madeHz = DominantHz(clip->samples, 20.0, 200.0);
  struct Window {
    double hz;     // measured on the mix
    double pitch;  // the mean the behaviour set over the window
    float speed;   // m/s at its end
  };
  auto listen = [&](double seconds) {
    mixer().Record(true);
    double pitches = 0;
    const int frames = static_cast<int>(seconds * kFps);
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      pitches += engineLoop.pitch;
    }
    std::vector<float> left;
    const auto& all = mixer().recorded();
    for (std::size_t i = 0; i < all.size(); i += 2) left.push_back(all[i]);
    mixer().Record(false);
    return Window{DominantHz(left, madeHz * 0.7, madeHz * 2.6), pitches / frames, drive->speed()};
  };
  const Window idle = listen(0.5);
  vehicle::ControlButton& gas = Pedal(vehicle::ControlButton::Axis::Throttle);
  gas.OnPointerDown({});
  // Through the gears to the third; then once at the top speed, where the revs hold.
  while (drive->gear() < 3 && E().time().time() < 30.0) Frames(1);
  Seconds(0.1);
  const Window pulling = listen(0.5);
  Seconds(8.0);
  const Window cruising = listen(0.5);
  gas.OnPointerUp({});

  const std::string heard = "made " + std::to_string(madeHz) + " Hz; idle " + std::to_string(idle.hz) + " Hz, at " +
                            std::to_string(pulling.speed) + " m/s " + std::to_string(pulling.hz) + " Hz, at " +
                            std::to_string(cruising.speed) + " m/s " + std::to_string(cruising.hz) + " Hz";
  EXPECT_NEAR(idle.speed, 0.0f, 0.1f);
  EXPECT_GT(pulling.speed, 10.0f);
  EXPECT_GT(cruising.speed, pulling.speed + 2.5f);
  // Heard where the pitch puts it...
  for (const Window& w : {idle, pulling, cruising}) EXPECT_NEAR(w.hz / madeHz, w.pitch, 0.06 * w.pitch) << heard;
  // ...and rising with the speed.
  EXPECT_NEAR(idle.hz, madeHz, madeHz * 0.03) << heard;
  EXPECT_GT(pulling.hz, idle.hz * 1.4) << heard;
  EXPECT_GT(cruising.hz, pulling.hz * 1.1) << heard;
}

TEST_F(TruckSoundTest, TheBeeperSoundsWhileReversingAndNotDrivingForward) {
  Drive();
  vehicle::ControlButton& gas = Pedal(vehicle::ControlButton::Axis::Throttle);
  vehicle::ControlButton& brake = Pedal(vehicle::ControlButton::Axis::Brake);
  gas.OnPointerDown({});
  Seconds(1.5);
  EXPECT_FALSE(Sounding(sounds->beeperSource));
  gas.OnPointerUp({});
  brake.OnPointerDown({});
  Seconds(0.5);
  EXPECT_FALSE(Sounding(sounds->beeperSource)) << "braking forward is not reversing";
  Seconds(3.0);  // stopped, the brake engages reverse
  ASSERT_EQ(drive->gear(), -1);
  EXPECT_LT(drive->speed(), -0.4f);
  EXPECT_TRUE(Sounding(sounds->beeperSource));
  Solo(sounds->beeperSource.Get());
  const std::vector<float> beeps = Listen(2.0);
  EXPECT_GT(Rms(beeps), 0.05);
  // A 1 kHz tone (two sign changes a cycle) for 0.45 s of each second.
  EXPECT_NEAR(Crossings(beeps), 2 * 1000.0 * 0.45, 60.0);
  brake.OnPointerUp({});
  gas.OnPointerDown({});
  Seconds(3.0);
  EXPECT_GT(drive->speed(), 0.5f);
  EXPECT_FALSE(Sounding(sounds->beeperSource));
}

TEST_F(TruckSoundTest, TheTyresSquealUnderAHardStopAndNotOnTheWayUp) {
  Drive();
  vehicle::ControlButton& gas = Pedal(vehicle::ControlButton::Axis::Throttle);
  gas.OnPointerDown({});
  bool squealed = false;
  for (int i = 0; i < 5 * kFps; ++i) {
    Frames(1);
    squealed = squealed || Sounding(sounds->tyreSource);
  }
  gas.OnPointerUp({});
  EXPECT_FALSE(squealed) << "pulling away straight";
  ASSERT_GT(drive->speed(), TruckSounds::kBrakeSqueal + 1.0f);
  Pedal(vehicle::ControlButton::Axis::Brake).OnPointerDown({});
  Seconds(0.4);  // the pedal goes down over a few frames
  EXPECT_TRUE(Sounding(sounds->tyreSource));
  Seconds(4.0);  // stopped, then reversing
  EXPECT_FALSE(Sounding(sounds->tyreSource));
}

TEST_F(TruckSoundTest, AHitsBangFollowsItsSpeed) {
  Drive();
  engine::GameObject& post = E().scenes().activeScene()->CreateObject("post");
  post.tag = "Hardle";
  post.AddComponent<engine::Collider>();
  engine::GameObject* body = nullptr;
  for (engine::Transform* c : selected().transform().children()) {
    if (c->gameObject().name == "Body") body = &c->gameObject();
  }
  ASSERT_NE(body, nullptr);
  auto hit = [&](float speed) {
    engine::Collision c{post.GetComponent<engine::Collider>(), &post, {speed, 0, 0}};
    for (auto& comp : body->components())
      if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get())) b->OnCollisionEnter(c);
    const auto& played = mixer().history().back();
    EXPECT_EQ(played.clip, audio::ObstacleHit);
    return played;
  };
  const auto soft = hit(1.5f);
  const auto hard = hit(12.0f);
  EXPECT_LT(soft.volume, hard.volume * 0.6f);
  EXPECT_GT(soft.pitch, hard.pitch);
}

TEST_F(TruckSoundTest, AFlatOutDriveWithTheMusicDoesNotClipAndTheEngineSitsUnderTheMusic) {
  Drive();
  Seconds(1.0);
  Pedal(vehicle::ControlButton::Axis::Throttle).OnPointerDown({});
  Seconds(1.0);
  const std::vector<float> all = Listen(2.0);
  float peak = 0;
  for (float s : all) peak = std::max(peak, std::abs(s));
  EXPECT_LT(peak, 0.95f) << "nothing clips";
  Solo(sounds->engineSource.Get());
  const double engineOnly = Rms(Listen(1.0));
  for (engine::AudioSource* s : E().scenes().FindObjectsOfType<engine::AudioSource>(true))
    s->mute = s->mixerGroup != audio::kMusicGroup;
  const std::vector<float> music = Listen(1.0);
  const double musicOnly = Rms(music);
  EXPECT_GT(engineOnly, 0.02) << "the engine is heard";
  EXPECT_LT(engineOnly, musicOnly) << "and does not drown the music";
}

TEST_F(TruckSoundTest, PausingSilencesTheTruck) {
  Drive();
  Seconds(0.5);
  ASSERT_TRUE(Sounding(sounds->engineSource));
  g().PauseButtonClicked();
  Seconds(0.5);
  EXPECT_FALSE(Sounding(sounds->engineSource));
  g().ResumeButtonClicked();
  Seconds(0.5);
  EXPECT_TRUE(Sounding(sounds->engineSource));
}

}  // namespace
}  // namespace game::mission_test

// Crashes against the allowance, the checkpoint chain with the guidance arrow, and the gates.

#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/physics/Colliders.h"
#include "engine/platform/Platform.h"
#include "game/mission/ArrowFollow.h"
#include "game/mission/CrashCounterFlash.h"
#include "game/mission/hit_Script.h"
#include "game/settings/GameAudio.h"
#include "packages/vehicle/CameraShake.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

// Feeds made-up contacts and trigger events to the truck's hit_Script and reads the result from
// the counter text, the stored keys, the vibration count and the arrow's target. Each test begins
// with Drive, which boots a level, starts the driving phase and fills the hits pointer that Crash,
// Enter and Exit go through. The crash count, checkpoint and gate tests call the handlers
// directly, so their effects show without a physics step. The scrape test is different: it steers
// the truck into a real wall and lets the simulation report the contacts.
class HitsTest : public MissionTest {
 protected:
  void Drive(int level) {
    Boot(level);
    StartDriving();
    // The script sits on the selected truck, so it is looked up after the level has booted. The
    // pointer does not own it: a test that ends in a scene change must not use hits afterwards.
    hits = &On<hit_Script>(selected());
  }

  // The collider is needed because Crash, Enter and Exit look it up, and the last two dereference
  // the result. The object belongs to the active scene, and the tag is what a test varies.
  engine::GameObject& Thing(const std::string& tag) {
    engine::GameObject& o = E().scenes().activeScene()->CreateObject("thing:" + tag);
    o.tag = tag;
    o.AddComponent<engine::Collider>();
    return o;
  }
  // Calls hit_Script alone, with the contact's speed left at its default. Other behaviours on the
  // truck do not hear this contact, so the sound and shake tests send theirs to the whole object
  // instead.
  void Crash(engine::GameObject& with) {
    engine::Collision c{with.GetComponent<engine::Collider>(), &with};
    hits->OnCollisionEnter(c);
  }
  void Enter(engine::GameObject& zone) { hits->OnTriggerEnter(*zone.GetComponent<engine::Collider>()); }
  void Exit(engine::GameObject& zone) { hits->OnTriggerExit(*zone.GetComponent<engine::Collider>()); }
  int Vibrations() { return engine::Platform::Of(E()).device->VibrationCount(); }
  // Levels count from 1 and the list from 0, so Chain(2) reads entry 1. The children of the
  // returned transform are the checkpoints in driving order.
  engine::Transform& Chain(int level) {
    return g().ArrowFollowParentObj[static_cast<std::size_t>(level - 1)]->transform();
  }

  // Null until Drive has run.
  hit_Script* hits = nullptr;
};

TEST_F(HitsTest, CrashesCountUpToTheAllowanceThenFail) {
  Drive(1);
  EXPECT_EQ(g().hitText->text, "0/3");
  engine::GameObject& wall = Thing("Hardle");
  Crash(wall);
  EXPECT_EQ(g().hitText->text, "1/3");
  Crash(wall);
  EXPECT_EQ(g().hitText->text, "2/3");
  // One vibration for each of the first two crashes. The third crash brings the total from 2 to 4,
  // so the one that fails the level vibrates twice.
  EXPECT_EQ(Vibrations(), 2);
  EXPECT_TRUE(Logged("countHit 2"));
  EXPECT_FALSE(prefs().HasKey(keys::LevelCompletion));

  // The crash that reaches the allowance is the one that fails: with 3 allowed, the third ends the
  // mission, not a fourth.
  Crash(wall);
  EXPECT_EQ(g().hitText->text, "3/3");
  EXPECT_EQ(Vibrations(), 4);
  EXPECT_TRUE(Logged("Fail"));
  EXPECT_EQ(prefs().GetString(keys::LevelCompletion), "LevelFailed");
  EXPECT_EQ(prefs().GetString(keys::LevelFailReason), "CrashLimit");
  // The result keys are written at once, but the scene changes on the next frame, so the keys are
  // checked before it and the scene after it.
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Complete_Failed");
}

TEST_F(HitsTest, EighthCrashFailsTheLastLevel) {
  Drive(20);
  engine::GameObject& wall = Thing("Hardle");
  // Seven of eight crashes must leave no result key, which shows that the limit comes from the
  // level's own row and not from a fixed 3.
  for (int i = 0; i < 7; ++i) Crash(wall);
  EXPECT_EQ(g().hitText->text, "7/8");
  EXPECT_FALSE(prefs().HasKey(keys::LevelCompletion));
  Crash(wall);
  EXPECT_EQ(g().hitText->text, "8/8");
  EXPECT_EQ(prefs().GetString(keys::LevelCompletion), "LevelFailed");
}

TEST_F(HitsTest, ContactsWithoutTheObstacleTagChangeNothing) {
  Drive(1);
  // The tag has to match exactly, including case: "hardle" is not "Hardle". "CheckPoint" matters
  // to the trigger handler but counts for nothing as a collision.
  for (const char* tag : {"Untagged", "CheckPoint", "hardle"}) Crash(Thing(tag));
  EXPECT_EQ(hits->hitCount, 0);
  EXPECT_EQ(g().hitText->text, "0/3");
  EXPECT_EQ(Vibrations(), 0);
}

TEST_F(HitsTest, AnObstacleHitIsHeardAndOtherContactsAreSilent) {
  Drive(1);
  auto hitsPlayed = [&] {
    int n = 0;
    // Counts by clip, so other sounds in the history do not disturb the number.
    for (const auto& p : host.audio().history()) n += p.clip == game::audio::ObstacleHit;
    return n;
  };
  // Every behaviour on the truck's body hears the contact, as from the physics world.
  auto collide = [&](engine::GameObject& with) {
    engine::Collision c{with.GetComponent<engine::Collider>(), &with};
    // The list holds components of every kind; the cast picks out the behaviours, which are the
    // ones with a collision handler.
    for (auto& comp : hits->gameObject().components())
      if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get())) b->OnCollisionEnter(c);
  };
  for (const char* tag : {"Untagged", "CheckPoint", "hardle"}) collide(Thing(tag));
  EXPECT_EQ(hitsPlayed(), 0);
  collide(Thing("Hardle"));
  // This has to be an assertion, because the next line takes back() of the history and needs at
  // least one entry.
  ASSERT_EQ(hitsPlayed(), 1);
  const auto& played = host.audio().history().back();
  EXPECT_TRUE(played.oneShot);
  EXPECT_EQ(played.group, game::audio::kSoundGroup);
  collide(Thing("Hardle"));
  EXPECT_EQ(hitsPlayed(), 2) << "every crash is heard";
}

TEST_F(HitsTest, ACrashShakesTheCameraAndFlashesTheCounterBySpeed) {
  Drive(20);  // room for three crashes
  auto* shake = E().scenes().FindObjectOfType<vehicle::CameraShake>();
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(&shake->gameObject(), g().drv_Cam.Get());
  auto* flash = g().hitText->gameObject().GetComponent<CrashCounterFlash>();
  ASSERT_NE(flash, nullptr);
  ASSERT_NE(flash->box.Get(), nullptr);
  // Read before any crash, so that it is the counter's resting colour, which the later checks
  // compare with.
  const engine::Color calm = flash->box->color;
  auto bangVolume = [&] { return host.audio().history().back().volume; };

  Crash(Thing("Untagged"));
  EXPECT_FALSE(shake->shaking());
  EXPECT_FALSE(flash->flashing());

  engine::GameObject& wall = Thing("Hardle");
  engine::Collision slow{wall.GetComponent<engine::Collider>(), &wall};
  // Speed is the length of the relative velocity: {0, 0, 2} gives 2, and the {0, 0, -20} used
  // below gives 20 whatever its sign.
  slow.relativeVelocity = {0, 0, 2};
  for (auto* b : hits->gameObject().GetComponents<engine::Behaviour>()) b->OnCollisionEnter(slow);
  EXPECT_FLOAT_EQ(hits->lastHitSpeed, 2.0f);
  EXPECT_TRUE(shake->shaking());
  EXPECT_EQ(flash->box->color, flash->flashColor);
  const float quiet = bangVolume();
  Frames(3);
  // The sway is sampled three frames after the hit, and the fast hit below is sampled at the same
  // age, so the two lengths can be compared.
  const float slowSway = glm::length(shake->offset());
  EXPECT_GT(slowSway, 0.0f);
  // One second is longer than both the shake and the flash, and afterwards the offset must be
  // exactly zero, with no sway left on the camera.
  Seconds(1.0);
  EXPECT_FALSE(shake->shaking());
  EXPECT_EQ(shake->offset(), glm::vec3(0.0f));
  EXPECT_FALSE(flash->flashing());
  EXPECT_EQ(flash->box->color, calm);

  engine::Collision fast = slow;
  fast.relativeVelocity = {0, 0, -20};
  for (auto* b : hits->gameObject().GetComponents<engine::Behaviour>()) b->OnCollisionEnter(fast);
  EXPECT_GT(bangVolume(), quiet * 1.5f);  // a hit at 20 m/s is clearly louder than one at 2
  Frames(3);
  EXPECT_GT(glm::length(shake->offset()), slowSway * 2.0f);
  // The untagged contact at the start was not counted, so the slow and the fast hit make two.
  EXPECT_EQ(g().hitText->text, "2/8");
  // A crash while the counter still flashes: it flashes again and still fades back to its own
  // colour, not to the red it had.
  EXPECT_NE(flash->box->color, calm);
  // Three frames after the fast hit the box is between red and its own colour. Taking the current
  // colour as the one to return to at this moment would leave the counter tinted.
  hits->OnCollisionEnter(slow);
  EXPECT_EQ(flash->box->color, flash->flashColor);
  Seconds(1.0);
  EXPECT_EQ(flash->box->color, calm);
}

TEST_F(HitsTest, AScrapeAlongAWallIsOneCrashAndAFreshHitIsAnother) {
  Drive(1);
  engine::GameObject& truck = selected();
  auto& drive = On<vehicle::VehicleController>(truck);
  // The test writes drive.input itself, so reading the dashboard is switched off first.
  drive.readDashboard = false;
  // A long obstacle wall along the truck's right side, a hand's width from its body.
  const glm::vec3 ahead = truck.transform().forward();
  // The forward direction turned a quarter turn in the ground plane: ahead (0, 0, 1) gives right
  // (1, 0, 0).
  const glm::vec3 right{ahead.z, 0, -ahead.x};
  engine::GameObject& wall = E().scenes().activeScene()->CreateObject("ScrapeWall");
  wall.tag = "Hardle";
  // With the size set below, the wall's near face is 1.6 - 0.3 = 1.3 m to the right of the truck's
  // position. Its length of 80 centred 30 ahead runs from 10 m behind to 70 m ahead, so the truck
  // does not reach the end while scraping.
  wall.transform().set_localPosition(truck.transform().position() + right * 1.6f + ahead * 30.0f +
                                     glm::vec3(0, 1.5f, 0));
  wall.transform().set_localRotation(truck.transform().rotation());
  wall.AddComponent<engine::BoxCollider>().set_size({0.6f, 3.0f, 80.0f});
  Seconds(0.5);
  // Shows that the truck does not touch the wall while standing, so the crash counted later comes
  // from steering into it.
  ASSERT_EQ(hits->hitCount, 0);
  // Steer into the wall and drive along it, rubbing its side for a few seconds.
  drive.input = {0.7f, 0.0f, 0.35f, 0.0f};
  Seconds(1.0);
  drive.input = {0.7f, 0.0f, 0.05f, 0.0f};
  Seconds(3.0);
  // Checked before hits is read: if each renewed contact counted, three would fail the level and
  // the scene holding the script would be gone.
  ASSERT_EQ(ActiveScene(), "GamePlay") << "the scrape used up the allowance";
  EXPECT_EQ(hits->hitCount, 1);
  EXPECT_EQ(g().hitText->text, "1/3");
  // Away from the wall for a good while, then into it again: a second crash.
  drive.input = {0.5f, 0.0f, -0.6f, 0.0f};
  Seconds(1.5);
  drive.input = {0.6f, 0.0f, 0.6f, 0.0f};
  Seconds(2.0);
  ASSERT_EQ(ActiveScene(), "GamePlay");
  EXPECT_EQ(g().hitText->text, "2/3");
}

TEST_F(HitsTest, OnlyTheLevelsChainShowsWithItsFirstCheckpoint) {
  Drive(2);
  for (int level = 1; level <= 20; ++level) {
    EXPECT_EQ(g().ArrowFollowParentObj[static_cast<std::size_t>(level - 1)]->activeInHierarchy(), level == 2) << level;
  }
  engine::Transform& chain = Chain(2);
  // Only child 0 is on at the start; each later one waits until the one before it has been passed.
  for (int i = 0; i < chain.childCount(); ++i) EXPECT_EQ(chain.GetChild(i)->gameObject().activeSelf(), i == 0) << i;
  EXPECT_TRUE(hits->Arrow->activeInHierarchy());
  // The arrow takes the first checkpoint as its target and turns to it.
  Frames(2);
  ASSERT_TRUE(ArrowFollow::instance);
  EXPECT_EQ(ArrowFollow::instance->Target.Get(), chain.GetChild(0));
}

TEST_F(HitsTest, PassingACheckpointShowsTheNextAndPointsTheArrowAtIt) {
  Drive(2);
  engine::Transform& chain = Chain(2);
  engine::GameObject& cp = Thing("CheckPoint");
  // One object can stand for any checkpoint, because the script goes by the tag and its own count,
  // not by which object was entered.
  Enter(cp);
  EXPECT_FALSE(chain.GetChild(0)->gameObject().activeSelf());
  EXPECT_TRUE(chain.GetChild(1)->gameObject().activeSelf());
  EXPECT_EQ(hits->hitTriggerCount, 1);
  EXPECT_EQ(ArrowFollow::instance->Target.Get(), chain.GetChild(1));
  // The target changes at once, but the arrow needs a frame to turn to it. A dot product above
  // 0.999 means it points within about 2.6 degrees.
  Frames(1);
  const glm::vec3 toTarget = chain.GetChild(1)->position() - hits->Arrow->transform().position();
  const glm::vec3 facing = hits->Arrow->transform().forward();
  EXPECT_GT(glm::dot(glm::normalize(toTarget), facing), 0.999f);
}

TEST_F(HitsTest, ParkingCheckpointHidesTheArrowAndTheChainGoesOnAfterIt) {
  Drive(1);  // chain: checkpoint, first spot, ...
  engine::Transform& chain = Chain(1);
  Enter(Thing("CheckPoint"));
  // This is child 1, the first parking spot. The arrow is hidden, yet the target already moves on
  // to child 2, so it is right when the arrow shows again.
  Enter(Thing("ParkingCheckPoint"));
  EXPECT_FALSE(hits->Arrow->activeSelf());
  EXPECT_TRUE(chain.GetChild(2)->gameObject().activeSelf());
  EXPECT_EQ(ArrowFollow::instance->Target.Get(), chain.GetChild(2));
}

TEST_F(HitsTest, AfterTheLastCheckpointTheArrowStaysUntilAnotherOne) {
  Drive(1);
  engine::Transform& chain = Chain(1);
  const int n = chain.childCount();
  engine::GameObject& cp = Thing("CheckPoint");
  for (int i = 0; i < n - 1; ++i) Enter(cp);
  hits->Arrow->SetActive(true);  // the crane shows it again after the first spot
  Enter(cp);                     // the last one
  EXPECT_EQ(hits->hitTriggerCount, n);
  EXPECT_FALSE(chain.GetChild(n - 1)->gameObject().activeSelf());
  EXPECT_TRUE(hits->Arrow->activeSelf());
  // There is no child n to move to, so the target stays on the last checkpoint although that one
  // is now hidden.
  EXPECT_EQ(ArrowFollow::instance->Target.Get(), chain.GetChild(n - 1));
  Enter(cp);
  EXPECT_FALSE(hits->Arrow->activeSelf());
  // The extra trigger hides the arrow but does not raise the count, which stays at n and so does
  // not run past the chain.
  EXPECT_EQ(hits->hitTriggerCount, n);
}

TEST_F(HitsTest, GatesOpenWhileTheTruckStandsBeforeThem) {
  Drive(1);
  engine::GameObject& area = Thing("DoorCheck");
  // Reads the animator's flag, not the door's position, so the result can be checked right after
  // the trigger with no frame in between.
  auto open = [&](engine::GameObject* door) { return door->GetComponent<engine::Animator>()->GetBool("DoorOpen"); };
  Enter(area);
  EXPECT_TRUE(open(g().PoliceDoor1.Get()));
  EXPECT_TRUE(open(g().PoliceDoor2.Get()));
  Exit(area);
  EXPECT_FALSE(open(g().PoliceDoor1.Get()));
  EXPECT_FALSE(open(g().PoliceDoor2.Get()));
}

}  // namespace
}  // namespace game::mission_test

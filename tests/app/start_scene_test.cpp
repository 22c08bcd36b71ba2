// Starting the app straight in a later scene gives it the persistent objects that a run begun
// at the first scene has there: the first scene's ad object, and past the main menu the main
// menu's sound manager, already playing the menu music. The scene's own copies step aside.

#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsLoader.h"
#include "app/AppHost.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "game/settings/GameAudio.h"
#include "game/settings/SoundManager.h"
#include "game/shell/PrefKeys.h"

namespace {

struct StartCase {
  const char* scene;
  bool menuMusicPlaying;  // before the first frame: the manager's set-up already ran
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.scene; }

class StartScene : public ::testing::TestWithParam<StartCase> {
 protected:
  StartScene() { engine::ResetStatics(); }
  app::AppHost host{app::AppOptions{}};
};

TEST_P(StartScene, CarriesThePersistentObjectsOfARealRun) {
  const StartCase& c = GetParam();
  host.prefs().SetInt(game::keys::CurrentLevel, 1);
  ASSERT_TRUE(host.Start(std::string(c.scene)));
  engine::SceneManager& scenes = host.engine().scenes();
  // The ad object is the first scene's, and the scene's own copy is on its way out.
  ASSERT_TRUE(game::AdsLoader::instance);
  EXPECT_EQ(game::AdsLoader::instance->gameObject().scene(), &scenes.persistentScene());
  game::SoundManager* sound = game::SoundManager::instance.Get();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->isMainMenu);
  ASSERT_EQ(static_cast<bool>(sound->MusicAudiosource), c.menuMusicPlaying);
  if (c.menuMusicPlaying) {
    EXPECT_EQ(sound->MusicAudiosource->clip, game::audio::MenuMusic);
    EXPECT_TRUE(sound->MusicAudiosource->isPlaying());
  }
  for (int i = 0; i < 10; ++i) host.Frame();
  EXPECT_EQ(scenes.FindObjectsOfType<game::AdsLoader>(true).size(), 1u);
  EXPECT_EQ(scenes.FindObjectsOfType<game::SoundManager>(true).size(), 1u);
  ASSERT_TRUE(game::SoundManager::instance);
  EXPECT_TRUE(game::SoundManager::instance->isMainMenu);
  ASSERT_TRUE(game::SoundManager::instance->MusicAudiosource);
  EXPECT_EQ(game::SoundManager::instance->MusicAudiosource->clip, game::audio::MenuMusic);
}

INSTANTIATE_TEST_SUITE_P(Scenes, StartScene,
                         ::testing::Values(StartCase{"Main", false}, StartCase{"VehicleSelection", true},
                                           StartCase{"LevelSelection", true}, StartCase{"GamePlay", true},
                                           StartCase{"Complete_Failed", true}),
                         [](const ::testing::TestParamInfo<StartCase>& c) { return std::string(c.param.scene); });

TEST(StartFirstScene, HasOnlyItsOwnObjects) {
  engine::ResetStatics();
  app::AppHost host{app::AppOptions{}};
  ASSERT_TRUE(host.Start());
  EXPECT_TRUE(game::AdsLoader::instance);
  EXPECT_FALSE(game::SoundManager::instance);
  // The ad object and the developer's screenshot key.
  const auto& roots = host.engine().scenes().persistentScene().roots();
  std::set<std::string> names;
  for (const auto* root : roots) names.insert(root->gameObject().name);
  EXPECT_EQ(names, (std::set<std::string>{"AdsLoader", "TakeScreenshot"}));
  EXPECT_EQ(roots.size(), 2u);
}

}  // namespace

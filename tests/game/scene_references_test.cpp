// Every scene the game builds, as its builder makes it: each reference field of each behaviour
// on its objects (every registered class, engine and package classes included) is set, unless
// the field is named below with the reason it may be empty.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "game/shell/PrefKeys.h"
#include "scenes/Scenes.h"

namespace game::scenes_test {
namespace {

/// CLASS.FIELD that a scene may leave empty, and why. Every entry must come up empty in some
/// scene: an entry that no scene needs is stale and fails the test.
const std::map<std::string, std::string>& MayBeEmpty() {
  static const std::map<std::string, std::string> fields = {
      // Filled by the behaviour itself when it starts.
      {"carSelectionScript.carList", "the garage lists the trucks under it on its first frame"},
      {"levels_Move.levelList", "the level pager lists its pages on its first frame"},
      {"offsetScript.rend", "takes the renderer of its own object on its first frame"},
      {"NewToeTruckHandler.TruckControl", "takes the animator of its own truck on its first frame"},
      {"ArrowFollow.Target", "the arrow aims at the level's first checkpoint on its first active frame"},
      {"SoundManager.MusicAudiosource", "made by the manager's set-up, 0.05 s after it starts"},
      {"SoundManager.SoundsAudiosource", "made by the manager's set-up, 0.05 s after it starts"},
      {"UIAnimator._thisRect", "looked up when its dialogue first shows; hidden dialogues have not"},
      {"UIAnimator._image", "only set when the animator fades an image (isImage)"},
      {"UIAnimator._text", "only set when the animator fades a text (isText)"},
      {"TextTyper.textComp", "takes the text of its own object when that object first activates"},
      {"TypingText.textComp", "takes the text of its own object when that object first activates"},
      {"AdsLoader.fullscreenCrossPromotion", "found in the loaded scene when the ad object starts and at each show"},
      {"AdsLoader.videoCrossPromotionHandler", "found in the loaded scene when the ad object starts and at each show"},
      // Held for the scene and never used by the code.
      {"SelfCrossPromotionHandler.OkBtn", "the icon page is a card of the menu, with no OK control of its own"},
      // The general promotion fills a home card only where the screen has one: the main menu.
      {"CrossPromotion.HomeCrossPromotionObject", "only the main menu has a home promotion"},
      {"CrossPromotion.HomeVideoPlayer", "only the main menu has a home promotion"},
      {"CrossPromotion.HomeImage", "only the main menu has a home promotion"},
      {"CrossPromotion.HomeGameNameText", "only the main menu has a home promotion"},
      {"CrossPromotion.HomeButton", "only the main menu has a home promotion"},
      // Filled by the mission as it runs.
      {"ChaseCamera.target", "the phone call's hand-over points the driving camera at the selected truck"},
      {"DailyRewardsInterface.dailyRewardsUI", "the calendar builds its day buttons' list on its first frame"},
      {"DailyRewardUI.SelectedObjectPage", "remembered when the day becomes claimable"},
  };
  return fields;
}

struct Empty {
  std::string where;  // STARTED SCENE [(the persistent scene)]: OBJECT: CLASS.FIELD[...]
  std::string field;  // CLASS.FIELD
};

/// The empty reference fields of every behaviour on the objects of `scene`: an empty
/// reference, a list without entries, or an empty entry of a list.
std::vector<Empty> EmptyReferences(const engine::Scene& scene, const std::string& started) {
  const std::string at = scene.name == started ? started : started + " (" + scene.name + ")";
  std::vector<Empty> out;
  scene.ForEachObject([&](engine::GameObject& o) {
    if (o.IsDestroyed()) return;  // a second copy of a persistent object, on its way out
    for (auto& c : o.components()) {
      for (const engine::TypeInfo* t = &c->Type(); t; t = t->base) {
        void* self = t->cast(c.get());
        if (!self) continue;
        for (const engine::FieldInfo& f : t->fields) {
          if (f.isStatic || !f.size) continue;
          const std::string field = t->name + "." + f.name;
          const std::string where = at + ": " + o.name + ": " + field;
          const int n = f.size(self);
          if (f.kind == engine::FieldKind::Object) {
            if (n == 0) out.push_back({where, field});
          } else if (f.kind == engine::FieldKind::ObjectList) {
            if (n == 0) out.push_back({where + " (no entries)", field});
            for (int i = 0; i < n; ++i)
              if (!f.object(self, i)) out.push_back({where + "[" + std::to_string(i) + "]", field});
          }
        }
      }
    }
  });
  return out;
}

std::vector<std::string> GameScenes() {
  engine::ResetStatics();
  engine::Engine e;
  scenes::RegisterAll(e.scenes());
  return e.scenes().Names();
}

TEST(SceneReferences, EveryBehaviourOfEverySceneHasItsReferencesSet) {
  std::set<std::string> needed;
  std::vector<std::string> unexpected;
  const std::vector<std::string> names = GameScenes();
  ASSERT_GE(names.size(), 6u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    engine::ResetStatics();
    app::AppHost host(app::AppOptions{});
    host.prefs().SetInt(keys::CurrentLevel, 1);
    host.prefs().SetInt(keys::SelectedCar, 0);
    ASSERT_TRUE(host.Start(name));
    for (engine::Scene* scene : host.engine().scenes().loadedScenes()) {
      for (const Empty& e : EmptyReferences(*scene, name)) {
        if (MayBeEmpty().count(e.field)) {
          needed.insert(e.field);
        } else {
          unexpected.push_back(e.where);
        }
      }
    }
  }
  EXPECT_EQ(unexpected, std::vector<std::string>{});
  for (const auto& [field, reason] : MayBeEmpty())
    EXPECT_TRUE(needed.count(field)) << field << " is set in every scene: drop it from the list (" << reason << ")";
}

}  // namespace
}  // namespace game::scenes_test

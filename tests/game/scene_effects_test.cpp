// The presentation effects in the scenes as built: every button answers a press, dialogues and
// result panels pop in (also in a paused game), the call's lines and the objective type out to
// their whole text, and the offers pulse.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/mission/OrderManager.h"
#include "game/mission/gameComplete_Fail.h"
#include "game/mission/gamePlayScript.h"
#include "game/shell/PrefKeys.h"
#include "packages/vehicle/ControlButton.h"
#include "ui/effects/BubbleFastMine.h"
#include "ui/effects/ButtonAnimScript.h"
#include "ui/effects/UIAnimator.h"

namespace game::effects_test {
namespace {

// Boots a named scene in a complete app host, advances it frame by frame, and samples an effect
// twice: just after it begins, when a panel must still be small or a text incomplete, and again
// when it should have ended. The parameterised suites derived from it repeat one check over
// several scenes or offers. Preferences choose the level or the outcome, so they are written
// before the scene starts. Game singletons are reached through statics, which are reset before a
// scene is booted.
class SceneEffects : public ::testing::Test {
 protected:
  // The host member is constructed before this body runs, so the statics are cleared with the host
  // in existence but before any scene has started.
  SceneEffects() { engine::ResetStatics(); }
  static app::AppOptions Options() {
    app::AppOptions o;
    // Matches the 60 that Seconds() multiplies by; changing one without the other would make the
    // waits in these tests the wrong length.
    o.fps = 60;
    return o;
  }
  void Boot(const std::string& scene) {
    host.prefs().SetInt(keys::tutorial, 1);
    // ASSERT_TRUE returns from the enclosing function without a value, which is why Boot has to be
    // void.
    ASSERT_TRUE(host.Start(scene));
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) host.Frame();
  }
  engine::Engine& E() { return host.engine(); }
  engine::GameObject& Named(const char* name) {
    engine::GameObject* o = E().scenes().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  app::AppHost host{Options()};
};

class EachScene : public SceneEffects, public ::testing::WithParamInterface<const char*> {};

// Buttons, the level buttons and the driving pedals alike, hidden ones included.
TEST_P(EachScene, EveryButtonShrinksWhilePressed) {
  Boot(GetParam());
  // Names are gathered instead of failing at the first, so that one run lists each button lacking
  // the effect.
  std::vector<std::string> bare;
  int buttons = 0;
  E().scenes().activeScene()->ForEachObject([&](engine::GameObject& o) {
    if (!o.GetComponent<engine::Button>() && !o.GetComponent<vehicle::ControlButton>()) return;
    ++buttons;
    // What is checked is that the component is attached; no press is simulated here.
    if (!o.GetComponent<ButtonAnimScript>()) bare.push_back(o.name);
  });
  // Without this, a scene in which no button was found would pass with an empty list.
  EXPECT_GT(buttons, 0);
  EXPECT_EQ(bare, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Game, EachScene,
                         ::testing::Values("Splash", "Main", "VehicleSelection", "LevelSelection", "GamePlay",
                                           "Complete_Failed"));

TEST_F(SceneEffects, PauseMenuPopsInWhileTheGameIsPaused) {
  Boot("GamePlay");
  Seconds(0.1);
  // The call is skipped and the objective accepted first, then a second passes, so that the pause
  // menu opens from play under way and not over another dialogue.
  E().scenes().FindObjectOfType<OrderManager>(true)->SkipCall();
  gamePlayScript::instance->OKObjectiveDialouge();
  Seconds(1);
  gamePlayScript::instance->PauseButtonClicked();
  engine::Transform& panel =
      gamePlayScript::instance->PauseDialougeBox->transform().Find("Panel")->gameObject().transform();
  ASSERT_NE(panel.gameObject().GetComponent<UIAnimator>(), nullptr);
  // One frame is enough to start the pop but not to finish it, so the small scale can be seen.
  host.Frame();
  EXPECT_LT(panel.localScale().x, 0.9f) << "starts small";
  Seconds(0.5);
  EXPECT_NEAR(panel.localScale().x, 1.0f, 1e-3f) << "in place, at a time scale of 0";
}

TEST_F(SceneEffects, ResultPanelsPopIn) {
  for (const char* outcome : {"LevelCompleted", "LevelFailed"}) {
    SCOPED_TRACE(outcome);
    // Each outcome gets its own host, since the preference is set before the start and decides
    // which panel shows. Clearing the statics first keeps the previous round's singletons out of
    // the new one.
    engine::ResetStatics();
    app::AppHost fresh(Options());
    fresh.prefs().SetString(keys::LevelCompletion, outcome);
    ASSERT_TRUE(fresh.Start(std::string("Complete_Failed")));
    fresh.Frame();
    const bool won = std::string(outcome) == "LevelCompleted";
    auto* screen = fresh.engine().scenes().FindObjectOfType<gameComplete_Fail>();
    engine::GameObject& panel = won ? *screen->GameCompleteDialogue : *screen->gameFailDialogue;
    ASSERT_TRUE(panel.activeInHierarchy());
    ASSERT_NE(panel.GetComponent<UIAnimator>(), nullptr);
    EXPECT_LT(panel.transform().localScale().x, 0.9f);
    // 30 frames at 60 a second give the pop half a second to finish.
    for (int i = 0; i < 30; ++i) fresh.Frame();
    EXPECT_NEAR(panel.transform().localScale().x, 1.0f, 1e-3f);
  }
}

// Each line of the call types out and is whole before the next one replaces it.
TEST_F(SceneEffects, CallLinesTypeOutToTheirWholeText) {
  host.prefs().SetInt(keys::CurrentLevel, 3);  // the man's call: 4 s a line
  Boot("GamePlay");
  OrderManager& order = *E().scenes().FindObjectOfType<OrderManager>(true);
  auto textOf = [&](std::size_t i) -> engine::Text& {
    return *order.conversation[i]->transform().Find("Line")->gameObject().GetComponent<engine::Text>();
  };
  // Typing shortens the label's own text, so the full lines have to be copied before the first one
  // appears.
  std::vector<std::string> lines;  // as built, before any of them shows
  for (std::size_t i = 0; i < order.conversation.size(); ++i) lines.push_back(textOf(i).text);
  for (std::size_t i = 0; i < order.conversation.size(); ++i) {
    SCOPED_TRACE(i);
    engine::GameObject& line = *order.conversation[i];
    engine::Text& text = textOf(i);
    const std::string& whole = lines[i];
    // A very short line could be typed out before the first sample, leaving nothing to see in
    // progress.
    ASSERT_GT(whole.size(), 20u);
    while (!line.activeSelf()) host.Frame();
    host.Frame();
    EXPECT_LT(text.text.size(), whole.size()) << "typing";
    // Compares as many leading characters as are showing: with 3 typed, the first 3 of the whole
    // line.
    EXPECT_EQ(whole.compare(0, text.text.size(), text.text), 0) << "a prefix of the line";
    // With the frame before it, this stays inside the line's 4 s, so the text must be complete
    // while the line is still on show.
    Seconds(3.5);
    EXPECT_TRUE(line.activeSelf());
    EXPECT_EQ(text.text, whole);
    while (line.activeSelf()) host.Frame();
  }
}

TEST_F(SceneEffects, ObjectiveTypesOutToTheLevelsText) {
  host.prefs().SetInt(keys::CurrentLevel, 2);
  Boot("GamePlay");
  Seconds(0.1);
  E().scenes().FindObjectOfType<OrderManager>(true)->SkipCall();
  engine::Text& objective = *gamePlayScript::instance->objectiveText;
  // Written out instead of read from the label, which may already be cut short by the typing at
  // this point.
  const std::string whole = "Pass the level in 200 seconds. And avoid crashing you have only 3 chance";
  Seconds(0.5);
  EXPECT_LT(objective.text.size(), whole.size()) << "typing";
  // Makes 3 s in all for 72 characters, so the typing must manage at least 24 a second.
  Seconds(2.5);
  EXPECT_EQ(objective.text, whole);
}

struct Offer {
  const char* scene;
  const char* button;
};

class EachOffer : public SceneEffects, public ::testing::WithParamInterface<Offer> {};

TEST_P(EachOffer, OfferPulses) {
  Boot(GetParam().scene);
  host.Frame();
  engine::GameObject& offer = Named(GetParam().button);
  ASSERT_NE(offer.GetComponent<BubbleFastMine>(), nullptr);
  if (!offer.activeInHierarchy()) {
    // An object counts as active in the hierarchy only if its ancestors are too, so a hidden offer
    // is switched on together with the whole chain above it.
    for (engine::Transform* t = &offer.transform(); t; t = t->parent()) t->gameObject().SetActive(true);
  }
  // Both start beyond any expected scale, so the first frame replaces them.
  float low = 10, high = 0;
  for (int i = 0; i < 30; ++i) {
    host.Frame();
    // The range over half a second is taken because the pulse may be at any phase when sampling
    // begins.
    low = std::min(low, offer.transform().localScale().x);
    high = std::max(high, offer.transform().localScale().x);
  }
  EXPECT_GT(high - low, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Game, EachOffer,
                         ::testing::Values(Offer{"Main", "WatchVideoButton"}, Offer{"Main", "FreeCoinsButton"},
                                           Offer{"VehicleSelection", "WatchVideoButton"},
                                           Offer{"LevelSelection", "WatchVideoButton"},
                                           Offer{"GamePlay", "FreeCashButton"}),
                         [](const ::testing::TestParamInfo<Offer>& p) {
                           // The scene is part of the name because WatchVideoButton occurs in
                           // three of them and GoogleTest needs unique names, as in
                           // Main_WatchVideoButton.
                           return std::string(p.param.scene) + "_" + p.param.button;
                         });

}  // namespace
}  // namespace game::effects_test

/*
 * Forwards the buttons of a test panel to the ad object's placements or to scene loads. The
 * placement handlers go through WithAds and the scene handlers through Load, and neither kind
 * depends on the other having run. The only state is the reference to the debug text, which
 * ClearLog empties.
 */
#include "ads/TestCalling.h"

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"

namespace game {

TT_REGISTER(TestCalling, engine::Behaviour, t) {
  t.field("DebugText", &TestCalling::DebugText)
      .op("MainMenu_Ads", &TestCalling::MainMenu_Ads)
      .op("PauseMenuAds", &TestCalling::PauseMenuAds)
      .op("Pause_RestartAds", &TestCalling::Pause_RestartAds)
      .op("Pause_HomeAds", &TestCalling::Pause_HomeAds)
      .op("GameOver_HomeAds", &TestCalling::GameOver_HomeAds)
      .op("GameOver_NextAds", &TestCalling::GameOver_NextAds)
      .op("GameOver_RestartAds", &TestCalling::GameOver_RestartAds)
      .op("FreeCash", &TestCalling::FreeCash)
      .op("ClearLog", &TestCalling::ClearLog)
      .op("LoadTestScene", &TestCalling::LoadTestScene)
      .op("LoadGameOver", &TestCalling::LoadGameOver)
      .op("LoadMainMenu", &TestCalling::LoadMainMenu)
      .op("LoadPause", &TestCalling::LoadPause);
}

namespace {
// Looks the ad object up on each press, so a button pressed while there is none does nothing, and
// one pressed after it appears works.
template <class F>
void WithAds(F f) {
  if (AdsLoader::instance) f(*AdsLoader::instance);
}
// Uses the direct scene load, not the asynchronous one, and passes the name on unchanged.
void Load(const char* scene) { engine::Engine::current().scenes().LoadScene(scene); }
}  // namespace

void TestCalling::MainMenu_Ads() { WithAds([](AdsLoader& a) { a.MainMenu_Ads(); }); }
void TestCalling::PauseMenuAds() { WithAds([](AdsLoader& a) { a.PauseMenuAds(); }); }
void TestCalling::Pause_RestartAds() { WithAds([](AdsLoader& a) { a.Pause_RestartAds(); }); }
void TestCalling::Pause_HomeAds() { WithAds([](AdsLoader& a) { a.Pause_HomeAds(); }); }
void TestCalling::GameOver_HomeAds() { WithAds([](AdsLoader& a) { a.GameOver_HomeAds(); }); }
void TestCalling::GameOver_NextAds() { WithAds([](AdsLoader& a) { a.GameOver_NextAds(); }); }
void TestCalling::GameOver_RestartAds() { WithAds([](AdsLoader& a) { a.GameOver_RestartAds(); }); }
void TestCalling::FreeCash() { WithAds([](AdsLoader& a) { a.FreeCash(false); }); }
void TestCalling::ClearLog() {
  // The reference comes from the scene and may be unset. Clearing empties the displayed string and
  // leaves the text component itself in place.
  if (DebugText) DebugText->text.clear();
}
void TestCalling::LoadTestScene() { Load("Test"); }
void TestCalling::LoadGameOver() { Load("GameOver"); }
void TestCalling::LoadMainMenu() { Load("MainMenu"); }
void TestCalling::LoadPause() { Load("Pause"); }

}  // namespace game

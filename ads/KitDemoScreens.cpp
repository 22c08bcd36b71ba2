/*
 * Button handlers that ask the ad object for a placement and then start a background scene load.
 * Each handler calls WithAds before LoadAsync, so the placement request is made before the load
 * begins; PauseMenuPlay makes its request and loads nothing. The handlers keep no state, and
 * navigation does not depend on an ad object being present.
 */
#include "ads/KitDemoScreens.h"

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"

namespace game {

TT_REGISTER(MainMenuScripts, engine::Behaviour, t) { t.op("MainMenuPlay", &MainMenuScripts::MainMenuPlay); }

TT_REGISTER(PauseMenuScript, engine::Behaviour, t) {
  t.op("PauseMenuPlay", &PauseMenuScript::PauseMenuPlay)
      .op("PauseMenu_HomePlay", &PauseMenuScript::PauseMenu_HomePlay)
      .op("PauseMenu_RestartPlay", &PauseMenuScript::PauseMenu_RestartPlay)
      .op("Next_Scene", &PauseMenuScript::Next_Scene);
}

TT_REGISTER(GameOverScript, engine::Behaviour, t) {
  t.op("GOHome", &GameOverScript::GOHome)
      .op("GO_NextPlay", &GameOverScript::GO_NextPlay)
      .op("GO_RestartPlay", &GameOverScript::GO_RestartPlay);
}

namespace {
// Skips the callable when there is no ad object, and reports nothing back, so the handler still
// reaches its scene load.
template <class F>
void WithAds(F f) {
  if (AdsLoader::instance) f(*AdsLoader::instance);
}
void LoadAsync(const char* scene) { engine::Engine::current().scenes().LoadSceneAsync(scene); }
}  // namespace

void MainMenuScripts::MainMenuPlay() {
  WithAds([](AdsLoader& a) { a.MainMenu_Ads(); });
  LoadAsync("Pause");
}

void PauseMenuScript::PauseMenuPlay() {
  WithAds([](AdsLoader& a) { a.PauseMenuAds(); });
}

void PauseMenuScript::PauseMenu_HomePlay() {
  WithAds([](AdsLoader& a) { a.Pause_HomeAds(); });
  LoadAsync("Main Menu");
}

void PauseMenuScript::PauseMenu_RestartPlay() {
  WithAds([](AdsLoader& a) { a.Pause_RestartAds(); });
  LoadAsync("Pause");
}

void PauseMenuScript::Next_Scene() {
  // Moving on to "Game Over" makes the same placement request as the restart button; only the
  // scene loaded afterwards differs.
  WithAds([](AdsLoader& a) { a.Pause_RestartAds(); });
  LoadAsync("Game Over");
}

void GameOverScript::GOHome() {
  WithAds([](AdsLoader& a) { a.GameOver_HomeAds(); });
  LoadAsync("Main Menu");
}

void GameOverScript::GO_NextPlay() {
  WithAds([](AdsLoader& a) { a.GameOver_NextAds(); });
  LoadAsync("Main Menu");
}

void GameOverScript::GO_RestartPlay() {
  WithAds([](AdsLoader& a) { a.GameOver_RestartAds(); });
  LoadAsync("Game Over");
}

}  // namespace game

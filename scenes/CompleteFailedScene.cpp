#include <string>

#include "engine/ui/Canvas.h"
#include "game/mission/RateUs.h"
#include "game/mission/gameComplete_Fail.h"
#include "game/mission/starFxController.h"
#include "scenes/AdKit.h"
#include "scenes/LoadingScreen.h"
#include "scenes/Scenes.h"
#include "scenes/SoundKit.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;
using engine::GameObject;
using game::gameComplete_Fail;

namespace {

constexpr engine::Color kDim{0.80f, 0.85f, 0.95f, 1.0f};
constexpr engine::Color kEmptyStar{0.30f, 0.34f, 0.42f, 1.0f};

struct ButtonSpec {
  const char* name;
  const char* label;
  void (gameComplete_Fail::*op)();
  engine::Color face;
};

void ButtonRow(engine::Scene& scene, engine::Transform& panel, gameComplete_Fail& screen,
               std::initializer_list<ButtonSpec> buttons) {
  float x = -230;
  for (const ButtonSpec& b : buttons) {
    const bool light = b.face == palette::kAccent;
    engine::Button& button = MakeButton(scene, panel, b.name, b.label, kBottom, {x, 70}, {210, 84}, b.face,
                                        light ? palette::kTextDark : palette::kText);
    Bind(button, screen, b.op);
    x += 230;
  }
}

GameObject& Stars(engine::Scene& scene, engine::Transform& panel) {
  GameObject& stars = Node(scene, panel, "StarsObj", kTop, {0, -150}, {420, 110});
  auto& fx = stars.AddComponent<game::starFxController>();
  fx.delay = 0.4f;
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 at{-130.0f + 130.0f * static_cast<float>(i), i == 1 ? 8.0f : 0.0f};
    Label(scene, stars.transform(), "Slot_" + std::to_string(i), "\u2605", kCenter, at, {120, 114}, 96, kEmptyStar);
  }
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 at{-130.0f + 130.0f * static_cast<float>(i), i == 1 ? 8.0f : 0.0f};
    engine::Text& star = Label(scene, stars.transform(), "starFX_" + std::to_string(i), "\u2605", kCenter, at,
                               {120, 114}, 96, palette::kAccent);
    fx.starFX.emplace_back(&star.gameObject());
  }
  stars.SetActive(false);
  return stars;
}

void CompleteDialogue(engine::Scene& scene, engine::Transform& canvas, gameComplete_Fail& screen) {
  engine::Image& panel = Panel(scene, canvas, "GameCompleteDialogue", kCenter, {0, -10}, {780, 600});
  Label(scene, panel.transform(), "Title", "MISSION COMPLETE", kTop, {0, -50}, {740, 70}, 52, palette::kGo, true);
  screen.StarsObj = &Stars(scene, panel.transform());

  Label(scene, panel.transform(), "TimeLabel", "TIME", kCenter, {-170, 10}, {240, 50}, 28, kDim, true);
  screen.timeTextComp = &Label(scene, panel.transform(), "timeTextComp", "0  SEC", kCenter, {-170, -40}, {300, 60}, 40,
                               palette::kText, true);
  Label(scene, panel.transform(), "RewardLabel", "REWARD", kCenter, {170, 10}, {240, 50}, 28, kDim, true);
  screen.CompletionText = &Label(scene, panel.transform(), "CompletionText", "0 COINS", kCenter, {170, -40}, {320, 60},
                                 40, palette::kAccent, true);

  engine::Button& rate = MakeButton(scene, panel.transform(), "RateButton", "\u2605 RATE US", kCenter, {0, -112},
                                    {240, 60}, palette::kPanelLight, palette::kText);
  Bind(rate, screen, &gameComplete_Fail::RateNow, game::RateUs::StorePage());

  ButtonRow(scene, panel.transform(), screen,
            {{"CompleteHomeButton", "HOME", &gameComplete_Fail::HomeButtonClicked, palette::kStop},
             {"CompleteRestartButton", "RESTART", &gameComplete_Fail::RestartButtonClicked, palette::kAccent},
             {"CompleteNextButton", "NEXT", &gameComplete_Fail::NextButtonClicked, palette::kGo}});
  SoundOnShow(panel.gameObject(), &game::SoundManager::PlaySuccess);
  panel.gameObject().SetActive(false);
  EntranceAnimation(panel.gameObject());
  screen.GameCompleteDialogue = &panel.gameObject();
}

void FailDialogue(engine::Scene& scene, engine::Transform& canvas, gameComplete_Fail& screen) {
  engine::Image& panel = Panel(scene, canvas, "gameFailDialogue", kCenter, {0, -10}, {780, 460});
  Label(scene, panel.transform(), "Title", "MISSION FAILED", kTop, {0, -56}, {740, 70}, 52, palette::kStop, true);
  Label(scene, panel.transform(), "Reason", "The clock ran out or the truck crashed too often.", kCenter, {0, 40},
        {700, 60}, 28, kDim);
  Label(scene, panel.transform(), "Advice", "Try again: follow the arrow and keep clear of obstacles.", kCenter,
        {0, -10}, {700, 50}, 24, kDim);
  ButtonRow(scene, panel.transform(), screen,
            {{"FailHomeButton", "HOME", &gameComplete_Fail::HomeButtonClicked, palette::kStop},
             {"FailRestartButton", "RETRY", &gameComplete_Fail::RestartFailedClicked, palette::kAccent},
             {"FailNextButton", "LEVELS", &gameComplete_Fail::NextButtonClicked, palette::kGo}});
  SoundOnShow(panel.gameObject(), &game::SoundManager::PlayFail);
  panel.gameObject().SetActive(false);
  EntranceAnimation(panel.gameObject());
  screen.gameFailDialogue = &panel.gameObject();
}

void RatePrompt(engine::Scene& scene, engine::Transform& canvas, gameComplete_Fail& screen) {
  GameObject& dialogue = Fill(scene, canvas, "RateUsDialogue");
  GameObject& main = Fill(scene, dialogue.transform(), "MainPanel");
  main.AddComponent<engine::Image>().color = palette::kShade;
  auto& rate = main.AddComponent<game::RateUs>();
  rate.star = "star";
  rate.FilledStar = "FilledStar";
  rate.starColor = kEmptyStar;
  rate.filledStarColor = palette::kAccent;
  rate.MainPanel = &main;

  engine::Image& box = Panel(scene, main.transform(), "Box", kCenter, {0, 0}, {720, 440});
  EntranceAnimation(box.gameObject());
  Label(scene, box.transform(), "Title", "ENJOYING THE GAME?", kTop, {0, -50}, {680, 60}, 44, palette::kAccent, true);
  Label(scene, box.transform(), "Subtitle", "Tap the stars to rate your towing job.", kTop, {0, -104}, {680, 40}, 26,
        kDim);
  for (int i = 0; i < 5; ++i) {
    engine::Button& star =
        MakeButton(scene, box.transform(), "Stars_" + std::to_string(i), "\u2605", kCenter,
                   {-240.0f + 120.0f * static_cast<float>(i), 20}, {104, 104}, kEmptyStar, palette::kText);
    Bind(star, rate, &game::RateUs::Rate, i + 1);
    rate.Stars.emplace_back(&star);
  }
  engine::Button& submit = MakeButton(scene, box.transform(), "SubmitButton", "SUBMIT", kBottom, {0, 150}, {260, 70},
                                      palette::kGo, palette::kText);
  Bind(submit, rate, &game::RateUs::Submit);
  submit.gameObject().SetActive(false);
  rate.SubmitButton = &submit.gameObject();

  engine::Button& thanks = MakeButton(scene, box.transform(), "NoThanksButton", "NO, THANKS", kBottom, {-150, 58},
                                      {260, 70}, palette::kPanelLight, palette::kText);
  Bind(thanks, rate, &game::RateUs::Thanks);
  engine::Button& later = MakeButton(scene, box.transform(), "LaterButton", "LATER", kBottom, {150, 58}, {260, 70},
                                     palette::kPanelLight, palette::kText);
  Bind(later, screen, &gameComplete_Fail::Later);
  engine::Button& close = MakeButton(scene, box.transform(), "CloseButton", "\u2715", kTopRight, {-40, -40}, {60, 60},
                                     palette::kStop, palette::kText);
  Bind(close, rate, &game::RateUs::Close);

  dialogue.SetActive(false);
  screen.RateUsDialogue = &dialogue;
}

}  // namespace

void BuildCompleteFailed(engine::Scene& scene) {
  BuildAdKit(scene, false);
  BuildBackdrop(scene, {0.53f, 0.74f, 0.92f, 1.0f});
  GameObject& canvas = Canvas(scene, "Canvas", 0);
  auto& screen = canvas.AddComponent<gameComplete_Fail>();
  CompleteDialogue(scene, canvas.transform(), screen);
  FailDialogue(scene, canvas.transform(), screen);
  RatePrompt(scene, canvas.transform(), screen);
  game::LoadingManager& loading = BuildLoadingScreen(scene, scene.name);
  screen.Loading = loading.LoadingWindow;
}

}  // namespace scenes

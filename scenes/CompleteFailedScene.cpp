/*
 * Builds the mission result screen: a success dialogue, a failure dialogue and a rating prompt on
 * one canvas, served by a single gameComplete_Fail component. Each dialogue builder creates its
 * widgets, binds their buttons to that component or to RateUs, and stores what the component needs
 * in its public fields. The component is therefore added to the canvas before the builders run.
 * All three dialogues are left inactive, so building the scene decides nothing about the outcome
 * shown.
 */
#include <string>

#include "engine/ui/Canvas.h"
#include "game/mission/CoinCounter.h"
#include "game/mission/RateUs.h"
#include "game/mission/gameComplete_Fail.h"
#include "game/mission/starFxController.h"
#include "scenes/AdKit.h"
#include "scenes/LoadingScreen.h"
#include "scenes/ResultYard.h"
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

// One button of a row: its object name, its caption, the screen method a click runs, and its face
// colour, which also decides the text colour.
struct ButtonSpec {
  const char* name;
  const char* label;
  void (gameComplete_Fail::*op)();
  engine::Color face;
};

// Places the buttons from left to right in steps of 230, starting at -230. Three buttons land at
// -230, 0 and 230, centred on the panel with gaps of 20 between their 210-wide faces. A fourth
// would go to 460 and leave the row off centre, so another count needs another start value.
void ButtonRow(engine::Scene& scene, engine::Transform& panel, gameComplete_Fail& screen,
               std::initializer_list<ButtonSpec> buttons) {
  float x = -230;
  for (const ButtonSpec& b : buttons) {
    // The accent face gets dark text. The test compares colours, so a spec has to use
    // palette::kAccent itself: a slightly different shade would get the light text.
    const bool light = b.face == palette::kAccent;
    engine::Button& button = MakeButton(scene, panel, b.name, b.label, kBottom, {x, 70}, {210, 84}, b.face,
                                        light ? palette::kTextDark : palette::kText);
    Bind(button, screen, b.op);
    x += 230;
  }
}

// Builds two layers of three stars: dim slots that stay as the background, and bright ones handed
// to the star effect. Both layers compute the same places, x = -130, 0 and 130 with the middle
// star raised by 8, so each bright star sits exactly on its slot. Change both formulas together.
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
    // Only the bright stars are registered, from left to right; the slots are not part of the
    // effect.
    fx.starFX.emplace_back(&star.gameObject());
  }
  stars.SetActive(false);
  return stars;
}

/// The coins counting up under the reward: a coin and "+" the count, in a pill of its own.
void CoinCounterPill(engine::Scene& scene, engine::Transform& panel, gameComplete_Fail& screen) {
  engine::Image& pill = Panel(scene, panel, "CoinCounter", kCenter, {170, -92}, {220, 48}, palette::kPanelLight, 24);
  // The last value is half the side, 17 of 34, which rounds the square panel into a coin.
  Panel(scene, pill.transform(), "Coin", kLeft, {30, 0}, {34, 34}, palette::kAccent, 17);
  Label(scene, pill.transform(), "CoinMark", "$", kLeft, {30, 0}, {34, 34}, 22, palette::kTextDark, true);
  auto& counter = pill.gameObject().AddComponent<game::CoinCounter>();
  counter.counterText =
      &Label(scene, pill.transform(), "CounterText", "+0", kCenter, {20, 0}, {160, 44}, 30, palette::kText, true);
  screen.coinCounter = &counter;
}

// Fills the success dialogue and gives the screen the texts it has to update: "0  SEC" and "0
// COINS" are only starting values. The star group inside has its own active flag, also off, so
// activating the dialogue alone does not bring the stars into view.
void CompleteDialogue(engine::Scene& scene, engine::Transform& canvas, gameComplete_Fail& screen) {
  // On the left, so that the yard and the towed car stay in view on the right.
  engine::Image& panel = Panel(scene, canvas, "GameCompleteDialogue", kLeft, {380, -10}, {720, 600});
  Label(scene, panel.transform(), "Title", "MISSION COMPLETE", kTop, {0, -50}, {680, 70}, 52, palette::kGo, true);
  screen.StarsObj = &Stars(scene, panel.transform());

  Label(scene, panel.transform(), "TimeLabel", "TIME", kCenter, {-170, 10}, {240, 50}, 28, kDim, true);
  screen.timeTextComp = &Label(scene, panel.transform(), "timeTextComp", "0  SEC", kCenter, {-170, -40}, {300, 60}, 40,
                               palette::kText, true);
  Label(scene, panel.transform(), "RewardLabel", "REWARD", kCenter, {170, 10}, {240, 50}, 28, kDim, true);
  screen.CompletionText = &Label(scene, panel.transform(), "CompletionText", "0 COINS", kCenter, {170, -40}, {320, 60},
                                 40, palette::kAccent, true);
  CoinCounterPill(scene, panel.transform(), screen);

  engine::Button& rate = MakeButton(scene, panel.transform(), "RateButton", "\u2605 RATE US", kCenter, {0, -158},
                                    {240, 60}, palette::kPanelLight, palette::kText);
  // StorePage() is called once, here, while the scene is built; each click passes that same result
  // to RateNow.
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

// Mirrors the success dialogue, with the same button row under other captions. HOME and LEVELS run
// the same methods as HOME and NEXT there, so a change to either method affects both outcomes;
// only the retry has a method of its own.
void FailDialogue(engine::Scene& scene, engine::Transform& canvas, gameComplete_Fail& screen) {
  engine::Image& panel = Panel(scene, canvas, "gameFailDialogue", kCenter, {0, -10}, {780, 460});
  Label(scene, panel.transform(), "Title", "MISSION FAILED", kTop, {0, -56}, {740, 70}, 52, palette::kStop, true);
  // The text is a default; the pointer lets the screen replace it with a more exact reason.
  screen.failReasonText =
      &Label(scene, panel.transform(), "Reason", "The clock ran out or the truck crashed too often.", kCenter, {0, 40},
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

// Uses two nested objects: the outer one fills the canvas and is what the screen gets as
// RateUsDialogue, the inner one carries RateUs and the visible box. The stars, SUBMIT, NO, THANKS
// and the close button act on RateUs, while LATER goes to the result screen.
void RatePrompt(engine::Scene& scene, engine::Transform& canvas, gameComplete_Fail& screen) {
  GameObject& dialogue = Fill(scene, canvas, "RateUsDialogue");
  // A strip over the lower part of the result panel, where its buttons are: the seconds, the
  // coins and the stars above it stay in view, and so does the yard, at every screen width.
  GameObject& main = Node(scene, dialogue.transform(), "MainPanel", kBottomLeft, {380, 128}, {700, 196});
  auto& rate = main.AddComponent<game::RateUs>();
  rate.star = "star";
  rate.FilledStar = "FilledStar";
  rate.starColor = kEmptyStar;
  rate.filledStarColor = palette::kAccent;
  rate.MainPanel = &main;

  engine::Image& box = Panel(scene, main.transform(), "Box", kCenter, {0, 0}, {700, 196}, palette::kPanelLight);
  EntranceAnimation(box.gameObject());
  Label(scene, box.transform(), "Title", "ENJOYING THE GAME? RATE US", kTop, {0, -26}, {560, 36}, 26, palette::kAccent,
        true);
  // The stars stand 72 apart and centred, at x = -144, -72, 0, 72 and 144.
  for (int i = 0; i < 5; ++i) {
    engine::Button& star =
        MakeButton(scene, box.transform(), "Stars_" + std::to_string(i), "\u2605", kCenter,
                   {-144.0f + 72.0f * static_cast<float>(i), 12}, {62, 62}, kEmptyStar, palette::kText);
    // Ratings count from 1 while names and list positions count from 0: "Stars_0" calls Rate(1)
    // and "Stars_4" calls Rate(5). The list must keep this left to right order, so that the button
    // for rating n is Stars[n - 1].
    Bind(star, rate, &game::RateUs::Rate, i + 1);
    rate.Stars.emplace_back(&star);
  }
  engine::Button& submit = MakeButton(scene, box.transform(), "SubmitButton", "SUBMIT", kBottom, {0, 38}, {200, 52},
                                      palette::kGo, palette::kText);
  Bind(submit, rate, &game::RateUs::Submit);
  // Starts hidden, with no rating chosen yet; RateUs keeps the object so that it can bring the
  // button up.
  submit.gameObject().SetActive(false);
  rate.SubmitButton = &submit.gameObject();

  engine::Button& thanks = MakeButton(scene, box.transform(), "NoThanksButton", "NO, THANKS", kBottom, {-230, 38},
                                      {200, 52}, palette::kPanel, palette::kText);
  Bind(thanks, rate, &game::RateUs::Thanks);
  engine::Button& later = MakeButton(scene, box.transform(), "LaterButton", "LATER", kBottom, {230, 38}, {200, 52},
                                     palette::kPanel, palette::kText);
  Bind(later, screen, &gameComplete_Fail::Later);
  engine::Button& close = MakeButton(scene, box.transform(), "CloseButton", "\u2715", kTopRight, {-30, -30}, {44, 44},
                                     palette::kStop, palette::kText);
  Bind(close, rate, &game::RateUs::Close);

  // Turns off the outer object only. The inner panel keeps its own active flag on, so activating
  // the outer one is enough to show the prompt.
  dialogue.SetActive(false);
  screen.RateUsDialogue = &dialogue;
}

}  // namespace

// Puts the scene together. The yard comes before the screen component is filled, since the
// component needs its towed car, and the ad kit is added without its test panel. The loading
// screen is built last, and its window is handed to the screen as well.
void BuildCompleteFailed(engine::Scene& scene) {
  BuildAdKit(scene, false);
  GameObject& towed = BuildResultYard(scene);
  GameObject& canvas = Canvas(scene, "Canvas", 0);
  auto& screen = canvas.AddComponent<gameComplete_Fail>();
  screen.towedCar = &towed;
  CompleteDialogue(scene, canvas.transform(), screen);
  FailDialogue(scene, canvas.transform(), screen);
  RatePrompt(scene, canvas.transform(), screen);
  game::LoadingManager& loading = BuildLoadingScreen(scene, scene.name);
  screen.Loading = loading.LoadingWindow;
}

}  // namespace scenes

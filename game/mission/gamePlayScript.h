#pragma once
// gamePlayScript: the mission controller of the "GamePlay" scene. When the scene is created it
// reads the level from `CurrentLevel`, shows only that level's content, moves the trucks to the
// level's start, takes the time limit, crash allowance and objective from the level table and
// stages the phone call. It then runs the clock, the pause menu, the two task steps (crane and
// delivery) and the completion step that advances the level and pays the reward.
//
// Every reference is set in the scene. Main thread only; every operation is a button, a timed
// call or a call from another mission behaviour, never from another thread.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace game {

class gamePlayScript : public engine::Behaviour {
  TT_TYPE(gamePlayScript)
 public:
  /// The first controller created in the mission scene.
  static engine::Ref<gamePlayScript> instance;

  // ---- per-level lists, indexed by level number - 1 (set in the scene) ----
  std::vector<engine::Ref<engine::GameObject>> levels;                // each level's content root
  std::vector<engine::Ref<engine::Transform>> levelPos;               // the trucks' start pose
  std::vector<engine::Ref<engine::Transform>> CivilianCamPos;         // the caller camera's pose
  std::vector<engine::Ref<engine::GameObject>> FirstParkingObj;       // the spot beside the car
  std::vector<engine::Ref<engine::GameObject>> FinalParkingObj;       // the destination spot
  std::vector<engine::Ref<engine::GameObject>> ConnectVehiclesObj;    // the broken-down car
  std::vector<engine::Ref<engine::GameObject>> ArrowFollowParentObj;  // the checkpoint chain

  // ---- objects (set in the scene) ----
  engine::Ref<engine::GameObject> vehicleParent;
  std::vector<engine::Ref<engine::GameObject>> GameButtons;
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<engine::GameObject> ObjectiveDialougeBox;
  engine::Ref<engine::GameObject> PauseDialougeBox;
  engine::Ref<engine::GameObject> tutorial;
  engine::Ref<engine::GameObject> ControlHandAnim1;
  engine::Ref<engine::GameObject> ControlHandAnim2;
  engine::Ref<engine::GameObject> TowTruckBackControl;  // the crane panel
  engine::Ref<engine::GameObject> TowTruckDiveControl;  // the driving dashboard

  // ---- phone-call staging (set in the scene) ----
  engine::Ref<engine::GameObject> Drv_CameraObj;
  engine::Ref<engine::GameObject> PoliceCallCam;
  engine::Ref<engine::GameObject> CivilianCallCam;
  engine::Ref<engine::GameObject> CallCanvas;
  engine::Ref<engine::GameObject> MainCanvas;
  engine::Ref<engine::GameObject> imgFade;
  engine::Ref<engine::GameObject> cutScene;
  engine::Ref<engine::GameObject> drv_Cam;
  engine::Ref<engine::CanvasGroup> mainCanvas;
  engine::Ref<engine::CanvasGroup> sceneCanvas;

  // ---- gates, texts, sound (set in the scene) ----
  engine::Ref<engine::GameObject> PoliceDoor1;
  engine::Ref<engine::GameObject> PoliceDoor2;
  engine::Ref<engine::Text> TimeText;
  engine::Ref<engine::Text> hitText;
  engine::Ref<engine::Text> objectiveText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> ShopText;
  engine::Ref<engine::AudioSource> timeShort;

  // ---- mission state ----
  int currentLevel = 0;
  float LevelTime = 0;    // seconds: the level's time limit
  float currentTime = 0;  // seconds remaining
  int hitChances = 0;
  bool isTimeStart = false;
  bool TimerPlayFlag = false;
  bool isGameFail = false;
  int Flag = 0;

  /// The time below which the clock warns, in seconds.
  static constexpr float kWarningTime = 10.0f;
  /// The time limit before the level table is applied, in seconds.
  static constexpr float kDefaultLevelTime = 100.0f;
  /// Seconds of game time from a dialogue's button to the top banner.
  static constexpr float kBannerDelay = 3.0f;

  void Awake() override;   // creation step
  void Start() override;   // first-frame step
  void Update() override;  // clock, time-out and cash text

  // ---- buttons and timed calls (main thread; not from a routine of another scene) ----
  /// Objective's button: time scale 1, starts the clock, shows the game buttons, banner 3 s later.
  void OKObjectiveDialouge();
  /// Tutorial's button: on to the objective; banner 3 s of game time later.
  void tutorialEnd();
  /// Pause: time scale 0, pause dialogue, the pause ad placement.
  void PauseButtonClicked();
  /// Resume: time scale 1, back to driving.
  void ResumeButtonClicked();
  /// Home: an interstitial, then "Main" through the loading screen.
  void HomeButtonClicked();
  /// Restart: a rewarded video, then the same level through the loading screen.
  void RestartButtonClicked();
  /// Next: "GamePlay" for the stored level, or "Main" once it is past the last level.
  void NextButtonClicked();
  /// Free cash: a rewarded video when the network is reachable, else a toast.
  void WatchVideo();
  /// Hide the pointing-hand hints (bound to the first use of their controls).
  void HandDeactive1();
  void HandDeactive2();
  /// Asks for the top banner (timed call).
  void showBanner();
  void ShowGameButtons();
  void HideGameButtons();
  /// Hides the game buttons and stops game time; for a control or an animation.
  void ShowGameOver();

  // ---- called by the other mission behaviours ----
  /// The completion step: advances the level once per mission, pays, loads the result screen.
  void ShowGameComplete();
  /// Pays `RewardedCash` coins into `TotalEarning` and records it as `LevelEarning`.
  void AddCash(int RewardedCash);
  /// The clock format: whole minutes, " : 0" or " : ", whole seconds ("2 : 05", "1 : 15").
  /// A negative time reads as 0.
  std::string ToMinuteSeconds(float time);
  /// From driving to the crane (end of the first parking).
  void TaskSetter();
  /// From the crane back to driving for the delivery (hook completion).
  void ActiveTaskObj();

  /// The level number that a stored `CurrentLevel` plays: itself from 1 to 20, 20 above (the
  /// keys hold 21 after the last level), 1 below.
  static int PlayableLevel(int stored);

 private:
  void SetAllGameButtons(bool active);
  void HideBanner();
};

}  // namespace game

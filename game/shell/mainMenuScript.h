#pragma once
// mainMenuScript: the home screen. It shows the cash balance, leads into the garage, opens the
// settings, rating and exit dialogues, links to the store, offers a free-cash video and
// handles the back key with a press-again-to-exit rule. On the very first visit it shows the
// privacy notice instead of the native-ad object.
//
// Back key: a press more than 3 s after the menu opened (or after the rule was last reset)
// arms the rule silently; the next press shows "PRESS AGAIN TO EXIT" and restarts the timer;
// one more press within 3 s quits. Two presses within the first 3 s quit without a toast.
// While Settings, shop, privacy or freecash is open, the back key does nothing here.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class mainMenuScript : public engine::Behaviour {
  TT_TYPE(mainMenuScript)
 public:
  /// The first menu created.
  static engine::Ref<mainMenuScript> instance;
  /// Seconds within which a second back press quits.
  static constexpr float kExitWindow = 3.0f;

  // Set in the scene.
  engine::Ref<engine::GameObject> settingDialouge, rateDialouge, RateUsDialogue, exitDialouge, privacyDialouge;
  /// Panels that block the back key while active in the hierarchy.
  engine::Ref<engine::GameObject> Settings, shop, privacy, freecash;
  engine::Ref<engine::GameObject> NativeAdObj;
  engine::Ref<engine::Text> storeCoins, cashText;
  engine::Ref<engine::GameObject> Loading, worker;

  /// The exit rule is armed.
  bool isExitPressed = false;
  /// Seconds (game time) since the rule was last reset; grows only while not armed.
  float timeToExit = 0.0f;
  /// Back presses since the last reset.
  int isEscapeCount = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  void playButtonClicked();
  void settingButtonClicked();
  /// The settings dialogue's close cross: hides it and reloads the stored settings.
  void settingDialogueCrossed();
  void rateButtonClicked();
  void likeButtonClicked();
  void laterButtonClicked();
  void moreButtonClicked();
  void exitButtonClicked();
  void yesExitDialouge();
  void noExitDialouge();
  void LoadingFalse();
  /// Stops every wheel spinner in the scene and sets the worker idle.
  void tyreRotateOff();
  void WatchVideo();
  /// Opens `Url` (the privacy policy address given with the button).
  void PrivacyPolicyLink(std::string Url);

 private:
  bool BackKeyBlocked() const;
  void Quit();
};

}  // namespace game

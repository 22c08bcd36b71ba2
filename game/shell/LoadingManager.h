#pragma once
// LoadingManager: the loading screen each scene carries. A load begins at once; the bar
// fills with the progress; the new scene activates only when the player presses the
// continue button.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

class LoadingManager : public engine::Behaviour {
  TT_TYPE(LoadingManager)
 public:
  /// The most recently created loading screen.
  static engine::Ref<LoadingManager> instance;
  /// Asked to show a loading promotion in the window when a load begins (set by the
  /// cross-promotion object while one exists).
  static std::function<void()> showLoadingPromotion;

  engine::Ref<engine::GameObject> LoadingWindow;  // set in the scene
  engine::Ref<engine::Image> loadingBar;          // set in the scene
  engine::Ref<engine::Button> LoadButton;         // set in the scene
  std::string loadingSceneName;
  std::string unloadSceneName;  // set in the scene
  std::shared_ptr<engine::AsyncOperation> operation;

  void Awake() override;
  /// Begins loading `LoadSceneName` in single mode behind the loading window.
  void LoadLevel(std::string LoadSceneName);
  /// Lets the prepared scene activate (the continue button).
  void SwitchScene();
  /// Drops the load of `loadingSceneName` and loads `unloadSceneName` directly.
  void CancelOperation();

 private:
  engine::Routine LoadAsynchronously(std::string sceneName);
};

}  // namespace game

#pragma once
// LoadingManager1: the alternative loading screen with an animated row of images, a
// progress slider with a percentage and a tap-to-play prompt.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

class LoadingManager1 : public engine::Behaviour {
  TT_TYPE(LoadingManager1)
 public:
  static engine::Ref<LoadingManager1> instance;

  std::vector<engine::Ref<engine::Image>> loadingImages;  // set in the scene
  engine::Ref<engine::Slider> loadingBar;                 // set in the scene
  engine::Ref<engine::Text> loadingText;                  // set in the scene
  engine::Ref<engine::Button> LoadButton;                 // set in the scene
  engine::Ref<engine::GameObject> TapToPlayText;          // set in the scene
  engine::Ref<engine::GameObject> LodingAnimatedObj;      // set in the scene
  std::shared_ptr<engine::AsyncOperation> operation;

  /// The indicator restarts every this many seconds; images appear this far apart.
  static constexpr float kIndicatorPeriod = 2.0f;
  static constexpr float kImageStep = 0.5f;

  void Awake() override;
  void Start() override;
  void LoadLevel(std::string sceneName);
  void SwitchScene();
  /// The indicator step: hides every image and shows them again one by one.
  void LoadingIndicator();
  /// "45 %" for a progress of 0.405: p = progress / 0.9, as a whole percentage.
  static std::string PercentText(float progress);

 private:
  engine::Routine ShowImages();
  engine::Routine LoadAsynchronously(std::string sceneName);
};

}  // namespace game

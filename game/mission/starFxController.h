#pragma once
// starFxController: reveals the result screen's stars one by one, `delay` game seconds apart,
// up to the count `ea` the result screen sets. The down-arrow key replays the reveal.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class starFxController : public engine::Behaviour {
  TT_TYPE(starFxController)
 public:
  /// The last created controller.
  static engine::Ref<starFxController> myStarFxController;

  std::vector<engine::Ref<engine::GameObject>> starFX;  // three stars (set in the scene)
  int ea = 0;                                           // stars to reveal
  int currentEa = 0;                                    // stars revealed so far
  float delay = 0.4f;                                   // seconds before each star (set in the scene)
  float currentDelay = 0;                               // seconds left until the next star
  bool isEnd = false;                                   // the reveal has finished

  void Awake() override;
  void Start() override;
  void Update() override;
  /// Hides the stars and starts the reveal again.
  void Reset();
};

}  // namespace game

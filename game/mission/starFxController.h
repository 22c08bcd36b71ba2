#pragma once
// starFxController: reveals the result screen's stars one by one, `delay` game seconds apart,
// up to the count `ea` the result screen sets. Each star pops in (it shows large and settles
// to its size) with a bell. The down-arrow key replays the reveal.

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
  float popScale = 1.8f;                                // a star's size as it shows (set in the scene)
  float popTime = 0.25f;                                // game seconds it takes to settle (set in the scene)
  std::vector<float> shownFor;                          // game seconds since each star showed (-1: hidden)
  std::vector<int> starFontSize;                        // each star text's own size, taken at the first reset

  /// A star's scale `t` game seconds after it showed: `popScale` at first, 1 from `popTime` on.
  float PopScaleAt(float t) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  /// Hides the stars and starts the reveal again.
  void Reset();

 private:
  void ShowStar(int i);
  void Settle(float dt);
  /// Draws star `i` at `factor` times its size: a star text by its font size, anything else
  /// by its scale.
  void SizeStar(std::size_t i, float factor);
};

}  // namespace game

#pragma once
// RateUs: the rate-us panel of the result screen. The player picks one to five stars; four or
// five offer the submit button, which opens this app's page in the store and never asks again.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

class RateUs : public engine::Behaviour {
  TT_TYPE(RateUs)
 public:
  /// The last created panel.
  static engine::Ref<RateUs> instance;

  // ---- set in the scene ----
  std::vector<engine::Ref<engine::Button>> Stars;           // the star buttons, in order, each with an image
  std::string star;                                         // the empty star picture
  std::string FilledStar;                                   // the filled star picture
  engine::Color starColor{0.55f, 0.58f, 0.65f, 1.0f};       // tint of an empty star
  engine::Color filledStarColor{1.0f, 0.78f, 0.12f, 1.0f};  // tint of a filled star
  engine::Ref<engine::GameObject> SubmitButton;
  engine::Ref<engine::GameObject> MainPanel;

  /// This app's page in the store: the store's app-page address followed by the app's
  /// identifier. Defines the store settings with their defaults when nothing has yet.
  static std::string StorePage();

  void Awake() override;
  void Start() override;

  /// Fills the first `stars` star buttons and stores the rating; 4 or more offer the submit
  /// button.
  void Rate(int stars);
  /// Opens this app's page in the store and remembers that the player rated.
  void Submit();
  void Thanks();
  void Close();

 private:
  void Fill(int stars);
};

}  // namespace game

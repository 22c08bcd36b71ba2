#pragma once
// vehicleManagerScript: switches on the truck chosen in the garage. The scene places every
// truck under the controller's `vehicleParent`, hidden; this shows the one `SelectedCar` names.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class vehicleManagerScript : public engine::Behaviour {
  TT_TYPE(vehicleManagerScript)
 public:
  static engine::Ref<vehicleManagerScript> instance;
  /// The active truck object.
  static engine::Ref<engine::GameObject> selectedCar;
  /// Its truck index.
  static int defaultVehicle;

  /// The trucks, indexed by truck index in garage order (set in the scene).
  std::vector<engine::Ref<engine::GameObject>> playerCars;

  /// Registers the instance and shows the selected truck. A `SelectedCar` naming no truck
  /// falls back to truck 0 (always owned), is logged and is stored corrected.
  void Awake() override;
};

}  // namespace game

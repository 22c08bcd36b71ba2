#pragma once
// TruckNamePlate: the garage's name of the truck on show: keeps `text` at the entry of `names`
// for the garage's current index (empty past the end of the list).

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "game/garage/carSelectionScript.h"

namespace game {

class TruckNamePlate : public engine::Behaviour {
  TT_TYPE(TruckNamePlate)
 public:
  std::vector<std::string> names;
  engine::Ref<carSelectionScript> garage;
  engine::Ref<engine::Text> text;

  void Update() override;
};

}  // namespace game

#pragma once
// TriggerCheck: the truck's rear sensor. While it touches the first spot ("startPosition")
// the parking bar fills; leaving the spot empties the bar.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class TriggerCheck : public engine::Behaviour {
  TT_TYPE(TriggerCheck)
 public:
  engine::Ref<engine::Image> parkingImg;  // the parking bar (set in the scene)

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game

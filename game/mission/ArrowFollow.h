#pragma once
// ArrowFollow: the guidance arrow above the truck. It turns each frame to look at its target
// (the next checkpoint); until it has one it takes the first checkpoint of the level's chain.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class ArrowFollow : public engine::Behaviour {
  TT_TYPE(ArrowFollow)
 public:
  /// The registered arrow: the first one that became active.
  static engine::Ref<ArrowFollow> instance;
  /// The point the arrow turns toward; empty until first filled.
  engine::Ref<engine::Transform> Target;

  void Awake() override;
  void Update() override;
};

}  // namespace game

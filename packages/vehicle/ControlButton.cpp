/*
 * Exposes the button's driving axis and held state through reflection.
 */
#include "packages/vehicle/ControlButton.h"

namespace vehicle {

TT_REGISTER(ControlButton, engine::Behaviour, t) {
  t.field("axis", &ControlButton::axis).op("held", &ControlButton::held);
}

}  // namespace vehicle

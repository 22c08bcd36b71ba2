/*
 * Registers both effect behaviours for reflection, exposing one field of each.
 */
#include "engine/core/EffectComponents.h"

namespace engine {

TT_REGISTER(BillboardSet, Behaviour, t) { t.field("glow", &BillboardSet::glow); }
TT_REGISTER(GroundStrips, Behaviour, t) { t.field("color", &GroundStrips::color); }

}  // namespace engine

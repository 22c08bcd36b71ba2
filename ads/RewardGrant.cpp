/*
 * Counts the calls to Give in a static tally, which a registered static reset returns to zero.
 */
#include "ads/RewardGrant.h"

#include "engine/core/Statics.h"

namespace game {

int RewardGrant::count = 0;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { RewardGrant::count = 0; });
}

TT_REGISTER_STATIC(RewardGrant, t) { t.field("count", &RewardGrant::count); }

void RewardGrant::Give() { ++count; }

}  // namespace game

/*
 * Pays the rewards that earlier requests marked as pending in the preferences. Awake makes the
 * first copy the shared instance, Grant reaches it from static code, and GiveReward turns flags
 * into payments.
 */
#include "ads/OnRewardedComplete.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/shell/PrefKeys.h"

namespace game {

engine::Ref<OnRewardedComplete> OnRewardedComplete::instance;
namespace {
// The constant exists for its initialiser, which registers a reset that drops the shared
// reference.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { OnRewardedComplete::instance = nullptr; });
}

TT_REGISTER(OnRewardedComplete, engine::Behaviour, t) {
  t.field("instance", &OnRewardedComplete::instance).op("GiveReward", &OnRewardedComplete::GiveReward);
}

void OnRewardedComplete::Awake() {
  if (!instance) {
    instance = this;
  } else {
    engine::Destroy(&gameObject());
  }
}

void OnRewardedComplete::OnDestroy() {
  // A duplicate destroyed by Awake also ends up here; the comparison keeps it from clearing the
  // surviving copy's registration.
  if (instance.Get() == this) instance = nullptr;
}

void OnRewardedComplete::GiveReward() {
  using engine::PlayerPrefs;
  if (PlayerPrefs::GetInt(keys::FreeCash, 0) == 1) {
    PlayerPrefs::SetInt(keys::FreeCash, 0);
    PlayerPrefs::SetInt(keys::TotalEarning, keys::AddSaturating(PlayerPrefs::GetInt(keys::TotalEarning, 0), kFreeCashAmount));
  }
  if (PlayerPrefs::GetInt(keys::DoubleReward, 0) == 1) {
    PlayerPrefs::SetInt(keys::DoubleReward, 0);
    PlayerPrefs::SetInt(keys::DoublingReward, 1);
    const int prize = PlayerPrefs::GetInt(keys::CurrentReward, 0);
    // Adding the prize to itself doubles it: a stored 250 becomes 500, and a missing prize stays
    // 0.
    PlayerPrefs::SetInt(keys::CurrentReward, keys::AddSaturating(prize, prize));
  }
}

void OnRewardedComplete::Grant() {
  if (instance) {
    instance->GiveReward();
  } else {
    engine::Engine::current().logger().Error("OnRewardedComplete: no instance; the completed video pays nothing");
  }
}

}  // namespace game

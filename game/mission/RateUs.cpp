/*
 * Keeps a star rating in the player preferences and mirrors it on the star buttons. Start redraws
 * the stored rating, Rate replaces it and decides whether submitting is offered, and Submit opens
 * the store page, records that and hides the panel.
 */
#include "game/mission/RateUs.h"

#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Statics.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Platform.h"
#include "game/mission/MissionLookup.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/StoreLinks.h"

namespace game {

engine::Ref<RateUs> RateUs::instance;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { RateUs::instance = nullptr; });
}

TT_REGISTER(RateUs, engine::Behaviour, t) {
  t.field("instance", &RateUs::instance)
      .field("Stars", &RateUs::Stars)
      .field("star", &RateUs::star)
      .field("FilledStar", &RateUs::FilledStar)
      .field("SubmitButton", &RateUs::SubmitButton)
      .field("MainPanel", &RateUs::MainPanel)
      .op("StorePage", &RateUs::StorePage)
      .op("Rate", &RateUs::Rate)
      .op("Submit", &RateUs::Submit)
      .op("Thanks", &RateUs::Thanks)
      .op("Close", &RateUs::Close);
}

std::string RateUs::StorePage() {
  engine::Settings* settings = engine::Platform::Of(engine::Engine::current()).settings;
  // Defaults are defined only while the key is missing, so values already set are kept; this has
  // to happen before the page address is asked for.
  if (settings && !settings->IsDefined(store::kAppPageKey)) store::DefineStoreSettings(*settings);
  return store::OwnAppPage();
}

void RateUs::Awake() { instance = this; }

void RateUs::Start() { Fill(engine::PlayerPrefs::GetInt(keys::StarsRated)); }

void RateUs::Fill(int stars) {
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    engine::Button* b = Stars[i].Get();
    if (!b) continue;
    auto* img = b->gameObject().GetComponent<engine::Image>();
    if (!img) continue;
    // A rating of 3 fills indices 0, 1 and 2. The cast keeps the comparison signed: against an
    // unsigned index a negative rating would turn huge and fill every star.
    const bool filled = static_cast<int>(i) < stars;
    img->sprite = filled ? FilledStar : star;
    img->color = filled ? filledStarColor : starColor;
  }
}

void RateUs::Rate(int stars) {
  Fill(stars);
  engine::PlayerPrefs::SetInt(keys::StarsRated, stars);
  // 4 shows the button and 3 hides it again, so lowering the rating withdraws the offer.
  mission::SetActive(SubmitButton, stars > 3);
}

void RateUs::Submit() {
  store::Open(StorePage());
  engine::PlayerPrefs::SetInt(keys::RateUsSubmitted, 1);
  mission::SetActive(MainPanel, false);
}

void RateUs::Thanks() { mission::SetActive(MainPanel, false); }
void RateUs::Close() { mission::SetActive(MainPanel, false); }

}  // namespace game

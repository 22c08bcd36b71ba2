#include "scenes/PromoKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "promo/IconPromoMembers.h"
#include "promo/PromoSettings.h"
#include "scenes/UiKit.h"

namespace scenes {

namespace {

using namespace scenes::ui;
namespace promo = Kestrel::SelfCrossPromo;

constexpr glm::vec2 kRight{1.0f, 0.5f};

/// An icon slot: a rounded amber tile with a play mark until a downloaded icon covers it. The
/// returned image lies over the tile, clear until the promotion shows an icon in it.
engine::Image& IconTile(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 pos, float side) {
  const float radius = side * 0.18f;
  engine::Image& slot = Panel(scene, parent, "IconSlot", kTop, pos, {side, side}, palette::kAccent, radius);
  Label(scene, slot.transform(), "Placeholder", "\u25B6", kCenter, {0, 0}, {side, side}, static_cast<int>(side * 0.4f),
        palette::kTextDark, true);
  engine::Image& icon = Panel(scene, slot.transform(), std::move(name), kCenter, {0, 0}, {side, side},
                              engine::colors::clear, radius);
  return icon;
}

void BuildIconPage(engine::Scene& scene) {
  engine::GameObject& canvas = Canvas(scene, "SelfCrossPromotion", 5);
  engine::Image& card = Panel(scene, canvas.transform(), "PromoCard", kRight, {-150, 20}, {236, 250}, palette::kPanel, 22);
  Label(scene, card.transform(), "Heading", "MORE GAMES", kTop, {0, -26}, {210, 30}, 22, palette::kAccent, true);
  engine::Image& icon = IconTile(scene, card.transform(), "PromoImage", {0, -116}, 120);
  engine::Button& play = MakeButton(scene, card.transform(), "PlayBtn", "PLAY", kBottom, {0, 36}, {170, 50},
                                    palette::kGo, palette::kText);
  auto& handler = canvas.AddComponent<promo::SelfCrossPromotionHandler>();
  handler.logOn = true;
  handler.configFileUrl = promo::PromoSetting(promo::kIconPromoUrlKey);
  handler.PromoImage = &icon;
  handler.PlayBtn = &play;
  handler.PromoWindow = &card.gameObject();
}

void BuildFullscreenWindow(engine::Scene& scene) {
  engine::GameObject& canvas = Canvas(scene, "FullscreenCrossPromotion", 150);
  engine::GameObject& window = Fill(scene, canvas.transform(), "PromoWindow");
  window.AddComponent<engine::Image>().color = palette::kShade;
  engine::Image& card = Panel(scene, window.transform(), "WindowCard", kCenter, {0, 0}, {560, 470}, palette::kPanel, 28);
  EntranceAnimation(card.gameObject());
  Label(scene, card.transform(), "Heading", "TRY OUR OTHER GAME", kTop, {0, -52}, {420, 44}, 32, palette::kAccent, true);
  engine::Image& icon = IconTile(scene, card.transform(), "PromoImage", {0, -200}, 200);
  engine::Button& play = MakeButton(scene, card.transform(), "PlayBtn", "PLAY NOW", kBottom, {0, 60}, {300, 76},
                                    palette::kGo, palette::kText);
  engine::Button& close = MakeButton(scene, card.transform(), "CloseButton", "X", kTopRight, {-34, -34}, {52, 52},
                                     palette::kStop, palette::kText);
  auto& handler = canvas.AddComponent<promo::FullscreenCrossPromotionHandler>();
  handler.logOn = true;
  handler.configFileUrl = promo::PromoSetting(promo::kFullscreenPromoUrlKey);
  handler.PromoImage = &icon;
  handler.PlayBtn = &play;
  handler.PromoWindow = &window;
  engine::Ref<promo::FullscreenCrossPromotionHandler> ref(&handler);
  close.onClick.AddListener([ref] {
    if (ref) ref->CloseFullscreenCrosspormotion();
  });
  window.SetActive(false);
}

engine::GameObject* FindNamed(engine::Scene& scene, std::string_view name) {
  engine::GameObject* found = nullptr;
  scene.ForEachObject([&](engine::GameObject& o) {
    if (!found && o.name == name) found = &o;
  });
  return found;
}

/// The menu's native-ad card becomes the native-ads panel: an icon of a downloaded app beside
/// the card's text, and a play button of the panel in place of the card's own.
void BuildNativeAdsPanel(engine::Scene& scene) {
  engine::GameObject* card = FindNamed(scene, "NativeAdObj");
  if (!card) return;
  for (engine::Transform* child : card->transform().children()) {
    engine::GameObject& o = child->gameObject();
    auto* rect = dynamic_cast<engine::RectTransform*>(child);
    if (o.name == "InstallButton") o.SetActive(false);
    if (!rect) continue;
    if (o.name == "AdTitle") {
      rect->Place(kTop, {44, -52}, {180, 40});
      if (auto* text = o.GetComponent<engine::Text>()) text->text = "Our Games";
    } else if (o.name == "AdLine") {
      rect->Place(kTop, {44, -86}, {180, 30});
      if (auto* text = o.GetComponent<engine::Text>()) text->text = "Free on the store";
    }
  }
  engine::Image& icon = IconTile(scene, card->transform(), "PromoImage", {-88, -72}, 76);
  engine::Button& play = MakeButton(scene, card->transform(), "PlayBtn", "PLAY FREE", kBottom, {0, 34}, {180, 46},
                                    palette::kGo, palette::kText);
  auto& handler = card->AddComponent<promo::NativeAdsHandler>();
  handler.logOn = true;
  handler.configFileUrl = promo::PromoSetting(promo::kNativeAdsUrlKey);
  handler.PromoImage = &icon;
  handler.PlayBtn = &play;
}

}  // namespace

void BuildMainPromotions(engine::Scene& scene) {
  BuildIconPage(scene);
  BuildFullscreenWindow(scene);
  BuildNativeAdsPanel(scene);
}

}  // namespace scenes

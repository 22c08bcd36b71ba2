/*
 * Fills a horizontal row with app entries cloned from a template and shows a button once the row
 * holds something. Start puts the built-in apps in first; updateUI later swaps them for the
 * entries of the downloaded descriptor, fetching and decoding one icon at a time. Both go through
 * AddItem, whose count sets each entry's name and position and the scroll range. The running app
 * is left out in both passes, and updateUI looks the list up again after its waits, because the
 * component may have gone meanwhile.
 */
#include "promo/MoreApps.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "promo/PromoFiles.h"

namespace Kestrel::SelfCrossPromo {

namespace {
constexpr IconPromoFiles kMoreAppsFiles{"MoreAppsPage: ", "Kestrel_MoreApps.json", "MoreAppIcon_", ".png"};

engine::RectTransform* RectOf(engine::GameObject& o) { return dynamic_cast<engine::RectTransform*>(&o.transform()); }

/// A copy of a UI element's rectangle, image, text and button (no listeners), and its children.
engine::GameObject& CopyUi(const engine::GameObject& proto, engine::Transform& parent) {
  // `to` below is used without a null test, which relies on CreateUIObject giving the new object a
  // RectTransform.
  engine::GameObject& o = proto.scene()->CreateUIObject(proto.name, &parent);
  if (auto* from = dynamic_cast<const engine::RectTransform*>(&proto.transform())) {
    auto* to = RectOf(o);
    to->anchorMin = from->anchorMin;
    to->anchorMax = from->anchorMax;
    to->pivot = from->pivot;
    to->anchoredPosition = from->anchoredPosition;
    to->sizeDelta = from->sizeDelta;
  }
  if (auto* img = proto.GetComponent<engine::Image>()) {
    auto& copy = o.AddComponent<engine::Image>();
    copy.color = img->color;
    copy.sprite = img->sprite;
    copy.cornerRadius = img->cornerRadius;
    copy.raycastTarget = img->raycastTarget;
  }
  if (auto* text = proto.GetComponent<engine::Text>()) {
    auto& copy = o.AddComponent<engine::Text>();
    copy.color = text->color;
    copy.text = text->text;
    copy.fontSize = text->fontSize;
    copy.bold = text->bold;
    copy.alignment = text->alignment;
  }
  // The button arrives bare; AddItem hooks up the entry's own action afterwards.
  if (proto.GetComponent<engine::Button>()) o.AddComponent<engine::Button>();
  // Children are copied in the order of the original. Counterpart depends on that, as it pairs the
  // two trees by position.
  for (const engine::Transform* child : proto.transform().children()) CopyUi(child->gameObject(), o.transform());
  return o;
}

/// The copy's counterpart of `part`, an object under `proto`.
template <class T>
T* Counterpart(const engine::GameObject& proto, const engine::GameObject& copy, const T* part) {
  // Walks both trees in step, depth first. If `part` sits on the second child of `proto`, the
  // result is the component of type T on the second child of `copy`. An unset part gives null, and
  // so does one outside `proto`.
  if (!part) return nullptr;
  if (&part->gameObject() == &proto) return copy.GetComponent<T>();
  const auto& a = proto.transform().children();
  const auto& b = copy.transform().children();
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (T* t = Counterpart(a[i]->gameObject(), b[i]->gameObject(), part)) return t;
  }
  return nullptr;
}
}  // namespace

// Static, so the flag is shared by all handlers and outlives each of them; updatesChecked() hands
// it to the base class by reference.
bool MoreAppsHandler::_updatesChecked = false;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { MoreAppsHandler::_updatesChecked = false; });
}

TT_REGISTER(ItemLoader, engine::Behaviour, t) {}
TT_REGISTER(ItemView, engine::Behaviour, t) {
  t.field("icon", &ItemView::icon).field("appName", &ItemView::appName).field("btn", &ItemView::btn);
}
TT_REGISTER(MoreAppsScrollController, engine::Behaviour, t) {
  t.field("_itemTemplate", &MoreAppsScrollController::_itemTemplate)
      .field("_fitter", &MoreAppsScrollController::_fitter)
      .field("scrollbar", &MoreAppsScrollController::scrollbar)
      .field("_itemCount", &MoreAppsScrollController::_itemCount)
      .op("ClearList", &MoreAppsScrollController::ClearList)
      .op("ItemCount", &MoreAppsScrollController::ItemCount);
}
TT_REGISTER(MoreAppsHandler, PromoPageHandler, t) {
  t.field("_updatesChecked", &MoreAppsHandler::_updatesChecked)
      .field("_moreAppsBtn", &MoreAppsHandler::_moreAppsBtn)
      .op("loadStaticItems", &MoreAppsHandler::loadStaticItems);
}

// ---- the row ----

void MoreAppsScrollController::Awake() {
  if (!scrollbar) return;
  // The listener holds a Ref and tests it on each call, since the scrollbar may still fire after
  // this controller is gone.
  engine::Ref<MoreAppsScrollController> self(this);
  scrollbar->onValueChanged.AddListener([self](float v) {
    if (self) self->Scroll(v);
  });
}

// Taken from the template, not from the entries, so all entries share one pitch. Without a
// template or a rectangle the width is 0 and only the spacing separates them.
float MoreAppsScrollController::RowWidth() const {
  if (!_itemTemplate) return 0.0f;
  const auto* rect = dynamic_cast<const engine::RectTransform*>(&_itemTemplate->gameObject().transform());
  return rect ? rect->sizeDelta.x : 0.0f;
}

void MoreAppsScrollController::AddItem(ItemRecord item) {
  // Nothing is added or counted here, so callers that test ItemCount() see the row as still empty.
  if (!_itemTemplate || !_fitter) return;
  const engine::GameObject& proto = _itemTemplate->gameObject();
  engine::GameObject& entry = CopyUi(proto, _fitter->transform());
  entry.name = "Item_" + std::to_string(_itemCount);
  auto& view = entry.AddComponent<ItemView>();
  // The template's references point at its own children; each must be translated to the matching
  // child of the copy, or every entry would write to the template.
  view.icon = Counterpart(proto, entry, _itemTemplate->icon.Get());
  view.appName = Counterpart(proto, entry, _itemTemplate->appName.Get());
  view.btn = Counterpart(proto, entry, _itemTemplate->btn.Get());
  if (view.btn && item.action) view.btn->onClick.AddListener(std::move(item.action));
  if (view.appName) view.appName->text = item.name;
  if (view.icon && item.sprite) {
    view.icon->spriteAsset = item.sprite;
    view.icon->color = engine::colors::white;
  }
  if (auto* rect = RectOf(entry)) {
    // Anchored to the left centre of the row, so x is the distance from its left edge. With a
    // width of 100 and spacing of 16, the third entry (count 2) lands at 2 * 116 = 232.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
    rect->pivot = {0.0f, 0.5f};
    rect->anchoredPosition = {static_cast<float>(_itemCount) * (RowWidth() + spacing), 0.0f};
  }
  entry.transform().set_localScale(glm::vec3(1.0f));
  entry.SetActive(true);
  ++_itemCount;
  // The new entry widens the content, so the offset and the bar's size are worked out again for
  // the bar's present value.
  if (scrollbar) Scroll(scrollbar->value());
}

void MoreAppsScrollController::ClearList() {
  _itemCount = 0;
  if (!_fitter) return;
  // A copy of the child list, so that destroying entries cannot disturb the loop. Whatever lies
  // under `_fitter` goes, so a template kept there would go too.
  std::vector<engine::Transform*> children = _fitter->transform().children();
  for (engine::Transform* child : children) engine::Destroy(&child->gameObject());
}

void MoreAppsScrollController::Scroll(float value) {
  if (!_fitter) return;
  auto* row = RectOf(*_fitter);
  auto* view = row ? dynamic_cast<engine::RectTransform*>(row->parent()) : nullptr;
  if (!row || !view) return;
  // No gap follows the last entry, hence the subtraction. Five entries of width 100 with spacing
  // 16 give 5 * 116 - 16 = 564; in a view of 300 the overflow is 264, and value 0.5 moves the row
  // to x = -132. An empty row gives -16, which counts as no overflow.
  const float content = static_cast<float>(_itemCount) * (RowWidth() + spacing) - spacing;
  const float overflow = std::max(0.0f, content - view->sizeDelta.x);
  row->anchoredPosition.x = -std::clamp(value, 0.0f, 1.0f) * overflow;
  if (!scrollbar) return;
  // The handle covers the visible share of the content but never less than a tenth: 300 of 6000
  // would be 0.05 and becomes 0.1.
  scrollbar->size = content > 0.0f ? std::clamp(view->sizeDelta.x / content, 0.1f, 1.0f) : 1.0f;
  // A row that fits needs no bar.
  scrollbar->gameObject().SetActive(overflow > 0.0f);
}

// ---- the handler ----

const IconPromoFiles& MoreAppsHandler::files() const { return kMoreAppsFiles; }

std::shared_ptr<CrossPromoDescriptor> MoreAppsHandler::parseResponse(std::string_view text) {
  return ParseWithLog(text, kMoreAppsFiles.logPrefix);
}

MoreAppsScrollController* MoreAppsHandler::List() const { return gameObject().GetComponent<MoreAppsScrollController>(); }

void MoreAppsHandler::Start() {
  if (_moreAppsBtn) _moreAppsBtn->SetActive(false);
  loadStaticItems();
  // Comes last, so the built-in entries are in place before the base class begins its own start
  // work.
  PromoPageHandler::Start();
}

void MoreAppsHandler::loadStaticItems() {
  auto* loader = gameObject().GetComponent<ItemLoader>();
  MoreAppsScrollController* list = List();
  if (!loader || !list) return;
  const std::string own = OwnIdentifier();
  for (const ItemElement& app : loader->AndroidApps) {
    if (app.AppId == own) continue;
    list->AddItem({app.AppIcon, app.AppName, getBtnAction(app.AppId)});
  }
  if (list->ItemCount() >= 1 && _moreAppsBtn) _moreAppsBtn->SetActive(true);
}

engine::Routine MoreAppsHandler::updateUI(bool forceReplace) {
  // Holding the descriptor keeps it alive and unchanged over the waits below, even if
  // `_currentDesc` is replaced meanwhile.
  std::shared_ptr<CrossPromoDescriptor> desc = _currentDesc;
  if (!desc) {
    Error(Prefixed("desciptor is NULL"));
    co_return;
  }
  bool cleared = false;
  const std::string own = OwnIdentifier();
  for (int i = 0; i < desc->AppsCount; ++i) {
    // The cache is keyed by index alone: without forceReplace, a file already there is taken as
    // this entry's icon.
    if (forceReplace || !FileExists(GetImagePath(i))) {
      bool ok = true;
      co_await DownloadIconLogged(i, ok);
      if (!ok) continue;  // an app whose icon failed is left out of this update
    }
    MoreAppsScrollController* list = List();
    if (!list) break;
    // Cleared only once an icon is at hand, so the built-in entries stay when every download
    // fails.
    if (!cleared) {
      list->ClearList();
      cleared = true;
    }
    const AppItem& app = desc->Items[static_cast<std::size_t>(i)];
    if (app.Id == own) continue;
    // Icons are a few kilobytes; a broken one leaves the entry with the template's art.
    auto decoded = DecodeInBackground(GetImagePath(i));
    // A named wait holding only a pointer to the routine's own future: a temporary wait that
    // owned a copy of it was destroyed twice in this nested routine (GCC 12, found by ASan).
    engine::WaitUntil decodedReady(
        [future = &decoded] { return future->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    co_await decodedReady;
    // The wait has seen the future ready, so get() returns without blocking the frame.
    std::shared_ptr<engine::Texture2D> tex = decoded.get();
    if (!List()) break;
    List()->AddItem({tex ? SpriteFromTex2d(*tex) : nullptr, app.AppTitle, getBtnAction(app.Id)});
  }
  // Only ever switches the button on; an update that adds nothing leaves its state alone.
  if (List() && List()->ItemCount() >= 1 && _moreAppsBtn) _moreAppsBtn->SetActive(true);
  FinishUpdate(forceReplace);
}

}  // namespace Kestrel::SelfCrossPromo

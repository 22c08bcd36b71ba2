#pragma once
// The more-apps page: a scrolling row of entries (icon, name, button), filled first from the
// apps built into the scene (ItemLoader) and then from the downloaded descriptor
// (MoreAppsHandler), and the more-apps button that shows once the row has entries.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "promo/IconPromoHandler.h"

namespace Kestrel::SelfCrossPromo {

/// One built-in app of the scene.
struct ItemElement {
  std::shared_ptr<const engine::Sprite> AppIcon;
  std::string AppName;
  std::string AppId;
};

/// The built-in app lists, per platform (set in the scene).
class ItemLoader : public engine::Behaviour {
  TT_TYPE(ItemLoader)
 public:
  ItemLoader() { SkipFrameCallbacks(); }
  std::vector<ItemElement> AndroidApps;
  std::vector<ItemElement> IosApps;
};

/// One entry of the row.
class ItemView : public engine::Behaviour {
  TT_TYPE(ItemView)
 public:
  ItemView() { SkipFrameCallbacks(); }
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> appName;
  engine::Ref<engine::Button> btn;
};

/// What AddItem puts in an entry.
struct ItemRecord {
  std::shared_ptr<const engine::Sprite> sprite;
  std::string name;
  std::function<void()> action;
};

/// The row of entries. `_itemTemplate` is a hidden entry whose look every new entry copies;
/// entries sit side by side under `_fitter`, and the scrollbar slides the row.
class MoreAppsScrollController : public engine::Behaviour {
  TT_TYPE(MoreAppsScrollController)
 public:
  MoreAppsScrollController() { SkipFrameCallbacks(); }
  engine::Ref<ItemView> _itemTemplate;        // set in the scene (inactive)
  engine::Ref<engine::GameObject> _fitter;    // set in the scene: the row's container
  engine::Ref<engine::Scrollbar> scrollbar;   // set in the scene
  int _itemCount = 0;
  /// Space between entries, in canvas units.
  float spacing = 16.0f;

  void Awake() override;
  /// A new entry from the template with `item`'s icon, name and action, at unit scale.
  void AddItem(ItemRecord item);
  /// Count 0, every entry under `_fitter` destroyed.
  void ClearList();
  int ItemCount() const { return _itemCount; }

 private:
  void Scroll(float value);
  float RowWidth() const;
};

/// The page's handler. Cache: "Kestrel_MoreApps.json" and "MoreAppIcon_" + index + ".png".
class MoreAppsHandler : public PromoPageHandler {
  TT_TYPE(MoreAppsHandler)
 public:
  static bool _updatesChecked;
  engine::Ref<engine::GameObject> _moreAppsBtn;  // set in the scene

  void Start() override;
  /// Adds the built-in Android apps other than the running one; shows the button when the
  /// row then has entries.
  void loadStaticItems();
  engine::Routine updateUI(bool forceReplace) override;

  static std::shared_ptr<CrossPromoDescriptor> parseResponse(std::string_view text);

 protected:
  const IconPromoFiles& files() const override;
  bool& updatesChecked() override { return _updatesChecked; }

 private:
  MoreAppsScrollController* List() const;
};

}  // namespace Kestrel::SelfCrossPromo

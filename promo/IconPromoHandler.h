#pragma once
// The shared steps of the promotions that fill a page from a downloaded list of apps with
// their icons (PromoPageHandler): the icon page (SelfCrossPromotionHandler), the fullscreen
// window (FullscreenCrossPromotionHandler), the native-ads panel (NativeAdsHandler), which show
// one app (IconPromoHandler), and the more-apps page (MoreAppsHandler, promo/MoreApps.h). Each
// member gives its own cache file names, log prefix and its once-per-process update flag; the
// steps are these:
//
//   first frame: cache file present -> read it, page update (no forced download); otherwise
//                (or when the cache cannot be read) -> update check
//   update check: flag set, descriptor download -> accept step
//   accept step: a parsed descriptor is taken when no usable cache exists or its "Version" is
//                strictly greater; a newer, shorter list deletes the icons of the dropped
//                indices and forces every icon to be downloaded again
//   page update: missing (or forced) icons downloaded one after another, one app picked at
//                random, its icon shown and the button pointed at its store page; then the
//                update check, once per process, unless the update was forced
//
// The button carries one listener of the handler, which opens the page of the app picked
// last: a second update in the same life of the handler repoints it instead of adding a
// second page to every press. Main thread only; every step runs in the handler's routines.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "promo/Descriptor.h"

namespace Kestrel::SelfCrossPromo {

/// What tells one member from the others.
struct IconPromoFiles {
  const char* logPrefix;       // "SelfCrossPromo: "
  const char* descriptorFile;  // "Kestrel_SelfCrossPromo.json"
  const char* iconPrefix;      // "SelfCrossPromo_"
  const char* iconSuffix;      // ".png"
};

class PromoPageHandler : public engine::Behaviour {
  TT_TYPE(PromoPageHandler)
 public:
  // ---- set in the scene ----
  bool logOn = false;
  std::string configFileUrl;

  // ---- state ----
  std::shared_ptr<CrossPromoDescriptor> _currentDesc;

  void Start() override;

  /// `_currentDesc` = the cache file's descriptor (null when it cannot be read).
  void loadConfig();
  /// Sets the member's update flag and starts DownloadJsonDescriptor.
  void checkForUpdates();
  /// An action that opens the store page of `appId` (nothing for an id whose address is refused).
  std::function<void()> getBtnAction(const std::string& appId) const;

  std::string GetSettingsFilePath() const;
  bool ConfigFileExists() const;
  std::string GetImagePath(int index) const;
  /// The icon of `index` as a sprite; null when the file is missing or no image.
  std::shared_ptr<engine::Sprite> GetSprite(int index) const;

  /// The descriptor of `text` or null, logging prefix + "Json parse error" on a failure.
  static std::shared_ptr<CrossPromoDescriptor> ParseWithLog(std::string_view text, const char* logPrefix);

  engine::Routine DownloadJsonDescriptor();
  engine::Routine updateMoreAppsPage(std::string responseJson);
  /// Makes sure the icons are on disk, then fills the page (each page its own way).
  virtual engine::Routine updateUI(bool forceReplace) = 0;
  engine::Routine downloadImage(int index);

  /// The number of page updates finished (tests wait on it).
  int completedUpdates() const { return completedUpdates_; }

 protected:
  virtual const IconPromoFiles& files() const = 0;
  virtual bool& updatesChecked() = 0;
  /// Called when `_currentDesc` has been read from `text` (the cache or an accepted
  /// download): a member whose items carry more than the common fields reads them here.
  virtual void OnDescriptorTaken(std::string_view text) {}
  /// Deletes the cached files of an index that a newer, shorter list drops.
  virtual void DeleteDroppedFiles(int index);
  std::string Prefixed(std::string_view text) const { return files().logPrefix + std::string(text); }
  void Info(std::string_view text) const;
  void Error(std::string_view text) const;
  /// Downloads the icon of `index` in a RoutineWithData and waits; false (logged) on a failure.
  engine::Routine DownloadIconLogged(int index, bool& ok);
  /// Ends a page update: counts it, then the update check once per process unless forced.
  void FinishUpdate(bool forceReplace);

 private:
  int completedUpdates_ = 0;
};

/// The pages that show one app: a random pick, its icon in `PromoImage`, its store page on
/// `PlayBtn`.
class IconPromoHandler : public PromoPageHandler {
  TT_TYPE(IconPromoHandler)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::Image> PromoImage;
  engine::Ref<engine::Button> PlayBtn;

  // ---- state ----
  int randomNumberofApps = 0;
  std::string id;

  engine::Routine updateUI(bool forceReplace) override;

 private:
  engine::Routine ShowPick(std::shared_ptr<CrossPromoDescriptor> desc);
  void PointButtonAt(std::function<void()> action);

  std::function<void()> pressAction_;
  bool listenerAdded_ = false;
};

}  // namespace Kestrel::SelfCrossPromo

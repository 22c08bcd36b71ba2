#pragma once
// The shared steps of the promotions that show one app of a downloaded list with its icon and
// a store button: the icon page (SelfCrossPromotionHandler), the fullscreen window
// (FullscreenCrossPromotionHandler) and the native-ads panel (NativeAdsHandler). Each member
// gives its own cache file names, log prefix and its once-per-process update flag; the steps
// are these:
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

class IconPromoHandler : public engine::Behaviour {
  TT_TYPE(IconPromoHandler)
 public:
  // ---- set in the scene ----
  bool logOn = false;
  std::string configFileUrl;
  engine::Ref<engine::Image> PromoImage;
  engine::Ref<engine::Button> PlayBtn;

  // ---- state ----
  std::shared_ptr<CrossPromoDescriptor> _currentDesc;
  int randomNumberofApps = 0;
  std::string id;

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
  engine::Routine updateUI(bool forceReplace);
  engine::Routine downloadImage(int index);

  /// The number of update routines finished (tests wait on it).
  int completedUpdates() const { return completedUpdates_; }

 protected:
  virtual const IconPromoFiles& files() const = 0;
  virtual bool& updatesChecked() = 0;
  std::string Prefixed(std::string_view text) const { return files().logPrefix + std::string(text); }
  void Info(std::string_view text) const;
  void Error(std::string_view text) const;

 private:
  engine::Routine ShowPick(std::shared_ptr<CrossPromoDescriptor> desc);
  void PointButtonAt(std::function<void()> action);

  std::function<void()> pressAction_;
  bool listenerAdded_ = false;
  int completedUpdates_ = 0;
};

}  // namespace Kestrel::SelfCrossPromo

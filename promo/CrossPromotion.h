#pragma once
// CrossPromotion: the general promotion. It downloads its list of the makers' apps at every
// start-up, caches each app's video, icon and promotional image, and fills the home promotion
// of the menu and the loading promotion that every loading window shows with an app other
// than this one. Until something is cached, both fall back to the account's own assets.
// Main thread only; its downloads are routines of the object.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "promo/Descriptor.h"
#include "promo/PromoFiles.h"

namespace Kestrel::SelfCrossPromo {

struct GeneralAppItem {
  std::string AppTitle;
  std::string VideoURL;
  std::string IconURL;
  std::string LoadingImageURL;
  std::string Id;
  std::string AccountName;
};
using GeneralCrossPromoDescriptor = Descriptor<GeneralAppItem>;

GeneralAppItem ParseGeneralAppItem(const nlohmann::json& element);
/// The list of `text`, or null (never a partly read list).
std::shared_ptr<GeneralCrossPromoDescriptor> ParseGeneralDescriptor(std::string_view text);

enum class ImageType { Icon, Promo };

struct CrossPromoUtils {
  static std::string GetSettingsFilePath() { return DataFile("GeneralCrossPromotion.json"); }
  static bool ConfigFileExists() { return FileExists(GetSettingsFilePath()); }
  static std::string GetVideoPath(int index) { return DataFile(IndexedName("CPVideo_", index, ".mp4")); }
  static std::string GetImagesPath(int index, ImageType type) {
    return DataFile(IndexedName(type == ImageType::Icon ? "CPIcon_" : "CPPromo_", index, ".png"));
  }
  static std::shared_ptr<engine::Texture2D> LoadPNG(const std::string& path) { return Kestrel::SelfCrossPromo::LoadPNG(path); }
  /// The image of `index`, or null when its file is missing or no image.
  static std::shared_ptr<engine::Texture2D> GetTexture(int index, ImageType type) {
    const std::string path = GetImagesPath(index, type);
    return FileExists(path) ? LoadPNG(path) : nullptr;
  }
};

class CrossPromotion : public engine::Behaviour {
  TT_TYPE(CrossPromotion)
 public:
  static engine::Ref<CrossPromotion> instance;

  // ---- set in the scene ----
  int SelectGameStore = 0;
  std::string configFileUrl;
  std::string AccountName;
  std::string PlayAccountUrl;
  std::shared_ptr<engine::Texture2D> AccountIcon;
  std::shared_ptr<engine::Texture2D> AccountPromoImage;
  std::shared_ptr<const engine::VideoClip> AccountVideo;
  engine::Ref<engine::GameObject> HomeCrossPromotionObject;
  engine::Ref<engine::GameObject> LoadingCrossPromotionObject;
  engine::Ref<engine::VideoPlayer> HomeVideoPlayer;
  engine::Ref<engine::VideoPlayer> LoadingVideoPlayer;
  engine::Ref<engine::VideoPlayer> FullscreenVideoPlayer;
  engine::Ref<engine::RawImage> HomeImage;
  engine::Ref<engine::Text> HomeGameNameText;
  engine::Ref<engine::Button> HomeButton;
  engine::Ref<engine::RawImage> LoadingImage;
  engine::Ref<engine::RawImage> LoadingScreenIcon;
  engine::Ref<engine::Text> LoadingGameNameText;
  engine::Ref<engine::Text> LoadingAccountText;
  engine::Ref<engine::Button> LoadingButton;

  // ---- state ----
  std::shared_ptr<GeneralCrossPromoDescriptor> _currentDesc;
  bool _updatesChecked = false;
  bool isCrossPromotionEnabled = true;
  bool isVideoAvailable = false;
  bool isPromoAvailable = false;
  bool isIconAvailable = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowLoadingCrossPromotion();
  void LoadHomeCP(bool loadVideo);
  std::function<void()> getBtnAction(const std::string& appId) const { return StoreAction(appId); }
  void AccountLink() const;

  engine::Routine DownloadJsonDescriptor();
  engine::Routine DownloadData(std::string text);
  engine::Routine DownloadVideos(bool force);
  engine::Routine DownloadImages(bool force);
  void CheckDataStatus();
  void UpdateHomeScreen();

  /// Finished descriptor downloads and media routines (tests wait on them).
  int descriptorsHandled() const { return descriptorsHandled_; }
  int mediaRoutinesDone() const { return mediaRoutinesDone_; }

 private:
  /// The index of a random app other than this one, or -1 when the list has none.
  int PickApp();
  engine::Routine Fetch(std::string url, std::string path, std::string errorPrefix);
  void HomeFromApp(int index, bool withVideo);
  void PointAt(engine::Button* button, std::function<void()>& slot, bool& added, std::function<void()> action);
  static void Show(engine::RawImage* image, std::shared_ptr<const engine::Texture2D> texture);
  void LoopPlayer(engine::VideoPlayer* player);

  std::function<void()> homeAction_, loadingAction_;
  bool homeListener_ = false, loadingListener_ = false;
  int descriptorsHandled_ = 0;
  int mediaRoutinesDone_ = 0;
};

}  // namespace Kestrel::SelfCrossPromo

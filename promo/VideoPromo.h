#pragma once
// The video promotion: a small panel that plays one app's clip, and a fullscreen video with a
// skip button shown after TimeToShowSkip seconds of playback, a still image at its end and a
// close button. Its list, videos and still images are cached like the icon page's, under its
// own names; the update steps are PromoPageHandler's.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/VideoPlayer.h"
#include "promo/Descriptor.h"
#include "promo/IconPromoHandler.h"
#include "promo/PromoFiles.h"

namespace Kestrel::SelfCrossPromo {

struct VideoAppItem {
  std::string AppTitle;
  std::string VideoURL;
  std::string ImageURL;
  std::string Id;
  std::string IsFullScreen;  // "Yes": fullscreen only; "No": small panel only; else both
  std::string Print() const {
    return "Title: " + AppTitle + ", icon url: " + VideoURL + ", ImageURL: " + ImageURL + ", id: " + Id +
           ", IsFullScreen: " + IsFullScreen;
  }
};
using VideoCrossPromoDescriptor = Descriptor<VideoAppItem>;

VideoAppItem ParseVideoAppItem(const nlohmann::json& element);
/// The video list of `text`, or null (never a partly read list).
std::shared_ptr<VideoCrossPromoDescriptor> ParseVideoDescriptor(std::string_view text);

inline constexpr IconPromoFiles kVideoCrossPromoFiles{"SelfCrossPromo: ", "VideoCrossPromotion.json",
                                                      "ImageCrossPromo_", ".png"};

struct VideoCrossPromoUtils {
  static constexpr const char* MORE_APPS_FILENAME = "VideoCrossPromotion.json";
  static std::string GetSettingsFilePath() { return DataFile(MORE_APPS_FILENAME); }
  static bool ConfigFileExists() { return FileExists(GetSettingsFilePath()); }
  static std::shared_ptr<engine::Texture2D> LoadPNG(const std::string& filePath) {
    return Kestrel::SelfCrossPromo::LoadPNG(filePath);
  }
  static std::string GetVideoPath(int index) { return DataFile(IndexedName("VideoCrossPromo_", index, ".mp4")); }
  static std::string GetImagePath(int index) { return DataFile(IndexedName("ImageCrossPromo_", index, ".png")); }
  /// The still image of `index`, or null when its file is missing or no image.
  static std::shared_ptr<engine::Texture2D> GetTexture(int index) {
    const std::string path = GetImagePath(index);
    return FileExists(path) ? LoadPNG(path) : nullptr;
  }
};

class VideoCrossPromotionHandler : public PromoPageHandler {
  TT_TYPE(VideoCrossPromotionHandler)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::VideoPlayer> CrossPromoVideoPlayer;
  engine::Ref<engine::VideoPlayer> FullScreenPromoPlayer;
  engine::Ref<engine::RawImage> FullScreenVideoPromoImage;
  float TimeToShowSkip = 5.0f;
  engine::Ref<engine::RawImage> PromoVideoImage;
  engine::Ref<engine::Button> FullScreenPromoSkipButton;
  engine::Ref<engine::Button> FullScreenAdCloseButton;
  engine::Ref<engine::GameObject> PromoWindow;  // held for the scene; the handler never uses it

  // ---- state ----
  std::shared_ptr<VideoCrossPromoDescriptor> _videoDesc;  // the items of `_currentDesc`
  static bool _updatesChecked;
  int randomNumberofApps = 0;
  std::string id;
  bool isSkipEnable = false;
  bool isFullScreenPlaying = false;
  std::shared_ptr<engine::Texture2D> FullScreenTexture;

  static std::shared_ptr<CrossPromoDescriptor> parseResponse(std::string_view text) {
    return ParseWithLog(text, kVideoCrossPromoFiles.logPrefix);
  }

  void Start() override;
  void Update() override;

  engine::Routine updateUI(bool forceReplace) override;
  engine::Routine DownloadVideo(int index);
  engine::Routine DownloadImage(int index);

  void PlayFullScreenPromoVideo();
  void StopFullScreenVideoPromo();
  void VideoCompleted();
  void CloseFullScreenAd();

  /// The number of fullscreen plays ended by VideoCompleted (tests wait on it).
  int completedVideos() const { return completedVideos_; }

 protected:
  const IconPromoFiles& files() const override { return kVideoCrossPromoFiles; }
  bool& updatesChecked() override { return _updatesChecked; }
  void OnDescriptorTaken(std::string_view text) override;
  void DeleteDroppedFiles(int index) override;

 private:
  engine::Routine DownloadTo(std::string url, std::string path, bool logAddress);
  void PointAt(engine::Button* button, std::function<void()>& slot, bool& added, std::function<void()> action);
  static engine::Button* ButtonOf(engine::Graphic* graphic);

  std::function<void()> panelAction_, fullscreenAction_;
  bool panelListener_ = false, fullscreenListener_ = false;
  int completedVideos_ = 0;
};

}  // namespace Kestrel::SelfCrossPromo

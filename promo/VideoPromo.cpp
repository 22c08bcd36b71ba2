/*
 * Downloads promotional videos and plays them in a small panel or over the full screen. The base
 * handler passes each descriptor text to OnDescriptorTaken; updateUI then fetches the files that
 * are needed, picks an item for the panel and starts it. PlayFullScreenPromoVideo draws from the
 * same descriptor and sets the playing flag, which Update and VideoCompleted test before they act.
 * A play ends by the skip button, the player's end event or the frame test, and each way passes
 * through StopFullScreenVideoPromo, which leaves a still image up until CloseFullScreenAd hides
 * it.
 */
#include "promo/VideoPromo.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebClient.h"
#include "engine/platform/WebWait.h"
#include "promo/RoutineWithData.h"

namespace Kestrel::SelfCrossPromo {

// One flag for all handlers, kept beyond the life of any of them until the registered reset clears
// it.
bool VideoCrossPromotionHandler::_updatesChecked = false;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { VideoCrossPromotionHandler::_updatesChecked = false; });
// Compared exactly, case included. The panel takes items that are not "Yes" and the full screen
// those that are not "No", so an item with an empty or different value can appear in both.
constexpr const char* kYes = "Yes";
constexpr const char* kNo = "No";
}  // namespace

TT_REGISTER(VideoCrossPromotionHandler, PromoPageHandler, t) {
  t.field("CrossPromoVideoPlayer", &VideoCrossPromotionHandler::CrossPromoVideoPlayer)
      .field("FullScreenPromoPlayer", &VideoCrossPromotionHandler::FullScreenPromoPlayer)
      .field("FullScreenVideoPromoImage", &VideoCrossPromotionHandler::FullScreenVideoPromoImage)
      .field("TimeToShowSkip", &VideoCrossPromotionHandler::TimeToShowSkip)
      .field("PromoVideoImage", &VideoCrossPromotionHandler::PromoVideoImage)
      .field("FullScreenPromoSkipButton", &VideoCrossPromotionHandler::FullScreenPromoSkipButton)
      .field("FullScreenAdCloseButton", &VideoCrossPromotionHandler::FullScreenAdCloseButton)
      .field("PromoWindow", &VideoCrossPromotionHandler::PromoWindow)
      .field("_updatesChecked", &VideoCrossPromotionHandler::_updatesChecked)
      .field("randomNumberofApps", &VideoCrossPromotionHandler::randomNumberofApps)
      .field("id", &VideoCrossPromotionHandler::id)
      .field("isSkipEnable", &VideoCrossPromotionHandler::isSkipEnable)
      .field("isFullScreenPlaying", &VideoCrossPromotionHandler::isFullScreenPlaying)
      .op("PlayFullScreenPromoVideo", &VideoCrossPromotionHandler::PlayFullScreenPromoVideo)
      .op("StopFullScreenVideoPromo", &VideoCrossPromotionHandler::StopFullScreenVideoPromo)
      .op("VideoCompleted", &VideoCrossPromotionHandler::VideoCompleted)
      .op("CloseFullScreenAd", &VideoCrossPromotionHandler::CloseFullScreenAd)
      .op("completedVideos", &VideoCrossPromotionHandler::completedVideos);
}

VideoAppItem ParseVideoAppItem(const nlohmann::json& element) {
  VideoAppItem item;
  item.AppTitle = ItemField(element, "AppTitle");
  item.VideoURL = ItemField(element, "VideoURL");
  item.ImageURL = ItemField(element, "ImageURL");
  item.Id = ItemField(element, "Id");
  item.IsFullScreen = ItemField(element, "IsFullScreen");
  return item;
}

std::shared_ptr<VideoCrossPromoDescriptor> ParseVideoDescriptor(std::string_view text) {
  return ParseDescriptor<VideoAppItem>(text, ParseVideoAppItem);
}

void VideoCrossPromotionHandler::Start() {
  if (FullScreenPromoSkipButton) {
    // Each listener keeps a Ref and tests it, so an event that arrives after this handler is
    // destroyed does nothing.
    engine::Ref<VideoCrossPromotionHandler> self(this);
    FullScreenPromoSkipButton->onClick.AddListener([self] {
      if (self) self->StopFullScreenVideoPromo();
    });
  }
  if (FullScreenAdCloseButton) {
    engine::Ref<VideoCrossPromotionHandler> self(this);
    FullScreenAdCloseButton->onClick.AddListener([self] {
      if (self) self->CloseFullScreenAd();
    });
  }
  if (FullScreenPromoPlayer) {
    engine::Ref<VideoCrossPromotionHandler> self(this);
    FullScreenPromoPlayer->loopPointReached.AddListener([self](engine::VideoPlayer&) {
      if (self) self->VideoCompleted();
    });
  }
  if (configFileUrl.empty()) {
    // The whole promotion is one hierarchy of its own: switching its root off leaves the
    // screen it sits on as it was.
    engine::Transform* top = &transform();
    while (top->parent()) top = top->parent();
    top->gameObject().SetActive(false);
    Info("VideoCrossPromotion Disabled.");
    return;
  }
  // Reached only with an address set; otherwise the base start work never begins.
  PromoPageHandler::Start();
}

// The video fields live in a descriptor of their own beside the base's `_currentDesc`; updateUI
// goes ahead only when both are there.
void VideoCrossPromotionHandler::OnDescriptorTaken(std::string_view text) { _videoDesc = ParseVideoDescriptor(text); }

void VideoCrossPromotionHandler::DeleteDroppedFiles(int index) {
  // The two files are handled separately: one that is missing is passed over, and failing to
  // delete one does not keep the other.
  for (const std::string& path : {VideoCrossPromoUtils::GetVideoPath(index), VideoCrossPromoUtils::GetImagePath(index)}) {
    if (FileExists(path) && !DeleteFile(path)) Error(Prefixed("cannot delete ") + path);
  }
}

// Null for an unset graphic as well as for one without a button; PointAt accepts either.
engine::Button* VideoCrossPromotionHandler::ButtonOf(engine::Graphic* graphic) {
  return graphic ? graphic->gameObject().GetComponent<engine::Button>() : nullptr;
}

void VideoCrossPromotionHandler::PointAt(engine::Button* button, std::function<void()>& slot, bool& added,
                                         std::function<void()> action) {
  // One listener per button, opening the page of the app shown last: a second play repoints
  // it rather than adding a second store page to every press.
  slot = std::move(action);
  // The slot is already updated at this point, so later calls only change what the existing
  // listener runs. With no button `added` stays false, and a later call that has one can still
  // hook it up.
  if (added || !button) return;
  added = true;
  engine::Ref<VideoCrossPromotionHandler> self(this);
  // The listener keeps the address of `slot`, so the slot must live as long as this handler: pass
  // a member, not a local. Testing `self` first keeps the pointer from being followed once the
  // handler is gone.
  std::function<void()>* target = &slot;
  button->onClick.AddListener([self, target] {
    if (self && *target) (*target)();
  });
}

// The strings are taken by value because the routine outlives the call that made it and reads them
// again after the wait. The outcome is yielded as a bool, true only when the request ended without
// an error.
engine::Routine VideoCrossPromotionHandler::DownloadTo(std::string url, std::string path, bool logAddress) {
  engine::WebClient* web = engine::Platform::Of(engine()).web;
  if (!web) {
    co_yield false;
    co_return;
  }
  auto request = web->Download(url, path);
  co_await engine::WaitForRequest(request);
  // Logged for failed requests too, so the address comes just before its error line.
  if (logAddress) Info(url);
  if (!request->error().empty()) {
    Error(Prefixed("WWW error: ") + request->error());
    co_yield false;
    co_return;
  }
  co_yield true;
}

engine::Routine VideoCrossPromotionHandler::DownloadVideo(int index) {
  // A local share of the descriptor, so a new one taken during the download cannot pull the item
  // away.
  std::shared_ptr<VideoCrossPromoDescriptor> desc = _videoDesc;
  // A bad index or an absent descriptor reports failure in the same way as a failed download, so
  // the caller needs a single test.
  if (!desc || index < 0 || index >= desc->AppsCount) {
    co_yield false;
    co_return;
  }
  co_await DownloadTo(desc->Items[static_cast<std::size_t>(index)].VideoURL, VideoCrossPromoUtils::GetVideoPath(index),
                      true);
}

engine::Routine VideoCrossPromotionHandler::DownloadImage(int index) {
  std::shared_ptr<VideoCrossPromoDescriptor> desc = _videoDesc;
  if (!desc || index < 0 || index >= desc->AppsCount) {
    co_yield false;
    co_return;
  }
  // Same steps as for the video, but the address stays out of the log.
  co_await DownloadTo(desc->Items[static_cast<std::size_t>(index)].ImageURL, VideoCrossPromoUtils::GetImagePath(index),
                      false);
}

engine::Routine VideoCrossPromotionHandler::updateUI(bool forceReplace) {
  // One snapshot serves both download passes and the pick, so the indexes keep their meaning
  // across the waits.
  std::shared_ptr<VideoCrossPromoDescriptor> desc = _videoDesc;
  if (!desc || !_currentDesc) {
    Error(Prefixed("desciptor is NULL"));
    co_return;
  }
  // Videos are fetched one after another. A failure is logged and the loop goes on, so one bad
  // item does not cost the others their files.
  for (int i = 0; i < desc->AppsCount; ++i) {
    if (!forceReplace && FileExists(VideoCrossPromoUtils::GetVideoPath(i))) continue;
    RoutineWithData download(*this, DownloadVideo(i));
    co_await download.routine;
    if (!download.resultBool()) Error(Prefixed("Failded to load videos"));
  }
  for (int i = 0; i < desc->AppsCount; ++i) {
    // Only items marked for the full screen need a picture: it is the still shown when their video
    // stops.
    if (desc->Items[static_cast<std::size_t>(i)].IsFullScreen != kYes) continue;
    if (!forceReplace && FileExists(VideoCrossPromoUtils::GetImagePath(i))) continue;
    RoutineWithData download(*this, DownloadImage(i));
    co_await download.routine;
    if (!download.resultBool()) Error(Prefixed("Failded to load image"));
  }
  if (desc->AppsCount > 0) {
    // The result indexes Items directly, so the draw must leave out its upper bound. The enclosing
    // test makes sure there is at least one item to draw.
    randomNumberofApps = engine().random().Range(0, desc->AppsCount);
    id = desc->Items[static_cast<std::size_t>(randomNumberofApps)].Id;
    if (desc->Items[static_cast<std::size_t>(randomNumberofApps)].IsFullScreen == kYes) {
      // Drawing again until an item for the panel comes up, bounded: a uniform pick among
      // those items, or none at all.
      std::vector<int> eligible;
      // With the flags Yes, No, Yes, No the list becomes {1, 3}. A first draw of 1 or 3 stands; 0
      // or 2 leads to a second draw between 1 and 3, so each ends up with 1/4 + 1/2 * 1/2 = 1/2.
      for (int i = 0; i < desc->AppsCount; ++i) {
        if (desc->Items[static_cast<std::size_t>(i)].IsFullScreen != kYes) eligible.push_back(i);
      }
      randomNumberofApps = eligible.empty() ? -1
                                            : eligible[static_cast<std::size_t>(
                                                  engine().random().Range(0, static_cast<int>(eligible.size())))];
    }
    // -1 means every item is marked "Yes", so the panel is left as it was.
    if (randomNumberofApps < 0) {
      if (logOn) Info(Prefixed("no app for the video panel"));
    } else {
      if (PromoVideoImage) PromoVideoImage->gameObject().SetActive(true);
      if (CrossPromoVideoPlayer) {
        CrossPromoVideoPlayer->url = VideoCrossPromoUtils::GetVideoPath(randomNumberofApps);
        CrossPromoVideoPlayer->Play();
        if (PromoVideoImage) {
          // The image shows the player's render target, so the picture follows the video without
          // further calls. White leaves its colours untinted.
          PromoVideoImage->textureAsset = CrossPromoVideoPlayer->targetTexture();
          PromoVideoImage->color = engine::colors::white;
        }
      }
      PointAt(ButtonOf(PromoVideoImage.Get()), panelAction_, panelListener_, getBtnAction(id));
    }
  } else if (logOn) {
    Info(Prefixed("no app to show"));
  }
  // Also runs when there was nothing to show; only a missing descriptor skips it.
  FinishUpdate(forceReplace);
}

void VideoCrossPromotionHandler::PlayFullScreenPromoVideo() {
  std::shared_ptr<VideoCrossPromoDescriptor> desc = _videoDesc;
  std::vector<int> eligible;
  // Without a descriptor the list stays empty and takes the same exit as one whose items are all
  // marked "No".
  if (desc) {
    for (int i = 0; i < desc->AppsCount; ++i) {
      if (desc->Items[static_cast<std::size_t>(i)].IsFullScreen != kNo) eligible.push_back(i);
    }
  }
  if (eligible.empty()) {
    // No list, or every item meant for the panel: nothing to play, nothing shown.
    if (logOn) Info(Prefixed("no app for the fullscreen video"));
    // Leaves before any flag or object is touched, so a play already under way is not disturbed.
    return;
  }
  // The draw picks a place in `eligible`, which is then turned into an item index: for {0, 2}, a
  // draw of 1 gives item 2. `r` also names the cached files used below.
  const int r = eligible[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(eligible.size())))];
  PointAt(ButtonOf(FullScreenVideoPromoImage.Get()), fullscreenAction_, fullscreenListener_, getBtnAction(id));
  if (FullScreenVideoPromoImage) FullScreenVideoPromoImage->gameObject().SetActive(true);
  if (FullScreenPromoPlayer) {
    FullScreenPromoPlayer->url = VideoCrossPromoUtils::GetVideoPath(r);
    if (FullScreenVideoPromoImage) {
      FullScreenVideoPromoImage->textureAsset = FullScreenPromoPlayer->targetTexture();
      FullScreenVideoPromoImage->color = engine::colors::white;
    }
  }
  // Fetched now but shown only at the end, when StopFullScreenVideoPromo puts it in place of the
  // video.
  FullScreenTexture = VideoCrossPromoUtils::GetTexture(r);
  if (FullScreenPromoPlayer) FullScreenPromoPlayer->Play();
  // Cleared for each play, so that Update offers the skip button afresh.
  isSkipEnable = false;
  isFullScreenPlaying = true;
}

void VideoCrossPromotionHandler::Update() {
  if (!isFullScreenPlaying || !FullScreenPromoPlayer) return;
  // The flag lets the button be switched on once per play. With TimeToShowSkip at 5, that is the
  // first update in which the player's time is above 5.
  if (FullScreenPromoPlayer->time() > TimeToShowSkip && !isSkipEnable) {
    isSkipEnable = true;
    if (FullScreenPromoSkipButton) FullScreenPromoSkipButton->gameObject().SetActive(true);
  }
  // A second way to notice the end, besides the player's own event.
  if (FullScreenPromoPlayer->frame() > FullScreenPromoPlayer->frameCount()) VideoCompleted();
}

void VideoCrossPromotionHandler::VideoCompleted() {
  // The player's end event and the frame test may both report one end: the first ends it.
  if (!isFullScreenPlaying) return;
  // Counts only videos that ran to their end; the skip button calls StopFullScreenVideoPromo
  // directly and bypasses this.
  ++completedVideos_;
  isSkipEnable = false;
  // Cleared before the player is stopped below, so an end report arriving during the stop is
  // turned away by the test at the top.
  isFullScreenPlaying = false;
  if (FullScreenPromoSkipButton) FullScreenPromoSkipButton->gameObject().SetActive(false);
  if (FullScreenAdCloseButton) FullScreenAdCloseButton->gameObject().SetActive(true);
  StopFullScreenVideoPromo();
}

// The common end of skipped and finished plays. Clearing the playing flag makes Update idle, and
// the skip button gives way to the close button. The image stays active with the still on it.
void VideoCrossPromotionHandler::StopFullScreenVideoPromo() {
  if (FullScreenPromoPlayer) FullScreenPromoPlayer->Stop();
  isFullScreenPlaying = false;
  if (FullScreenPromoSkipButton) FullScreenPromoSkipButton->gameObject().SetActive(false);
  if (FullScreenAdCloseButton) FullScreenAdCloseButton->gameObject().SetActive(true);
  if (FullScreenVideoPromoImage) FullScreenVideoPromoImage->textureAsset = FullScreenTexture;
}

void VideoCrossPromotionHandler::CloseFullScreenAd() {
  // Hides the image alone. Player and flags are untouched, as StopFullScreenVideoPromo has already
  // settled them when a play ended.
  if (FullScreenVideoPromoImage) FullScreenVideoPromoImage->gameObject().SetActive(false);
}

}  // namespace Kestrel::SelfCrossPromo

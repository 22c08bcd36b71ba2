/*
 * Fetches a JSON list of apps, caches their videos and images as files numbered by list position,
 * and advertises a randomly picked app on a home panel and a loading panel. Start reads the cached
 * list and starts the download; DownloadData compares versions, stores the list and starts the
 * video and image coroutines, which refresh the home panel as media become ready. The panels and
 * coroutines share _currentDesc and three availability flags, which are overwritten app by app.
 * When no app media are available, the panels turn to the account's own icon, name and page.
 */
#include "promo/CrossPromotion.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/WebClient.h"
#include "engine/platform/WebWait.h"
#include "promo/PromoSettings.h"
#include "promo/RoutineWithData.h"

namespace Kestrel::SelfCrossPromo {

engine::Ref<CrossPromotion> CrossPromotion::instance;
namespace {
// The variable exists only for the registration its initializer performs; the callback drops the
// static reference.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { CrossPromotion::instance = nullptr; });
// A media address of "-" in the list means the app has no such file, so nothing is requested for
// it.
constexpr const char* kNone = "-";

void Info(std::string_view text) { engine::Engine::current().logger().Info(text); }
void Error(std::string_view text) { engine::Engine::current().logger().Error(text); }
}  // namespace

TT_REGISTER(CrossPromotion, engine::Behaviour, t) {
  t.field("instance", &CrossPromotion::instance)
      .field("SelectGameStore", &CrossPromotion::SelectGameStore)
      .field("configFileUrl", &CrossPromotion::configFileUrl)
      .field("AccountName", &CrossPromotion::AccountName)
      .field("PlayAccountUrl", &CrossPromotion::PlayAccountUrl)
      .field("HomeCrossPromotionObject", &CrossPromotion::HomeCrossPromotionObject)
      .field("LoadingCrossPromotionObject", &CrossPromotion::LoadingCrossPromotionObject)
      .field("HomeVideoPlayer", &CrossPromotion::HomeVideoPlayer)
      .field("LoadingVideoPlayer", &CrossPromotion::LoadingVideoPlayer)
      .field("HomeImage", &CrossPromotion::HomeImage)
      .field("HomeGameNameText", &CrossPromotion::HomeGameNameText)
      .field("HomeButton", &CrossPromotion::HomeButton)
      .field("LoadingImage", &CrossPromotion::LoadingImage)
      .field("LoadingScreenIcon", &CrossPromotion::LoadingScreenIcon)
      .field("LoadingGameNameText", &CrossPromotion::LoadingGameNameText)
      .field("LoadingAccountText", &CrossPromotion::LoadingAccountText)
      .field("LoadingButton", &CrossPromotion::LoadingButton)
      .field("_updatesChecked", &CrossPromotion::_updatesChecked)
      .field("isCrossPromotionEnabled", &CrossPromotion::isCrossPromotionEnabled)
      .field("isVideoAvailable", &CrossPromotion::isVideoAvailable)
      .field("isPromoAvailable", &CrossPromotion::isPromoAvailable)
      .field("isIconAvailable", &CrossPromotion::isIconAvailable)
      .op("ShowLoadingCrossPromotion", &CrossPromotion::ShowLoadingCrossPromotion)
      .op("LoadHomeCP", &CrossPromotion::LoadHomeCP)
      .op("AccountLink", &CrossPromotion::AccountLink)
      .op("descriptorsHandled", &CrossPromotion::descriptorsHandled)
      .op("mediaRoutinesDone", &CrossPromotion::mediaRoutinesDone);
}

GeneralAppItem ParseGeneralAppItem(const nlohmann::json& element) {
  GeneralAppItem item;
  item.AppTitle = ItemField(element, "AppTitle");
  item.VideoURL = ItemField(element, "VideoURL");
  item.IconURL = ItemField(element, "IconURL");
  item.LoadingImageURL = ItemField(element, "LoadingImageURL");
  item.Id = ItemField(element, "Id");
  item.AccountName = ItemField(element, "AccountName");
  return item;
}

std::shared_ptr<GeneralCrossPromoDescriptor> ParseGeneralDescriptor(std::string_view text) {
  return ParseDescriptor<GeneralAppItem>(text, ParseGeneralAppItem);
}

void CrossPromotion::Awake() {
  // The first component to wake keeps the role; a later one does not replace it.
  if (!instance) instance = this;
}

void CrossPromotion::OnDestroy() {
  // Only the holder clears the reference, so destroying a second component leaves the first in
  // place.
  if (instance.Get() == this) instance = nullptr;
}

// Call once per player, since each call adds listeners. Afterwards the panels only set a source
// and call Prepare; playing follows from the first listener.
void CrossPromotion::LoopPlayer(engine::VideoPlayer* player) {
  if (!player) return;
  // The players never loop by themselves: a prepared video plays, an ended one starts again.
  player->prepareCompleted.AddListener([](engine::VideoPlayer& p) { p.Play(); });
  // Prepare leads back to the listener above, which calls Play, and this closes the loop.
  player->loopPointReached.AddListener([](engine::VideoPlayer& p) {
    p.Stop();
    p.Prepare();
  });
}

void CrossPromotion::Start() {
  LoopPlayer(HomeVideoPlayer.Get());
  LoopPlayer(LoadingVideoPlayer.Get());
  LoopPlayer(FullscreenVideoPlayer.Get());
  // An index outside 0..kAccountCount - 1 falls back to account 0, so -1 reads the settings of the
  // first account.
  const int account = SelectGameStore >= 0 && SelectGameStore < kAccountCount ? SelectGameStore : 0;
  configFileUrl = PromoSetting(AccountKey(account, "Url"));
  AccountName = PromoSetting(AccountKey(account, "Name"));
  PlayAccountUrl = PromoSetting(AccountKey(account, "Page"));
  // Without a list address no coroutine starts, and the home panel is hidden.
  if (configFileUrl.empty()) {
    if (HomeCrossPromotionObject) HomeCrossPromotionObject->SetActive(false);
    isCrossPromotionEnabled = false;
    Error("No or invalid cross promotion link, disabling cross promotions.");
    return;
  }
  if (CrossPromoUtils::ConfigFileExists()) {
    std::optional<std::string> text = ReadText(CrossPromoUtils::GetSettingsFilePath());
    // The cached list has to be in place before the download starts, because DownloadData compares
    // versions with it. A file that can't be read or parsed leaves null, which any parsed download
    // replaces.
    _currentDesc = text ? ParseGeneralDescriptor(*text) : nullptr;
    StartCoroutine(DownloadJsonDescriptor(), "DownloadJsonDescriptor");
  } else {
    const engine::Reachability* r = engine::Platform::Of(engine()).reachability;
    // Without a cached list the download starts only when a network is reported; a missing
    // reachability service counts as offline. With a cached list it is tried regardless.
    if (r && r->internetReachability() != engine::NetworkReachability::NotReachable) {
      StartCoroutine(DownloadJsonDescriptor(), "DownloadJsonDescriptor");
      _updatesChecked = true;
    }
  }
}

engine::Routine CrossPromotion::DownloadJsonDescriptor() {
  engine::WebClient* web = engine::Platform::Of(engine()).web;
  if (!web) co_return;
  auto request = web->Get(configFileUrl);
  co_await engine::WaitForRequest(request);
  if (!request->error().empty()) {
    Error("SelfCrossPromo - DownloadJsonDescriptor: WWW error: " + request->error());
    ++descriptorsHandled_;
    co_return;
  }
  Info("SelfCrossPromo: Descriptor downloaded " + DataFile(""));
  // Waits for the list to be handled, not for its media: DownloadData starts those as separate
  // coroutines. The count therefore rises after a list that fails to parse as well.
  co_await DownloadData(request->text());
  ++descriptorsHandled_;
}

// The text is taken by value so that the coroutine owns it for as long as it runs.
engine::Routine CrossPromotion::DownloadData(std::string text) {
  std::shared_ptr<GeneralCrossPromoDescriptor> parsed = ParseGeneralDescriptor(text);
  // A list that fails to parse changes nothing: the stored file and _currentDesc stay as they
  // were.
  if (!parsed) {
    Error("SelfCrossPromo: Error parsing downloaded descriptor file");
    co_return;
  }
  std::string error;
  if (!CrossPromoUtils::ConfigFileExists()) {
    Info("SelfCrossPromo: First time file load");
    // A failed write is only logged; the parsed list still serves this session.
    if (!WriteFileReplacing(CrossPromoUtils::GetSettingsFilePath(), text, error)) Error("SelfCrossPromo: " + error);
    // Must be set before the two coroutines start, since each takes its own copy of the pointer at
    // its beginning.
    _currentDesc = parsed;
    StartCoroutine(DownloadVideos(false), "DownloadVideos");
    StartCoroutine(DownloadImages(false), "DownloadImages");
    CheckDataStatus();
    // Only a strictly higher version replaces the list: stored 3 and downloaded 3 go to the last
    // branch. A null _currentDesc comes here too, with an oldCount of 0, so no file is deleted.
    UpdateHomeScreen();
  } else if (!_currentDesc || parsed->Version > _currentDesc->Version) {
    // A newer list: every cached file of the old one may now belong to another app.
    const int oldCount = _currentDesc ? _currentDesc->AppsCount : 0;
    // Runs over the old count while _currentDesc is still the old list. Going from 5 apps to 3,
    // the files at positions 3 and 4 would otherwise stay behind.
    for (int i = 0; i < oldCount; ++i) {
      for (const std::string& path : {CrossPromoUtils::GetVideoPath(i), CrossPromoUtils::GetImagesPath(i, ImageType::Icon),
                                      CrossPromoUtils::GetImagesPath(i, ImageType::Promo)}) {
        if (FileExists(path)) DeleteFile(path);
      }
    }
    if (!WriteFileReplacing(CrossPromoUtils::GetSettingsFilePath(), text, error)) Error("SelfCrossPromo: " + error);
    _currentDesc = parsed;
    // Forced, so a file already at a path is fetched again instead of being taken for the new
    // app's.
    StartCoroutine(DownloadVideos(true), "DownloadVideos");
    StartCoroutine(DownloadImages(true), "DownloadImages");
  } else {
    // The stored list stays in use and only missing files are fetched.
    StartCoroutine(DownloadVideos(false), "DownloadVideos");
    StartCoroutine(DownloadImages(false), "DownloadImages");
    CheckDataStatus();
    UpdateHomeScreen();
    Info("SelfCrossPromo: Downloaded version is not new.");
  }
}

// Yields one bool on each path, true only for a download without error. The callers read it
// through RoutineWithData once the routine has ended.
engine::Routine CrossPromotion::Fetch(std::string url, std::string path, std::string errorPrefix) {
  engine::WebClient* web = engine::Platform::Of(engine()).web;
  if (!web) {
    co_yield false;
    co_return;
  }
  auto request = web->Download(url, path);
  co_await engine::WaitForRequest(request);
  if (!request->error().empty()) {
    Error(errorPrefix + request->error());
    co_yield false;
    co_return;
  }
  co_yield true;
}

engine::Routine CrossPromotion::DownloadVideos(bool force) {
  // This copy keeps the list alive across the waits below. A newer list may replace _currentDesc
  // meanwhile, and item would then refer to freed memory.
  std::shared_ptr<GeneralCrossPromoDescriptor> desc = _currentDesc;
  if (!desc) {
    Error("SelfCrossPromo: desciptor is NULL");
    co_return;
  }
  for (int i = 0; i < desc->AppsCount; ++i) {
    const GeneralAppItem& item = desc->Items[static_cast<std::size_t>(i)];
    const std::string path = CrossPromoUtils::GetVideoPath(i);
    if (item.VideoURL == kNone) {
      isVideoAvailable = false;
    } else if (force || !FileExists(path)) {
      RoutineWithData download(*this, Fetch(item.VideoURL, path, "SelfCrossPromo - DownloadVideo: WWW error: "));
      // The result may be read only after this wait.
      co_await download.routine;
      isVideoAvailable = download.resultBool();
      if (!isVideoAvailable) Error("SelfCrossPromo: Failded to load videos");
    } else {
      isVideoAvailable = true;
      UpdateHomeScreen();
    }
  }
  // Videos and images each add one, so a media pass that runs to its end raises the count by two.
  ++mediaRoutinesDone_;
}

engine::Routine CrossPromotion::DownloadImages(bool force) {
  std::shared_ptr<GeneralCrossPromoDescriptor> desc = _currentDesc;
  if (!desc) {
    Error("SelfCrossPromo: desciptor is NULL");
    co_return;
  }
  for (int i = 0; i < desc->AppsCount; ++i) {
    const GeneralAppItem& item = desc->Items[static_cast<std::size_t>(i)];
    // Unlike the video loop, an app without this image leaves the flag as it was.
    if (item.LoadingImageURL != kNone) {
      const std::string path = CrossPromoUtils::GetImagesPath(i, ImageType::Promo);
      if (force || !FileExists(path)) {
        RoutineWithData download(*this, Fetch(item.LoadingImageURL, path, "SelfCrossPromo - DownloadPromos: WWW error: "));
        co_await download.routine;
        isPromoAvailable = download.resultBool();
        if (!isPromoAvailable) {
          Error("SelfCrossPromo: Failded to load image");
          // Goes on to the next app, so this app's icon is not fetched in this pass.
          continue;
        }
      } else {
        isPromoAvailable = true;
      }
    }
    if (item.IconURL != kNone) {
      const std::string path = CrossPromoUtils::GetImagesPath(i, ImageType::Icon);
      if (force || !FileExists(path)) {
        RoutineWithData download(*this, Fetch(item.IconURL, path, "SelfCrossPromo - DownloadIcons: WWW error: "));
        co_await download.routine;
        isIconAvailable = download.resultBool();
        if (isIconAvailable) {
          // Refreshes at each new icon, so the home panel need not wait for the remaining
          // downloads.
          UpdateHomeScreen();
        } else {
          Error("SelfCrossPromo: Failded to load image");
        }
      } else {
        isIconAvailable = true;
      }
    }
  }
  ++mediaRoutinesDone_;
}

// Takes the flags from the files on disk, without waiting for downloads. An empty list leaves them
// unchanged.
void CrossPromotion::CheckDataStatus() {
  if (!_currentDesc) return;
  for (int i = 0; i < _currentDesc->AppsCount; ++i) {
    isVideoAvailable = FileExists(CrossPromoUtils::GetVideoPath(i));
    isPromoAvailable = FileExists(CrossPromoUtils::GetImagesPath(i, ImageType::Promo));
    isIconAvailable = FileExists(CrossPromoUtils::GetImagesPath(i, ImageType::Icon));
  }
}

// Returns a list position, or -1 when there is no list or no other app. A result of 0 or more also
// guarantees that _currentDesc is set, which the callers rely on when they index Items.
int CrossPromotion::PickApp() {
  if (!_currentDesc) return -1;
  // Drawing again while the draw is this app, bounded: a uniform pick among the others.
  const std::string own = OwnIdentifier();
  // Holds positions, not apps: if this app is at 1 of 3, others is {0, 2} and drawing 1 returns 2.
  std::vector<int> others;
  for (int i = 0; i < _currentDesc->AppsCount; ++i) {
    if (_currentDesc->Items[static_cast<std::size_t>(i)].Id != own) others.push_back(i);
  }
  if (others.empty()) return -1;
  return others[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(others.size())))];
}

void CrossPromotion::Show(engine::RawImage* image, std::shared_ptr<const engine::Texture2D> texture) {
  if (!image) return;
  image->textureAsset = std::move(texture);
  // White leaves the texture untinted, whatever colour the image had before.
  image->color = engine::colors::white;
}

void CrossPromotion::PointAt(engine::Button* button, std::function<void()>& slot, bool& added,
                             std::function<void()> action) {
  // One listener per button, opening what the panel shows last: one press, one page.
  slot = std::move(action);
  if (added || !button) return;
  added = true;
  engine::Ref<CrossPromotion> self(this);
  // The listener keeps this address, so slot must be a member of this component, not a local. It
  // checks self before following the pointer, because the slot dies with the component.
  std::function<void()>* target = &slot;
  button->onClick.AddListener([self, target] {
    if (self && *target) (*target)();
  });
}

void CrossPromotion::AccountLink() const { OpenAddressAction(PlayAccountUrl)(); }

void CrossPromotion::UpdateHomeScreen() {
  // Neither video nor icon: the account's own icon, name and page fill the panel if all three are
  // set. Otherwise the first one missing is logged and the panel hidden.
  if (!isVideoAvailable && !isIconAvailable) {
    if (!AccountIcon) {
      Error("Null Reference: Account icon is not assigned, assign a account icon in CrossPromotion component. Home cross "
            "Promotion will not load now.");
    } else if (AccountName.empty()) {
      Error("Account name is not provided, provide a account name in CrossPromotion component. Home cross Promotion will "
            "not load now.");
    } else if (PlayAccountUrl.empty()) {
      Error("Play account URL is not provided, provide a play account URL in CrossPromotion component. Loading cross "
            "Promotion will not load now.");
    } else {
      Show(HomeImage.Get(), AccountIcon);
      if (HomeGameNameText) HomeGameNameText->text = AccountName;
      engine::Ref<CrossPromotion> self(this);
      PointAt(HomeButton.Get(), homeAction_, homeListener_, [self] {
        if (self) self->AccountLink();
      });
      return;
    }
    if (HomeCrossPromotionObject) HomeCrossPromotionObject->SetActive(false);
    return;
  }
  HomeFromApp(PickApp(), isVideoAvailable);
}

// The caller chooses video or icon here, whatever the flags say; HomeFromApp still checks that the
// file can be used.
void CrossPromotion::LoadHomeCP(bool loadVideo) { HomeFromApp(PickApp(), loadVideo); }

void CrossPromotion::HomeFromApp(int index, bool withVideo) {
  if (index < 0) return;  // no app other than this one: the panel keeps what it shows
  if (withVideo) {
    const std::string video = CrossPromoUtils::GetVideoPath(index);
    // The shared flag does not speak for the picked app, so its own file is checked. If it is
    // missing, the panel keeps its former content.
    if (!FileExists(video) || !HomeVideoPlayer) return;
    HomeVideoPlayer->clip = nullptr;
    HomeVideoPlayer->url = video;
    HomeVideoPlayer->Prepare();
    Show(HomeImage.Get(), HomeVideoPlayer->targetTexture());
  } else {
    std::shared_ptr<engine::Texture2D> icon = CrossPromoUtils::GetTexture(index, ImageType::Icon);
    if (!icon) return;
    Show(HomeImage.Get(), icon);
  }
  // Reached only once the picture is set, so picture, title and button change together to the same
  // app.
  const GeneralAppItem& item = _currentDesc->Items[static_cast<std::size_t>(index)];
  if (HomeGameNameText) HomeGameNameText->text = item.AppTitle;
  PointAt(HomeButton.Get(), homeAction_, homeListener_, getBtnAction(item.Id));
}

void CrossPromotion::ShowLoadingCrossPromotion() {
  if (isVideoAvailable || isIconAvailable) {
    // A video needs the icon beside it; without a video the promo image is needed. Icon without
    // promo, or video without icon, leaves the panel as it is.
    if (isVideoAvailable ? !isIconAvailable : !isPromoAvailable) return;
    const int index = PickApp();
    if (index < 0) return;
    Show(LoadingScreenIcon.Get(), CrossPromoUtils::GetTexture(index, ImageType::Icon));
    if (isVideoAvailable) {
      if (LoadingVideoPlayer) {
        // The account fallback below may have left its clip on this player.
        LoadingVideoPlayer->clip = nullptr;
        LoadingVideoPlayer->url = CrossPromoUtils::GetVideoPath(index);
        LoadingVideoPlayer->Prepare();
        Show(LoadingImage.Get(), LoadingVideoPlayer->targetTexture());
      }
    } else {
      Show(LoadingImage.Get(), CrossPromoUtils::GetTexture(index, ImageType::Promo));
    }
    const GeneralAppItem& item = _currentDesc->Items[static_cast<std::size_t>(index)];
    if (LoadingGameNameText) LoadingGameNameText->text = item.AppTitle;
    if (LoadingAccountText) {
      // The account fallback hides this text, so it has to be switched on again for an app.
      LoadingAccountText->gameObject().SetActive(true);
      LoadingAccountText->text = item.AccountName;
    }
    PointAt(LoadingButton.Get(), loadingAction_, loadingListener_, getBtnAction(item.Id));
    return;
  }
  // A promo image alone, with neither video nor icon, changes nothing on the panel.
  if (isPromoAvailable) return;
  const char* failure = nullptr;
  if (!AccountIcon) {
    failure = "Null Reference: Account icon is not assigned, assign a account icon in CrossPromotion component. loading "
              "cross Promotion will not load now.";
  } else if (AccountName.empty()) {
    failure = "Account name is not provided, provide a account name in CrossPromotion component. Loading cross "
              "Promotion will not load now.";
  } else if (PlayAccountUrl.empty()) {
    failure = "Play account URL is not provided, provide a play account URL in CrossPromotion component. Loading cross "
              "Promotion will not load now.";
  }
  if (failure) {
    Error(failure);
    if (LoadingCrossPromotionObject) LoadingCrossPromotionObject->SetActive(false);
    return;
  }
  // The account's video comes before its still image; with neither usable, the panel is hidden.
  if (AccountVideo && LoadingVideoPlayer) {
    LoadingVideoPlayer->clip = AccountVideo;
    LoadingVideoPlayer->Prepare();
    Show(LoadingImage.Get(), LoadingVideoPlayer->targetTexture());
  } else if (AccountPromoImage) {
    Show(LoadingImage.Get(), AccountPromoImage);
  } else {
    Error("Null Reference: Account promo image is not assigned, assign a account promo image in CrossPromotion "
          "component. Loading cross Promotion will not load now.");
    if (LoadingCrossPromotionObject) LoadingCrossPromotionObject->SetActive(false);
    return;
  }
  Show(LoadingScreenIcon.Get(), AccountIcon);
  if (LoadingGameNameText) LoadingGameNameText->text = AccountName;
  if (LoadingAccountText) LoadingAccountText->gameObject().SetActive(false);
  engine::Ref<CrossPromotion> self(this);
  // Shares the slot with the app pages, so the button opens whichever was shown last. Capturing a
  // Ref makes a press after this component is gone do nothing.
  PointAt(LoadingButton.Get(), loadingAction_, loadingListener_, [self] {
    if (self) self->AccountLink();
  });
}

}  // namespace Kestrel::SelfCrossPromo

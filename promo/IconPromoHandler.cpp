/*
 * Keeps a page of promoted apps filled from a list and icons cached on disk, and refreshes both
 * when a newer list is downloaded. With a readable cache, Start draws the page first and
 * FinishUpdate then asks for the update check; otherwise Start asks for it directly. An accepted
 * download replaces `_currentDesc` and awaits updateUI, so both ways end in the same page update.
 * Icon files are keyed by list index, not by app, so an index means something only together with
 * the list it came from.
 */
#include "promo/IconPromoHandler.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebClient.h"
#include "engine/platform/WebWait.h"
#include "promo/PromoFiles.h"
#include "promo/RoutineWithData.h"

namespace Kestrel::SelfCrossPromo {

TT_REGISTER(PromoPageHandler, engine::Behaviour, t) {
  t.field("logOn", &PromoPageHandler::logOn)
      .field("configFileUrl", &PromoPageHandler::configFileUrl)
      .op("loadConfig", &PromoPageHandler::loadConfig)
      .op("checkForUpdates", &PromoPageHandler::checkForUpdates)
      .op("GetSettingsFilePath", &PromoPageHandler::GetSettingsFilePath)
      .op("ConfigFileExists", &PromoPageHandler::ConfigFileExists)
      .op("GetImagePath", &PromoPageHandler::GetImagePath)
      .op("completedUpdates", &PromoPageHandler::completedUpdates);
}

TT_REGISTER(IconPromoHandler, PromoPageHandler, t) {
  t.field("PromoImage", &IconPromoHandler::PromoImage)
      .field("PlayBtn", &IconPromoHandler::PlayBtn)
      .field("randomNumberofApps", &IconPromoHandler::randomNumberofApps)
      .field("id", &IconPromoHandler::id);
}

void PromoPageHandler::Info(std::string_view text) const { engine::Engine::current().logger().Info(text); }
void PromoPageHandler::Error(std::string_view text) const { engine::Engine::current().logger().Error(text); }

std::string PromoPageHandler::GetSettingsFilePath() const { return DataFile(files().descriptorFile); }
bool PromoPageHandler::ConfigFileExists() const { return FileExists(GetSettingsFilePath()); }
std::string PromoPageHandler::GetImagePath(int index) const {
  return DataFile(IndexedName(files().iconPrefix, index, files().iconSuffix));
}
std::shared_ptr<engine::Sprite> PromoPageHandler::GetSprite(int index) const {
  std::shared_ptr<engine::Texture2D> tex = LoadPNG(GetImagePath(index));
  return tex ? SpriteFromTex2d(*tex) : nullptr;
}

// Static, so that a member's parseResponse can use it without a handler; that is why the prefix is
// an argument and the logger comes from Engine::current().
std::shared_ptr<CrossPromoDescriptor> PromoPageHandler::ParseWithLog(std::string_view text, const char* logPrefix) {
  auto desc = ParseDescriptor<AppItem>(text, ParseAppItem);
  if (!desc) engine::Engine::current().logger().Error(std::string(logPrefix) + "Json parse error");
  return desc;
}

void PromoPageHandler::Start() {
  const std::string path = GetSettingsFilePath();
  if (FileExists(path)) {
    loadConfig();
    if (_currentDesc) {
      StartCoroutine(updateUI(false), "updateUI");
    } else {
      // A cache that cannot be read would otherwise stay on disk for good and block every
      // later update: it counts as no cache, and the next accepted download replaces it.
      Error(Prefixed("desciptor is NULL"));
      checkForUpdates();
    }
  } else {
    checkForUpdates();
  }
  if (logOn) Info(Prefixed("data path: ") + path);
}

void PromoPageHandler::loadConfig() {
  std::optional<std::string> text = ReadText(GetSettingsFilePath());
  _currentDesc = text ? ParseWithLog(*text, files().logPrefix) : nullptr;
  // ParseWithLog has not run when the file could not be read, so the same message is logged here.
  // Both failures leave `_currentDesc` null, which Start tests.
  if (!text) Error(Prefixed("Json parse error"));
  if (_currentDesc) OnDescriptorTaken(*text);
}

void PromoPageHandler::DeleteDroppedFiles(int index) {
  const std::string icon = GetImagePath(index);
  if (FileExists(icon) && !DeleteFile(icon)) Error(Prefixed("cannot delete ") + icon);
}

void PromoPageHandler::checkForUpdates() {
  // Set before the download starts, so the page update that the download leads to does not begin a
  // second check in FinishUpdate. A failed download leaves it set.
  updatesChecked() = true;
  StartCoroutine(DownloadJsonDescriptor(), "DownloadJsonDescriptor");
}

std::function<void()> PromoPageHandler::getBtnAction(const std::string& appId) const { return StoreAction(appId); }

engine::Routine PromoPageHandler::DownloadJsonDescriptor() {
  engine::WebClient* web = engine::Platform::Of(engine()).web;
  if (!web) {
    Error(Prefixed("WWW error: no web client"));
    co_return;
  }
  std::shared_ptr<engine::WebRequest> request = web->Get(configFileUrl);
  co_await engine::WaitForRequest(request);
  if (!request->error().empty()) {
    Error(Prefixed("WWW error: ") + request->error());
    co_return;
  }
  if (logOn) Info(Prefixed("Descriptor downloaded"));
  // Awaited, so the accept step and its page update run as part of this routine. The earlier exits
  // leave the page and the cache as they were.
  co_await updateMoreAppsPage(request->text());
}

// The text is taken by value, so the routine holds its own copy instead of depending on the
// request that delivered it.
engine::Routine PromoPageHandler::updateMoreAppsPage(std::string responseJson) {
  std::shared_ptr<CrossPromoDescriptor> parsed = ParseWithLog(responseJson, files().logPrefix);
  if (!parsed) {
    Error(Prefixed("Error parsing downloaded descriptor file"));
    co_return;
  }
  bool forceReplace = false;
  if (ConfigFileExists()) {
    if (_currentDesc) {
      // An equal version is refused too: with 7 cached, only 8 or more is taken. A download whose
      // version cannot be read counts as 0 and so loses to a cache at 0 or above.
      if (_currentDesc->Version >= parsed->Version) {
        if (logOn) Info(Prefixed("Downloaded version is not new."));
        co_return;
      }
      // Runs while `_currentDesc` is still the old list, because its count is needed: going from 5
      // apps to 3 deletes the files of indices 3 and 4. The remaining indices are overwritten by
      // the forced download.
      for (int i = parsed->AppsCount; i < _currentDesc->AppsCount; ++i) DeleteDroppedFiles(i);
    }
    // With a cache that could not be read, every cached icon may belong to another app.
    forceReplace = true;
  } else if (logOn) {
    Info(Prefixed("First time file load"));
  }
  std::string error;
  // The text is stored as received, so loadConfig later parses it by the same rules. A failed
  // write is only logged, and the page is still filled from the list in memory.
  if (!WriteFileReplacing(GetSettingsFilePath(), responseJson, error)) {
    Error(Prefixed("cannot write ") + GetSettingsFilePath() + ": " + error);
  }
  // Must come before updateUI, which takes its list from `_currentDesc`, as downloadImage does.
  _currentDesc = parsed;
  OnDescriptorTaken(responseJson);
  co_await updateUI(forceReplace);
}

// `ok` is a reference written after a wait, so the caller's variable must live until this routine
// ends; updateUI meets this by awaiting it at once.
engine::Routine PromoPageHandler::DownloadIconLogged(int index, bool& ok) {
  RoutineWithData download(*this, downloadImage(index));
  co_await download.routine;
  ok = download.resultBool();
  if (!ok) Error(Prefixed("Failded to load image"));
}

// A forced update comes only from an accepted download, so the check has already been made. An
// unforced one may come from the cache in Start, and then the check starts here, after the cached
// page has been shown.
void PromoPageHandler::FinishUpdate(bool forceReplace) {
  ++completedUpdates_;
  if (forceReplace) return;
  if (!updatesChecked()) checkForUpdates();
}

engine::Routine IconPromoHandler::updateUI(bool forceReplace) {
  // Holding the list here keeps it alive and unchanged across the waits below, even if
  // `_currentDesc` is replaced meanwhile.
  std::shared_ptr<CrossPromoDescriptor> desc = _currentDesc;
  if (!desc) {
    Error(Prefixed("desciptor is NULL"));
    co_return;
  }
  for (int i = 0; i < desc->AppsCount; ++i) {
    bool ok = true;
    // Icons already on disk are kept unless forced. `ok` is not acted on: one failed icon does not
    // stop the others, and ShowPick deals with a missing file.
    if (forceReplace || !FileExists(GetImagePath(i))) co_await DownloadIconLogged(i, ok);
  }
  co_await ShowPick(desc);
  FinishUpdate(forceReplace);
}

engine::Routine IconPromoHandler::ShowPick(std::shared_ptr<CrossPromoDescriptor> desc) {
  if (desc->Items.empty()) {
    // Nothing to promote: the page keeps what it shows and the button what it opens.
    if (logOn) Info(Prefixed("no app to show"));
    co_return;
  }
  // The result indexes Items without a further check, so with 3 apps it must be 0, 1 or 2. The
  // empty list has been turned away above.
  randomNumberofApps = engine().random().Range(0, static_cast<int>(desc->Items.size()));
  id = desc->Items[static_cast<std::size_t>(randomNumberofApps)].Id;
  // The list may contain this very app. Its icon is then not decoded: the image object is hidden
  // and the button still gets the store page.
  if (id == OwnIdentifier()) {
    if (PromoImage) PromoImage->gameObject().SetActive(false);
    PointButtonAt(getBtnAction(id));
    co_return;
  }
  // Decoding waits off the frame; the frame only checks whether it is done.
  auto decoded = DecodeInBackground(GetImagePath(randomNumberofApps));
  // A named wait holding only a pointer to the routine's own future: a temporary wait that
  // owned a copy of it was destroyed twice in this nested routine (GCC 12, found by ASan).
  engine::WaitUntil decodedReady(
      [future = &decoded] { return future->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  co_await decodedReady;
  // The result is ready by now, so get() does not block the frame.
  std::shared_ptr<engine::Texture2D> tex = decoded.get();
  if (!tex) {
    // A missing or broken icon: rather than a button to an app the player cannot see, the
    // page keeps its picture and its button what they were.
    Error(Prefixed("cannot show the icon of app ") + std::to_string(randomNumberofApps));
    co_return;
  }
  if (PromoImage) {
    // A downloaded icon shows as it is: untinted and opaque over whatever the slot showed.
    PromoImage->spriteAsset = SpriteFromTex2d(*tex);
    PromoImage->color = engine::colors::white;
  }
  PointButtonAt(getBtnAction(id));
}

// Later calls only swap `pressAction_`, which the single listener reads at the moment of the
// press. Without a PlayBtn the flag stays false, so a later call can still add the listener.
void IconPromoHandler::PointButtonAt(std::function<void()> action) {
  pressAction_ = std::move(action);
  if (listenerAdded_ || !PlayBtn) return;
  listenerAdded_ = true;
  engine::Ref<IconPromoHandler> self(this);
  // `self` is tested on each press, because the button holds this listener and may outlast the
  // handler.
  PlayBtn->onClick.AddListener([self] {
    if (self && self->pressAction_) self->pressAction_();
  });
}

// Yields its success as a bool, which DownloadIconLogged reads through resultBool(), so each way
// out yields before it returns.
engine::Routine PromoPageHandler::downloadImage(int index) {
  std::shared_ptr<CrossPromoDescriptor> desc = _currentDesc;
  engine::WebClient* web = engine::Platform::Of(engine()).web;
  // The index is checked against the current list, which may have become shorter than the one
  // updateUI is walking through.
  if (!desc || index < 0 || index >= desc->AppsCount || !web) {
    co_yield false;
    co_return;
  }
  auto request = web->Download(desc->Items[static_cast<std::size_t>(index)].IconUrl, GetImagePath(index));
  co_await engine::WaitForRequest(request);
  if (!request->error().empty()) {
    Error(Prefixed("WWW error: ") + request->error());
    co_yield false;
    co_return;
  }
  co_yield true;
}

}  // namespace Kestrel::SelfCrossPromo

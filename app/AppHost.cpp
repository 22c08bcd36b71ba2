#include "app/AppHost.h"

#include <cstdio>

#include "ads/GPGSIds.h"
#include "ads/AdIds.h"
#include "ads/AdsLoader.h"
#include "engine/core/Statics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/CurlWebClient.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/ScriptedWebClient.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "engine/ui/UiSystem.h"
#include "engine/platform/Platform.h"
#include "game/settings/GameAudio.h"
#include "game/shell/SceneNames.h"
#include "game/shell/StoreLinks.h"
#include "packages/notifications/Notifications.h"
#include "packages/tween/Tweener.h"
#include "promo/PromoSettings.h"
#include "scenes/Scenes.h"
#include "scenes/ScreenshotKit.h"
#include "scenes/mission/LevelLayoutFile.h"

namespace app {

void DefineSettings(engine::Settings& settings) {
  settings.Define("identifier", "com.roadside.towtruck");
  settings.Define("productName", "Tow Truck Rescue");
  // The folder of the game's data files (level layouts); the source tree's by default.
  settings.Define("assetsDir", scenes::mission::BuiltAssetsDir().string());
  // "true": the ad kit writes its debug lines to its test panel (AdsLoader.DebugPackage).
  settings.Define(game::AdsLoader::kDebugPackageSetting, "false");
  game::store::DefineStoreSettings(settings);
  game::AdIds::DefineSettings(settings);
  game::GPGSIds::DefineSettings(settings);
  // The address of the remote settings (a flat JSON object); empty: the data directory's
  // remote-settings.json.
  settings.Define(engine::RemoteSettings::kUrlSetting, "");
  // The simulated ad networks of a phone build outside scenarios: whether they fill ("ready"
  // or "none") and how many seconds a load takes.
  settings.Define(kAdFillSetting, "ready");
  settings.Define(kAdLoadDelaySetting, "1.5");
  // The developer screenshots' folder (F key); empty: "TowTruck/" in the user's pictures
  // folder. A relative folder lies in the data directory.
  settings.Define(scenes::kScreenshotFolderSetting, "");
  Kestrel::SelfCrossPromo::DefinePromoSettings(settings);
}

AppHost::AppHost(AppOptions options) : options_(std::move(options)) {
  DefineSettings(settings_);
  for (auto& [key, value] : options_.settings) settings_.Override(key, value);
  audio_ = std::make_unique<engine::AudioMixer>();
  adSdk_ = std::make_unique<adsdk::AdSdk>();
  game::audio::SetUpGameAudio(*audio_);
  if (options_.dataDir.empty() && options_.scripted) {
    tempDir_.emplace();
    dataDir_ = tempDir_->Path();
  } else if (auto dir = engine::OpenDataDirectory(options_.dataDir)) {
    dataDir_ = *dir;
  } else {
    std::fprintf(stderr, "towtruck: no usable data directory; progress will not be kept\n");
  }
  OpenServices();
}

AppHost::~AppHost() { StopEngine(); }

void AppHost::OpenServices() {
  if (dataDir_.empty()) {
    prefs_ = std::make_unique<engine::MemoryPreferenceStore>();
  } else {
    // The store opens before the engine and its log exist: what it reports (on standard
    // error at once) is kept here and written into the engine's log when it starts.
    engine::Logger opening;
    engine::Logger* previous = engine::CurrentLogger();
    engine::SetCurrentLogger(&opening);
    prefs_ = std::make_unique<engine::SqlitePreferenceStore>(dataDir_);
    engine::SetCurrentLogger(previous);
    for (const engine::LogLine& line : opening.Lines()) storeLog_.push_back(line);
  }
  if (options_.scripted) {
    auto web = std::make_unique<engine::ScriptedWebClient>();
    auto reach = std::make_unique<engine::ScriptedReachability>();
    auto urls = std::make_unique<engine::RecordingUrlOpener>();
    // Keep what a scenario scripted before a restart.
    if (web_ == nullptr) {
      if (options_.liveWeb) {
        web_ = std::make_unique<engine::CurlWebClient>();
      } else {
        scriptedWeb_ = web.get();
        web_ = std::move(web);
      }
      scriptedReach_ = reach.get();
      reach_ = std::move(reach);
      recordingUrls_ = urls.get();
      urls_ = std::move(urls);
    }
  } else {
    web_ = std::make_unique<engine::CurlWebClient>();
    reach_ = std::make_unique<engine::DesktopReachability>();
    urls_ = std::make_unique<engine::DesktopUrlOpener>();
  }
  if (!device_) device_ = std::make_unique<engine::Device>(options_.platform, options_.scripted);
}

bool AppHost::Start(const std::optional<std::string>& scene) {
  if (engine_) return false;
  quit_ = false;
  engine::Platform platform;
  platform.prefs = prefs_.get();
  platform.settings = &settings_;
  platform.web = web_.get();
  platform.reachability = reach_.get();
  platform.urls = urls_.get();
  platform.device = device_.get();
  platform.remote = &remote_;
  platform.dataDirectory = dataDir_;
  platform.analytics = &analytics_;
  engine::EngineOptions eo;
  eo.headless = options_.headless;
  eo.seed = options_.seed;
  engine_ = std::make_unique<engine::Engine>(eo);
  engine::Platform::Install(*engine_, platform);
  if (options_.trace) engine_->logger().SetEcho(stdout);
  for (const engine::LogLine& line : storeLog_) engine_->logger().Write(line.level, line.text);
  storeLog_.clear();
  ConfigureAds();
  adSdk_->Attach(*engine_);
  wallClock_.Attach(*engine_);
  gameServices_.Attach(*engine_);
  game::GPGSIds::ReadSettings(settings_);
  // Scripted runs keep their screenshots in their own data directory, never the user's pictures.
  if (options_.scripted && settings_.Get(scenes::kScreenshotFolderSetting).empty()) {
    settings_.Override(scenes::kScreenshotFolderSetting, "Screenshots/");
  }
  {
    engine::Engine& e = *engine_;
    auto& center = notifications::NotificationCenter::Install(e, dataDir_, [this, &e] { return wallClock_.Now(e); });
    // Scripted runs never reach the desktop: their notifications show as toasts only.
    if (options_.scripted) center.SetDesktopSink(nullptr);
  }
  remote_.Begin(dataDir_, settings_.Get(engine::RemoteSettings::kUrlSetting), web_.get());
  analytics_.Begin(dataDir_);
  tween::Install(*engine_);
  engine::PhysicsWorld::Install(*engine_);
  engine::InstallAudio(*engine_, *audio_, options_.audioDevice);
  scenes::RegisterAll(engine_->scenes());
  std::string first = scene.value_or(std::string(game::scene_names::First));
  if (engine_->scenes().Has(first)) scenes::BuildCarriedObjects(engine_->scenes().persistentScene(), first);
  return engine_->scenes().LoadImmediately(first);
}

void AppHost::ConfigureAds() {
  adsdk::Config config;
  // A rewarded ad in the window runs its five seconds; headless only an event ends it.
  config.rewardAfter = options_.headless ? 0.0 : 5.0;
  if (options_.scripted) {
    config.loadDelay = 0.0;  // the scenario's `ad` commands say what fills
  } else {
    config.loadDelay = settings_.GetFloat(kAdLoadDelaySetting, 1.5f);
    const bool fills = settings_.Get(kAdFillSetting) != "none";
    for (int n = 0; n < adsdk::kNetworks; ++n) {
      for (adsdk::Kind kind : {adsdk::Kind::Interstitial, adsdk::Kind::Rewarded}) {
        adSdk_->SetFill(static_cast<adsdk::Network>(n), kind, fills);
      }
    }
  }
  adSdk_->SetConfig(config);
}

void AppHost::Frame() { Frame(1.0 / static_cast<double>(options_.fps > 0 ? options_.fps : 60)); }

void AppHost::Frame(double realSeconds) {
  if (!engine_ || hasQuit()) return;
  engine_->Frame(realSeconds);
  if (device_->HasQuit() && !quit_) Quit();
}

void AppHost::Quit() {
  if (!engine_ || quit_) return;
  engine_->NotifyQuit();
  device_->Quit();
  quit_ = true;
}

bool AppHost::hasQuit() const { return quit_ || (device_ && device_->HasQuit()); }

void AppHost::StopEngine() {
  if (!engine_) return;
  analytics_.End();
  for (auto& l : engine_->logger().Lines()) pastLog_.push_back(l);
  for (auto& t : engine::UiSystem::Of(*engine_).toastHistory()) pastToasts_.push_back(t.text);
  engine_.reset();
}

bool AppHost::Restart() {
  Quit();
  StopEngine();
  engine::ResetStatics();
  prefs_.reset();  // closes the database before it is opened again
  device_.reset();
  OpenServices();
  return Start();
}

std::vector<engine::LogLine> AppHost::AllLogLines() const {
  std::vector<engine::LogLine> out = pastLog_;
  if (engine_) {
    for (auto& l : engine_->logger().Lines()) out.push_back(l);
  }
  return out;
}

std::vector<std::string> AppHost::AllToasts() const {
  std::vector<std::string> out = pastToasts_;
  if (engine_) {
    for (auto& t : engine::UiSystem::Of(*engine_).toastHistory()) out.push_back(t.text);
  }
  return out;
}

}  // namespace app

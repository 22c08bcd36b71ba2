#pragma once
// The application around the engine: the platform services (real in the window build,
// scripted for scenarios and tests), the engine, the game's scenes and settings, and the
// app's lifecycle (start, frames, quit, restart on the same data directory).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/ScriptedWebClient.h"
#include "engine/platform/WebClient.h"
#include "packages/adsdk/AdSdk.h"
#include "packages/dailyrewards/WallClock.h"
#include "packages/gameservices/GameServices.h"

namespace app {

struct AppOptions {
  /// Scripted services (scenarios, tests, the bot) or the real ones (the window build).
  bool scripted = true;
  bool headless = true;
  /// Empty: a fresh temporary directory when scripted, the user's data directory otherwise.
  std::filesystem::path dataDir;
  int fps = 60;
  std::uint32_t seed = 1;
  bool trace = false;
  engine::Device::Platform platform = engine::Device::Platform::Desktop;
  /// An audio device pulls the mixer's output (the window build); otherwise each frame
  /// advances it by the frame's real time.
  bool audioDevice = false;
  /// With `scripted`: the real web client all the same (a scenario run against real servers).
  bool liveWeb = false;
  /// Settings overridden for this run (KEY, VALUE), as `--setting KEY=VALUE` gives them.
  std::vector<std::pair<std::string, std::string>> settings;
};

/// The settings of the simulated ad networks outside scenarios.
inline constexpr const char* kAdFillSetting = "adFill";
inline constexpr const char* kAdLoadDelaySetting = "adLoadDelay";

/// Defines every setting of the app with its default value.
void DefineSettings(engine::Settings& settings);

class AppHost {
 public:
  explicit AppHost(AppOptions options);
  ~AppHost();

  /// Boots the engine at the first scene, or straight into `scene`. Runs no frame.
  bool Start(const std::optional<std::string>& scene = std::nullopt);
  bool started() const { return engine_ != nullptr; }
  /// One frame of 1/fps seconds of real time (headless), or of `realSeconds`.
  void Frame();
  void Frame(double realSeconds);
  /// Quit callbacks run and the store is flushed; the engine stops running frames.
  void Quit();
  bool hasQuit() const;
  /// Quits, then starts again on the same data directory with fresh process state.
  bool Restart();

  engine::Engine& engine() { return *engine_; }
  const AppOptions& options() const { return options_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  engine::PreferenceStore& prefs() { return *prefs_; }
  engine::Settings& settings() { return settings_; }
  engine::Device& device() { return *device_; }
  engine::AudioMixer& audio() { return *audio_; }
  /// The simulated ad networks and the remote settings: one each for the process, so what a
  /// scenario scripted before a restart stays.
  adsdk::AdSdk& adSdk() { return *adSdk_; }
  engine::RemoteSettings& remoteSettings() { return remote_; }
  /// The analytics service: initialised by each start, ended by each stop; what it sent
  /// stays across restarts.
  engine::Analytics& analytics() { return analytics_; }
  /// The device's wall clock (the system's unless a scenario scripts it); one for the process.
  dailyrewards::WallClock& wallClock() { return wallClock_; }
  /// The game services: the signed-in state outlives an engine restart, as an account would.
  gameservices::GameServices& gameServices() { return gameServices_; }
  /// Scripted services (nullptr in a real run).
  engine::ScriptedWebClient* scriptedWeb() { return scriptedWeb_; }
  engine::ScriptedReachability* scriptedReachability() { return scriptedReach_; }
  engine::RecordingUrlOpener* recordingUrls() { return recordingUrls_; }

  /// Every log line since the first start, across restarts.
  std::vector<engine::LogLine> AllLogLines() const;
  /// Every toast shown since the first start, across restarts.
  std::vector<std::string> AllToasts() const;

 private:
  void OpenServices();
  void ConfigureAds();
  void StopEngine();

  AppOptions options_;
  std::optional<engine::TemporaryDataDirectory> tempDir_;
  std::filesystem::path dataDir_;
  engine::Settings settings_;
  std::unique_ptr<engine::PreferenceStore> prefs_;
  std::unique_ptr<engine::WebClient> web_;
  std::unique_ptr<engine::Reachability> reach_;
  std::unique_ptr<engine::UrlOpener> urls_;
  std::unique_ptr<engine::Device> device_;
  std::unique_ptr<engine::AudioMixer> audio_;  // outlives every engine
  std::unique_ptr<adsdk::AdSdk> adSdk_;        // outlives every engine
  engine::RemoteSettings remote_;
  engine::Analytics analytics_;
  dailyrewards::WallClock wallClock_;
  gameservices::GameServices gameServices_;
  engine::ScriptedWebClient* scriptedWeb_ = nullptr;
  engine::ScriptedReachability* scriptedReach_ = nullptr;
  engine::RecordingUrlOpener* recordingUrls_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<engine::LogLine> pastLog_;
  std::vector<engine::LogLine> storeLog_;  // said by the store before the engine's log existed
  std::vector<std::string> pastToasts_;
  bool quit_ = false;
};

}  // namespace app

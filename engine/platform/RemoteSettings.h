#pragma once
// Remote settings: values the publisher changes without a new build ("AdsSequence",
// "AdsAmount"). A flat JSON object whose keys are the settings' names and whose values are
// numbers, strings or booleans. The values come from the file "remote-settings.json" in the
// data directory, or from an HTTP address; what an address last gave is cached in the data
// directory, so a start without network reads the last values. A value may change during a
// run (a later fetch); every read sees the current value. An absent key reads as the
// caller's default. Main thread only; the app host owns the one service of a run.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Engine;
class WebClient;
class WebRequest;

class RemoteSettings {
 public:
  /// The file the values are read from when no address is set, and the cache of an address.
  static constexpr const char* kFileName = "remote-settings.json";
  static constexpr const char* kCacheName = "remote-settings-cache.json";
  /// The app setting that names the HTTP address; empty: read the data directory's file.
  static constexpr const char* kUrlSetting = "remoteSettingsUrl";
  /// Seconds a fetch may take before it is given up.
  static constexpr double kFetchTimeout = 10.0;

  using Value = std::variant<bool, double, std::string>;

  /// The text of `key`: a string as it is, a number in its shortest decimal form, a boolean
  /// as "true"/"false"; `fallback` when absent.
  std::string GetString(std::string_view key, std::string_view fallback) const;
  /// A number truncated toward zero (a whole-number string is read as one); `fallback` when
  /// absent or not a number in int range.
  int GetInt(std::string_view key, int fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  bool HasKey(std::string_view key) const;

  /// Sets one value, as a fetch would bring it (scenarios and tests seed the service so).
  void Set(std::string_view key, Value value);

  /// Replaces every value with those of `json`, a flat object. False (values kept) when the
  /// text is not such an object; entries of other types (arrays, objects, null) are skipped.
  bool LoadJson(std::string_view json);

  /// Start-up: reads the data directory's file (no address) or the cache of the address, then,
  /// with an address, starts a fetch through `web` that `Poll` completes.
  void Begin(const std::filesystem::path& dataDir, const std::string& url, WebClient* web);
  /// Completes a finished fetch (called once per frame): a good answer replaces the values
  /// and the cache; a failure or a time-out keeps what there was. `now`: real seconds.
  void Poll(double now);
  bool fetching() const { return request_ != nullptr; }

  /// The service hung off `engine`, or nullptr.
  static RemoteSettings* Of(const Engine& engine);

 private:
  std::map<std::string, Value, std::less<>> values_;
  std::filesystem::path cachePath_;
  std::shared_ptr<WebRequest> request_;
  double startedAt_ = -1;
};

}  // namespace engine

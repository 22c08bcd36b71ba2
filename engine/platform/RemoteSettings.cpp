/*
 * Holds settings as a map of typed values from JSON and converts them when they are read. `Begin`
 * loads a file from the data directory and may start a fetch; `Poll` then has to be called
 * repeatedly with the current time to finish it. A good answer replaces the whole map and is
 * written to the cache for a later `Begin`. A fetch that fails, times out or brings no JSON object
 * leaves both the map and the cache as they were.
 */
#include "engine/platform/RemoteSettings.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebClient.h"

namespace engine {

namespace {

std::string NumberText(double v) {
  // Whole numbers below 1e15 print without a fraction or exponent, so 3.0 gives "3". Others get 17
  // significant digits, enough to read back the same double: 0.1 gives "0.10000000000000001".
  if (v == std::floor(v) && std::abs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// A number counts as itself and a string only if it spells a number; a bool gives nothing, so
// `GetInt` and `GetFloat` return their fallback for it.
std::optional<double> NumberOf(const RemoteSettings::Value& v) {
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto s = std::get_if<std::string>(&v)) {
    char* end = nullptr;
    if (s->empty()) return std::nullopt;
    double d = std::strtod(s->c_str(), &end);
    // Parsing must reach the end of the string, so "12px" is refused, as are "inf" and the
    // overflowing "1e999".
    if (end != s->c_str() + s->size() || !std::isfinite(d)) return std::nullopt;
    return d;
  }
  return std::nullopt;
}

// Writes `text` to `path` through a temporary file, so a failed write leaves the old cache.
void WriteAtomically(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::path tmp = path;
  // Extending the name keeps the temporary file in the same directory, so the rename stays within
  // one file system.
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      log().Warning("Remote settings: the cache could not be written");
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    log().Warning("Remote settings: the cache could not be written");
  }
}

}  // namespace

std::string RemoteSettings::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto s = std::get_if<std::string>(&it->second)) return *s;
  if (auto b = std::get_if<bool>(&it->second)) return *b ? "true" : "false";
  // With string and bool ruled out, a number is the one alternative left.
  return NumberText(std::get<double>(it->second));
}

int RemoteSettings::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  auto d = NumberOf(it->second);
  if (!d) return fallback;
  // The fraction is cut off before the range test: 2.9 gives 2 and -2.9 gives -2. The test must
  // precede the cast, which is undefined for a value that int cannot hold.
  double t = std::trunc(*d);
  if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) return fallback;
  return static_cast<int>(t);
}

float RemoteSettings::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  auto d = NumberOf(it->second);
  if (!d || std::abs(*d) > std::numeric_limits<float>::max()) return fallback;
  return static_cast<float>(*d);
}

bool RemoteSettings::GetBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto b = std::get_if<bool>(&it->second)) return *b;
  // Only these exact spellings count, so the string "1" gives the fallback, while the number 1 is
  // true.
  if (auto s = std::get_if<std::string>(&it->second)) {
    if (*s == "true") return true;
    if (*s == "false") return false;
    return fallback;
  }
  return std::get<double>(it->second) != 0.0;
}

bool RemoteSettings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void RemoteSettings::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

bool RemoteSettings::LoadJson(std::string_view json) {
  // The last argument turns exceptions off; malformed text yields a discarded value instead.
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  // Filled separately, so a refused document changes nothing. An accepted one replaces the map
  // entirely: keys it lacks disappear, even those put there by `Set`.
  std::map<std::string, Value, std::less<>> values;
  // Nulls, arrays and nested objects are skipped, so their keys count as missing.
  for (auto& [key, v] : doc.items()) {
    if (v.is_boolean())
      values.emplace(key, v.get<bool>());
    else if (v.is_number())
      values.emplace(key, v.get<double>());
    else if (v.is_string())
      values.emplace(key, v.get<std::string>());
  }
  values_ = std::move(values);
  return true;
}

void RemoteSettings::Begin(const std::filesystem::path& dataDir, const std::string& url, WebClient* web) {
  // Without a data directory nothing is fetched either, even when a url is given.
  if (dataDir.empty()) return;
  // With a url, the cached answer of an earlier fetch serves until the new one arrives.
  const std::filesystem::path file = dataDir / (url.empty() ? kFileName : kCacheName);
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::string why;
    auto text = ReadFileLimited(file, why);
    if (!text || !LoadJson(*text))
      log().Warning("Remote settings: " + file.filename().string() + " is not a JSON object");
  }
  if (url.empty() || !web) return;
  cachePath_ = dataDir / kCacheName;
  request_ = web->Get(url);
  // Negative means that no time has been seen yet; the first `Poll` fills it in, so the timeout
  // counts from there and not from this call.
  startedAt_ = -1;
}

void RemoteSettings::Poll(double now) {
  if (!request_) return;
  if (startedAt_ < 0) startedAt_ = now;
  // Completion is tested before the timeout, so an answer found ready at a late poll is still
  // used.
  if (!request_->isDone()) {
    if (now - startedAt_ >= kFetchTimeout) {
      request_->Abort();
      request_.reset();
      log().Warning("Remote settings: the fetch timed out; the last values stay");
    }
    return;
  }
  // Moving the pointer out empties `request_`, so the result is handled once, whichever return
  // follows, and later polls leave at the top.
  std::shared_ptr<WebRequest> done = std::move(request_);
  if (!done->error().empty()) {
    log().Warning("Remote settings: the fetch failed (" + done->error() + "); the last values stay");
    return;
  }
  if (!LoadJson(done->text())) {
    log().Warning("Remote settings: the answer is not a JSON object; the last values stay");
    return;
  }
  // Comes after the parse, so an unusable answer never overwrites the cache.
  WriteAtomically(cachePath_, done->text());
}

RemoteSettings* RemoteSettings::Of(const Engine& engine) { return Platform::Of(engine).remote; }

}  // namespace engine

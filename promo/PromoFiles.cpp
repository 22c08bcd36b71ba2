/*
 * Supplies the promotion pages with cache paths, file access, image loading and store links. Paths
 * and settings are looked up through the current engine on each call, so nothing is cached here
 * between runs. Failures come back as null, false, an empty string or an empty optional. Store
 * links go from id to encoded address to check to callable action.
 */
#include "promo/PromoFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/platform/FileText.h"
#include "engine/platform/ImageDecode.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"

namespace Kestrel::SelfCrossPromo {

namespace {
std::string SettingOf(std::string_view key) {
  const engine::Settings* settings = engine::Platform::Of(engine::Engine::current()).settings;
  return settings && settings->IsDefined(key) ? settings->Get(key) : std::string();
}
}  // namespace

std::filesystem::path DataPath() { return engine::Platform::Of(engine::Engine::current()).dataDirectory; }

std::string DataFile(std::string_view fileName) { return (DataPath() / std::string(fileName)).string(); }

std::string IndexedName(std::string_view prefix, int index, std::string_view suffix) {
  return std::string(prefix) + std::to_string(index) + std::string(suffix);
}

// The error_code overload keeps a failed lookup from throwing; it counts as no file, as does a
// directory.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Removing a path that does not exist sets no error, so that case reports true.
bool DeleteFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return !ec;
}

std::optional<std::string> ReadText(const std::string& path) {
  std::string error;
  return engine::ReadFileLimited(path, error);
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
  // mkstemp replaces the six X's with a unique suffix. The file must share the directory of
  // `path`, because rename cannot cross file systems.
  std::string temp = path + ".part-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    // write may take fewer bytes than asked, so `done` advances by what it took and the loop sends
    // the rest. An interrupted call is simply repeated.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so that after a crash the final name does not stand for data that
  // never reached the disk.
  if (ok && fsync(fd) != 0) ok = false;
  if (!ok) error = std::strerror(errno);
  // The descriptor is closed on every path, but a close error is reported only if no earlier one
  // was.
  if (close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

std::shared_ptr<engine::Texture2D> LoadPNG(const std::string& filePath) {
  if (!FileExists(filePath)) return nullptr;
  return engine::DecodeImageFile(filePath);
}

std::shared_ptr<engine::Sprite> SpriteFromTex2d(const engine::Texture2D& tex) {
  auto sprite = std::make_shared<engine::Sprite>();
  // The sprite gets a texture object of its own, so the caller may drop `tex` afterwards.
  sprite->texture = std::make_shared<engine::Texture2D>(tex.width(), tex.height(), tex.pixels());
  sprite->rect = {0.0f, 0.0f, static_cast<float>(tex.width()), static_cast<float>(tex.height())};
  sprite->pivot = {0.5f, 0.5f};
  sprite->pixelsPerUnit = 40.0f;
  return sprite;
}

std::shared_future<std::shared_ptr<engine::Texture2D>> DecodeInBackground(std::string filePath) {
  // The worker owns its copy of the path. Releasing the last copy of a future from std::async
  // waits for the task, so dropping it early blocks until the decode ends.
  return std::async(std::launch::async, [path = std::move(filePath)] { return LoadPNG(path); }).share();
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that bytes from 128 up give a valid index when shifted. A slash, 0x2F, becomes
  // "%2F" and a space "%20".
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> StoreAddress(std::string_view id) {
  std::string url = SettingOf("storeAppPagePrefix") + PercentEncode(id);
  if (!engine::IsOpenableUrl(url)) {
    engine::Engine::current().logger().Error("SelfCrossPromo: refused store address " + engine::EscapeForLog(url));
    return std::nullopt;
  }
  return url;
}

std::function<void()> OpenAddressAction(std::string url) {
  return [url = std::move(url)] {
    // Looked up at the press, not when the action is made; without an opener the press does
    // nothing.
    engine::UrlOpener* opener = engine::Platform::Of(engine::Engine::current()).urls;
    if (opener) opener->Open(url);
  };
}

std::function<void()> StoreAction(std::string id) {
  // Checked once, when the action is built. A refused id yields an empty lambda instead of an
  // empty std::function, which would throw when called.
  std::optional<std::string> url = StoreAddress(id);
  if (!url) return [] {};
  return OpenAddressAction(std::move(*url));
}

std::string OwnIdentifier() { return SettingOf("identifier"); }

}  // namespace Kestrel::SelfCrossPromo

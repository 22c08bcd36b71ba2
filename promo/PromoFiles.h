#pragma once
// Files and addresses of the cross-promotion family. Every cache file lies directly in the
// persistent data directory under a fixed name, or a fixed name with a list index: no part of
// a file name ever comes from a downloaded text. A file that replaces a cached one is written
// beside it first and renamed over it, so a failed write leaves the old file as it was.
// Main thread only (the page-update image decoding runs on a worker, see DecodeInBackground).

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Texture.h"
#include "engine/ui/Graphic.h"

namespace Kestrel::SelfCrossPromo {

/// The persistent data directory of the running engine; empty when the run has none.
std::filesystem::path DataPath();
/// DataPath() joined with `fileName` (a fixed name of ours).
std::string DataFile(std::string_view fileName);
/// `prefix` + index + `suffix`, the index in decimal without leading zeros.
std::string IndexedName(std::string_view prefix, int index, std::string_view suffix);

/// Whether a regular file is at `path`.
bool FileExists(const std::string& path);
/// Deletes `path` when a file is there; false when one was there and could not be deleted.
bool DeleteFile(const std::string& path);
/// The whole text of `path` (at most 4 MB); nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& path);
/// Writes `bytes` to a temporary file beside `path`, then renames it over `path`. False (and
/// the old file untouched) on any failure; `error` says why.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error);

/// Null when the file does not exist; else its bytes decoded as a PNG or JPEG, or null when
/// they hold no image.
std::shared_ptr<engine::Texture2D> LoadPNG(const std::string& filePath);
/// A copy of `tex` as a sprite over the whole texture, pivot (0.5, 0.5), 40 pixels per unit.
std::shared_ptr<engine::Sprite> SpriteFromTex2d(const engine::Texture2D& tex);
/// LoadPNG on a worker thread, so that a large image never holds up a frame.
std::shared_future<std::shared_ptr<engine::Texture2D>> DecodeInBackground(std::string filePath);

/// `text` with every byte other than A-Z a-z 0-9 - . _ ~ written as %XX.
std::string PercentEncode(std::string_view text);
/// The store's app page of package `id`: the setting "storeAppPagePrefix" followed by the
/// percent-encoded id. Nothing (and an error line) when the result is no address that may be
/// opened (IsOpenableUrl: http, https or market only).
std::optional<std::string> StoreAddress(std::string_view id);
/// An action that opens `url` when it is an address that may be opened (else logs).
std::function<void()> OpenAddressAction(std::string url);
/// The store action for package `id` (see StoreAddress); does nothing for a refused id.
std::function<void()> StoreAction(std::string id);
/// The running app's own identifier (the setting "identifier").
std::string OwnIdentifier();

}  // namespace Kestrel::SelfCrossPromo

/*
 * Turns image files, named sprites, glyph atlases and in-memory pixels into GL textures, uploading
 * on first request and again when a version changes. Lookups stamp file and pixel entries with the
 * current frame number; EndFrame advances that number and frees entries left unused too long, so
 * it should run once per frame. Sprites resolve to a path and then share the file cache. Atlases
 * are outside the sweep and stay until destruction. Every call that can create or delete a texture
 * needs the GL context current.
 */
#include "engine/render/TextureCache.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"

namespace render {

namespace {
constexpr std::int64_t kRetryFrames = 180;   // a missing file is looked for again after this
constexpr std::int64_t kUnusedFrames = 600;  // a texture not drawn for this long is freed

bool IsFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports an unreadable path as false instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

// Must run while the context that owns these textures is still current.
TextureCache::~TextureCache() {
  for (auto& [key, e] : files_) glDeleteTextures(1, &e.texture);
  for (auto& [id, up] : atlases_) glDeleteTextures(1, &up.texture);
  for (auto& [id, e] : pixels_) glDeleteTextures(1, &e.texture);
}

TextureSource::Info TextureCache::FileTexture(const std::string& path, int version) {
  Key key{path, version};
  if (auto it = files_.find(key); it != files_.end()) {
    it->second.lastUsed = frame_;
    return {it->second.texture, it->second.width, it->second.height};
  }
  // A load that failed at frame 100 is tried again from frame 280; until then the disk is left
  // alone.
  if (auto it = missing_.find(key); it != missing_.end() && frame_ - it->second < kRetryFrames) return {};

  std::optional<ImageRgba> image = LoadImageFile(path);
  if (!image) {
    missing_[key] = frame_;
    // The set remembers each path and version, so retries don't repeat the warning.
    if (warned_.insert(key).second) engine::log().Warning("Cannot load the texture " + path);
    return {};
  }
  missing_.erase(key);
  // A new version replaces the old pixels of the same file.
  for (auto it = files_.begin(); it != files_.end();) {
    // Matches on the path alone, whatever the version, so a file has one texture at a time. This
    // runs after a successful load, so a failed new version leaves the old texture in place.
    if (it->first.first == path) {
      glDeleteTextures(1, &it->second.texture);
      it = files_.erase(it);
    } else {
      ++it;
    }
  }
  Entry e;
  e.width = image->width;
  e.height = image->height;
  e.lastUsed = frame_;
  glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  files_[key] = e;
  return {e.texture, e.width, e.height};
}

TextureSource::Info TextureCache::SpriteTexture(const std::string& sprite) {
  auto it = spritePaths_.find(sprite);
  if (it == spritePaths_.end()) {
    std::string found;
    for (const std::string& folder : spriteFolders_) {
      // The name is tried as given before the extensions are added, and an earlier folder wins
      // over a later one.
      for (const char* ext : {"", ".png", ".jpg"}) {
        std::string candidate = (std::filesystem::path(folder) / (sprite + ext)).string();
        if (IsFile(candidate)) {
          found = candidate;
          break;
        }
      }
      if (!found.empty()) break;
    }
    // A failed search is stored too, as an empty path, so a sprite added to a folder later isn't
    // noticed by this cache.
    it = spritePaths_.emplace(sprite, found).first;
  }
  if (it->second.empty()) return {};
  return FileTexture(it->second, 0);
}

TextureId TextureCache::AtlasTexture(const GlyphAtlas& atlas) {
  auto [it, added] = atlases_.try_emplace(atlas.id);
  UploadedAtlas& up = it->second;
  if (added) {
    glGenTextures(1, &up.texture);
    glBindTexture(GL_TEXTURE_2D, up.texture);
    // Made empty: only the rows that hold glyphs are ever sampled, and they are sent below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // There are no mip levels here, and GL's default minifying filter needs them; without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Glyphs were added since it was sent (also within this frame: every text asks again before
  // its quads are drawn, so the texture holds them all by the time the frame is drawn).
  if (up.version != atlas.version && atlas.usedRows > 0) {
    glBindTexture(GL_TEXTURE_2D, up.texture);
    // Rows are one byte per pixel and tightly packed; GL's default alignment of 4 would misread
    // widths not divisible by four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width, atlas.usedRows, GL_RED, GL_UNSIGNED_BYTE, atlas.alpha.get());
  }
  up.version = atlas.version;
  return up.texture;
}

TextureSource::Info TextureCache::PixelTexture(const engine::Texture2D& pixels) {
  // Returns before an entry is made, so empty images hold no texture.
  if (pixels.width() <= 0 || pixels.height() <= 0) return {};
  auto [it, added] = pixels_.try_emplace(pixels.id());
  Entry& e = it->second;
  e.lastUsed = frame_;
  if (added) {
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Size is compared as well as version, and the full image call reallocates storage, so an image
  // can change dimensions under the same id.
  if (added || e.version != pixels.version() || e.width != pixels.width() || e.height != pixels.height()) {
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width(), pixels.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.pixels().data());
    e.version = pixels.version();
    e.width = pixels.width();
    e.height = pixels.height();
  }
  return {e.texture, e.width, e.height};
}

void TextureCache::EndFrame() {
  ++frame_;
  for (auto it = files_.begin(); it != files_.end();) {
    // An entry last used at frame 100 goes when the counter reaches 701. Erasing returns the next
    // iterator, which keeps the loop valid.
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      glDeleteTextures(1, &it->second.texture);
      it = files_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = pixels_.begin(); it != pixels_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      glDeleteTextures(1, &it->second.texture);
      it = pixels_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace render

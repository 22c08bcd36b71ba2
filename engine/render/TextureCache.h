#pragma once
// GL textures for the UI: image files (cached by path and version), sprites found by name in
// the sprite folders, and glyph atlases. Implements the painter's TextureSource.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/UiPainter.h"

namespace render {

class TextureCache : public TextureSource {
 public:
  /// Sprites are looked up as FOLDER/NAME, FOLDER/NAME.png and FOLDER/NAME.jpg in order.
  explicit TextureCache(std::vector<std::string> spriteFolders) : spriteFolders_(std::move(spriteFolders)) {}
  ~TextureCache() override;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// A file that cannot be read gives id 0 and a warning once per path and version; it is
  /// tried again after a few seconds' worth of frames, in case it arrives later.
  Info FileTexture(const std::string& path, int version) override;
  Info SpriteTexture(const std::string& sprite) override;
  TextureId AtlasTexture(const GlyphAtlas& atlas) override;
  Info PixelTexture(const engine::Texture2D& pixels) override;

  /// Once per frame: frees textures unused for a while.
  void EndFrame();
  std::size_t fileTextureCount() const { return files_.size(); }

 private:
  struct Entry {
    GLuint texture = 0;
    int width = 0, height = 0;
    std::int64_t lastUsed = 0;
    int version = 0;
  };
  using Key = std::pair<std::string, int>;

  std::vector<std::string> spriteFolders_;
  std::map<Key, Entry> files_;
  std::map<Key, std::int64_t> missing_;  // when the file was last found missing
  std::set<Key> warned_;
  std::map<std::string, std::string> spritePaths_;  // name -> file, "" when none
  struct UploadedAtlas {
    GLuint texture = 0;
    std::uint64_t version = 0;  // of the glyphs it holds
  };
  std::map<std::uint64_t, UploadedAtlas> atlases_;
  std::map<std::uint64_t, Entry> pixels_;  // by Texture2D::id
  std::int64_t frame_ = 0;
};

}  // namespace render

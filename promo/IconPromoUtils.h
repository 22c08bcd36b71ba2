/*
 * Binds one set of cache file names to the shared file helpers. An index becomes a path, the path
 * a decoded texture and the texture a sprite; a missing or undecodable icon ends that chain with
 * null.
 */
#pragma once
// The static file helpers of one icon-promotion member, over its own file names.

#include <memory>
#include <string>

#include "engine/core/Texture.h"
#include "promo/IconPromoHandler.h"
#include "promo/PromoFiles.h"

namespace Kestrel::SelfCrossPromo {

// The argument is a reference, so it must name an object with static storage, such as a namespace
// constant.
template <const IconPromoFiles& Files>
struct IconPromoUtils {
  static constexpr const char* MORE_APPS_FILENAME = Files.descriptorFile;
  static std::string GetSettingsFilePath() { return DataFile(Files.descriptorFile); }
  static bool ConfigFileExists() { return FileExists(GetSettingsFilePath()); }
  static std::string GetImagePath(int index) { return DataFile(IndexedName(Files.iconPrefix, index, Files.iconSuffix)); }
  static std::shared_ptr<engine::Texture2D> LoadPNG(const std::string& filePath) {
    // Qualified, since the plain name would find this member and recurse.
    return Kestrel::SelfCrossPromo::LoadPNG(filePath);
  }
  static std::shared_ptr<engine::Sprite> SpriteFromTex2d(const engine::Texture2D& tex) {
    return Kestrel::SelfCrossPromo::SpriteFromTex2d(tex);
  }
  static std::shared_ptr<engine::Sprite> GetSprite(int index) {
    auto tex = LoadPNG(GetImagePath(index));
    return tex ? SpriteFromTex2d(*tex) : nullptr;
  }
};

}  // namespace Kestrel::SelfCrossPromo

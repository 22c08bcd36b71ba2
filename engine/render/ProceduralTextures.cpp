/*
 * Looks up built-in textures by name and finds where a mip level starts in their packed bytes.
 */
#include "engine/render/ProceduralTextures.h"

#include <cstddef>

namespace render {

const std::uint8_t* ProceduralTexture::Level(int level) const {
  std::size_t offset = 0;
  // With size 4, level 2 starts at 4*4*3 + 2*2*3 = 60.
  for (int l = 0, s = size; l < level; ++l, s /= 2)
    offset += static_cast<std::size_t>(s) * static_cast<std::size_t>(s) * 3;
  return rgb + offset;
}

int FindProceduralTexture(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kProceduralTextureCount; ++i) {
    if (name == kProceduralTextures[i].name) return i;
  }
  return -1;
}

}  // namespace render

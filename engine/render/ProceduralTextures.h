#pragma once
// The world's textures, written into the build by texgen (tools/texgen) with their whole mip
// chains: the window uploads them as they are, so starting the game makes no pixels. A
// material names one in MeshRenderer::texture.

#include <cstdint>
#include <string_view>

namespace render {

struct ProceduralTexture {
  const char* name;
  int size;    // level 0's pixels per side
  int levels;  // down to 1 x 1
  /// World metres that one repeat covers, unless the material says otherwise.
  float tileMetres;
  /// RGB, every level after the last, level 0 first, rows from the top.
  const std::uint8_t* rgb;

  /// The first byte of `level`.
  const std::uint8_t* Level(int level) const;
};

extern const ProceduralTexture kProceduralTextures[];
extern const int kProceduralTextureCount;

/// The index of the texture called `name` in kProceduralTextures, or -1.
int FindProceduralTexture(std::string_view name);

}  // namespace render

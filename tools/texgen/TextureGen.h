#pragma once
// The world's procedural textures: asphalt, brick, concrete and grass, drawn from hashed
// lattice noise so that the same program always writes the same bytes. Every texture is
// square, a power of two on a side, and tiles: its noise repeats with the texture, so the
// right edge continues into the left and the bottom into the top.
//
// The pixels are detail around a mid grey: the renderer multiplies them into the material's
// colour (times two), so one brick texture serves a red and a yellow facade alike.

#include <cstdint>
#include <string>
#include <vector>

namespace texgen {

struct Image {
  int size = 0;                   // pixels per side
  std::vector<std::uint8_t> rgb;  // size * size * 3, rows from the top
};

struct TextureSpec {
  std::string name;
  /// World metres that one repeat of the texture covers.
  float tileMetres = 1.0f;
};

/// The textures this program makes, in the order it writes them.
const std::vector<TextureSpec>& Specs();

/// Draws the texture `name` at `size` pixels per side (a power of two); empty when unknown.
Image Generate(const std::string& name, int size);

/// The mip chain of `base`: `base` first, then each level half the last (2 x 2 averages) down
/// to one pixel.
std::vector<Image> MipChain(const Image& base);

/// A C++ source defining render::kProceduralTextures with every texture of Specs() and all its
/// levels, at `size` pixels per side.
std::string WriteSource(int size);

}  // namespace texgen

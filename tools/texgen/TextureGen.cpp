/*
 * Paints small repeating surface textures from hashed noise and prints them, with their mip
 * levels, as C++ source. Generate looks up a painter by name, runs it for each pixel and scales
 * the result to a common brightness; MipChain halves that image down to one pixel; WriteSource
 * does both for each entry and adds a table describing the arrays. All variation comes from Hash,
 * fed with integer coordinates and fixed seeds, so there is no random state. The noise lattices
 * wrap at their period, which lets the textures tile without a seam.
 */
#include "tools/texgen/TextureGen.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace texgen {

namespace {

/// A well-mixed 32-bit hash of a lattice point and a seed.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  // The casts to unsigned make negative coordinates and overflowing products well defined: both
  // wrap modulo 2^32.
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  // A multiplication carries changes only towards higher bits, so the shifts between the products
  // fold the high bits back into the low ones.
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

/// 0 .. 1 from the hash.
float Rand(int x, int y, std::uint32_t seed) { return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f; }

// The % of C++ keeps the sign of its left operand, hence the second step: with period 4, -1 gives
// 3 and 4 gives 0. The period must be positive.
int Wrap(int i, int period) { return ((i % period) + period) % period; }

/// Value noise on a lattice of `px` x `py` cells over the unit square, repeating with it.
float Noise(float u, float v, int px, int py, std::uint32_t seed) {
  const float x = u * static_cast<float>(px), y = v * static_cast<float>(py);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // Eases the blend so that its slope is zero at the lattice points; a plain linear blend would
  // show creases along the cell borders.
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  // Wrapping the corners is what makes the noise repeat: with 8 cells, the right corner of cell 7
  // is point 8, which reads the value of point 0.
  auto at = [&](int i, int j) { return Rand(Wrap(i, px), Wrap(j, py), seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) * (1.0f - sy) + (c + (d - c) * sx) * sy;
}

/// Octaves of noise, each twice the frequency and half the weight of the last; 0 .. 1.
float Fbm(float u, float v, int frequency, int octaves, std::uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    // Doubling a whole number keeps a whole number of cells per repeat, so each octave tiles: 8,
    // 16, 32, 64.
    const int f = frequency << o;
    // Each octave gets its own seed so that the finer lattices do not reuse the values of the
    // coarser ones.
    sum += weight * Noise(u, v, f, f, seed + static_cast<std::uint32_t>(o) * 101u);
    total += weight;
    weight *= 0.5f;
  }
  // The weights of four octaves add up to 0.9375, so dividing by the total restores the full 0 ..
  // 1 range. At least one octave is needed, or this is 0 / 0.
  return sum / total;
}

float Frac(float x) { return x - std::floor(x); }
// A soft step from 0 at e0 to 1 at e1. The edges may be given in falling order, which many callers
// use: Smooth(0.42, 0.30, x) is 0 from 0.42 upwards and 1 from 0.30 downwards. They must not be
// equal.
float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Channels stay unclamped while painting; only Byte limits them, after the brightness has been
// adjusted.
struct Rgb {
  float r, g, b;
};

/// Fine dark grains, light stones and tar patches.
Rgb Asphalt(float u, float v, int px, int py, int size) {
  const float grain = Rand(px, py, 11u) - 0.5f;
  float l = 0.5f + 0.10f * (Fbm(u, v, 8, 4, 12u) - 0.5f) + 0.16f * grain;
  // About 1.5 % of the pixels pass this threshold.
  if (Rand(px, py, 13u) > 0.985f) l += 0.22f;  // a light stone in the mix
  const float patch = Fbm(u, v, 3, 3, 14u);
  l -= 0.06f * Smooth(0.42f, 0.30f, patch);  // darker, newer tar
  // A hairline crack along a noise contour.
  const float crack = std::fabs(Fbm(u, v, 4, 3, 15u) - 0.5f);
  // The first factor is strongest where the noise crosses 0.5 and fades out 0.012 away from it,
  // leaving a thin line. The second lets it appear only where a broader noise is above 0.45, so
  // cracks come in stretches.
  l -= 0.10f * Smooth(0.012f, 0.0f, crack) * Smooth(0.45f, 0.6f, Fbm(u, v, 2, 2, 16u));
  (void)size;
  return {l, l, l * 1.02f};
}

/// Running bond: eight courses of four bricks per repeat, light mortar joints, each brick its
/// own shade, a shadow line under each course.
Rgb Brick(float u, float v, int px, int py, int size) {
  // The number of courses has to be even: every other row is shifted by half a brick, and the last
  // row must differ from the first one of the next repeat.
  constexpr int kCourses = 8, kPerCourse = 4;
  const float y = v * kCourses;
  const int row = static_cast<int>(std::floor(y));
  const float x = u * kPerCourse + (row % 2 == 1 ? 0.5f : 0.0f);
  // In a shifted row x runs from 0.5 to 4.5, so the half brick at the right edge is column 4.
  // Wrapped to column 0, it gets the same shade as the half at the left edge that completes it.
  const int col = Wrap(static_cast<int>(std::floor(x)), kPerCourse);
  const float fy = Frac(y), fx = Frac(x);
  const float coursePx = static_cast<float>(size) / kCourses, brickPx = static_cast<float>(size) / kPerCourse;
  // At size 256 a course is 32 pixels high and the joint 3.52 wide; the lower limit of 1.5 keeps
  // joints visible in small textures.
  const float mortarPx = std::max(1.5f, coursePx * 0.11f);
  // Pixels from the nearest joint.
  const float dy = std::min(fy, 1.0f - fy) * coursePx, dx = std::min(fx, 1.0f - fx) * brickPx;
  // 0 in the mortar and 1 in the brick, with a ramp of 1.2 pixels in between to soften the edge.
  const float inBrick = Smooth(mortarPx * 0.5f - 0.5f, mortarPx * 0.5f + 0.7f, std::min(dx, dy));
  const float shade = Rand(col, Wrap(row, kCourses), 21u) - 0.5f;
  const float warm = Rand(col, Wrap(row, kCourses), 22u) - 0.5f;
  float b = 0.44f + 0.14f * shade + 0.07f * (Fbm(u, v, 32, 3, 23u) - 0.5f) + 0.08f * (Rand(px, py, 24u) - 0.5f);
  // The brick's lower edge sits in its own shadow; its upper edge catches the light.
  b *= 1.0f - 0.18f * Smooth(0.25f, 0.0f, fy) + 0.06f * Smooth(0.8f, 1.0f, fy);
  const float m = 0.70f + 0.08f * (Rand(px, py, 25u) - 0.5f);
  // A positive warm raises red and lowers blue, a negative one does the reverse; green keeps the
  // plain brightness.
  const Rgb brick{b * (1.0f + 0.10f * warm), b, b * (1.0f - 0.08f * warm)};
  const Rgb mortar{m, m, m * 0.97f};
  return {mortar.r + (brick.r - mortar.r) * inBrick, mortar.g + (brick.g - mortar.g) * inBrick,
          mortar.b + (brick.b - mortar.b) * inBrick};
}

/// Slabs two by two per repeat with dark joints, stains and pits.
Rgb Concrete(float u, float v, int px, int py, int size) {
  constexpr int kSlabs = 2;
  const float x = u * kSlabs, y = v * kSlabs;
  const int sx = static_cast<int>(std::floor(x)), sy = static_cast<int>(std::floor(y));
  const float slabPx = static_cast<float>(size) / kSlabs;
  // Distance in pixels to the nearest of the slab's four edges, so joints keep their width at
  // every texture size.
  const float d = std::min({Frac(x), 1.0f - Frac(x), Frac(y), 1.0f - Frac(y)}) * slabPx;
  const float joint = Smooth(2.5f, 0.5f, d);
  float l = 0.5f + 0.06f * (Rand(sx, sy, 31u) - 0.5f) + 0.08f * (Fbm(u, v, 16, 4, 32u) - 0.5f) +
            0.07f * (Rand(px, py, 33u) - 0.5f) - 0.05f * Smooth(0.55f, 0.75f, Fbm(u, v, 4, 3, 34u));
  if (Rand(px, py, 35u) > 0.993f) l -= 0.12f;
  // Applied last, so stains and pits darken along with the joint, by up to 45 %.
  l = l * (1.0f - 0.45f * joint);
  return {l, l * 0.995f, l * 0.98f};
}

/// Blades and clumps with yellow and dark patches.
Rgb Grass(float u, float v, int px, int py, int size) {
  const float clumps = Fbm(u, v, 6, 4, 41u);
  // Uneven cell counts stretch the noise into streaks: 128 x 32 gives marks that are narrow in u
  // and long in v, and the second layer crosses them.
  const float blades = Noise(u, v, 128, 32, 42u) * 0.6f + Noise(u, v, 32, 128, 43u) * 0.4f;
  float l = 0.5f + 0.22f * (clumps - 0.5f) + 0.20f * (blades - 0.5f) + 0.10f * (Rand(px, py, 44u) - 0.5f);
  const float dry = Smooth(0.52f, 0.72f, Fbm(u, v, 3, 3, 45u));
  (void)size;
  // Dry areas gain red and lose blue, which shifts them to yellow.
  return {l * (1.0f + 0.30f * dry), l * (1.0f + 0.05f * dry), l * (1.0f - 0.35f * dry)};
}

using Painter = Rgb (*)(float, float, int, int, int);

struct Entry {
  TextureSpec spec;
  Painter paint;
};

// The order here is also the order of Specs and of the arrays and table rows in the written
// source.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {{"asphalt", 6.0f}, Asphalt}, {{"brick", 2.5f}, Brick}, {{"concrete", 4.0f}, Concrete}, {{"grass", 3.0f}, Grass}};
  return entries;
}

// Clamping first keeps the rounded value within 0 .. 255, so the cast cannot wrap; 0.5 becomes
// 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

const std::vector<TextureSpec>& Specs() {
  static const std::vector<TextureSpec> specs = [] {
    std::vector<TextureSpec> s;
    for (const Entry& e : Entries()) s.push_back(e.spec);
    return s;
  }();
  return specs;
}

Image Generate(const std::string& name, int size) {
  const auto it = std::find_if(Entries().begin(), Entries().end(), [&](const Entry& e) { return e.spec.name == name; });
  // An unknown name or a size that is not a positive power of two yields a default Image. The bit
  // test works because a power of two shares no bit with its predecessor: 256 & 255 is 0, while 96
  // & 95 is 64. MipChain relies on this to halve evenly.
  if (it == Entries().end() || size <= 0 || (size & (size - 1)) != 0) return {};
  std::vector<Rgb> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  double luma = 0.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres: for size 4, u is 0.125, 0.375, 0.625 and 0.875. It never reaches
      // 0 or 1, so the painters' cell indices stay in range.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      const Rgb c = it->paint(u, v, x, y, size);
      px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] = c;
      // The weights add up to 1, so a grey pixel counts with its own value. A mean of 0.4 then
      // gives a gain of 1.25, applied to all three channels alike to keep the hue.
      luma += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    }
  }
  // The mean is set to mid grey, so the material's colour is the surface's average colour.
  const float gain = static_cast<float>(0.5 / (luma / static_cast<double>(px.size())));
  Image img;
  img.size = size;
  img.rgb.reserve(px.size() * 3);
  for (const Rgb& c : px) {
    img.rgb.push_back(Byte(c.r * gain));
    img.rgb.push_back(Byte(c.g * gain));
    img.rgb.push_back(Byte(c.b * gain));
  }
  return img;
}

std::vector<Image> MipChain(const Image& base) {
  std::vector<Image> chain{base};
  while (chain.back().size > 1) {
    // This reference points into the vector, and the push_back below may move its elements, so it
    // is taken afresh in each round and not used after the push.
    const Image& last = chain.back();
    Image next;
    next.size = last.size / 2;
    next.rgb.resize(static_cast<std::size_t>(next.size) * static_cast<std::size_t>(next.size) * 3);
    auto at = [&](int x, int y, int c) {
      return static_cast<int>(
          last.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(last.size) + static_cast<std::size_t>(x)) *
                       3 +
                   static_cast<std::size_t>(c)]);
    };
    for (int y = 0; y < next.size; ++y) {
      for (int x = 0; x < next.size; ++x) {
        for (int c = 0; c < 3; ++c) {
          const int sum =
              at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
          // Adding 2 before the division rounds to nearest instead of down: a sum of 11 gives 3,
          // not 2. Four times 255 still gives 255.
          next.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(next.size) + static_cast<std::size_t>(x)) *
                       3 +
                   static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
      }
    }
    chain.push_back(std::move(next));
  }
  return chain;
}

std::string WriteSource(int size) {
  std::ostringstream out;
  out << "// Written by texgen at build time; every build writes the same bytes.\n"
         "#include \"engine/render/ProceduralTextures.h\"\n\n"
         "namespace render {\n\nnamespace {\n";
  for (const TextureSpec& spec : Specs()) {
    // All levels of a texture go into one array, largest first, with no separators. A reader finds
    // each level from the size: for size 4 the levels take 48, 12 and 3 bytes.
    out << "const std::uint8_t k_" << spec.name << "[] = {";
    std::size_t n = 0;
    for (const Image& level : MipChain(Generate(spec.name, size))) {
      for (std::uint8_t b : level.rgb) {
        if (n++ % 32 == 0) out << "\n";
        // Without the cast the stream would print the byte as a character, not as a number.
        out << static_cast<int>(b) << ",";
      }
    }
    out << "\n};\n";
  }
  out << "}  // namespace\n\nconst ProceduralTexture kProceduralTextures[] = {\n";
  int levels = 0;
  // Counts the same halvings as MipChain, so the table agrees with the arrays: 256 gives 9 levels.
  for (int s = size; s >= 1; s /= 2) ++levels;
  // The fixed format guarantees a decimal point in tileMetres. By default 6.0 would print as 6,
  // and 6f is not a valid C++ literal.
  out << std::fixed << std::setprecision(2);
  for (const TextureSpec& spec : Specs()) {
    out << "    {\"" << spec.name << "\", " << size << ", " << levels << ", " << spec.tileMetres << "f, k_" << spec.name
        << "},\n";
  }
  out << "};\nconst int kProceduralTextureCount = " << Specs().size() << ";\n\n}  // namespace render\n";
  return out.str();
}

}  // namespace texgen

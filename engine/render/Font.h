#pragma once
// TrueType text for the UI: a font file baked by stb_truetype into single-channel atlases at a
// few em sizes (each made the first time it is needed, and each glyph rendered into it the
// first time a text uses it), and line layout with word wrap.
// Text is laid out at the pixel size it is drawn at and drawn from the nearest baked size at or
// above it, so it stays crisp at any canvas scale.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace render {

/// One baked size of a font: coverage of the glyphs laid out at this size so far. A glyph is
/// rendered into the atlas the first time a text needs it; glyphs already there never move,
/// and the atlas keeps its size, so that a layout stays valid while later ones add glyphs.
struct GlyphAtlas {
  float pixelSize = 0.0f;  // em size in pixels that the glyphs were baked at
  int width = 0, height = 0;
  /// width x height coverage values, rows from the top. Taken from the system zeroed, so that
  /// a large atlas costs memory only where glyphs were put.
  std::unique_ptr<std::uint8_t[], void (*)(void*)> alpha{nullptr, std::free};
  std::uint64_t id = 0;       // unique for the process, for texture caching
  std::uint64_t version = 0;  // raised whenever glyphs are added
  int usedRows = 0;           // rows from the top that hold glyphs; the rest are empty
};

/// A glyph's quad in pixels, relative to its line's start on the baseline (y up), and its
/// place in the atlas (v = 0 is the atlas's top row).
struct PlacedGlyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct TextLine {
  float width = 0.0f;  // advance of the line without trailing spaces
  std::vector<PlacedGlyph> glyphs;
};

struct TextLayout {
  const GlyphAtlas* atlas = nullptr;
  float lineHeight = 0.0f;  // baseline to baseline
  float ascent = 0.0f;      // above the baseline
  float descent = 0.0f;     // below the baseline (positive)
  std::vector<TextLine> lines;
  /// From the first line's top to the last line's bottom.
  float height() const;
  /// The widest line.
  float width() const;
};

class Font {
 public:
  /// Em sizes in pixels that are baked on demand.
  static constexpr float kBakedSizes[] = {12, 16, 20, 26, 34, 44, 58, 76, 100, 132};

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Reads a TrueType file; false (and logged) when it cannot be read or parsed.
  bool Load(const std::string& path);
  bool loaded() const;

  /// Lays out UTF-8 `text` at an em size of `pixelSize` pixels: lines break at '\n' and, when
  /// `maxWidth` > 0, between words so that each line fits (a word wider than the line stays
  /// whole on its own line). Characters the font lacks show as '?'.
  TextLayout Layout(std::string_view text, float pixelSize, float maxWidth = 0.0f);

  /// `text` cut at its end, with an ellipsis, so that it fits in `maxWidth` pixels on one line.
  std::string Ellipsize(std::string_view text, float pixelSize, float maxWidth);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace render

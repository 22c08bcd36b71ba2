#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace render {

namespace {

std::uint64_t NextAtlasId() {
  static std::uint64_t next = 0;
  return ++next;
}

/// ASCII, Latin-1, the punctuation that UI texts use, arrows and the shapes of button icons.
const std::vector<int>& Codepoints() {
  static const std::vector<int> cps = [] {
    std::vector<int> v;
    for (int c = 32; c < 127; ++c) v.push_back(c);
    for (int c = 160; c < 256; ++c) v.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2605, 0x2606,
                  0x2713, 0x2715, 0xFFFD})
      v.push_back(c);
    for (int c = 0x2190; c <= 0x2199; ++c) v.push_back(c);  // arrows
    for (int c = 0x25A0; c <= 0x25FF; ++c) v.push_back(c);  // geometric shapes: play, pause, dots
    return v;
  }();
  return cps;
}

struct Baked {
  GlyphAtlas atlas;
  std::vector<stbtt_packedchar> chars;
  std::unordered_map<char32_t, int> index;
};

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? b : (b & (0x7F >> len));
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? static_cast<std::size_t>(len) : 1;
  }
  return out;
}

float TextLayout::height() const {
  if (lines.empty()) return 0.0f;
  return ascent + descent + lineHeight * static_cast<float>(lines.size() - 1);
}

float TextLayout::width() const {
  float w = 0.0f;
  for (auto& l : lines) w = std::max(w, l.width);
  return w;
}

struct Font::Impl {
  std::vector<unsigned char> ttf;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  std::vector<std::unique_ptr<Baked>> baked = std::vector<std::unique_ptr<Baked>>(std::size(kBakedSizes));

  Baked& For(float pixelSize) {
    std::size_t i = 0;
    while (i + 1 < std::size(kBakedSizes) && kBakedSizes[i] < pixelSize - 0.01f) ++i;
    if (!baked[i]) baked[i] = Bake(kBakedSizes[i]);
    return *baked[i];
  }

  std::unique_ptr<Baked> Bake(float size) {
    auto b = std::make_unique<Baked>();
    const auto& cps = Codepoints();
    const int over = size <= 34 ? 2 : 1;
    double area = static_cast<double>(cps.size()) * (size * 0.75 * over + 3) * (size * 1.3 + 3) * 1.25;
    int w = 256, h = 256;
    while (static_cast<double>(w) * h < area) (w <= h ? w : h) *= 2;
    b->chars.resize(cps.size());
    for (int attempt = 0; attempt < 4; ++attempt) {
      b->atlas.alpha.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
      stbtt_pack_context pc;
      if (!stbtt_PackBegin(&pc, b->atlas.alpha.data(), w, h, 0, 1, nullptr)) break;
      stbtt_PackSetOversampling(&pc, static_cast<unsigned>(over), 1);
      stbtt_pack_range range{};
      range.font_size = STBTT_POINT_SIZE(size);
      range.array_of_unicode_codepoints = const_cast<int*>(cps.data());
      range.num_chars = static_cast<int>(cps.size());
      range.chardata_for_range = b->chars.data();
      int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, &range, 1);
      stbtt_PackEnd(&pc);
      if (ok) break;
      (w <= h ? w : h) *= 2;
    }
    b->atlas.pixelSize = size;
    b->atlas.width = w;
    b->atlas.height = h;
    b->atlas.id = NextAtlasId();
    for (std::size_t i = 0; i < cps.size(); ++i) b->index[static_cast<char32_t>(cps[i])] = static_cast<int>(i);
    return b;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<unsigned char> data;
  if (in) {
    data.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) data.clear();
  }
  if (data.empty() || !stbtt_InitFont(&impl_->info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    engine::log().Error("Cannot read the font " + path);
    impl_->ttf.clear();
    return false;
  }
  impl_->ttf = std::move(data);
  // stbtt_InitFont keeps a pointer into the data; point it at the moved buffer.
  stbtt_InitFont(&impl_->info, impl_->ttf.data(), stbtt_GetFontOffsetForIndex(impl_->ttf.data(), 0));
  stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
  for (auto& b : impl_->baked) b.reset();
  return true;
}

bool Font::loaded() const { return !impl_->ttf.empty(); }

TextLayout Font::Layout(std::string_view text, float pixelSize, float maxWidth) {
  TextLayout layout;
  if (!loaded() || pixelSize <= 0.0f) return layout;
  Baked& baked = impl_->For(pixelSize);
  layout.atlas = &baked.atlas;
  const float emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
  const float s = pixelSize / baked.atlas.pixelSize;
  layout.ascent = static_cast<float>(impl_->ascent) * emScale;
  layout.descent = static_cast<float>(-impl_->descent) * emScale;
  layout.lineHeight = static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * emScale;
  const float invW = 1.0f / static_cast<float>(baked.atlas.width), invH = 1.0f / static_cast<float>(baked.atlas.height);

  auto glyphIndex = [&](char32_t cp) {
    auto it = baked.index.find(cp);
    if (it == baked.index.end()) it = baked.index.find(U'?');
    return it->second;
  };
  auto advance = [&](char32_t cp) { return baked.chars[static_cast<std::size_t>(glyphIndex(cp))].xadvance * s; };
  auto kern = [&](char32_t a, char32_t b) {
    if (!a) return 0.0f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) * emScale;
  };

  std::vector<char32_t> cps = DecodeUtf8(text);
  TextLine line;
  float pen = 0.0f;
  char32_t prev = 0;
  auto place = [&](char32_t cp) {
    pen += kern(prev, cp);
    const stbtt_packedchar& pc = baked.chars[static_cast<std::size_t>(glyphIndex(cp))];
    if (cp != U' ' && pc.x1 > pc.x0) {
      PlacedGlyph g;
      g.x0 = pen + pc.xoff * s;
      g.x1 = pen + pc.xoff2 * s;
      g.y0 = -pc.yoff2 * s;
      g.y1 = -pc.yoff * s;
      g.u0 = pc.x0 * invW;
      g.u1 = pc.x1 * invW;
      g.v0 = pc.y1 * invH;  // bottom of the quad
      g.v1 = pc.y0 * invH;  // top of the quad
      line.glyphs.push_back(g);
    }
    pen += pc.xadvance * s;
    if (cp != U' ') line.width = pen;
    prev = cp;
  };
  auto breakLine = [&] {
    layout.lines.push_back(std::move(line));
    line = TextLine{};
    pen = 0.0f;
    prev = 0;
  };

  std::size_t i = 0;
  while (i < cps.size()) {
    if (cps[i] == U'\n') {
      breakLine();
      ++i;
      continue;
    }
    // The next run of spaces and the word after it.
    std::size_t spacesEnd = i;
    while (spacesEnd < cps.size() && cps[spacesEnd] == U' ') ++spacesEnd;
    std::size_t wordEnd = spacesEnd;
    while (wordEnd < cps.size() && cps[wordEnd] != U' ' && cps[wordEnd] != U'\n') ++wordEnd;
    if (maxWidth > 0.0f && wordEnd > spacesEnd && !line.glyphs.empty()) {
      float w = 0.0f;
      for (std::size_t k = i; k < wordEnd; ++k) w += advance(cps[k]);
      if (pen + w > maxWidth + 0.01f) {
        breakLine();
        i = spacesEnd;  // the spaces at the break are dropped
      }
    }
    for (std::size_t k = i; k < wordEnd; ++k) place(cps[k]);
    i = wordEnd;
  }
  layout.lines.push_back(std::move(line));
  return layout;
}

std::string Font::Ellipsize(std::string_view text, float pixelSize, float maxWidth) {
  if (Layout(text, pixelSize).width() <= maxWidth) return std::string(text);
  // Character boundaries, then a binary search for the longest prefix that fits.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  }
  std::size_t lo = 0, hi = cuts.size();  // prefixes of cuts[k] bytes; lo always fits
  while (lo + 1 < hi) {
    std::size_t mid = (lo + hi) / 2;
    std::string candidate = std::string(text.substr(0, cuts[mid])) + "\u2026";
    if (Layout(candidate, pixelSize).width() <= maxWidth) lo = mid;
    else hi = mid;
  }
  if (lo == 0) return Layout("\u2026", pixelSize).width() <= maxWidth ? "\u2026" : "";
  return std::string(text.substr(0, cuts[lo])) + "\u2026";
}

}  // namespace render

#include "engine/render/Font.h"

#include <algorithm>
#include <array>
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

/// Whether the atlases carry `cp`; a text's other characters show as '?'.
bool Carried(char32_t cp) {
  static const std::vector<int> sorted = [] {
    std::vector<int> v = Codepoints();
    std::sort(v.begin(), v.end());
    return v;
  }();
  return std::binary_search(sorted.begin(), sorted.end(), static_cast<int>(cp));
}

/// One em size's atlas and the glyphs packed into it so far. The packer stays open, so that
/// glyphs are added where the ones before them left room.
struct Baked {
  GlyphAtlas atlas;
  std::vector<stbtt_packedchar> chars;
  std::unordered_map<char32_t, int> index;
  std::array<int, 128> ascii = MissingAscii();  // the index of each ASCII glyph in `chars`, or -1

  static std::array<int, 128> MissingAscii() {
    std::array<int, 128> a{};
    a.fill(-1);
    return a;
  }
  /// Where the glyph of `cp` is in `chars`, or -1 when it is not in the atlas (yet). ASCII, the
  /// bulk of every text, is found without hashing.
  int Find(char32_t cp) const {
    if (cp < 128) return ascii[cp];
    auto it = index.find(cp);
    return it == index.end() ? -1 : it->second;
  }
  stbtt_pack_context packer{};
  bool open = false;

  Baked() = default;
  Baked(const Baked&) = delete;
  Baked& operator=(const Baked&) = delete;
  ~Baked() {
    if (open) stbtt_PackEnd(&packer);
  }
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
  // Atlases that ran out of room, kept while layouts made from them may still be drawn.
  std::vector<std::unique_ptr<Baked>> outgrown;
  std::vector<int> missing;  // scratch of Prepare

  /// The atlas of the baked size for `pixelSize`, holding every glyph of `cps`.
  Baked& Prepare(float pixelSize, const std::vector<char32_t>& cps) {
    std::size_t i = 0;
    while (i + 1 < std::size(kBakedSizes) && kBakedSizes[i] < pixelSize - 0.01f) ++i;
    if (!baked[i]) baked[i] = Start(kBakedSizes[i], 0);
    Baked& b = *baked[i];
    missing.clear();
    for (char32_t cp : cps) {
      if (cp == U'\n' || b.Find(cp) >= 0) continue;
      missing.push_back(Carried(cp) ? static_cast<int>(cp) : '?');
    }
    if (missing.empty()) return b;
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    if (b.Find(U'?') >= 0) std::erase(missing, '?');  // standing in for an uncarried one
    if (missing.empty() || Pack(b, missing)) return b;
    // Full: a larger atlas with every glyph of the old one and the new ones. The old one
    // stays, for the layouts already made from it.
    std::vector<int> all = missing;
    for (const auto& [cp, index] : b.index) all.push_back(static_cast<int>(cp));
    std::sort(all.begin(), all.end());
    std::unique_ptr<Baked> grown;
    for (int doubling = 1; doubling <= 4; ++doubling) {
      grown = Start(kBakedSizes[i], doubling);
      if (Pack(*grown, all)) break;
    }
    outgrown.push_back(std::move(baked[i]));
    baked[i] = std::move(grown);
    return *baked[i];
  }

  /// An empty atlas for an em size: room for every carried glyph, `doublings` times over.
  std::unique_ptr<Baked> Start(float size, int doublings) {
    auto b = std::make_unique<Baked>();
    const int over = size <= 34 ? 2 : 1;
    const double area = static_cast<double>(Codepoints().size()) * (size * 0.75 * over + 3) * (size * 1.3 + 3) * 1.25;
    int w = 256, h = 256;
    while (static_cast<double>(w) * h < area) (w <= h ? w : h) *= 2;
    for (int d = 0; d < doublings; ++d) (w <= h ? w : h) *= 2;
    b->atlas.pixelSize = size;
    b->atlas.id = NextAtlasId();
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    b->atlas.alpha.reset(static_cast<std::uint8_t*>(std::calloc(bytes, 1)));
    if (!b->atlas.alpha) return b;  // no room at all: its texts show no glyphs
    b->atlas.width = w;
    b->atlas.height = h;
    if (stbtt_PackBegin(&b->packer, b->atlas.alpha.get(), w, h, 0, 1, nullptr)) {
      b->open = true;
      stbtt_PackSetOversampling(&b->packer, static_cast<unsigned>(over), 1);
    }
    return b;
  }

  /// Renders the glyphs of `cps` (carried, not yet in the atlas) into `b`; false when they
  /// do not all fit.
  bool Pack(Baked& b, const std::vector<int>& cps) {
    if (!b.open) return false;
    std::vector<stbtt_packedchar> chars(cps.size());
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(b.atlas.pixelSize);
    range.array_of_unicode_codepoints = const_cast<int*>(cps.data());
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = chars.data();
    if (!stbtt_PackFontRanges(&b.packer, ttf.data(), 0, &range, 1)) return false;
    for (std::size_t k = 0; k < cps.size(); ++k) {
      const auto cp = static_cast<char32_t>(cps[k]);
      b.index[cp] = static_cast<int>(b.chars.size());
      if (cp < 128) b.ascii[cp] = static_cast<int>(b.chars.size());
      b.chars.push_back(chars[k]);
      // The row below a glyph too: linear filtering reaches half a texel past its edge.
      b.atlas.usedRows = std::max(b.atlas.usedRows, std::min(b.atlas.height, chars[k].y1 + 2));
    }
    ++b.atlas.version;
    return true;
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
  impl_->outgrown.clear();
  return true;
}

bool Font::loaded() const { return !impl_->ttf.empty(); }

TextLayout Font::Layout(std::string_view text, float pixelSize, float maxWidth) {
  TextLayout layout;
  if (!loaded() || pixelSize <= 0.0f) return layout;
  const std::vector<char32_t> cps = DecodeUtf8(text);
  Baked& baked = impl_->Prepare(pixelSize, cps);
  layout.atlas = &baked.atlas;
  const float emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
  const float s = pixelSize / baked.atlas.pixelSize;
  layout.ascent = static_cast<float>(impl_->ascent) * emScale;
  layout.descent = static_cast<float>(-impl_->descent) * emScale;
  layout.lineHeight = static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * emScale;
  const float invW = 1.0f / static_cast<float>(baked.atlas.width), invH = 1.0f / static_cast<float>(baked.atlas.height);

  // The glyph of `cp` (or of '?'), or nothing when even that could not be baked.
  static const stbtt_packedchar kNone{};
  auto glyph = [&](char32_t cp) -> const stbtt_packedchar& {
    int i = baked.Find(cp);
    if (i < 0) i = baked.Find(U'?');
    return i < 0 ? kNone : baked.chars[static_cast<std::size_t>(i)];
  };
  auto advance = [&](char32_t cp) { return glyph(cp).xadvance * s; };
  auto kern = [&](char32_t a, char32_t b) {
    if (!a) return 0.0f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) * emScale;
  };

  TextLine line;
  float pen = 0.0f;
  char32_t prev = 0;
  auto place = [&](char32_t cp) {
    pen += kern(prev, cp);
    const stbtt_packedchar& pc = glyph(cp);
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

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/Window.h"

namespace render {
namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = WindowOptions{}.fontFile;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no UI font installed";
    ASSERT_TRUE(font_.Load(path));
  }
  Font font_;
};

TEST_F(FontTest, WrapsBetweenWordsToFitTheWidth) {
  const float oneTwo = font_.Layout("one two", 20).width();
  TextLayout l = font_.Layout("one two three", 20, oneTwo + 1.0f);
  ASSERT_EQ(l.lines.size(), 2u);
  for (auto& line : l.lines) EXPECT_LE(line.width, oneTwo + 1.0f);
  EXPECT_NEAR(l.lines[0].width, oneTwo, 0.5f);
  EXPECT_NEAR(l.lines[1].width, font_.Layout("three", 20).width(), 0.5f);  // the space went with the break
}

TEST_F(FontTest, BreaksAtNewlinesAndKeepsOverlongWordsWhole) {
  EXPECT_EQ(font_.Layout("a\nb\n\nc", 20).lines.size(), 4u);
  TextLayout l = font_.Layout("tiny extraordinarily tiny", 20, 30.0f);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_GT(l.lines[1].width, 30.0f);
  EXPECT_EQ(l.lines[1].glyphs.size(), std::string("extraordinarily").size());
}

TEST_F(FontTest, SizesScaleAcrossBakedSizes) {
  // 20 px is baked exactly; 40 px is drawn from a larger baked size scaled down.
  const float w20 = font_.Layout("Tow the truck home", 20).width();
  const float w40 = font_.Layout("Tow the truck home", 40).width();
  EXPECT_NEAR(w40 / w20, 2.0f, 0.06f);
  TextLayout l = font_.Layout("Hg", 40);
  EXPECT_NEAR(l.ascent + l.descent, 40.0f * 1.16f, 6.0f);
  ASSERT_EQ(l.lines[0].glyphs.size(), 2u);
  EXPECT_LT(l.lines[0].glyphs[1].y0, 0.0f);  // the g's tail hangs below the baseline
  EXPECT_GT(l.lines[0].glyphs[0].y1, 20.0f);
}

TEST_F(FontTest, EllipsizeCutsOnlyWhatDoesNotFit) {
  EXPECT_EQ(font_.Ellipsize("short", 16, 500), "short");
  std::string cut = font_.Ellipsize("a rather long inspector value that does not fit", 16, 120);
  EXPECT_LE(font_.Layout(cut, 16).width(), 120.0f);
  EXPECT_GT(font_.Layout(cut, 16).width(), 80.0f);
  EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
}

TEST_F(FontTest, MalformedUtf8AndMissingGlyphsStillLayOut) {
  TextLayout l = font_.Layout("ok \xff\xfe \xe2\x82\xac \xf0\x9f\x9a\x97", 20);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0].glyphs.size(), 6u);  // o k, two replacement marks, the euro sign, '?' for the truck
}

/// Coverage inside a glyph's rectangle of its atlas.
int InkOf(const GlyphAtlas& atlas, const PlacedGlyph& g) {
  const int x0 = static_cast<int>(g.u0 * static_cast<float>(atlas.width) + 0.5f);
  const int x1 = static_cast<int>(g.u1 * static_cast<float>(atlas.width) + 0.5f);
  const int top = static_cast<int>(g.v1 * static_cast<float>(atlas.height) + 0.5f);
  const int bottom = static_cast<int>(g.v0 * static_cast<float>(atlas.height) + 0.5f);
  int ink = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = x0; x < x1; ++x)
      ink +=
          atlas
              .alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.width) + static_cast<std::size_t>(x)];
  }
  return ink;
}

// Glyphs go into an atlas when a text first needs them; what was laid out before keeps its
// place, so that a layout made earlier in a frame is still right when it is drawn.
TEST_F(FontTest, GlyphsAddedLaterLeaveEarlierLayoutsAsTheyWere) {
  const TextLayout first = font_.Layout("Tow", 26);
  ASSERT_NE(first.atlas, nullptr);
  const std::uint64_t version = first.atlas->version;
  const int rows = first.atlas->usedRows;
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, first.atlas->height);  // only what three glyphs need

  const TextLayout more = font_.Layout("Zebra \u20ac \u2605", 26);
  EXPECT_EQ(more.atlas, first.atlas);
  EXPECT_GT(more.atlas->version, version);
  const TextLayout again = font_.Layout("Tow", 26);
  EXPECT_EQ(again.atlas->version, more.atlas->version);  // nothing new to add
  ASSERT_EQ(again.lines[0].glyphs.size(), first.lines[0].glyphs.size());
  for (std::size_t i = 0; i < first.lines[0].glyphs.size(); ++i) {
    const PlacedGlyph& a = first.lines[0].glyphs[i];
    const PlacedGlyph& b = again.lines[0].glyphs[i];
    EXPECT_EQ(a.u0, b.u0);
    EXPECT_EQ(a.v0, b.v0);
    EXPECT_EQ(a.u1, b.u1);
    EXPECT_EQ(a.v1, b.v1);
    EXPECT_GT(InkOf(*first.atlas, a), 0) << i;
  }
}

// Every carried character, one text at a time at the largest size, the worst order for the
// packer: each glyph has its own ink in the atlas its layout names, inside the rows that are
// sent to the GL, also where an atlas ran out of room and a larger one took over.
TEST_F(FontTest, EveryCarriedGlyphAddedOneAtATimeHasItsInk) {
  std::vector<char32_t> cps;
  for (char32_t c = 33; c < 127; ++c) cps.push_back(c);
  for (char32_t c = 161; c < 256; ++c) cps.push_back(c);
  for (char32_t c = 0x2190; c <= 0x2199; ++c) cps.push_back(c);
  for (char32_t c = 0x25A0; c <= 0x25FF; ++c) cps.push_back(c);
  std::vector<TextLayout> layouts;
  for (char32_t c : cps) {
    std::string text;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
    layouts.push_back(font_.Layout(text, 132));
  }
  int placed = 0, inked = 0;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const TextLayout& l = layouts[i];
    ASSERT_NE(l.atlas, nullptr);
    if (l.lines[0].glyphs.empty()) continue;  // a blank one (the soft hyphen may be)
    ++placed;
    const PlacedGlyph& g = l.lines[0].glyphs[0];
    EXPECT_LE(g.v0 * static_cast<float>(l.atlas->height), static_cast<float>(l.atlas->usedRows)) << i;
    if (InkOf(*l.atlas, g) > 0) ++inked;
  }
  EXPECT_GT(placed, static_cast<int>(cps.size()) * 9 / 10);
  EXPECT_EQ(inked, placed);
}

}  // namespace
}  // namespace render

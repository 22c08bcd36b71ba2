#include "engine/render/Font.h"

#include <filesystem>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace render

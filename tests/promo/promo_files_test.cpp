// Cache files written by replacement, store addresses built from outside ids, and images
// decoded from their bytes whatever their file names say.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/ImageDecode.h"
#include "promo/PromoFiles.h"
#include "tests/promo/promo_fixture.h"

namespace Kestrel::SelfCrossPromo {
namespace {

// Reads in binary mode, so the bytes are compared as stored; a missing file gives an empty string.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The first write creates the file and the second has to replace it. A default-built directory
// iterator is the end, so the distance counts the entries: one means that no temporary file
// remains.
TEST(WriteFileReplacingTest, ReplacesTheFileAndLeavesNoTemporaryFile) {
  engine::TemporaryDataDirectory dir;
  const std::string path = (dir.Path() / "a.json").string();
  std::string error;
  ASSERT_TRUE(WriteFileReplacing(path, "old", error));
  ASSERT_TRUE(WriteFileReplacing(path, "new text", error));
  EXPECT_EQ(ReadAll(path), "new text");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Fails in two places: at a target that is a directory, and in a folder that does not exist.
// Neither may disturb the file written before, and the first must also give an error text.
TEST(WriteFileReplacingTest, AFailedWriteLeavesTheOldFile) {
  engine::TemporaryDataDirectory dir;
  const std::string path = (dir.Path() / "a.json").string();
  std::string error;
  ASSERT_TRUE(WriteFileReplacing(path, "old", error));
  // A directory in the file's place: the rename cannot replace it.
  const std::string blocked = (dir.Path() / "blocked").string();
  std::filesystem::create_directory(blocked);
  // With an entry inside, the directory cannot be removed as an empty one could be.
  std::filesystem::create_directory(blocked + "/inside");
  EXPECT_FALSE(WriteFileReplacing(blocked, "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_FALSE(WriteFileReplacing((dir.Path() / "missing" / "a.json").string(), "x", error));
  EXPECT_EQ(ReadAll(path), "old");
  // The two are a.json and blocked; the iterator does not descend, so the inner directory is not
  // counted.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

// Letters, digits and - . _ ~ pass through and other bytes become a percent sign with two
// upper-case hex digits. The slash is encoded too, so an id cannot add a path or query part to a
// store address.
TEST(PercentEncodeTest, LeavesOnlyUnreservedCharacters) {
  EXPECT_EQ(PercentEncode("com.roadside.bus_2~x-y"), "com.roadside.bus_2~x-y");
  EXPECT_EQ(PercentEncode("a&b=c d/..?#\"'\\"), "a%26b%3Dc%20d%2F..%3F%23%22%27%5C");
  // Encoding goes byte by byte: the two UTF-8 bytes of one letter give two escapes, and a newline
  // keeps its leading zero as %0A.
  EXPECT_EQ(PercentEncode("\xC3\xA9\n"), "%C3%A9%0A");
}

// JPEG bytes under a .png name must decode, so the format has to come from the content. Just the
// JPEG's width is checked, as its compression does not keep exact pixel values.
TEST(ImageDecodeTest, DecodesPngAndJpegWhateverTheName) {
  engine::TemporaryDataDirectory dir;
  const std::string png = (dir.Path() / "icon.png").string();
  const std::string jpegNamedPng = (dir.Path() / "photo.png").string();
  testsupport::promo::WriteFile(png, testsupport::promo::PngBytes(6, 4, {255, 0, 0}));
  testsupport::promo::WriteFile(jpegNamedPng, testsupport::promo::JpegBytes(8, 8));
  auto a = LoadPNG(png);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width(), 6);
  EXPECT_EQ(a->height(), 4);
  EXPECT_EQ(a->pixels()[0], 255);
  EXPECT_EQ(a->pixels()[1], 0);
  auto b = LoadPNG(jpegNamedPng);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width(), 8);
  auto sprite = SpriteFromTex2d(*a);
  ASSERT_NE(sprite->texture, nullptr);
  // The sprite has a texture of its own with equal pixels, so it does not depend on the decoded
  // image staying alive.
  EXPECT_NE(sprite->texture.get(), a.get());
  EXPECT_EQ(sprite->texture->pixels(), a->pixels());
  EXPECT_FLOAT_EQ(sprite->rect.z, 6.0f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 40.0f);
}

// Covers a missing file, text in place of an image, and a PNG cut in half. The last still begins
// like a real PNG, so it must be refused for its missing data rather than returned half filled.
TEST(ImageDecodeTest, MissingOrBrokenFilesGiveNothing) {
  engine::TemporaryDataDirectory dir;
  const std::string broken = (dir.Path() / "broken.png").string();
  testsupport::promo::WriteFile(broken, "<html>not found</html>");
  EXPECT_EQ(LoadPNG((dir.Path() / "none.png").string()), nullptr);
  EXPECT_EQ(LoadPNG(broken), nullptr);
  std::string cut = testsupport::promo::PngBytes(32, 32, {1, 2, 3});
  cut.resize(cut.size() / 2);
  EXPECT_EQ(engine::DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size())), nullptr);
}

}  // namespace
}  // namespace Kestrel::SelfCrossPromo

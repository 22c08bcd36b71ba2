// The developer screenshots: file names and numbering, the number kept across runs and
// restarted by resetIndex, and a folder that cannot be created.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScreenCapture.h"
#include "services/TakeScreenshot.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

// One call of the capture handler. The defaulted equality lets a test compare a whole vector of
// requests at once.
struct Request {
  std::string path;
  int factor;
  bool operator==(const Request&) const = default;
};

class TakeScreenshotTest : public enginetest::EngineTest {
 protected:
  TakeScreenshotTest() {
    engine::Platform services;
    services.prefs = &prefs;
    engine::Platform::Install(engine, services);
    // The handler records the request and reports success without making an image, so the tests
    // look at the requests and not at files.
    engine::ScreenCapture::Install(engine, [this](const std::string& path, int factor) {
      requests.push_back({path, factor});
      return true;
    });
    // Each test gets a folder named after itself. Removing it first clears what an aborted run
    // left behind.
    dir = std::filesystem::temp_directory_path() /
          ("tt-shots-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  ~TakeScreenshotTest() override { std::filesystem::remove_all(dir); }

  // The object is inactive while the fields are set, because activation is when the component
  // reads them and creates its folder.
  TakeScreenshot& Make(const std::string& path, bool reset = false) {
    auto& o = EngineTest::Make("Shots");
    o.SetActive(false);
    auto& t = o.AddComponent<TakeScreenshot>();
    t.customPath = path;
    t.resetIndex = reset;
    o.SetActive(true);
    return t;
  }
  // Ends with a frame in which the key is up, so that a following Press counts as a new press.
  void Press(int heldFrames = 1) {
    engine::Input::Of(engine).QueueKey(engine::KeyCode::F, true);
    Frames(heldFrames);
    engine::Input::Of(engine).QueueKey(engine::KeyCode::F, false);
    Frames(1);
  }

  engine::MemoryPreferenceStore prefs;
  std::vector<Request> requests;
  std::filesystem::path dir;
};

TEST_F(TakeScreenshotTest, KeepsItsConstructionDefaults) {
  TakeScreenshot t;
  EXPECT_EQ(t.resolution, 3);
  EXPECT_EQ(t.imageName, "Screenshot_");
  EXPECT_EQ(t.customPath, "C:/Users/default/Desktop/VendorScreenshots/");
  EXPECT_FALSE(t.resetIndex);
}

TEST_F(TakeScreenshotTest, EachPressIsTheNextNumberAndHoldingCountsOnce) {
  const std::string folder = (dir / "out").string() + "/";
  Make(folder);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out"));
  // Five frames held give one request, so the next press is number 2 and not 6.
  Press(5);
  Press();
  EXPECT_EQ(requests, (std::vector<Request>{{folder + "Screenshot_1.png", 3}, {folder + "Screenshot_2.png", 3}}));
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Screenshot saved: " + folder + " --- Screenshot_2"));
}

TEST_F(TakeScreenshotTest, TheNumberIsKeptAtQuitAndResetIndexStartsAgain) {
  auto& first = Make("");
  Press();
  Press();
  // Called directly so that the engine lives on and later components read the same store.
  // Numbering starts at 1, so after two presses the value kept is 3, the next number to use.
  first.OnApplicationQuit();
  EXPECT_EQ(prefs.GetInt(TakeScreenshot::kIndexKey, 0), 3);
  EXPECT_EQ(Make("").index, 3);
  EXPECT_EQ(Make("", true).index, 1);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(prefs.GetInt(TakeScreenshot::kIndexKey, -1), 0);
}

TEST_F(TakeScreenshotTest, AFolderThatCannotBeCreatedIsLoggedAndTheKeyStillWorks) {
  std::filesystem::create_directories(dir);
  // A regular file in the middle of the path makes creating the folder below it fail.
  std::ofstream(dir / "file") << "x";
  const std::string folder = (dir / "file" / "shots").string() + "/";
  Make(folder);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Screenshots: cannot create the folder " + folder));
  Press();
  ASSERT_EQ(requests.size(), 1u);
}

TEST(ScreenCaptureTest, WithoutAWindowTheRequestIsLoggedAndNothingWritten) {
  engine::Engine e;
  EXPECT_FALSE(engine::ScreenCapture::Request(e, "x.png", 2));
  const auto& lines = e.logger().Lines();
  ASSERT_GE(lines.size(), 2u);
  // Counted from the end, since the engine may have logged other lines before.
  EXPECT_EQ(lines[lines.size() - 2].text, "Screen capture requested: x.png (x2)");
  EXPECT_EQ(lines.back().text, "Screen capture: no window, nothing is written");
}

}  // namespace
}  // namespace game

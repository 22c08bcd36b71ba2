// Every screen of the game at 16:9 (1280 x 720), 4:3 (960 x 720) and 21:9 (1680 x 720): the
// scenario files under screens/ walk to each screen and dialogue, and each `capture` there
// checks the UI as laid out for that window (layout_check.h) in place of saving a picture.
// In the window the same files save the pictures: towtruck --window-size 960x720 --scenario F.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scenario/Runner.h"
#include "engine/core/Statics.h"
#include "engine/ui/UiSystem.h"
#include "tests/layout/layout_check.h"

namespace layouttest {
namespace {

namespace fs = std::filesystem;

struct Size {
  const char* name;
  int width;
};
constexpr Size kSizes[] = {{"16:9", 1280}, {"4:3", 960}, {"21:9", 1680}};

std::vector<fs::path> Screens() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(TT_LAYOUT_SCREENS)) {
    if (e.path().extension() == ".scenario") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class ScreenLayout : public ::testing::TestWithParam<fs::path> {};

TEST_P(ScreenLayout, TextsFitAndControlsKeepApartAtEverySize) {
  ASSERT_TRUE(Fonts().regular.loaded() && Fonts().bold.loaded()) << "the UI's fonts cannot be read";
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    std::vector<std::string> problems;
    int captures = 0;
    app::scenario::WindowHooks hooks;
    hooks.onStart = [&](app::AppHost& host) { engine::UiSystem::Of(host.engine()).SetScreenSize(size.width, 720); };
    hooks.capture = [&](app::AppHost& host, const fs::path& picture) {
      ++captures;
      for (std::string& p : CheckLayout(host.engine())) {
        problems.push_back(std::string(size.name) + " " + picture.stem().string() + ": " + p);
      }
      return true;
    };
    engine::ResetStatics();
    app::scenario::RunnerOptions options;
    app::scenario::Runner runner(GetParam(), options, hooks);
    EXPECT_EQ(runner.Run(), 0) << "the walk to the screens stopped";
    engine::ResetStatics();
    EXPECT_GT(captures, 0) << "the file shows no screen";
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " layout problem(s):" << all;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::ValuesIn(Screens()),
                         [](const ::testing::TestParamInfo<fs::path>& p) { return p.param.stem().string(); });

}  // namespace
}  // namespace layouttest

// The libraries the game opens only when it needs them (FFmpeg for a video, libcurl for the real
// web client, libdbus for the desktop's notifications, SDL2 for a window) stay out of a headless
// run: the menu and the bot's mission run without them, and a video opens FFmpeg when it plays.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <link.h>

#include "app/AppHost.h"
#include "engine/core/Statics.h"
#include "engine/platform/VideoPlayer.h"
#include "game/shell/PrefKeys.h"
#include "scenes/mission/LevelLayoutFile.h"

namespace {

/// The loaded objects whose file name contains `part`.
std::vector<std::string> LoadedLike(std::string_view part) {
  struct Search {
    std::string_view part;
    std::vector<std::string> found;
  } search{part, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find(s->part) != std::string_view::npos) s->found.emplace_back(name);
        return 0;
      },
      &search);
  return search.found;
}

constexpr std::string_view kOptional[] = {"libavformat", "libavcodec", "libswscale", "libcurl", "libdbus-1", "libSDL2"};

class OptionalLibraries : public ::testing::TestWithParam<const char*> {
 protected:
  OptionalLibraries() { engine::ResetStatics(); }
};

/// Every loaded object that is one of the optional libraries.
std::vector<std::string> LoadedOptional() {
  std::vector<std::string> out;
  for (std::string_view lib : kOptional) {
    for (std::string& name : LoadedLike(lib)) out.push_back(std::move(name));
  }
  return out;
}

TEST_P(OptionalLibraries, AHeadlessRunLoadsNoneOfThem) {
  app::AppHost host{app::AppOptions{}};
  host.prefs().SetInt(game::keys::CurrentLevel, 1);
  ASSERT_TRUE(host.Start(std::string(GetParam())));
  for (int i = 0; i < 300; ++i) host.Frame();  // five seconds of the scene
  ASSERT_EQ(host.engine().scenes().activeScene()->name, GetParam());
  EXPECT_EQ(LoadedOptional(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Scenes, OptionalLibraries, ::testing::Values("Main", "GamePlay"));

// In a child process, so that this process stays without FFmpeg for the tests above.
TEST(OptionalLibrariesTest, AVideoOpensFfmpegWhenItIsFirstDecoded) {
  const auto video = scenes::mission::BuiltAssetsDir() / "promo" / "AccountVideo.mp4";
  EXPECT_EXIT(
      {
        bool ok = LoadedLike("libavcodec").empty();
        engine::VideoDecoder decoder;
        ok = ok && decoder.Open(video.string()) && !LoadedLike("libavcodec").empty();
        std::vector<std::uint8_t> rgba;
        ok = ok && decoder.NextFrame(rgba) && decoder.width() > 0 &&
             rgba.size() == static_cast<std::size_t>(decoder.width()) * static_cast<std::size_t>(decoder.height()) * 4;
        std::fprintf(stderr, "%s\n", ok ? "decoded" : decoder.error().c_str());
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "decoded");
}

}  // namespace

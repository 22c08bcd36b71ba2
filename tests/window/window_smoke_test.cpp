// The game in a real window (Xvfb with Mesa in CI): from the first scene to the main menu and
// into a mission, each screen captured and checked as a picture a person would see.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/AppHost.h"
#include "engine/core/GameObject.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/mission/OrderManager.h"
#include "tests/engine/render/DisplayRequired.h"

namespace {

struct Shot {
  render::ImageRgba image;
  /// RGB of the pixel at (x, y) with the origin at the bottom-left.
  std::array<int, 3> At(int x, int y) const {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    std::size_t i = (static_cast<std::size_t>(image.height - 1 - y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
  }
  std::size_t DistinctColours() const {
    std::set<int> seen;
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
      seen.insert(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
    }
    return seen.size();
  }
  /// Fraction of pixels that differ noticeably from `other`'s.
  double Difference(const Shot& other) const {
    std::size_t differ = 0, n = std::min(image.pixels.size(), other.image.pixels.size()) / 4;
    for (std::size_t p = 0; p < n; ++p) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(image.pixels[p * 4 + c] - other.image.pixels[p * 4 + c]);
      if (d > 30) ++differ;
    }
    return n ? static_cast<double>(differ) / static_cast<double>(n) : 0.0;
  }
};

int Luma(std::array<int, 3> c) { return (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000; }

class WindowSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    TT_REQUIRE_DISPLAY();
    ASSERT_TRUE(window_.Open({}));
    app::AppOptions o;
    o.scripted = true;
    o.headless = false;
    host_ = std::make_unique<app::AppHost>(o);
    dir_ = host_->dataDir() / "shots";
    std::filesystem::create_directories(dir_);
  }

  void Boot(std::optional<std::string> scene = std::nullopt) {
    ASSERT_TRUE(host_->Start(scene));
    window_.Attach(host_->engine());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window_.PumpEvents(host_->engine());
      host_->Frame();
      window_.Present();
    }
  }

  Shot Capture(const std::string& name) {
    auto path = (dir_ / name).string();
    EXPECT_TRUE(window_.SaveLastFrame(path));
    auto img = render::LoadImageFile(path);
    EXPECT_TRUE(img.has_value()) << path;
    return Shot{img ? *img : render::ImageRgba{}};
  }

  /// The text of the named element is drawn inside its rectangle: the rectangle holds both
  /// the label's ink and its background, with strong contrast between them.
  void ExpectTextDrawn(const Shot& shot, const std::string& objectName) {
    auto* o = host_->engine().scenes().Find(objectName);
    ASSERT_NE(o, nullptr) << objectName;
    auto* text = o->GetComponentInChildren<engine::Text>();
    ASSERT_NE(text, nullptr) << objectName;
    auto* rt = text->gameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr);
    float scale = engine::UiSystem::Of(host_->engine()).canvasScale();
    engine::Rect r = rt->worldRect();
    int lo = 255, hi = 0;
    for (int y = static_cast<int>(r.y * scale) + 2; y < static_cast<int>((r.y + r.height) * scale) - 2; ++y) {
      for (int x = static_cast<int>(r.x * scale) + 2; x < static_cast<int>((r.x + r.width) * scale) - 2; ++x) {
        int l = Luma(shot.At(x, y));
        lo = std::min(lo, l);
        hi = std::max(hi, l);
      }
    }
    EXPECT_GT(hi - lo, 120) << "no legible text for " << objectName << " (\"" << text->text << "\")";
  }

  render::Window window_;
  std::unique_ptr<app::AppHost> host_;
  std::filesystem::path dir_;
};

TEST_F(WindowSmoke, FirstSceneMainMenuAndMissionArePictures) {
  Boot();
  Frames(10);
  Shot splash = Capture("splash.png");
  EXPECT_GT(splash.DistinctColours(), 200u);
  ExpectTextDrawn(splash, "GameTitle");

  Frames(200);  // the first scene hands over after 3 s
  ASSERT_EQ(host_->engine().scenes().activeScene()->name, "Main");
  Frames(5);
  Shot menu = Capture("menu.png");
  EXPECT_GT(menu.DistinctColours(), 200u);
  EXPECT_GT(menu.Difference(splash), 0.2);

  host_->prefs().SetInt("tutorial", 1);
  host_->engine().scenes().LoadScene("GamePlay");
  Frames(30);
  ASSERT_EQ(host_->engine().scenes().activeScene()->name, "GamePlay");
  Shot call = Capture("call.png");
  EXPECT_GT(call.DistinctColours(), 500u);
  EXPECT_GT(call.Difference(menu), 0.2);

  auto* order = host_->engine().scenes().FindObjectOfType<game::OrderManager>();
  ASSERT_NE(order, nullptr);
  order->SkipCall();
  Frames(10);
  Shot objective = Capture("objective.png");
  EXPECT_GT(objective.Difference(call), 0.1);
}

}  // namespace

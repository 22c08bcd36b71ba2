// The world's look: the textures the build drew, textured materials, the effects batch,
// filtered shadows and smoothed edges, read back from the window's captures.

#include <cmath>
#include <string>

#include "engine/core/EffectComponents.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/ViewMath.h"
#include "tests/engine/render/WindowFixture.h"
#include "tools/texgen/TextureGen.h"

namespace render::testing {
namespace {

using Mesh = engine::MeshRenderer::Mesh;

const char* const kWorldTextures[] = {"asphalt", "brick", "concrete", "grass"};

double ChannelMean(const std::uint8_t* rgb, int size, int channel) {
  double sum = 0.0;
  for (int i = 0; i < size * size; ++i) sum += rgb[i * 3 + channel];
  return sum / (size * size);
}

float PixelLuma(const std::uint8_t* rgb, int size, int x, int y) {
  const std::uint8_t* p =
      rgb + (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 3;
  return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

class WorldTextureTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WorldTextureTest, IsBuiltWithItsWholeMipChainAroundMidGrey) {
  const int i = FindProceduralTexture(GetParam());
  ASSERT_GE(i, 0);
  const ProceduralTexture& t = kProceduralTextures[i];
  ASSERT_EQ(t.size, 256);
  ASSERT_EQ(t.levels, 9);
  EXPECT_GT(t.tileMetres, 0.5f);
  double luma = 0.0;
  for (int c = 0; c < 3; ++c) luma += ChannelMean(t.Level(0), t.size, c) * (c == 0 ? 0.2126 : c == 1 ? 0.7152 : 0.0722);
  EXPECT_NEAR(luma, 127.5, 4.0);  // the material's colour is the surface's average
  for (int level = 1, size = t.size / 2; level < t.levels; ++level, size /= 2) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(ChannelMean(t.Level(level), size, c), ChannelMean(t.Level(level - 1), size * 2, c), 1.0)
          << "level " << level << " channel " << c;
    }
  }
}

TEST_P(WorldTextureTest, BuildWroteWhatTheGeneratorDrawsEveryTime) {
  const ProceduralTexture& t = kProceduralTextures[FindProceduralTexture(GetParam())];
  const texgen::Image once = texgen::Generate(GetParam(), t.size);
  const texgen::Image again = texgen::Generate(GetParam(), t.size);
  ASSERT_EQ(once.rgb.size(), static_cast<std::size_t>(t.size * t.size * 3));
  EXPECT_EQ(once.rgb, again.rgb);
  EXPECT_TRUE(std::equal(once.rgb.begin(), once.rgb.end(), t.Level(0)));
  const std::vector<texgen::Image> chain = texgen::MipChain(once);
  ASSERT_EQ(static_cast<int>(chain.size()), t.levels);
  EXPECT_TRUE(std::equal(chain[4].rgb.begin(), chain[4].rgb.end(), t.Level(4)));
}

TEST_P(WorldTextureTest, TilesWithoutASeamAndKeepsDetailFarAway) {
  const ProceduralTexture& t = kProceduralTextures[FindProceduralTexture(GetParam())];
  const int n = t.size;
  // The step across the wrap (last column to the first, last row to the first) is no larger
  // than the texture's usual step between neighbours.
  double inside = 0.0, seam = 0.0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x + 1 < n; ++x) inside += std::fabs(PixelLuma(t.rgb, n, x, y) - PixelLuma(t.rgb, n, x + 1, y));
    seam += std::fabs(PixelLuma(t.rgb, n, n - 1, y) - PixelLuma(t.rgb, n, 0, y)) +
            std::fabs(PixelLuma(t.rgb, n, y, n - 1) - PixelLuma(t.rgb, n, y, 0));
  }
  inside /= n * (n - 1);
  seam /= 2 * n;
  EXPECT_LT(seam, inside * 1.6 + 1.0);
  EXPECT_GT(inside, 2.0);  // not flat
  // Level 3 (32 pixels a repeat) is what a surface tens of metres away shows: still not flat.
  const int s3 = n / 8;
  double mean = 0.0, var = 0.0;
  for (int y = 0; y < s3; ++y) {
    for (int x = 0; x < s3; ++x) mean += PixelLuma(t.Level(3), s3, x, y);
  }
  mean /= s3 * s3;
  for (int y = 0; y < s3; ++y) {
    for (int x = 0; x < s3; ++x) var += std::pow(PixelLuma(t.Level(3), s3, x, y) - mean, 2.0);
  }
  EXPECT_GT(std::sqrt(var / (s3 * s3)), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Textures, WorldTextureTest, ::testing::ValuesIn(kWorldTextures));

TEST(WorldTextureNames, UnknownOrEmptyNamesFindNothing) {
  EXPECT_EQ(FindProceduralTexture(""), -1);
  EXPECT_EQ(FindProceduralTexture("marble"), -1);
  EXPECT_EQ(FindProceduralTexture("Brick"), -1);
  EXPECT_TRUE(texgen::Generate("brick", 100).rgb.empty());  // not a power of two
}

using WorldLookTest = WindowFixture;

struct Region {
  float mean = 0.0f, deviation = 0.0f;
};
Region Measure(const Picture& p, int x0, int y0, int x1, int y1) {
  double sum = 0.0, sq = 0.0;
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double l = Luma(p.At(x, y));
      sum += l;
      sq += l * l;
      ++n;
    }
  }
  const double mean = sum / n;
  return {static_cast<float>(mean), static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)))};
}

TEST_F(WorldLookTest, TexturedWallShowsDetailAroundItsColourBesidePlainOne) {
  const glm::vec4 facade{0.70f, 0.52f, 0.45f, 1};
  Load([&](engine::Scene& s) {
    AddCamera(s, {0, 0, 0}, {0, 0, 0});
    AddSun(s, {0.3f, -0.5f, 1.0f});
    AddMesh(s, "Brick", Mesh::Cube, {-5, 0, 12}, {9, 12, 1}, facade).texture = "brick";
    AddMesh(s, "Plain", Mesh::Cube, {5, 0, 12}, {9, 12, 1}, facade);
  });
  Picture p = Capture();
  const int w = p.width(), h = p.height();
  const Region brick = Measure(p, w / 8, h / 3, w * 3 / 8, h * 2 / 3);
  const Region plain = Measure(p, w * 5 / 8, h / 3, w * 7 / 8, h * 2 / 3);
  EXPECT_GT(brick.deviation, 0.04f);
  EXPECT_LT(plain.deviation, 0.01f);
  EXPECT_NEAR(brick.mean, plain.mean, 0.06f);
}

TEST_F(WorldLookTest, BricksKeepTheirSizeOnNarrowAndWideWalls) {
  // A narrow wall under a wide one, both facing the camera at the same distance: across the
  // same metres of each, the brick pattern changes as often.
  constexpr float kDistance = 15.0f;
  Load([&](engine::Scene& s) {
    AddCamera(s, {0, 0, 0}, {0, 0, 0});
    AddSun(s, {0.3f, -0.5f, 1.0f});
    AddMesh(s, "Wide", Mesh::Cube, {0, 3, kDistance}, {12, 4, 1}, {0.7f, 0.5f, 0.45f, 1}).texture = "brick";
    AddMesh(s, "Narrow", Mesh::Cube, {0, -3, kDistance}, {4, 4, 1}, {0.7f, 0.5f, 0.45f, 1}).texture = "brick";
  });
  Picture p = Capture();
  const glm::vec2 size(p.width(), p.height());
  const ViewSetup view = MakeView({0, 0, 0}, glm::quat(1, 0, 0, 0), 60.0f, size.x / size.y, 0.3f, 1000.0f);
  const float face = kDistance - 0.5f;
  // Crossings of the row's mean brightness over x -1.8 .. 1.8 m, summed over rows of the wall.
  auto changes = [&](float centreY) {
    int n = 0;
    for (float y = centreY - 1.5f; y <= centreY + 1.5f; y += 0.37f) {
      const glm::vec3 a = *WorldToScreen(view, {-1.8f, y, face}, size), b = *WorldToScreen(view, {1.8f, y, face}, size);
      std::vector<float> row;
      for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x)
        row.push_back(Luma(p.At(x, static_cast<int>(a.y))));
      float mean = 0.0f;
      for (float l : row) mean += l / static_cast<float>(row.size());
      for (std::size_t i = 1; i < row.size(); ++i) n += (row[i - 1] < mean) != (row[i] < mean) ? 1 : 0;
    }
    return n;
  };
  const int wide = changes(3.0f), narrow = changes(-3.0f);
  ASSERT_GT(narrow, 20);
  EXPECT_NEAR(static_cast<float>(wide) / static_cast<float>(narrow), 1.0f, 0.4f);
}

TEST_F(WorldLookTest, EffectsBatchDrawsSpritesGlowAndGroundStrips) {
  Load([&](engine::Scene& s) {
    AddCamera(s, {0, 10, 0}, {90, 0, 0});
    AddSun(s, {0.0f, -1.0f, 0.2f});
    AddMesh(s, "Ground", Mesh::Plane, {0, 0, 0}, {3, 1, 3}, {0.5f, 0.5f, 0.5f, 1}).castShadows = false;
    engine::GameObject& fx = s.CreateObject("Effects");
    fx.AddComponent<engine::BillboardSet>().billboards = {{{-3, 1, 0}, 2.0f, {0.9f, 0.1f, 0.1f, 1.0f}}};
    auto& glow = fx.AddComponent<engine::BillboardSet>();
    glow.glow = true;
    glow.billboards = {{{3, 1, 0}, 2.0f, {0.6f, 0.6f, 0.6f, 1.0f}}};
    fx.AddComponent<engine::GroundStrips>().strips = {{{-1, 0, -3}, {1, 0, -3}, 0.8f, 1.0f, 1.0f}};
  });
  Picture p = Capture();
  const glm::vec2 size(p.width(), p.height());
  const ViewSetup view =
      MakeView({0, 10, 0}, engine::Transform::Euler({90, 0, 0}), 60.0f, size.x / size.y, 0.3f, 1000.0f);
  auto at = [&](glm::vec3 world) { return p.At(glm::vec2(*WorldToScreen(view, world, size))); };
  const glm::vec3 ground = at({0, 0, 3});
  EXPECT_TRUE(IsRed(at({-3, 1, 0})));
  EXPECT_GT(Luma(at({3, 1, 0})), Luma(ground) + 0.25f);  // light added over the ground
  EXPECT_LT(Luma(at({0, 0, -3})), Luma(ground) * 0.6f);  // the strip darkens the ground
  EXPECT_EQ(window_.lastFrameStats().effects, 3);
}

/// Pixels whose brightness differs between two captures of the same view.
int Changed(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += std::fabs(Luma(a.At(x, y)) - Luma(b.At(x, y))) > 0.06f ? 1 : 0;
  }
  return n;
}

TEST_F(WorldLookTest, HighQualitySmoothsEdgesInTheWindow) {
  Load([&](engine::Scene& s) {
    engine::GameObject& cam = AddCamera(s, {0, 0, 0}, {0, 0, 0});
    cam.GetComponent<engine::Camera>()->backgroundColor = {0, 0, 0, 1};
    AddSun(s, {0.0f, 0.0f, 1.0f});
    engine::MeshRenderer& r = AddMesh(s, "Tilted", Mesh::Cube, {0, 0, 10}, {5, 5, 5}, {1, 1, 1, 1});
    r.transform().set_localRotation(engine::Transform::Euler({0, 0, 30}));
  });
  window_.SetQuality(0);
  Picture low = Capture("low.png");
  window_.SetQuality(2);
  Picture high = Capture("high.png");
  ASSERT_GT(Luma(low.At(low.width() / 2, low.height() / 2)), 0.5f);
  // Only the staircase along the cube's slanted edges changes: blended pixels where the low
  // quality has hard steps, and nothing else.
  const int changed = Changed(low, high);
  EXPECT_GT(changed, 300);
  EXPECT_LT(changed, low.width() * low.height() / 50);
}

class ShadowEdgeTest : public WindowFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ShadowEdgeTest, ShadowHasASoftEdgeAndNoHoles) {
  // Looking down from high over a large ground at a hovering slab turned against the map's
  // texels; the sun slants to +X.
  constexpr float kHeight = 40.0f;
  Load([&](engine::Scene& s) {
    AddCamera(s, {0, kHeight, 0}, {90, 0, 0});
    AddSun(s, {0.5f, -1.0f, 0.0f});
    AddMesh(s, "Ground", Mesh::Plane, {0, 0, 0}, {12, 1, 12}, {0.9f, 0.9f, 0.9f, 1});
    engine::MeshRenderer& slab = AddMesh(s, "Slab", Mesh::Cube, {0, 10, 0}, {8, 0.5f, 8}, {0.2f, 0.3f, 0.9f, 1});
    slab.transform().set_localRotation(engine::Transform::Euler({0, 25, 0}));
  });
  window_.SetQuality(GetParam());
  Picture p = Capture();
  const glm::vec2 size(p.width(), p.height());
  const ViewSetup view =
      MakeView({0, kHeight, 0}, engine::Transform::Euler({90, 0, 0}), 60.0f, size.x / size.y, 0.3f, 1000.0f);
  auto shade = [&](glm::vec3 world) { return Luma(p.At(glm::vec2(*WorldToScreen(view, world, size)))); };
  // The shadow lies 5 m towards +X of the slab (10 m up, the sun 2 down per 1 across); its
  // visible part reaches from under the slab's edge to x = 9.4 on the line z = 0.
  const float lit = shade({-12, 0, 8});
  float darkest = 1.0f;
  // No holes: the core of the shadow is dark everywhere; no acne: open ground is evenly lit.
  for (float x = 6.5f; x <= 8.5f; x += 0.25f) {
    for (float z = -1.0f; z <= 1.0f; z += 0.25f) {
      darkest = std::min(darkest, shade({x, 0, z}));
      EXPECT_LT(shade({x, 0, z}), lit * 0.8f) << x << "," << z;
    }
  }
  for (float x = -20.0f; x <= 20.0f; x += 2.5f) EXPECT_NEAR(shade({x, 0, 14}), lit, 0.04f) << x;
  // Across the shadow's far edge the light returns over a stretch of ground, not in one step.
  int ramp = 0;
  for (float x = 8.5f; x <= 10.5f; x += 0.02f) {
    const float l = shade({x, 0, 0});
    if (l > darkest + (lit - darkest) * 0.15f && l < lit - (lit - darkest) * 0.15f) ++ramp;
  }
  EXPECT_GE(ramp, 9) << "samples in the penumbra at 0.02 m steps";
}

INSTANTIATE_TEST_SUITE_P(Qualities, ShadowEdgeTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace render::testing

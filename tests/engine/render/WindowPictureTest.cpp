// What the window draws, read back from its screen captures.

#include <set>
#include <vector>

#include <epoxy/gl.h>

#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/render/ViewMath.h"
#include "tests/engine/render/WindowFixture.h"

namespace render::testing {
namespace {

using Mesh = engine::MeshRenderer::Mesh;
using Align = engine::Text::Align;

// Each channel is 0.2 or less, so the panel stays far below the 0.6 brightness at which FindInk
// counts a pixel as text.
const glm::vec4 kPanel{0.12f, 0.14f, 0.2f, 1.0f};
const glm::vec4 kButton{0.2f, 0.6f, 0.9f, 1.0f};

/// The tiny scene: camera, sun, ground and cubes, and a canvas with a panel holding a text,
/// and a button.
struct TinyScene {
  // Both pointers are null until Build runs and then point at components inside the scene, so
  // tests can read or change them only after that and while the scene lives.
  engine::Text* text = nullptr;
  engine::Button* button = nullptr;
  // Covers x 420..860 and y 300..420, with y counted upwards. That leaves a 20-unit margin to
  // panelInside on all four sides, where misplaced ink would show up.
  engine::Rect textRect{420, 300, 440, 120};   // canvas units
  engine::Rect panelRect{380, 260, 520, 200};
  engine::Rect panelInside{400, 280, 480, 160};  // the panel without its rounded corners
  engine::Rect buttonRect{80, 60, 240, 100};
  // Build copies this into the text component, so a test has to set it before calling Build; a
  // later change here has no effect.
  Align align = Align::MiddleCenter;

  // Adds everything to the scene it is given and fills in text and button. The tests call it from
  // the Load callback, and read the rectangles above afterwards to know where to look in the
  // picture.
  void Build(engine::Scene& s) {
    AddCamera(s, {0, 4, -10}, {15, 0, 0});
    AddSun(s, {0.4f, -1.0f, 0.6f});
    AddMesh(s, "Ground", Mesh::Plane, {0, 0, 10}, {4, 1, 4}, {0.4f, 0.7f, 0.35f, 1});
    AddMesh(s, "Cube", Mesh::Cube, {-3, 1, 4}, {2, 2, 2}, {0.9f, 0.2f, 0.2f, 1});
    AddMesh(s, "Cube2", Mesh::Cube, {3, 0.75f, 6}, {1.5f, 1.5f, 1.5f}, {0.95f, 0.8f, 0.2f, 1});
    AddMesh(s, "Ball", Mesh::Sphere, {0, 1, 12}, {2, 2, 2}, {0.3f, 0.4f, 0.95f, 1});
    engine::GameObject& canvas = AddCanvas(s);
    AddImage(s, "Panel", canvas.transform(), {panelRect.x, panelRect.y}, {panelRect.width, panelRect.height}, kPanel, 20);
    engine::GameObject& label = s.CreateUIObject("Label", &canvas.transform());
    // Place is given the centre of the rectangle, here 640, 360, while AddImage above takes the
    // lower left corner. Mixing the two up would shift the label by half its size.
    Rect(label).Place({0, 0}, {textRect.x + textRect.width / 2, textRect.y + textRect.height / 2}, {textRect.width, textRect.height});
    text = &label.AddComponent<engine::Text>();
    text->text = "HELLO";
    text->fontSize = 48;
    text->bold = true;
    text->alignment = align;
    // The Button component goes on the same object as its image, so the picture at buttonRect is
    // what changes with the button's state.
    engine::Image& b = AddImage(s, "Button", canvas.transform(), {buttonRect.x, buttonRect.y}, {buttonRect.width, buttonRect.height},
                                kButton, 16);
    button = &b.gameObject().AddComponent<engine::Button>();
  }
};

/// Bright pixels (text ink) inside a canvas rectangle.
struct Ink {
  int count = 0;
  // The limits start inverted so that the first pixel found sets all four. With a count of 0 they
  // stay inverted and mean nothing, which is why tests check the count before they use them.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;  // canvas units
};
// Scans the area pixel by pixel and returns the count in picture pixels but the limits in canvas
// units. The count therefore grows with the size of the capture, while the limits can be compared
// with the scene's rectangles at any size.
Ink FindInk(const Picture& p, const engine::Rect& area) {
  Ink ink;
  // Picture pixels per canvas unit, the canvas being 720 units high. In a capture 1440 pixels high
  // this is 2, so canvas x 420 is pixel 840 and is divided back to 420 below.
  const float s = static_cast<float>(p.height()) / 720.0f;
  for (int y = static_cast<int>(area.y * s); y < static_cast<int>((area.y + area.height) * s); ++y) {
    for (int x = static_cast<int>(area.x * s); x < static_cast<int>((area.x + area.width) * s); ++x) {
      // White letters pass, while the dark panel and the 0.55 grey backdrop of the toast tests do
      // not. Faint pixels on the rim of a letter are dropped too, so the limits can lie slightly
      // inside the true outline.
      if (Luma(p.At(x, y)) < 0.6f) continue;
      ++ink.count;
      ink.minX = std::min(ink.minX, x / s);
      ink.maxX = std::max(ink.maxX, x / s);
      ink.minY = std::min(ink.minY, y / s);
      ink.maxY = std::max(ink.maxY, y / s);
    }
  }
  return ink;
}

using WindowPictureTest = WindowFixture;

TEST_F(WindowPictureTest, CaptureIsTheWholeWindowWithManyColours) {
  TinyScene scene;
  Load([&](engine::Scene& s) { scene.Build(s); });
  Frames(2);
  EXPECT_EQ(engine::UiSystem::Of(engine()).screenSize(), window_.drawableSize());
  Picture p = Capture();
  ASSERT_EQ(p.width(), window_.drawableSize().x);
  ASSERT_EQ(p.height(), window_.drawableSize().y);
  std::set<std::uint32_t> colours;
  // Pixels are four bytes each. The first three are packed into one number per colour and the
  // fourth is left out, so a difference in alpha alone does not count as another colour.
  for (std::size_t i = 0; i + 3 < p.image.pixels.size(); i += 4) {
    colours.insert(static_cast<std::uint32_t>(p.image.pixels[i]) << 16 | static_cast<std::uint32_t>(p.image.pixels[i + 1]) << 8 |
                   p.image.pixels[i + 2]);
  }
  // A blank frame would give one colour and flat, unlit shapes only a handful; hundreds need
  // shading across the 3D scene as well as the canvas.
  EXPECT_GT(colours.size(), 300u);
  // The panel is where the UI model put it, above the world.
  EXPECT_TRUE(Near(p.AtCanvas({scene.panelRect.x + 10, scene.panelRect.y + 100}), glm::vec3(kPanel)));
}

// The window shows exactly the frame that a capture saves: every pixel of the window's own
// framebuffer, read before the frame is presented, equals the captured one.
TEST_F(WindowPictureTest, TheWindowShowsTheCapturedFrameToThePixel) {
  TinyScene scene;
  Load([&](engine::Scene& s) { scene.Build(s); });
  Frames(2);
  const std::string path = (dir_ / "shown.png").string();
  // This only places the request; the picture is taken from the frame drawn next. The steps of
  // that frame are written out here because the test has to read the back buffer between drawing
  // and presenting.
  ASSERT_TRUE(window_.RequestCapture(path, 1));
  window_.PumpEvents(engine());
  engine().Frame(1.0 / 60.0);  // drawn and on the window's back buffer, not yet presented
  const glm::ivec2 size = window_.drawableSize();
  std::vector<std::uint8_t> shown(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 3);
  // Reading has to come from the window's own framebuffer, whatever framebuffer the frame left
  // bound. It also has to happen before Present, since the back buffer's content is undefined
  // after a swap.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // With OpenGL's default alignment of 4, rows are padded: a width of 1281 gives 3843 bytes,
  // rounded up to 3844. The rows would then drift from the index used below and run past the end
  // of the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, shown.data());
  window_.Present();
  auto image = LoadImageFile(path);
  ASSERT_TRUE(image);
  const Picture saved{*image};
  ASSERT_EQ(saved.width(), size.x);
  ASSERT_EQ(saved.height(), size.y);
  int differing = 0;
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      // glReadPixels delivers the bottom row first, and Picture::At counts y upwards as well, so
      // the same x and y name the same pixel in both and no flip is needed.
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * 3;
      const glm::ivec3 window(shown[i], shown[i + 1], shown[i + 2]);
      // Rounding turns the 0..1 channel back into its exact byte, for example 0.2 into 51.
      // Truncating could land one lower and report a difference that is not there.
      if (window != glm::ivec3(glm::round(saved.At(x, y) * 255.0f))) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(Near(saved.AtCanvas({scene.panelRect.x + 10, scene.panelRect.y + 100}), glm::vec3(kPanel)));
}

class TextAlignmentTest : public WindowFixture, public ::testing::WithParamInterface<Align> {};

TEST_P(TextAlignmentTest, TextInkLiesInsideItsRectOnTheAlignedSide) {
  TinyScene scene;
  // Has to come before Load, whose callback runs Build and copies the alignment into the text.
  scene.align = GetParam();
  Load([&](engine::Scene& s) { scene.Build(s); });
  Picture p = Capture();
  const engine::Rect& r = scene.textRect;
  // The whole panel is searched: no ink may fall outside the text's own rectangle.
  Ink ink = FindInk(p, scene.panelInside);
  // Stops the test when hardly any text was drawn, since the limits checked below would then be
  // meaningless.
  ASSERT_GT(ink.count, 300);
  EXPECT_GE(ink.minX, r.x - 2);
  EXPECT_LE(ink.maxX, r.x + r.width + 2);
  EXPECT_GE(ink.minY, r.y - 2);
  EXPECT_LE(ink.maxY, r.y + r.height + 2);
  // A crop of the panel beside the text has no ink at all.
  EXPECT_EQ(FindInk(p, {scene.panelInside.x, scene.panelInside.y, r.x - scene.panelInside.x - 1, scene.panelInside.height}).count, 0);

  const float cx = (ink.minX + ink.maxX) / 2, cy = (ink.minY + ink.maxY) / 2;
  // Relies on Align counting row by row from the upper left, three to a row: a value of 5 gives
  // column 2 and row 1, the right end of the middle row. Reordering the enum would make the checks
  // below look at the wrong side.
  const int column = static_cast<int>(GetParam()) % 3, row = static_cast<int>(GetParam()) / 3;  // left/centre/right, upper/middle/lower
  if (column == 0) {
    EXPECT_LT(ink.minX, r.x + 8);
  }
  if (column == 1) {
    EXPECT_NEAR(cx, r.x + r.width / 2, 8);
  }
  if (column == 2) {
    EXPECT_GT(ink.maxX, r.x + r.width - 8);
  }
  // Canvas y grows upwards, so upper text is judged by its largest y, which must pass 420 - 20 =
  // 400. The tolerance is wider than for the columns because letters do not fill the full height
  // of their line.
  if (row == 0) {
    EXPECT_GT(ink.maxY, r.y + r.height - 20);
  }
  if (row == 1) {
    EXPECT_NEAR(cy, r.y + r.height / 2, 12);
  }
  if (row == 2) {
    EXPECT_LT(ink.minY, r.y + 20);
  }
}

// Five of the nine alignments are enough to reach each of the three columns and each of the three
// rows at least once.
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentTest,
                         ::testing::Values(Align::UpperLeft, Align::MiddleCenter, Align::LowerRight, Align::MiddleLeft,
                                           Align::UpperCenter));

// A word cannot wrap: a long number (the largest balance) in a box too narrow for it is drawn
// smaller and stays inside the box.
TEST_F(WindowPictureTest, AWordWiderThanItsBoxShrinksToFit) {
  TinyScene scene;
  Load([&](engine::Scene& s) {
    scene.Build(s);
    // Changed inside the same callback as Build, so the first frame already lays out the long
    // number at twice the usual font size.
    scene.text->text = "-2147483648";
    scene.text->fontSize = 96;
  });
  Picture p = Capture();
  const engine::Rect& r = scene.textRect;
  Ink ink = FindInk(p, scene.panelInside);
  ASSERT_GT(ink.count, 300);
  EXPECT_GE(ink.minX, r.x - 2);
  EXPECT_LE(ink.maxX, r.x + r.width + 2);
  // Guards against shrinking too far: the ink must still span more than 0.8 * 440 = 352 units of
  // the box.
  EXPECT_GT(ink.maxX - ink.minX, r.width * 0.8f);
}

TEST_F(WindowPictureTest, PressedButtonIsDarkerAndDisabledOneIsGrey) {
  TinyScene scene;
  Load([&](engine::Scene& s) { scene.Build(s); });
  // The point 110, 110 lies inside the button, clear of its rounded corners. The three captures
  // all read this same spot, so only the button's state can change the colour.
  const glm::vec2 spot{scene.buttonRect.x + 30, scene.buttonRect.y + 50};
  const glm::vec3 normal = Capture("normal.png").AtCanvas(spot);
  EXPECT_TRUE(Near(normal, glm::vec3(kButton)));

  // A real press through the window: the mouse goes down over the button.
  PushMouse(SDL_MOUSEBUTTONDOWN, engine::UiSystem::Of(engine()).CanvasToScreen(scene.buttonRect.center()));
  // The pushed event takes effect in a frame; until one has run, pressed() would still give the
  // old state.
  Frames(1);
  ASSERT_TRUE(scene.button->pressed());
  const glm::vec3 pressed = Capture("pressed.png").AtCanvas(spot);
  // Checked channel by channel, so a mere change of hue does not pass. For the colour 0.2, 0.6,
  // 0.9 the limits are 0.17, 0.51 and 0.765.
  for (int i = 0; i < 3; ++i) EXPECT_LT(pressed[i], normal[i] * 0.85f) << i;
  // The button is released before it is disabled, so the last capture shows the disabled look
  // alone and not a mix with the pressed one.
  PushMouse(SDL_MOUSEBUTTONUP, engine::UiSystem::Of(engine()).CanvasToScreen(scene.buttonRect.center()));
  Frames(1);
  EXPECT_FALSE(scene.button->pressed());

  scene.button->interactable = false;
  const glm::vec3 grey = Capture("disabled.png").AtCanvas(spot);
  // The gap between the strongest and the weakest channel, 0 for a pure grey. The normal colour
  // has 0.9 - 0.2 = 0.7, so the disabled one must stay below 0.35.
  auto saturation = [](glm::vec3 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
  EXPECT_LT(saturation(grey), saturation(normal) * 0.5f);
}

struct FarCase {
  float far = 0.0f;
  bool visible = false;
};
class FarPlaneTest : public WindowFixture, public ::testing::WithParamInterface<FarCase> {};

TEST_P(FarPlaneTest, CubeBeyondTheFarPlaneIsNotDrawn) {
  Load([&](engine::Scene& s) {
    AddCamera(s, {0, 0, 0}, {0, 0, 0}, GetParam().far);
    AddSun(s, {0.2f, -0.5f, 1.0f});
    // The cube reaches from z 37 to 43. A far plane at 30 cuts it off entirely and one at 100
    // keeps all of it, so neither case depends on a partly clipped cube.
    AddMesh(s, "Far Cube", Mesh::Cube, {0, 0, 40}, {6, 6, 6}, {0.9f, 0.1f, 0.1f, 1});
  });
  window_.SetQuality(2);  // the full far plane, no shorter draw distance
  Picture p = Capture();
  EXPECT_EQ(IsRed(p.At(p.width() / 2, p.height() / 2)), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(FarPlanes, FarPlaneTest, ::testing::Values(FarCase{100.0f, true}, FarCase{30.0f, false}));

TEST_F(WindowPictureTest, WorldRightOfTheCameraIsDrawnOnTheRight) {
  Load([&](engine::Scene& s) {
    // The turn of 30 degrees makes the camera's right differ from the world's X axis, so the test
    // also covers the rotation and not only a camera that looks along Z.
    engine::GameObject& cam = AddCamera(s, {0, 1, 0}, {0, 30, 0});
    AddSun(s, {0.2f, -0.5f, 1.0f});
    // 6 units to the camera's right and 20 ahead, in world coordinates.
    glm::vec3 at = cam.transform().TransformPoint({6, 0, 20});
    // Even with its corners turned towards the camera's middle line, the cube stays about 4 units
    // to the right of it. A single red pixel on the left is therefore an error.
    AddMesh(s, "Right Cube", Mesh::Cube, at, {3, 3, 3}, {0.9f, 0.1f, 0.1f, 1});
  });
  Picture p = Capture();
  int left = 0, right = 0;
  // Every second pixel is read in both directions, a quarter of the picture, so 500 hits stand for
  // about 2000 red pixels.
  for (int y = 0; y < p.height(); y += 2) {
    for (int x = 0; x < p.width(); x += 2) {
      if (IsRed(p.At(x, y))) ++(x < p.width() / 2 ? left : right);
    }
  }
  EXPECT_GT(right, 500);
  EXPECT_EQ(left, 0);
}

struct ShadowCase {
  int quality = 0;
  bool shadow = false;
};
class QualityShadowTest : public WindowFixture, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(QualityShadowTest, ShadowsAppearFromMediumQualityUp) {
  // Looking straight down at a white ground; the sun slants to +X, so a cube hovering over
  // the origin throws its shadow to the right of it.
  Load([&](engine::Scene& s) {
    AddCamera(s, {0, 10, 0}, {90, 0, 0});
    AddSun(s, {0.5f, -1.0f, 0.0f});
    AddMesh(s, "Ground", Mesh::Plane, {0, 0, 0}, {3, 1, 3}, {0.9f, 0.9f, 0.9f, 1});
    AddMesh(s, "Hover", Mesh::Cube, {0, 2, 0}, {1, 1, 1}, {0.2f, 0.3f, 0.9f, 1});
  });
  window_.SetQuality(GetParam().quality);
  Picture p = Capture();
  const glm::vec2 size(p.width(), p.height());
  // Has to repeat the position, angles and lens of the camera that drew the picture. If they drift
  // apart, the world points below are looked up at the wrong pixels.
  const ViewSetup view = MakeView({0, 10, 0}, engine::Transform::Euler({90, 0, 0}), 60.0f, size.x / size.y, 0.3f, 1000.0f);
  // The result of WorldToScreen is used without a check, so the points passed in must be ones the
  // camera can project.
  auto shade = [&](glm::vec3 world) { return Luma(p.At(glm::vec2(*WorldToScreen(view, world, size)))); };
  // The sun moves 0.5 across per 1 down, so the cube between heights 1.5 and 2.5 shades the ground
  // from x 0.25 to 1.75. Seen from height 10 the cube itself hides the ground only up to about
  // 0.67, which leaves 1.1 both shaded and visible. The other two points lie well outside the
  // shadow.
  const float shadowed = shade({1.1f, 0, 0}), lit = shade({-3.0f, 0, -2.0f}), litFar = shade({3.5f, 0, 2.5f});
  // Two open points on opposite sides must match first; otherwise a gradient over the ground could
  // pass for a shadow.
  EXPECT_NEAR(lit, litFar, 0.05f);
  if (GetParam().shadow) {
    EXPECT_LT(shadowed, lit * 0.8f);
  } else {
    EXPECT_NEAR(shadowed, lit, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, QualityShadowTest,
                         ::testing::Values(ShadowCase{0, false}, ShadowCase{1, true}, ShadowCase{2, true}));

TEST_F(WindowPictureTest, QualityFollowsTheDeviceWhenItChanges) {
  engine::Device device;
  platform_.device = &device;
  // The engine is rebuilt so that Install sees the platform with the device already set. The
  // window then has to be attached to the new engine before a frame runs.
  engine_.reset();
  engine::EngineOptions eo;
  eo.headless = false;
  engine_ = std::make_unique<engine::Engine>(eo);
  engine::Platform::Install(*engine_, platform_);
  window_.Attach(*engine_);
  device.SetQualityLevel(2);
  Frames(1);
  EXPECT_EQ(window_.quality(), 2);
  // A quality set by hand holds while the device's level stays the same; the window takes the
  // device's level over again only when that level changes.
  window_.SetQuality(0);
  Frames(1);
  EXPECT_EQ(window_.quality(), 0);  // the device did not change since
  // Level 1 differs from both the device's last level and the one set by hand, so reading 1
  // afterwards can only come from this change.
  device.SetQualityLevel(1);
  Frames(1);
  EXPECT_EQ(window_.quality(), 1);
}

struct FillCase {
  engine::Image::FillMethod method = engine::Image::FillMethod::Horizontal;
  float amount = 1.0f;
  // Both run from the lower left corner. In FillTest's 400-unit square at 440, 160, the fraction
  // 0.25, 0.5 is the canvas point 540, 360.
  glm::vec2 shown{0.0f}, hidden{0.0f};  // fractions of the image's rectangle
};
class FillTest : public WindowFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FilledImageShowsOnlyItsFillAmount) {
  const engine::Rect r{440, 160, 400, 400};
  const glm::vec4 green{0.1f, 0.8f, 0.2f, 1};
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    // The black backdrop makes the unfilled part read as exactly zero, whatever the camera or the
    // world would have shown there.
    AddBackdrop(s, canvas.transform(), {0, 0, 0, 1});
    engine::Image& img = AddImage(s, "Gauge", canvas.transform(), {r.x, r.y}, {r.width, r.height}, green);
    img.type = engine::Image::ImageType::Filled;
    img.fillMethod = GetParam().method;
    img.fillAmount = GetParam().amount;
  });
  Picture p = Capture();
  auto at = [&](glm::vec2 f) { return p.AtCanvas({r.x + r.width * f.x, r.y + r.height * f.y}); };
  EXPECT_TRUE(Near(at(GetParam().shown), glm::vec3(green)));
  EXPECT_TRUE(Near(at(GetParam().hidden), glm::vec3(0.0f)));
}

// Half fills keep the left and the lower half. A quarter of the radial fill keeps the upper right
// quarter, and its two cases probe both quarters on the left, so a fill that runs the wrong way is
// caught.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(FillCase{engine::Image::FillMethod::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
                      FillCase{engine::Image::FillMethod::Vertical, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
                      FillCase{engine::Image::FillMethod::Radial360, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
                      FillCase{engine::Image::FillMethod::Radial360, 0.25f, {0.75f, 0.75f}, {0.25f, 0.25f}}));

TEST_F(WindowPictureTest, CanvasGroupAlphaFadesItsWholeSubtree) {
  engine::CanvasGroup* group = nullptr;
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    AddBackdrop(s, canvas.transform(), {0, 0, 0, 1});
    engine::GameObject& holder = s.CreateUIObject("Group", &canvas.transform());
    // The group's object covers the whole canvas, so positions given to its children are still
    // canvas coordinates.
    Rect(holder).Stretch();
    group = &holder.AddComponent<engine::CanvasGroup>();
    group->alpha = 0.5f;
    engine::Image& panel = AddImage(s, "Panel", holder.transform(), {200, 200}, {300, 300}, {1, 1, 1, 1});
    // The child lies wholly outside its parent, which spans x 200..500, so the sample at x 750
    // shows the child alone. It must read 0.5: fading once per level would give 0.25.
    AddImage(s, "Child", panel.transform(), {400, 0}, {300, 300}, {0, 1, 0, 1});  // at 600, 200 on the canvas
  });
  Picture half = Capture("half.png");
  EXPECT_TRUE(Near(half.AtCanvas({350, 350}), glm::vec3(0.5f)));
  EXPECT_TRUE(Near(half.AtCanvas({750, 350}), {0, 0.5f, 0}));  // the child fades with it
  // Written straight into the live component; the next Capture draws a new frame with it.
  group->alpha = 0.0f;
  Picture none = Capture("none.png");
  EXPECT_TRUE(Near(none.AtCanvas({350, 350}), glm::vec3(0.0f)));
  EXPECT_TRUE(Near(none.AtCanvas({750, 350}), glm::vec3(0.0f)));
}

class SliderTest : public WindowFixture, public ::testing::WithParamInterface<float> {};

TEST_P(SliderTest, HandleSitsAtTheNormalizedValue) {
  const engine::Rect r{340, 300, 600, 40};
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    AddBackdrop(s, canvas.transform(), {0, 0, 0, 1});
    engine::GameObject& o = s.CreateUIObject("Volume", &canvas.transform());
    Rect(o).Place({0, 0}, r.center(), {r.width, r.height});
    auto& slider = o.AddComponent<engine::Slider>();
    slider.minValue = 10;
    slider.maxValue = 20;
    // The range starts at 10, so the value differs from its share of the range: a parameter of
    // 0.25 gives 12.5. A handle placed by the raw value would end up elsewhere.
    slider.SetValueWithoutNotify(10 + 10 * GetParam());
  });
  Picture p = Capture();
  // The handle is the white disc as tall as the bar; find its centre along the bar.
  float minX = 1e9f, maxX = -1e9f;
  const float s = static_cast<float>(p.height()) / 720.0f;
  for (int x = static_cast<int>(r.x * s); x < static_cast<int>((r.x + r.width) * s); ++x) {
    // This row cuts the disc 16 units below its centre, where a disc of radius 20 is still 24
    // units wide. The cut is symmetrical, so its middle is the middle of the handle.
    glm::vec3 c = p.At(x, static_cast<int>((r.y + 4) * s));  // below the handle's orange centre
    // The weakest channel is tested, so only near-white passes; an orange pixel has too little
    // blue.
    if (std::min({c.r, c.g, c.b}) > 0.85f) {
      minX = std::min(minX, x / s);
      maxX = std::max(maxX, x / s);
    }
  }
  // Fails when no white pixel was found, since the limits are then still inverted.
  ASSERT_LT(minX, maxX);
  // For 0.25 this is 340 + 20 + 560 * 0.25 = 500, and for 0.75 it is 780.
  const float expected = r.x + r.height / 2 + (r.width - r.height) * GetParam();  // the track leaves half a handle at each end
  EXPECT_NEAR((minX + maxX) / 2, expected, 3);
  // The filled part of the track lies on the low side of the handle only.
  const glm::vec3 low = p.AtCanvas({r.x + 2 + (expected - r.x) * 0.3f, r.center().y});
  const glm::vec3 high = p.AtCanvas({expected + (r.x + r.width - expected) * 0.6f, r.center().y});
  EXPECT_GT(low.r, 0.7f);
  EXPECT_LT(high.r, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Values, SliderTest, ::testing::Values(0.25f, 0.75f));

TEST_F(WindowPictureTest, RawImageShowsItsFileUprightAndReloadsOnANewVersion) {
  const std::string file = (dir_ / "icon.png").string();
  // Writes an 8 by 8 picture whose first four rows have one colour and the last four the other, so
  // an upside-down image is noticed. The ASSERT inside leaves only this lambda, not the test.
  auto write = [&](glm::vec3 top, glm::vec3 bottom) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        glm::vec3 c = (y < 4 ? top : bottom) * 255.0f;
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b)});
      }
    }
    ASSERT_TRUE(WritePng(file, 8, 8, rgb, false));
  };
  write({1, 0, 0}, {0, 0, 1});
  engine::RawImage* raw = nullptr;
  engine::RawImage* missing = nullptr;
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    engine::GameObject& o = s.CreateUIObject("Icon", &canvas.transform());
    Rect(o).Place({0, 0}, {300, 300}, {200, 200});
    raw = &o.AddComponent<engine::RawImage>();
    raw->texture = file;
    engine::GameObject& m = s.CreateUIObject("Missing", &canvas.transform());
    Rect(m).Place({0, 0}, {700, 300}, {200, 200});
    missing = &m.AddComponent<engine::RawImage>();
    missing->texture = (dir_ / "not-there.png").string();
    missing->color = {1, 0, 1, 1};
  });
  Picture p = Capture("a.png");
  EXPECT_TRUE(Near(p.AtCanvas({300, 350}), {1, 0, 0}));  // the file's top row is on top
  EXPECT_TRUE(Near(p.AtCanvas({300, 250}), {0, 0, 1}));
  EXPECT_TRUE(Near(p.AtCanvas({700, 300}), {1, 0, 1}));  // no file: the colour alone
  EXPECT_TRUE(Logged("Cannot load the texture"));

  // The file changes on disk under the same name while the component stays untouched, so the old
  // red must still show. Only the new textureVersion below makes the file be read again.
  write({0, 1, 0}, {0, 1, 0});
  EXPECT_TRUE(Near(Capture("b.png").AtCanvas({300, 350}), {1, 0, 0}));  // same version: cached
  raw->textureVersion = 1;
  EXPECT_TRUE(Near(Capture("c.png").AtCanvas({300, 350}), {0, 1, 0}));
}

TEST_F(WindowPictureTest, SpriteFoundInTheSpriteFoldersIsDrawnElseThePlainPanel) {
  std::vector<std::uint8_t> green;
  for (int i = 0; i < 16; ++i) green.insert(green.end(), {0, 255, 0});
  ASSERT_TRUE(WritePng((dir_ / "badge.png").string(), 4, 4, green, false));
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    // The sprite is named without folder or extension. White as the image's colour leaves the
    // green of the file unchanged.
    AddImage(s, "Badge", canvas.transform(), {200, 200}, {200, 200}, {1, 1, 1, 1}).sprite = "badge";
    AddImage(s, "Plain", canvas.transform(), {600, 200}, {200, 200}, {1, 0.5f, 0, 1}).sprite = "no_such_sprite";
  });
  Picture p = Capture();
  EXPECT_TRUE(Near(p.AtCanvas({300, 300}), {0, 1, 0}));
  EXPECT_TRUE(Near(p.AtCanvas({700, 300}), {1, 0.5f, 0}));
}

TEST_F(WindowPictureTest, ToastIsADarkPillWithWhiteTextUntilItExpires) {
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    AddBackdrop(s, canvas.transform(), {0.55f, 0.55f, 0.55f, 1});
  });
  engine::UiSystem::Of(engine()).ShowToast("Progress saved", false);
  Frames(20);  // past the fade-in
  Picture p = Capture("shown.png");
  // Width of the canvas in its own units, as its height is fixed at 720: a 1024 x 768 window gives
  // 960. The toast is centred on half of this.
  const float cw = static_cast<float>(p.width()) / (p.height() / 720.0f);
  Ink ink = FindInk(p, {cw / 2 - 300, 60, 600, 120});
  EXPECT_GT(ink.count, 100);  // white letters on the pill
  EXPECT_NEAR((ink.minX + ink.maxX) / 2, cw / 2, 6);
  EXPECT_LT(Luma(p.AtCanvas({ink.minX - 10, (ink.minY + ink.maxY) / 2})), 0.25f);  // the pill around them

  // The whole display time is run on top of the frames already drawn, so the toast is past its end
  // whatever part of its time the fade-in took.
  Frames(static_cast<int>(engine::UiSystem::kShortToast * 60));
  Picture after = Capture("gone.png");
  EXPECT_TRUE(Near(after.AtCanvas({ink.minX - 10, (ink.minY + ink.maxY) / 2}), glm::vec3(0.55f)));
  EXPECT_EQ(FindInk(after, {cw / 2 - 300, 60, 600, 120}).count, 0);
}

// Five messages at once, one of them twice: the three newest distinct ones show, one above the
// other, and nothing else piles up over the screen.
TEST_F(WindowPictureTest, ABurstOfToastsShowsTheNewestFewEachOnce) {
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    AddBackdrop(s, canvas.transform(), {0.55f, 0.55f, 0.55f, 1});
  });
  // The repeated message counts once, so the three newest are Ready, Saved and No internet, and
  // First is dropped.
  for (const char* text : {"First", "Saved", "No internet", "Saved", "Ready"}) {
    engine::UiSystem::Of(engine()).ShowToast(text, true);
  }
  Frames(20);
  Picture p = Capture();
  const float cw = static_cast<float>(p.width()) / (p.height() / 720.0f);
  // Pills (and their letters) crossed by a line up the screen's middle, from below the lowest
  // to far above; the backdrop shows between two pills.
  int pills = 0;
  // Starts far below the first sample so that the first hit counts as a new pill.
  float lastPill = -100;
  for (float y = 60; y < 700; y += 1.0f) {
    // Dark pill and white letter both differ from the 0.55 backdrop, so both count as part of a
    // pill.
    if (std::abs(Luma(p.AtCanvas({cw / 2, y})) - 0.55f) < 0.08f) continue;
    // Blended letter edges can pass through the backdrop's grey, so short gaps do not split a
    // pill: hits at 100 and 103 belong together, while one at 110 begins the next.
    if (y - lastPill > 5) ++pills;
    lastPill = y;
  }
  EXPECT_EQ(pills, 3);
}

// A square picture in a wide frame keeps its shape: it stands centred, the frame's colour
// beside it.
TEST_F(WindowPictureTest, ARawImageThatKeepsItsShapeIsNotStretched) {
  const std::string file = (dir_ / "square.png").string();
  std::vector<std::uint8_t> red;
  for (int i = 0; i < 64; ++i) red.insert(red.end(), {255, 0, 0});
  ASSERT_TRUE(WritePng(file, 8, 8, red, false));
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    AddBackdrop(s, canvas.transform(), {0, 0, 1, 1});
    engine::GameObject& o = s.CreateUIObject("Wide", &canvas.transform());
    Rect(o).Place({0, 0}, {640, 360}, {320, 180});  // x 480..800, y 270..450
    auto& raw = o.AddComponent<engine::RawImage>();
    raw.texture = file;
    // The square shrinks to the frame's height of 180 and covers x 550..730. Without this flag the
    // picture would fill 480..800, and the samples at 520 and 760 would be red.
    raw.preserveAspect = true;
  });
  Picture p = Capture();
  EXPECT_TRUE(Near(p.AtCanvas({640, 360}), {1, 0, 0}));
  EXPECT_TRUE(Near(p.AtCanvas({560, 360}), {1, 0, 0}));  // inside the 180 x 180 square
  EXPECT_TRUE(Near(p.AtCanvas({520, 360}), {0, 0, 1}));  // beside it
  EXPECT_TRUE(Near(p.AtCanvas({760, 360}), {0, 0, 1}));
}

TEST_F(WindowPictureTest, CaptureAtASizeFactorDrawsTheFrameLarger) {
  TinyScene scene;
  Load([&](engine::Scene& s) { scene.Build(s); });
  Frames(1);
  Picture big = Capture("big.png", 2);
  ASSERT_EQ(big.width(), window_.drawableSize().x * 2);
  ASSERT_EQ(big.height(), window_.drawableSize().y * 2);
  // Drawn again, not stretched: the text's ink still lies inside its rectangle.
  Ink ink = FindInk(big, scene.panelInside);
  // Twice the size in both directions gives four times the pixels, hence four times the 300 asked
  // of a capture at normal size.
  EXPECT_GT(ink.count, 1200);
  EXPECT_GE(ink.minX, scene.textRect.x - 1);
  EXPECT_LE(ink.maxX, scene.textRect.x + scene.textRect.width + 1);
}

TEST_F(WindowPictureTest, CaptureRequestsThatCannotSucceedReturnFalse) {
  // Has to stay ahead of the first Frames call, because the refusal depends on no frame having
  // been drawn.
  EXPECT_FALSE(window_.SaveLastFrame((dir_ / "early.png").string()));  // nothing drawn yet
  EXPECT_FALSE(window_.RequestCapture((dir_ / "no" / "such" / "folder.png").string()));
  EXPECT_TRUE(Logged("there is no folder"));
  EXPECT_FALSE(window_.RequestCapture(""));
  EXPECT_FALSE(window_.RequestCapture((dir_ / "huge.png").string(), 1000));
  Frames(1);
  // Once a frame exists the same call succeeds, and it writes the file before returning, since the
  // next line loads it without another frame.
  EXPECT_TRUE(window_.SaveLastFrame((dir_ / "now.png").string()));
  EXPECT_TRUE(LoadImageFile((dir_ / "now.png").string()));

  // A folder that disappears before the frame ends: logged, the game goes on.
  std::filesystem::create_directories(dir_ / "gone");
  // The folder is still there when the request is made, so it is accepted; removing it afterwards
  // moves the failure to the moment of writing, inside the next frame.
  ASSERT_TRUE(window_.RequestCapture((dir_ / "gone" / "x.png").string()));
  std::filesystem::remove_all(dir_ / "gone");
  Frames(1);
  EXPECT_TRUE(Logged("Cannot write the screen capture"));
}

}  // namespace
}  // namespace render::testing

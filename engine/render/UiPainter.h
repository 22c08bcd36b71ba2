#pragma once
// Turns the UI model into a UiDrawList: canvases back to front, each element's tree in order
// (images and raw images, then slider and scrollbar controls, then text), then the toast
// layer. Reads the model only; knows nothing of GL. Textures come from a TextureSource.

#include "engine/core/Texture.h"
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Font.h"
#include "engine/render/UiDrawList.h"

namespace engine {
class UiSystem;
class Transform;
class Selectable;
class Slider;
class Scrollbar;
class Image;
class ShapeList;
}  // namespace engine

namespace render {

/// Where the painter's textures come from (the GL texture cache in the window).
class TextureSource {
 public:
  struct Info {
    TextureId id = 0;
    int width = 0, height = 0;
  };
  virtual ~TextureSource() = default;
  /// An image file's texture, cached by path and version; id 0 when it cannot be read.
  virtual Info FileTexture(const std::string& path, int version) = 0;
  /// The texture of a sprite name found in the sprite folders; id 0 when there is none.
  virtual Info SpriteTexture(const std::string& sprite) = 0;
  /// The texture of pixels made at run time, uploaded again whenever their version changes.
  virtual Info PixelTexture(const engine::Texture2D& pixels) = 0;
  /// The texture of a glyph atlas, uploaded the first time it is asked for.
  virtual TextureId AtlasTexture(const GlyphAtlas& atlas) = 0;
};

struct UiFonts {
  Font regular;
  Font bold;
  /// The bold face when asked and loaded, else whichever face is loaded.
  Font& Get(bool wantBold) { return (wantBold && bold.loaded()) || !regular.loaded() ? bold : regular; }
};

/// A Text element as it is drawn in its rectangle of `boxWidth` canvas units: the em size it
/// is drawn at in canvas units (a single word wider than its box is drawn smaller, so that it
/// stays inside) and its lines, broken to the box's width, measured in pixels of which
/// `pixelsPerUnit` make one canvas unit. The painter draws exactly this; a layout check that
/// asks it sees the lines a player sees.
struct TextPlacement {
  float fontSize = 0.0f;
  TextLayout layout;
};
TextPlacement PlaceText(UiFonts& fonts, const engine::Text& text, float boxWidth, float pixelsPerUnit);

/// Where an alignment puts text in its box: horizontal (0 left .. 1 right) and vertical
/// (0 bottom .. 1 top).
glm::vec2 AlignFactors(engine::Text::Align a);

/// The orange of slider fills and handles' centres.
inline constexpr glm::vec4 kAccent{1.0f, 0.6f, 0.12f, 1.0f};

class UiPainter {
 public:
  static constexpr std::size_t kMaxToasts = 3;

  UiPainter(UiFonts& fonts, TextureSource& textures) : fonts_(fonts), textures_(textures) {}

  /// Starts painting into `list` for a target of `targetSize` pixels. The canvas is 720 units
  /// high, so one canvas unit is targetSize.y / 720 pixels.
  void Begin(UiDrawList& list, glm::vec2 targetSize);
  float scale() const { return scale_; }
  /// The canvas's width in canvas units.
  float canvasWidth() const { return size_.x / scale_; }

  /// Every enabled canvas on an active object, in the UI system's order.
  void PaintCanvases(const engine::UiSystem& ui);
  /// The toasts on screen at real time `now`: dark pills near the bottom centre, newest lowest,
  /// at most kMaxToasts of them, a message shown again while it shows drawn once.
  void PaintToasts(const engine::UiSystem& ui, double now);

  // ---- primitives in canvas units, for overlays such as the inspector ----
  void Panel(const engine::Rect& r, glm::vec4 color, float radius, bool shadow = false);
  void Label(const engine::Rect& r, std::string_view text, float fontSize, bool bold, engine::Text::Align align,
             glm::vec4 color, bool wrap = true);
  /// The width of `text` on one line, in canvas units.
  float MeasureLine(std::string_view text, float fontSize, bool bold);
  /// `text` cut with an ellipsis to fit `width` canvas units on one line.
  std::string Ellipsize(std::string_view text, float fontSize, bool bold, float width);

 private:
  void PaintTree(const engine::Transform& t, float alpha);
  void PaintImage(const engine::Image& image, const PixelRect& r, float alpha, const engine::Selectable* control);
  void PaintShapes(const engine::ShapeList& list, const PixelRect& r, float alpha);
  void PaintSlider(const engine::Slider& s, const PixelRect& r, float alpha, float own);
  void PaintScrollbar(const engine::Scrollbar& s, const PixelRect& r, float alpha);
  void DrawText(const PixelRect& r, std::string_view text, float pixelSize, bool bold, engine::Text::Align align,
                glm::vec4 color, bool wrap);
  void DrawLayout(const PixelRect& r, const TextLayout& layout, float pixelSize, engine::Text::Align align,
                  glm::vec4 color);
  PixelRect ToPixels(const engine::Rect& canvasRect) const;

  UiFonts& fonts_;
  TextureSource& textures_;
  UiDrawList* list_ = nullptr;
  glm::vec2 size_{1280.0f, 720.0f};
  float scale_ = 1.0f;
};

/// The largest rectangle of a `width` x `height` picture's shape centred in `r`.
PixelRect FitInside(const PixelRect& r, int width, int height);

/// A control's colour as drawn: darker while pressed, greyed and faded when not interactable.
glm::vec4 ControlTint(glm::vec4 color, const engine::Selectable* control);

}  // namespace render

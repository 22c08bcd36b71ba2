/*
 * Walks the UI's canvases and turns each element into shapes in a draw list, converting canvas
 * units to target pixels on the way. Begin sets the list and the scale that the other methods use,
 * so it has to run before anything is painted. PaintTree then goes down each canvas, passing on
 * the accumulated opacity, and hands images, shapes, controls and text to their own methods. Text
 * is laid out first and then placed by DrawLayout, whichever method it comes from. What is
 * appended later covers what came before, so the order of the calls is the stacking order.
 */
#include "engine/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ShapeList.h"
#include "engine/ui/UiSystem.h"

namespace render {

namespace {

using Align = engine::Text::Align;

// The weights add up to 1, so white gives 1 and black 0; alpha plays no part.
float Luminance(glm::vec4 c) { return glm::dot(glm::vec3(c), glm::vec3(0.299f, 0.587f, 0.114f)); }


// An image that is not of the filled type gets Method::None, which draws it whole whatever its
// fillAmount says. A filled image with amount 0 is dropped later by the draw list.
Fill FillOf(const engine::Image& image) {
  if (image.type != engine::Image::ImageType::Filled) return {};
  Fill f;
  f.amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  switch (image.fillMethod) {
    case engine::Image::FillMethod::Horizontal: f.method = Fill::Method::Horizontal; break;
    case engine::Image::FillMethod::Vertical: f.method = Fill::Method::Vertical; break;
    case engine::Image::FillMethod::Radial360: f.method = Fill::Method::Radial; break;
  }
  return f;
}

}  // namespace

PixelRect FitInside(const PixelRect& r, int width, int height) {
  // A texture that could not be found has size 0 x 0; returning the whole rectangle avoids a
  // division by zero and lets the plain colour fill it.
  if (width <= 0 || height <= 0 || r.width <= 0.0f || r.height <= 0.0f) return r;
  // The tighter direction decides the scale. A 200 x 100 picture in a 100 x 100 rectangle gets
  // min(0.5, 1) = 0.5, so it is drawn 100 x 50 with 25 pixels free above and below.
  const float s = std::min(r.width / static_cast<float>(width), r.height / static_cast<float>(height));
  const float w = static_cast<float>(width) * s, h = static_cast<float>(height) * s;
  return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

glm::vec4 ControlTint(glm::vec4 color, const engine::Selectable* control) {
  if (!control) return color;
  // Tested before the pressed state, so a control that is both looks disabled. White becomes 0.85
  // grey with its alpha cut to 0.6; pressing leaves alpha alone.
  if (!control->interactable) {
    glm::vec3 grey(Luminance(color));
    return glm::vec4(glm::mix(glm::vec3(color), grey, 0.75f) * 0.85f, color.a * 0.6f);
  }
  if (control->pressed()) return glm::vec4(glm::vec3(color) * 0.7f, color.a);
  return color;
}

void UiPainter::Begin(UiDrawList& list, glm::vec2 targetSize) {
  list_ = &list;
  // At least one pixel each way, so that scale_ stays above zero for the methods that divide by
  // it. A 1920 x 1080 target gives a scale of 1.5 and a canvas 1280 units wide. The list itself is
  // not cleared here.
  size_ = glm::max(targetSize, glm::vec2(1.0f));
  scale_ = size_.y / engine::UiSystem::kReferenceHeight;
}

PixelRect UiPainter::ToPixels(const engine::Rect& r) const {
  return {r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
}

void UiPainter::PaintCanvases(const engine::UiSystem& ui) {
  for (engine::Canvas* canvas : ui.CanvasesInOrder()) {
    const engine::GameObject& o = canvas->gameObject();
    // The whole chain of parents is checked here, for the canvas object; below it PaintTree needs
    // to look just at each object's own flag, because it stops at an inactive one and does not
    // reach its children.
    if (!canvas->enabled() || o.IsDestroyed() || !o.activeInHierarchy()) continue;
    PaintTree(canvas->transform(), 1.0f);
  }
}

void UiPainter::PaintTree(const engine::Transform& t, float alpha) {
  const engine::GameObject& o = t.gameObject();
  if (!o.activeSelf() || o.IsDestroyed()) return;
  // Groups multiply down the tree: a group at 0.5 inside another at 0.5 draws at 0.25. alpha is
  // this call's own copy, so siblings are not affected.
  if (auto* group = o.GetComponent<engine::CanvasGroup>(); group && group->enabled()) alpha *= group->alpha;
  // Leaves out the children as well, which can have no more opacity than this unless a group's
  // alpha is above 1.
  if (alpha <= 0.002f) return;

  if (auto* rt = dynamic_cast<const engine::RectTransform*>(&t)) {
    const PixelRect r = ToPixels(rt->worldRect());
    // The element's own scale (a press, a pulse): its parts and its text grow and shrink
    // with it, laid out at its unscaled size.
    const float own = rt->rect().height > 0.0f ? rt->worldRect().height / rt->rect().height : 1.0f;
    const auto* control = o.GetComponent<engine::Selectable>();
    // A disabled control component no longer tints the images of its object.
    if (control && !control->enabled()) control = nullptr;
    // Backgrounds first, then the controls drawn from their value, then text on top.
    for (const auto& c : o.components()) {
      auto* g = dynamic_cast<const engine::Graphic*>(c.get());
      if (!g || !g->enabled()) continue;
      if (auto* image = dynamic_cast<const engine::Image*>(g)) {
        PaintImage(*image, r, alpha, control);
      } else if (auto* raw = dynamic_cast<const engine::RawImage*>(g)) {
        glm::vec4 color = raw->color;
        color.a *= alpha;
        // Pixels made at run time win over a file path. With neither, the id is 0 and AddImage
        // draws a plain rectangle in the element's colour.
        TextureSource::Info tex = raw->textureAsset ? textures_.PixelTexture(*raw->textureAsset)
                                  : raw->texture.empty() ? TextureSource::Info{}
                                                         : textures_.FileTexture(raw->texture, raw->textureVersion);
        // Image rows run from the top; the quad's uv0 is its bottom-left corner.
        list_->AddImage(raw->preserveAspect ? FitInside(r, tex.width, tex.height) : r, tex.id, {0, 1}, {1, 0}, color,
                        0.0f);
      } else if (auto* shapes = dynamic_cast<const engine::ShapeList*>(g)) {
        PaintShapes(*shapes, r, alpha);
      }
    }
    for (const auto& c : o.components()) {
      if (auto* slider = dynamic_cast<const engine::Slider*>(c.get()); slider && slider->enabled()) {
        PaintSlider(*slider, r, alpha, own);
      } else if (auto* bar = dynamic_cast<const engine::Scrollbar*>(c.get()); bar && bar->enabled()) {
        PaintScrollbar(*bar, r, alpha);
      }
    }
    for (const auto& c : o.components()) {
      auto* text = dynamic_cast<const engine::Text*>(c.get());
      if (!text || !text->enabled() || text->text.empty()) continue;
      glm::vec4 color = text->color;
      color.a *= alpha;
      // Text follows the horizontal scale, so that lines break at the width really drawn. A box
      // 200 units wide shown at 220 has ownX 1.1; at scale 1.5 that is 1.65 pixels per unit, and
      // 200 * 1.65 = 330 pixels equals r.width.
      const float ownX = rt->rect().width > 0.0f ? rt->worldRect().width / rt->rect().width : own;
      TextPlacement placed = PlaceText(fonts_, *text, rt->rect().width, scale_ * ownX);
      DrawLayout(r, placed.layout, placed.fontSize * scale_ * ownX, text->alignment, color);
    }
  }
  // Children come after all of their parent's parts and so lie on top of it. This also runs for a
  // node without a RectTransform, which draws nothing itself.
  for (const engine::Transform* child : t.children()) PaintTree(*child, alpha);
}

void UiPainter::PaintImage(const engine::Image& image, const PixelRect& r, float alpha,
                           const engine::Selectable* control) {
  glm::vec4 color = ControlTint(image.color, control);
  color.a *= alpha;
  if (color.a <= 0.0f) return;
  const float radius = image.cornerRadius * scale_;
  const Fill fill = FillOf(image);
  TextureSource::Info tex = image.spriteAsset && image.spriteAsset->texture
                                ? textures_.PixelTexture(*image.spriteAsset->texture)
                            : image.sprite.empty() ? TextureSource::Info{}
                                                   : textures_.SpriteTexture(image.sprite);

  // Raised panels and buttons cast a soft shadow; full-screen backdrops and gauges do not.
  const float wUnits = r.width / scale_, hUnits = r.height / scale_;
  // Sizes are compared in canvas units, so the choice does not change with the target's
  // resolution.
  const bool backdrop = wUnits >= canvasWidth() * 0.9f && hUnits >= engine::UiSystem::kReferenceHeight * 0.9f;
  // color.a already includes the tint and the group's opacity, so a panel fading out loses its
  // shadow once it falls below 0.6. A sprite that was not found has id 0 and counts as a plain
  // panel.
  if (!tex.id && radius > 0.0f && color.a >= 0.6f && wUnits >= 40.0f && hUnits >= 30.0f && !backdrop &&
      fill.method == Fill::Method::None) {
    const bool pressed = control && control->pressed();
    // While pressed, the shadow moves from 4 units below the panel to 1 and its blur shrinks from
    // 12 to 5, as if the button sat closer to the surface.
    const float drop = (pressed ? 1.0f : 4.0f) * scale_;
    PixelRect s{r.x, r.y - drop, r.width, r.height};
    list_->AddShadow(s, {0.0f, 0.0f, 0.0f, 0.30f * color.a}, radius, (pressed ? 5.0f : 12.0f) * scale_);
  }
  if (tex.id) {
    list_->AddImage(r, tex.id, {0, 1}, {1, 0}, color, radius, fill);
  } else {
    list_->AddRect(r, color, radius, fill);
  }
}

void UiPainter::PaintShapes(const engine::ShapeList& list, const PixelRect& r, float alpha) {
  // Shape points are fractions of the element's rectangle: (0.5, 0.25) in a 400 x 200 rectangle at
  // (10, 20) lands on (210, 70). Sizes and radii are canvas units instead, so they do not stretch
  // with the element.
  auto at = [&](glm::vec2 p) { return glm::vec2(r.x + p.x * r.width, r.y + p.y * r.height); };
  for (const engine::UiShape& s : list.shapes) {
    glm::vec4 color = s.color * list.color;
    color.a *= alpha;
    switch (s.kind) {
      case engine::UiShape::Kind::Rect: {
        // The two corners may come in any order; sorting them keeps width and height from going
        // negative, which the draw list would drop.
        const glm::vec2 lo = at(glm::min(s.a, s.b)), hi = at(glm::max(s.a, s.b));
        list_->AddRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, color, s.radius * scale_);
        break;
      }
      case engine::UiShape::Kind::Dot: {
        const glm::vec2 c = at(s.a);
        const float side = s.size * scale_;
        list_->AddRect({c.x - side * 0.5f, c.y - side * 0.5f, side, side}, color, s.radius * scale_);
        break;
      }
      case engine::UiShape::Kind::Line: list_->AddLine(at(s.a), at(s.b), s.size * scale_, color); break;
      case engine::UiShape::Kind::Triangle: list_->AddTriangle(at(s.a), at(s.b), at(s.c), color); break;
    }
  }
}

void UiPainter::PaintSlider(const engine::Slider& s, const PixelRect& r, float alpha, float own) {
  const float n = std::clamp(s.normalizedValue(), 0.0f, 1.0f);
  glm::vec4 accent = ControlTint(kAccent, &s);
  glm::vec4 knobColor = ControlTint(glm::vec4(0.98f, 0.98f, 0.98f, 1.0f), &s);
  glm::vec4 trackColor(0.0f, 0.0f, 0.0f, 0.38f);
  accent.a *= alpha;
  knobColor.a *= alpha;
  trackColor.a *= alpha;
  // Taken from the knob's alpha after tint and fading, so the shadow fades together with the knob.
  const glm::vec4 shadow(0.0f, 0.0f, 0.0f, 0.35f * knobColor.a);

  // The parts sit where the pointer maps onto the track (Slider::GeometryIn).
  const engine::Slider::Geometry geo = s.GeometryIn({r.x, r.y, r.width, r.height}, scale_ * own, n);
  const PixelRect track{geo.track.x, geo.track.y, geo.track.width, geo.track.height};
  const PixelRect k{geo.handle.x, geo.handle.y, geo.handle.width, geo.handle.height};
  if (s.direction == engine::Slider::Direction::LeftToRight) {
    const float thick = track.height, knob = k.height;
    const float cy = k.y + knob * 0.5f, hx = k.x + knob * 0.5f;
    list_->AddRect(track, trackColor, thick * 0.5f);
    // At n = 0 the filled part has no width and the draw list drops it. While it is narrower than
    // the track is thick, its radius is clamped to half its width.
    list_->AddRect({track.x, track.y, track.width * n, thick}, accent, thick * 0.5f);
    list_->AddShadow({k.x, k.y - 2.0f * scale_, k.width, k.height}, shadow, knob * 0.5f, 6.0f * scale_);
    list_->AddRect(k, knobColor, knob * 0.5f);
    const float dot = knob * 0.36f;
    list_->AddRect({hx - dot * 0.5f, cy - dot * 0.5f, dot, dot}, accent, dot * 0.5f);
  } else {
    // A lever: a vertical slot with a wide grip.
    const float thick = track.width, gripW = k.width, gripH = k.height;
    const float hy = k.y + gripH * 0.5f;
    list_->AddRect(track, trackColor, thick * 0.5f);
    list_->AddRect({track.x, track.y, thick, track.height * n}, accent, thick * 0.5f);
    list_->AddShadow({k.x, k.y - 3.0f * scale_, k.width, k.height}, shadow, gripH * 0.4f, 8.0f * scale_);
    list_->AddRect(k, knobColor, gripH * 0.4f);
    // At least one pixel, so the grip's line does not thin out on small targets.
    const float lineH = std::max(2.0f * scale_, 1.0f);
    list_->AddRect({k.x + gripW * 0.2f, hy - lineH * 0.5f, gripW * 0.6f, lineH}, accent, lineH * 0.5f);
  }
}

void UiPainter::PaintScrollbar(const engine::Scrollbar& s, const PixelRect& r, float alpha) {
  // The lower limit keeps a handle on screen for very long content: at least a twentieth of the
  // bar.
  const float size = std::clamp(s.size, 0.05f, 1.0f), v = std::clamp(s.value(), 0.0f, 1.0f);
  glm::vec4 track(0.0f, 0.0f, 0.0f, 0.25f * alpha);
  glm::vec4 handle = ControlTint(glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), &s);
  handle.a *= alpha;
  // The direction comes from the shape of the rectangle; a square bar counts as horizontal.
  const bool vertical = r.height > r.width;
  const float thin = vertical ? r.width : r.height;
  list_->AddRect(r, track, thin * 0.5f);
  if (vertical) {
    const float h = r.height * size;
    // The handle travels over the space it does not fill itself. In a bar 200 high with size 0.25
    // it is 50 high and moves by up to 150, with value 0 at the bottom and 1 at the top.
    list_->AddRect({r.x, r.y + (r.height - h) * v, r.width, h}, handle, thin * 0.5f);
  } else {
    const float w = r.width * size;
    list_->AddRect({r.x + (r.width - w) * v, r.y, w, r.height}, handle, thin * 0.5f);
  }
}

TextPlacement PlaceText(UiFonts& fonts, const engine::Text& text, float boxWidth, float pixelsPerUnit) {
  TextPlacement p;
  p.fontSize = static_cast<float>(text.fontSize);
  Font& font = fonts.Get(text.bold);
  // The result then has the nominal font size and an empty layout.
  if (!font.loaded() || text.text.empty() || pixelsPerUnit <= 0.0f) return p;
  // A single word cannot wrap: one wider than its box (a long number such as a large
  // balance) is drawn smaller so that it stays inside.
  if (text.text.find_first_of(" \n") == std::string::npos && boxWidth > 0.0f) {
    // Measured without a box width, at the pixel size it would be drawn at, then turned back into
    // canvas units. A word 60 units wide in a box of 45 has its font size multiplied by 0.75.
    const float wide = font.Layout(text.text, p.fontSize * pixelsPerUnit).width() / pixelsPerUnit;
    if (wide > boxWidth) p.fontSize *= boxWidth / wide;
  }
  // Laid out afresh because the size may have changed. A caller that draws this has to pass
  // fontSize times the same pixelsPerUnit, as PaintTree does.
  p.layout = font.Layout(text.text, p.fontSize * pixelsPerUnit, boxWidth * pixelsPerUnit);
  return p;
}

glm::vec2 AlignFactors(engine::Text::Align a) {
  using Align = engine::Text::Align;
  switch (a) {
    case Align::UpperLeft: return {0.0f, 1.0f};
    case Align::UpperCenter: return {0.5f, 1.0f};
    case Align::UpperRight: return {1.0f, 1.0f};
    case Align::MiddleLeft: return {0.0f, 0.5f};
    case Align::MiddleCenter: return {0.5f, 0.5f};
    case Align::MiddleRight: return {1.0f, 0.5f};
    case Align::LowerLeft: return {0.0f, 0.0f};
    case Align::LowerCenter: return {0.5f, 0.0f};
    case Align::LowerRight: return {1.0f, 0.0f};
  }
  // Reached when the value is none of the enumerators; such text is centred.
  return {0.5f, 0.5f};
}

void UiPainter::DrawText(const PixelRect& r, std::string_view text, float pixelSize, bool bold, Align align,
                         glm::vec4 color, bool wrap) {
  if (color.a <= 0.0f || pixelSize < 1.0f) return;
  Font& font = fonts_.Get(bold);
  if (!font.loaded()) return;
  // A width of 0 asks for a layout without wrapping.
  DrawLayout(r, font.Layout(text, pixelSize, wrap ? r.width : 0.0f), pixelSize, align, color);
}

void UiPainter::DrawLayout(const PixelRect& r, const TextLayout& layout, float pixelSize, Align align,
                           glm::vec4 color) {
  if (color.a <= 0.0f || pixelSize < 1.0f || !layout.atlas) return;
  const TextureId atlas = textures_.AtlasTexture(*layout.atlas);
  const glm::vec2 f = AlignFactors(align);
  const float blockH = layout.height();
  // The upper edge of the text block. For a box 100 high at y = 0 and a block 40 high, upper
  // alignment gives 100, middle 70 and lower 40. A block taller than its box runs over the bottom,
  // both edges or the top respectively.
  const float top = r.y + r.height - (r.height - blockH) * (1.0f - f.y);

  // Light text over the world gets a faint drop shadow to stay legible.
  const bool shadow = Luminance(color) > 0.7f && pixelSize >= 18.0f;
  // Whole pixels, and at least one: text of 40 pixels gets a drop of 2.
  const float drop = std::max(1.0f, std::round(pixelSize * 0.05f));
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    // Baseline and line start are rounded to whole pixels so that glyphs are not smeared between
    // two rows or columns.
    const float baseline = std::round(top - layout.ascent - layout.lineHeight * static_cast<float>(i));
    const float x = std::round(r.x + (r.width - line.width) * f.x);
    // Pass 0 draws the shadows of the whole line and pass 1 its glyphs, so a glyph's shadow cannot
    // darken its neighbour in the same line. Without a shadow the loop starts at pass 1.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
      const glm::vec2 off = pass == 0 ? glm::vec2(drop * 0.5f, -drop) : glm::vec2(0.0f);
      const glm::vec4 c = pass == 0 ? glm::vec4(0.0f, 0.0f, 0.0f, 0.35f * color.a) : color;
      for (const PlacedGlyph& g : line.glyphs) {
        PixelRect q{x + g.x0 + off.x, baseline + g.y0 + off.y, g.x1 - g.x0, g.y1 - g.y0};
        list_->AddGlyph(q, atlas, {g.u0, g.v0}, {g.u1, g.v1}, c);
      }
    }
  }
}

void UiPainter::PaintToasts(const engine::UiSystem& ui, double now) {
  constexpr float kFont = 26.0f, kPadX = 30.0f, kPadY = 14.0f, kBottom = 90.0f, kGap = 12.0f;
  const float cw = canvasWidth();
  auto toasts = ui.VisibleToasts();
  float y = kBottom;
  // The newest few, each message once: a message repeated while it shows (a button pressed
  // again and again) and a burst of messages never pile up over the screen.
  std::vector<std::string_view> drawn;
  // Walks from the newest toast to the oldest while y grows, which stacks older ones higher.
  for (auto it = toasts.rbegin(); it != toasts.rend() && drawn.size() < kMaxToasts; ++it) {
    const engine::Toast& t = **it;
    // The newer copy has already been drawn; the older one takes neither space nor a place in the
    // limit.
    if (std::find(drawn.begin(), drawn.end(), t.text) != drawn.end()) continue;
    drawn.push_back(t.text);
    const double age = now - t.shownAt, left = t.shownAt + t.duration - now;
    // Fades in over 0.2 seconds and out over the last 0.3: an age of 0.1 gives 0.5, and so does
    // 0.15 left. The smaller of the two wins for a toast too short for both.
    const float a = static_cast<float>(std::clamp(std::min(age / 0.2, left / 0.3), 0.0, 1.0));
    Font& font = fonts_.Get(false);
    TextLayout layout = font.Layout(t.text, kFont * scale_, cw * 0.7f * scale_);
    const float textW = layout.width() / scale_, textH = layout.height() / scale_;
    const float w = textW + 2 * kPadX, h = textH + 2 * kPadY;
    engine::Rect pill{(cw - w) * 0.5f, y, w, h};
    const float radius = std::min(h * 0.5f, 30.0f);
    list_->AddShadow(ToPixels({pill.x, pill.y - 3.0f, pill.width, pill.height}), {0, 0, 0, 0.35f * a}, radius * scale_,
                     12.0f * scale_);
    list_->AddRect(ToPixels(pill), {0.11f, 0.11f, 0.13f, 0.9f * a}, radius * scale_);
    // DrawText lays the text out again, at the width just measured; the extra unit keeps rounding
    // from breaking a line that exactly fits.
    DrawText(ToPixels({pill.x + kPadX, pill.y + kPadY, textW + 1.0f, textH}), t.text, kFont * scale_, false,
             Align::MiddleCenter, {1, 1, 1, a}, true);
    y += h + kGap;
  }
}

void UiPainter::Panel(const engine::Rect& r, glm::vec4 color, float radius, bool shadow) {
  PixelRect p = ToPixels(r);
  if (shadow) list_->AddShadow({p.x, p.y - 4.0f * scale_, p.width, p.height}, {0, 0, 0, 0.35f * color.a}, radius * scale_, 14.0f * scale_);
  list_->AddRect(p, color, radius * scale_);
}

void UiPainter::Label(const engine::Rect& r, std::string_view text, float fontSize, bool bold, Align align,
                      glm::vec4 color, bool wrap) {
  DrawText(ToPixels(r), text, fontSize * scale_, bold, align, color, wrap);
}

float UiPainter::MeasureLine(std::string_view text, float fontSize, bool bold) {
  // Measured at the pixel size Label draws at and then divided back, so the result matches the
  // painted text at the current scale.
  return fonts_.Get(bold).Layout(text, fontSize * scale_).width() / scale_;
}

std::string UiPainter::Ellipsize(std::string_view text, float fontSize, bool bold, float width) {
  return fonts_.Get(bold).Ellipsize(text, fontSize * scale_, width * scale_);
}

}  // namespace render

/*
 * Collects shapes into one vertex array and one index array, and cuts the indices into commands,
 * one per run of shapes that can share a texture. Rectangles, shadows, images and glyphs go
 * through Quad; lines and triangles write their own vertices once UntexturedBatch has made sure a
 * command exists. Each vertex carries its shape's size, radius, softness and mode, so different
 * kinds can share a command. Shapes keep the order they were added in until Clear empties the
 * list.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <cmath>

namespace render {

void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

void UiDrawList::AddRect(const PixelRect& r, glm::vec4 color, float radius, Fill fill) {
  Quad(r, r, 0, {0, 0}, {1, 1}, color, radius, 1.0f, UiMode::Solid, fill);
}

void UiDrawList::AddShadow(const PixelRect& r, glm::vec4 color, float radius, float blur) {
  // The quad grows by the blur on each side while the shape keeps its size, which leaves room for
  // the soft edge. A 100 x 40 rectangle with blur 12 gives a 124 x 64 quad whose local coordinates
  // reach 62 and 32 against a half size of 50 and 20.
  blur = std::max(blur, 1.0f);
  PixelRect grown{r.x - blur, r.y - blur, r.width + 2 * blur, r.height + 2 * blur};
  Quad(grown, r, 0, {0, 0}, {1, 1}, color, radius, blur, UiMode::Shadow, {});
}

void UiDrawList::AddImage(const PixelRect& r, TextureId texture, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color,
                          float radius, Fill fill) {
  Quad(r, r, texture, uv0, uv1, color, radius, 1.0f, texture ? UiMode::Textured : UiMode::Solid, fill);
}

void UiDrawList::AddGlyph(const PixelRect& r, TextureId atlas, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color) {
  Quad(r, r, atlas, uv0, uv1, color, 0.0f, 0.0f, UiMode::Glyph, {});
}

void UiDrawList::UntexturedBatch() {
  if (commands_.empty()) commands_.push_back({0, static_cast<std::uint32_t>(indices_.size()), 0});
}

void UiDrawList::AddLine(glm::vec2 from, glm::vec2 to, float width, glm::vec4 color) {
  // The negated test also rejects a width that is NaN.
  if (!(width > 0.0f) || color.a <= 0.0f) return;
  const glm::vec2 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Ends that coincide have no direction, and dividing by their length would give NaN; the
  // horizontal axis turns such a line into a dot.
  const glm::vec2 axis = length > 1e-4f ? d / length : glm::vec2(1.0f, 0.0f);
  const glm::vec2 side(-axis.y, axis.x);
  // A rounded rectangle along the line whose radius is half its width: a capsule. The quad
  // reaches a pixel past it so that its edge is smoothed.
  const glm::vec2 half(length * 0.5f + width * 0.5f, width * 0.5f);
  const glm::vec2 reach = half + glm::vec2(1.0f);
  const glm::vec2 centre = (from + to) * 0.5f;
  UntexturedBatch();
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const glm::vec2 corners[4] = {{-reach.x, -reach.y}, {reach.x, -reach.y}, {reach.x, reach.y}, {-reach.x, reach.y}};
  for (const glm::vec2& k : corners) {
    UiVertex v;
    v.position = centre + axis * k.x + side * k.y;
    v.color = color;
    v.local = k;
    v.halfSize = half;
    v.shape = glm::vec4(half.y, 1.0f, static_cast<float>(UiMode::Solid), 0.0f);
    vertices_.push_back(v);
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  commands_.back().indexCount += 6;
}

void UiDrawList::AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  UntexturedBatch();
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  for (const glm::vec2& p : {a, b, c}) {
    UiVertex v;
    v.position = p;
    v.color = color;
    // Deep inside an unbounded box: fully covered everywhere.
    v.halfSize = glm::vec2(1e6f);
    v.shape = glm::vec4(0.0f, 1.0f, static_cast<float>(UiMode::Solid), 0.0f);
    vertices_.push_back(v);
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
  commands_.back().indexCount += 3;
}

void UiDrawList::Quad(const PixelRect& r, const PixelRect& shapeRect, TextureId texture, glm::vec2 uv0, glm::vec2 uv1,
                      glm::vec4 color, float radius, float softness, UiMode mode, Fill fill) {
  // Rejected before a command is touched, so an invisible quad neither splits a batch nor gives it
  // a texture.
  if (r.width <= 0.0f || r.height <= 0.0f || color.a <= 0.0f) return;
  if (fill.method != Fill::Method::None && fill.amount <= 0.0f) return;
  glm::vec2 half(shapeRect.width * 0.5f, shapeRect.height * 0.5f);
  glm::vec2 centre(shapeRect.x + half.x, shapeRect.y + half.y);
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));

  // Untextured quads draw with whatever texture is bound, so they never split a batch.
  if (commands_.empty() || (texture != 0 && commands_.back().texture != 0 && commands_.back().texture != texture)) {
    commands_.push_back({texture, static_cast<std::uint32_t>(indices_.size()), 0});
  } else if (texture != 0 && commands_.back().texture == 0) {
    // The batch so far holds untextured shapes, so it can take on this texture without a new
    // command. Rectangle, image 5, rectangle, image 7 makes two commands: the first three shapes
    // with texture 5, the last with 7.
    commands_.back().texture = texture;
  }

  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const glm::vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  // Texture coordinates follow the drawn quad; a shadow's grown quad needs none.
  const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
  for (int i = 0; i < 4; ++i) {
    UiVertex v;
    v.position = corners[i];
    v.uv = uvs[i];
    v.color = color;
    v.local = corners[i] - centre;
    v.halfSize = half;
    v.shape = glm::vec4(radius, softness, static_cast<float>(mode), 0.0f);
    v.fill = glm::vec2(static_cast<float>(fill.method), std::clamp(fill.amount, 0.0f, 1.0f));
    vertices_.push_back(v);
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  commands_.back().indexCount += 6;
}

}  // namespace render

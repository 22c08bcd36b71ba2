#pragma once
// The UI's drawing for one frame as a list of textured, rounded quads in target pixels (origin
// bottom-left), in back-to-front order. The painter fills it from the UI model; the GL backend
// draws it. One shader covers every kind: the edge of a rounded rectangle comes from its
// signed distance, so panels are anti-aliased at any size.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/RectTransform.h"

namespace render {

using PixelRect = engine::Rect;  // x, y = bottom-left corner, in target pixels

/// A texture the backend knows by a number; 0 is none.
using TextureId = std::uint32_t;

enum class UiMode : int { Solid = 0, Textured = 1, Glyph = 2, Shadow = 3 };

/// Part of a filled image that is shown (an image's fill amount).
struct Fill {
  enum class Method : int { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };
  Method method = Method::None;
  float amount = 1.0f;  // 0..1; horizontal from the left, vertical from the bottom, radial
                        // clockwise from the top
};

struct UiVertex {
  glm::vec2 position{0.0f};  // target pixels
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
  glm::vec2 local{0.0f};     // pixels from the rectangle's centre
  glm::vec2 halfSize{0.0f};  // the rectangle's half extent in pixels
  glm::vec4 shape{0.0f};     // corner radius, edge softness (pixels), mode, unused
  glm::vec2 fill{0.0f};      // fill method, fill amount
};

struct UiDrawCommand {
  TextureId texture = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

class UiDrawList {
 public:
  void Clear();

  /// A rounded rectangle of one colour (radius in pixels, clamped to half the shorter side).
  void AddRect(const PixelRect& r, glm::vec4 color, float radius, Fill fill = {});
  /// A soft shadow: the rounded rectangle blurred over `blur` pixels.
  void AddShadow(const PixelRect& r, glm::vec4 color, float radius, float blur);
  /// A texture (uv0 at the bottom-left corner, uv1 at the top-right) times `color`, with the
  /// rectangle's rounded corners.
  void AddImage(const PixelRect& r, TextureId texture, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, float radius,
                Fill fill = {});
  /// A line of `width` pixels from `from` to `to` with round ends, anti-aliased at any angle.
  void AddLine(glm::vec2 from, glm::vec2 to, float width, glm::vec4 color);
  /// A filled triangle of one colour (its edges are not smoothed).
  void AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
  /// One glyph: the atlas's coverage times `color`.
  void AddGlyph(const PixelRect& r, TextureId atlas, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<UiDrawCommand>& commands() const { return commands_; }
  std::size_t quadCount() const { return vertices_.size() / 4; }

 private:
  void Quad(const PixelRect& r, const PixelRect& shapeRect, TextureId texture, glm::vec2 uv0, glm::vec2 uv1,
            glm::vec4 color, float radius, float softness, UiMode mode, Fill fill);

  /// Opens a batch for untextured shapes when there is none: they draw with any texture.
  void UntexturedBatch();

  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<UiDrawCommand> commands_;
};

}  // namespace render

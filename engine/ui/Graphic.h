#pragma once
// Drawable UI elements: Image (with fill amount), RawImage (a texture), Text.

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Texture.h"

namespace engine {

using Color = glm::vec4;
namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace colors

class Graphic : public Behaviour {
  TT_TYPE(Graphic)
 public:
  Graphic() { SkipFrameCallbacks(); }
  Color color = colors::white;
  /// Whether the pointer can hit this element.
  bool raycastTarget = true;
};

class Image : public Graphic {
  TT_TYPE(Image)
 public:
  enum class ImageType { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  /// The sprite's name; the renderer draws a rounded panel when empty.
  std::string sprite;
  /// A sprite made at run time (a downloaded icon); drawn in place of `sprite` when set.
  std::shared_ptr<const Sprite> spriteAsset;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0..1 of a filled image shown.
  float fillAmount = 1.0f;
  /// Corner radius of the drawn panel, in canvas units.
  float cornerRadius = 0.0f;
};

class RawImage : public Graphic {
  TT_TYPE(RawImage)
 public:
  /// The file (or generated texture name) shown; empty draws the colour.
  std::string texture;
  /// Bumped whenever the pixels behind `texture` change.
  int textureVersion = 0;
  /// Pixels made at run time (a decoded image, a video's frames); drawn in place of `texture`
  /// when set.
  std::shared_ptr<const Texture2D> textureAsset;
  /// Draws the picture whole at its own shape, centred in the rectangle, in place of
  /// stretching it over the rectangle (a square icon in a 16:9 frame).
  bool preserveAspect = false;
};

class Text : public Graphic {
  TT_TYPE(Text)
 public:
  enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
  std::string text;
  int fontSize = 28;
  bool bold = false;
  Align alignment = Align::MiddleCenter;
  Text() { raycastTarget = false; }
};

}  // namespace engine

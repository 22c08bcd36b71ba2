#pragma once
// What each graphics quality level draws. The levels are the device's: 0 "Low", 1 "Medium",
// 2 "High" (engine::Device::kQualityNames). Each step costs visibly more and looks better.

#include <limits>
#include <string_view>

namespace render {

struct QualitySettings {
  /// Shadows from the sun at all; the map's size in texels per side.
  bool shadows = false;
  int shadowMapSize = 0;
  /// World units in front of the camera that the shadow map covers.
  float shadowDistance = 0.0f;
  /// Shadow edge filter: 1 hardware-filtered tap, 4 (a 3 x 3 texel tent) or 9 (a 3 x 3 grid of
  /// filtered taps, four texels wide).
  int shadowTaps = 1;
  /// Materials show their textures (otherwise their plain colour), read from the nearest mip
  /// level or blended between two (`trilinear`); textures seen at a slant are filtered with up
  /// to `anisotropy` samples (1 = none).
  bool textures = true;
  bool trilinear = false;
  float anisotropy = 1.0f;
  /// Dust, exhaust, sparks and skid marks are drawn.
  bool effects = true;
  /// Samples per pixel of the world pass (0 = no multisampling); lowered to what the GL offers.
  int msaaSamples = 0;
  /// The camera's far plane is cut to this many world units (fog ends there).
  float drawDistance = std::numeric_limits<float>::infinity();
};

inline constexpr int kQualityLevels = 3;

/// The settings of `level`, clamped to 0 .. kQualityLevels - 1.
inline QualitySettings QualityForLevel(int level) {
  QualitySettings q;
  if (level <= 0) {
    q.drawDistance = 150.0f;
  } else if (level == 1) {
    q.shadows = true;
    q.shadowMapSize = 1024;
    q.shadowDistance = 50.0f;
    q.shadowTaps = 4;
    q.drawDistance = 400.0f;
  } else {
    q.shadows = true;
    q.shadowMapSize = 2048;
    q.shadowDistance = 70.0f;
    q.shadowTaps = 9;
    q.msaaSamples = 4;
    q.trilinear = true;
    q.anisotropy = 4.0f;
  }
  return q;
}

/// The anisotropy to sample with on the GL named `renderer` (its GL_RENDERER string) when
/// `asked` is wanted. The software rasterisers (Mesa's llvmpipe and softpipe, SWR) take the
/// extension but run every anisotropic tap per pixel on the CPU, about a hundred times the
/// cost of the whole frame, so they sample without it.
inline float AnisotropyFor(std::string_view renderer, float asked) {
  for (std::string_view software : {"llvmpipe", "softpipe", "SWR"}) {
    if (renderer.find(software) != std::string_view::npos) return 1.0f;
  }
  return asked < 1.0f ? 1.0f : asked;
}

}  // namespace render

#pragma once
// GLSL 3.30 core sources of the renderers' programs.

#include <string>

namespace render::shaders {

/// The sky: a gradient from the camera's background colour with a glow around the sun.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
/// Meshes with the sun, hemisphere ambient, the shadow map, world-space textures, decal borders
/// and distance fog.
extern const char* const kLitVertex;
/// The lit fragment program with a shadow kernel of 1, 4 or 9 filtered taps (the nearest), or
/// without shadows (0).
std::string LitFragment(int shadowTaps);
/// Effects in one batch: ground strips and soft round sprites, premultiplied, with fog.
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
/// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
/// The finished frame onto the window: one triangle over the window, each pixel fetched from
/// the frame's texel under it (the frame is scaled by uScale when the sizes differ).
extern const char* const kPresentVertex;
extern const char* const kPresentFragment;
/// The UI: signed-distance rounded rectangles, fills, textures, glyphs and soft shadows.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace render::shaders

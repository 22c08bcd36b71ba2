/*
 * Holds the GLSL text for the sky, lit meshes, effects, shadow depth, the final copy to the window
 * and the UI. Sky, mesh and effect fragments share one sky function, so fog fades into the colour
 * the sky pass draws in that direction and the three programs need the same sky and sun uniforms.
 * The depth program fills the map that the lit program samples, which ties both to one light
 * matrix. The lit fragment is assembled per shadow kernel, while the others are fixed strings.
 */
#include "engine/render/Shaders.h"

#include <string>

namespace render::shaders {

// The sky's colour for a view direction; the meshes' fog fades into the same colour.
#define TT_SKY_FUNCTION                                                                          \
  "uniform vec3 uSkyColor;\n"                                                                   \
  "uniform vec3 uSunDir;\n"                                                                     \
  "uniform vec3 uSunColor;\n"                                                                   \
  "vec3 skyColor(vec3 dir) {\n"                                                                 \
  "  float e = dir.y;\n"                                                                        \
  "  vec3 zenith = uSkyColor * vec3(0.70, 0.80, 0.94);\n"                                       \
  "  vec3 horizon = mix(uSkyColor, vec3(1.0), 0.40);\n"                                         \
  "  vec3 ground = mix(uSkyColor, vec3(0.60, 0.62, 0.60), 0.55) * 0.9;\n"                       \
  "  vec3 c = e >= 0.0 ? mix(horizon, zenith, pow(clamp(e, 0.0, 1.0), 0.55))\n"                 \
  "                    : mix(horizon, ground, pow(clamp(-e, 0.0, 1.0), 0.35));\n"               \
  "  float sun = max(dot(dir, -uSunDir), 0.0);\n"                                               \
  "  return c + uSunColor * (pow(sun, 800.0) * 0.8 + pow(sun, 10.0) * 0.10);\n"                 \
  "}\n"

// Needs three vertices and no attributes. IDs 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one
// triangle that covers the screen without a diagonal seam. Depth comes out as exactly 1.0, which a
// GL_LESS test against a buffer cleared to 1.0 would reject.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

// The version line must come first, so the shared function is pasted after it. Each pixel's
// far-plane point is taken back to world space, and the divide by w has to precede subtracting the
// eye. uSunDir points from the sun into the scene, hence its negation in the glow. Both halves of
// the gradient equal the horizon colour at dir.y = 0, so they meet without a step.
const char* const kSkyFragment = "#version 330 core\n" TT_SKY_FUNCTION R"(
uniform mat4 uInvViewProj;
uniform vec3 uEye;
in vec2 vNdc;
out vec4 fragColor;
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w - uEye);
  fragColor = vec4(skyColor(dir), 1.0);
}
)";

// uLift raises the vertex in world Y after the model transform, so scale and rotation don't affect
// it. The normal offset moves just the shadow lookup point, not the drawn position. For texturing,
// the largest normal component picks the plane: (0.6, 0, 0.8) uses world xy, and on a tie Y wins
// over X and X over Z. With uTexScale 0.5 the texture repeats every 2 metres.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aShade;
layout(location = 4) in float aMetal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uLift;
uniform float uNormalOffset;
uniform float uTexScale;          // texture repeats per world metre
out vec3 vWorld;
out vec2 vTex;
out vec3 vNormal;
out vec2 vUv;
out float vShade;
out float vMetal;
out vec4 vLight;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  w.y += uLift;
  vWorld = w.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vShade = aShade;
  vMetal = aMetal;
  vec3 n = normalize(vNormal);
  vLight = uLightViewProj * (w + vec4(n * uNormalOffset, 0.0));
  // Textures lie on in world space, projected along the face's main axis: a face of any size
  // shows the texture at its own scale, walls upright (v up the wall).
  vec3 an = abs(n);
  vec2 t = an.y >= max(an.x, an.z) ? w.xz : (an.x >= an.z ? vec2(w.z, w.y) : w.xy);
  vTex = t * uTexScale;
  gl_Position = uViewProj * w;
}
)";

// Has no version line because LitFragment supplies it with the kernel macros. Points outside the
// shadow map count as lit, and faces turned from the sun skip the lookup. At ndl 0.5 the slope is
// 1.73, so 0.1-unit texels and reach 1.5 give a bias of 0.04 + 0.26 = 0.30 world units; the cap of
// 4 limits it at grazing angles. Albedo is doubled, so a texel of 0.5 leaves the material colour
// unchanged. Decal borders are measured in world units, 0.12 from the edge. Fog a quarter of the
// way in blends about 16 percent.
const char* const kLitFragmentBody = TT_SKY_FUNCTION R"(
uniform vec4 uColor;
uniform vec3 uEye;
uniform float uIntensity;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uShadowTaps;          // 0 none, else KERNEL_TAPS filtered taps
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;       // one texel in map coordinates
uniform float uShadowTexelWorld;  // one texel in world units
uniform float uShadowDepthScale;  // map depth per world unit
uniform int uTextured;
uniform sampler2D uAlbedo;
uniform int uDecal;
uniform vec2 uDecalSize;          // world size of a decal, for an even border
in vec3 vWorld;
in vec3 vNormal;
in vec2 vTex;
in vec2 vUv;
in float vShade;
in float vMetal;
in vec4 vLight;
out vec4 fragColor;

float sunVisibility(float ndl) {
#if KERNEL_TAPS == 0
  return 1.0;
#else
  if (uShadowTaps == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // The bias grows with the slope of the surface seen from the sun and with the kernel's reach:
  // a tilted receiver's depth changes across the texels the kernel reads.
  float c = clamp(ndl, 0.05, 1.0);
  float slope = min(sqrt(1.0 - c * c) / c, 4.0);
  p.z -= (0.04 + uShadowTexelWorld * KERNEL_REACH * slope) * uShadowDepthScale;
  // The kernel is chosen when the program is built: a software renderer runs every side of a
  // branch and every round of a loop with masks, so each program holds only its own taps.
#if KERNEL_TAPS == 1
  return texture(uShadowMap, p);
#elif KERNEL_TAPS == 4
  // A 3 x 3 texel tent: four bilinear taps half a texel off the point.
  vec2 o = vec2(0.5 * uShadowTexel);
  return 0.25 * (texture(uShadowMap, p + vec3(-o.x, -o.y, 0.0)) + texture(uShadowMap, p + vec3(o.x, -o.y, 0.0)) +
                 texture(uShadowMap, p + vec3(-o.x, o.y, 0.0)) + texture(uShadowMap, p + vec3(o.x, o.y, 0.0)));
#else
  // A 3 x 3 grid of bilinear taps a texel apart: a smooth edge four texels wide, weighted to
  // the middle.
  vec3 t = vec3(uShadowTexel, -uShadowTexel, 0.0);
  float corners = texture(uShadowMap, p + t.yyz) + texture(uShadowMap, p + t.xyz) + texture(uShadowMap, p + t.yxz) +
                  texture(uShadowMap, p + t.xxz);
  float sides = texture(uShadowMap, p + t.zyz) + texture(uShadowMap, p + t.yzz) + texture(uShadowMap, p + t.xzz) +
                texture(uShadowMap, p + t.zxz);
  return (corners + 2.0 * sides + 4.0 * texture(uShadowMap, p)) / 16.0;
#endif
#endif
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 albedo = uColor.rgb * vShade;
  if (uTextured == 1) albedo *= texture(uAlbedo, vTex).rgb * 2.0;
  vec3 base = mix(albedo, vec3(0.78, 0.79, 0.82), vMetal);
  float ndl = dot(n, -uSunDir);
  float sun = ndl > 0.0 ? ndl * sunVisibility(ndl) : 0.0;
  vec3 skyAmbient = mix(uSkyColor, vec3(1.0), 0.55) * 0.58;
  vec3 groundAmbient = vec3(0.34, 0.32, 0.30);
  vec3 ambient = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5);
  vec3 v = normalize(uEye - vWorld);
  vec3 h = normalize(v - uSunDir);
  float spec = pow(max(dot(n, h), 0.0), 40.0) * (0.12 + 0.5 * vMetal) * (sun > 0.0 ? sun : 0.0);
  vec3 c = base * (ambient + uSunColor * uIntensity * sun * 0.72) + uSunColor * uIntensity * spec;

  float alpha = uColor.a;
  if (uDecal == 1) {
    vec2 d = min(vUv, 1.0 - vUv) * uDecalSize;
    float edge = min(d.x, d.y);
    float aa = fwidth(edge);
    float border = 1.0 - smoothstep(0.12 - aa, 0.12 + aa, edge);
    c = mix(c, mix(c, vec3(1.0), 0.55), border);
    alpha = mix(alpha * 0.6, min(1.0, alpha + 0.35), border);
  }

  float dist = length(vWorld - uEye);
  float f = clamp((dist - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
  if (f > 0.0) c = mix(c, skyColor(-v), f * f * (3.0 - 2.0 * f));
  fragColor = vec4(c, alpha);
}
)";

std::string LitFragment(int shadowTaps) {
  // Rounds down to a kernel the shader has: 8 gives 4, 20 gives 9, and zero or less gives none.
  const int taps = shadowTaps >= 9 ? 9 : (shadowTaps >= 4 ? 4 : (shadowTaps >= 1 ? 1 : 0));
  // The reach is half the filter's width in texels and scales the slope bias: 9 taps span four
  // texels, 4 span three and a single bilinear tap spans two.
  const char* reach = taps == 9 ? "2.0" : (taps == 4 ? "1.5" : "1.0");
  // The macros must stand after the version line and before the body, whose #if tests read them.
  // Even with a kernel built in, setting uShadowTaps to 0 turns shadows off at draw time.
  return "#version 330 core\n#define KERNEL_TAPS " + std::to_string(taps) + "\n#define KERNEL_REACH " + reach + "\n" +
         kLitFragmentBody;
}

// The mode travels as a float and is rounded by adding 0.5 before truncation. As a flat integer it
// is taken from one vertex of each triangle, so the vertices of a triangle must agree on it.
const char* const kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;  // -1..1 across a sprite; unused on a strip
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;   // 0 strip, 1 blended sprite, 2 glowing sprite
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
flat out int vMode;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vWorld = aPos;
  vMode = int(aMode + 0.5);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Sprites are cut to a circle and fade from a quarter of the radius outwards, down to half at
// 0.625; strips keep their vertex alpha. The output expects blending with GL_ONE and
// GL_ONE_MINUS_SRC_ALPHA, since multiplying by source alpha again would darken it. Fog is mixed in
// before the multiplication, so it tints a faint sprite without making it denser.
const char* const kEffectFragment = "#version 330 core\n" TT_SKY_FUNCTION R"(
uniform vec3 uEye;
uniform float uFogStart;
uniform float uFogEnd;
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
flat in int vMode;
out vec4 fragColor;
void main() {
  float a = vColor.a;
  if (vMode != 0) {
    float r = length(vCorner);
    if (r >= 1.0) discard;
    a *= 1.0 - smoothstep(0.25, 1.0, r);
  }
  vec3 c = vColor.rgb;
  float dist = length(vWorld - uEye);
  float f = clamp((dist - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
  if (f > 0.0) c = mix(c, skyColor(normalize(vWorld - uEye)), f * f * (3.0 - 2.0 * f));
  // Premultiplied: a glowing sprite adds its light and covers nothing.
  fragColor = vec4(c * a, vMode == 2 ? 0.0 : a);
}
)";

// Position sits at location 0 as in the lit program, so the same vertex arrays can feed both.
// uLightViewProj must match the one given to the lit program, or shadows land in the wrong place.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty because the rasteriser writes depth by itself.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Same three-vertex triangle as the sky's, again without attributes; a core profile still needs a
// vertex array object bound to draw it.
const char* const kPresentVertex = R"(#version 330 core
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pixel centres lie at .5, so with a 400-wide frame in an 800-wide window (scale 0.5) pixel 799
// reads texel 399. The clamp keeps rounding from fetching beyond the frame, where the result is
// undefined.
const char* const kPresentFragment = R"(#version 330 core
uniform sampler2D uFrame;
uniform vec2 uScale;
out vec4 fragColor;
void main() {
  ivec2 last = textureSize(uFrame, 0) - 1;
  fragColor = texelFetch(uFrame, min(ivec2(gl_FragCoord.xy * uScale), last), 0);
}
)";

// Positions are in target pixels with y upwards in clip space: (0,0) maps to (-1,-1) and uTarget
// to (1,1). Half size, shape and fill are flat, so a quad's vertices must carry equal values.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec2 aFill;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vShape;
flat out vec2 vFill;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vHalf = aHalf;
  vShape = aShape;
  vFill = aFill;
  gl_Position = vec4(aPos / uTarget * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyphs (mode 2) take alpha from the red channel and return before the box and fill steps.
// Otherwise the signed distance, negative inside, becomes coverage: a one-pixel ramp, or for mode
// 3 a blur over the softness, which must be above zero for smoothstep to be defined. With half
// width 50 and amount 0.25, a horizontal fill ends 25 pixels from the left edge. In the radial
// fill, right is 0.25 and left is -0.25, wrapped to 0.75. Colour leaves unmultiplied, unlike the
// effects.
const char* const kUiFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vShape;   // radius, softness, mode, unused
flat in vec2 vFill;    // method, amount
out vec4 fragColor;

float roundedBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
  int mode = int(vShape.z + 0.5);
  vec4 c = vColor;
  if (mode == 2) {
    fragColor = vec4(c.rgb, c.a * texture(uTexture, vUv).r);
    return;
  }
  float d = roundedBox(vLocal, vHalf, vShape.x);
  float cover = mode == 3 ? 1.0 - smoothstep(-vShape.y, vShape.y, d) : clamp(0.5 - d, 0.0, 1.0);
  int method = int(vFill.x + 0.5);
  if (method == 1) {
    cover *= clamp(vFill.y * 2.0 * vHalf.x - (vLocal.x + vHalf.x) + 0.5, 0.0, 1.0);
  } else if (method == 2) {
    cover *= clamp(vFill.y * 2.0 * vHalf.y - (vLocal.y + vHalf.y) + 0.5, 0.0, 1.0);
  } else if (method == 3) {
    // Clockwise from the top.
    float a = atan(vLocal.x, vLocal.y) / 6.28318530718;
    if (a < 0.0) a += 1.0;
    cover *= a <= vFill.y ? 1.0 : 0.0;
  }
  if (mode == 1) c *= texture(uTexture, vUv);
  fragColor = vec4(c.rgb, c.a * cover);
}
)";

}  // namespace render::shaders

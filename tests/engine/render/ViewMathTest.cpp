/*
 * Checks the camera mathematics as plain calculations: MakeView builds a ViewSetup, and
 * WorldToScreen, the Frustum and FitShadow are then tested on what it holds. The cases fix the
 * conventions that callers rely on: +Z ahead, +X right, +Y up, and screen y growing upwards.
 * Further tests cover unusable camera settings, culling at the edges of the view, and the reach of
 * the shadow map.
 */
#include "engine/render/ViewMath.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Transform.h"

namespace render {
namespace {

const glm::vec2 kSize(1280, 720);

struct Projection {
  const char* what;
  glm::vec3 euler;  // camera rotation, editor degrees
  glm::vec3 point;  // world point
  int screenX;      // -1 left half, +1 right half, 0 centre
  int screenY;      // -1 lower half, +1 upper half, 0 centre
};

class ProjectionTest : public ::testing::TestWithParam<Projection> {};

TEST_P(ProjectionTest, LandsOnTheExpectedSideOfTheScreen) {
  const Projection& c = GetParam();
  ViewSetup v = MakeView({0, 0, 0}, engine::Transform::Euler(c.euler), 60.0f, kSize.x / kSize.y, 0.3f, 1000.0f);
  auto s = WorldToScreen(v, c.point, kSize);
  ASSERT_TRUE(s) << c.what;
  // One pixel either way still counts as the centre, so x from 639 to 641 gives 0. The point {5,
  // 0, 20} lands near x = 796 and gives 1.
  auto side = [](float value, float mid) { return value > mid + 1.0f ? 1 : value < mid - 1.0f ? -1 : 0; };
  EXPECT_EQ(side(s->x, kSize.x / 2), c.screenX) << c.what;
  EXPECT_EQ(side(s->y, kSize.y / 2), c.screenY) << c.what;
  EXPECT_GT(s->z, -1.0f) << c.what;
  EXPECT_LT(s->z, 1.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    LeftHanded, ProjectionTest,
    ::testing::Values(Projection{"ahead", {0, 0, 0}, {0, 0, 20}, 0, 0},
                      Projection{"+X is right", {0, 0, 0}, {5, 0, 20}, 1, 0},
                      Projection{"-X is left", {0, 0, 0}, {-5, 0, 20}, -1, 0},
                      Projection{"+Y is up", {0, 0, 0}, {0, 5, 20}, 0, 1},
                      Projection{"turned right, +X is ahead", {0, 90, 0}, {20, 0, 0}, 0, 0},
                      Projection{"turned right, +Z is to the left", {0, 90, 0}, {20, 0, 5}, -1, 0},
                      Projection{"looking down, +Z is up on screen", {90, 0, 0}, {0, -10, 3}, 0, 1},
                      Projection{"looking down, +X is right", {90, 0, 0}, {3, -10, 0}, 1, 0}));

TEST(ViewMath, PointsBehindTheCameraOrPastTheFarPlaneAreNotInView) {
  ViewSetup v = MakeView({0, 0, 0}, glm::quat(1, 0, 0, 0), 60.0f, 16.0f / 9.0f, 0.3f, 100.0f);
  EXPECT_FALSE(WorldToScreen(v, {0, 0, -5}, kSize));
  // A point past the far plane still has a screen position; only its z above 1 tells that it is
  // out of view. A point behind the camera has none at all.
  auto far = WorldToScreen(v, {0, 0, 150}, kSize);
  ASSERT_TRUE(far);
  EXPECT_GT(far->z, 1.0f);
  auto near = WorldToScreen(v, {0, 0, 99}, kSize);
  ASSERT_TRUE(near);
  EXPECT_LT(near->z, 1.0f);
}

TEST(ViewMath, DegenerateCameraSettingsStayUsable) {
  // Zero field of view, zero aspect, a negative near plane and a far plane behind it: the setup
  // has to replace them, or the projection would divide by zero.
  ViewSetup v = MakeView({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0f, 0.0f, -1.0f, -5.0f);
  EXPECT_GE(v.nearPlane, 0.01f);
  EXPECT_GT(v.farPlane, v.nearPlane);
  EXPECT_GE(v.fieldOfView, 1.0f);
  EXPECT_TRUE(WorldToScreen(v, {0, 0, v.nearPlane * 1.5f}, kSize));
}

TEST(ViewMath, FrustumCullsOnlySpheresWhollyOutside) {
  ViewSetup v = MakeView({0, 0, 0}, glm::quat(1, 0, 0, 0), 60.0f, 16.0f / 9.0f, 0.3f, 100.0f);
  Frustum f = Frustum::FromMatrix(v.viewProjection);
  EXPECT_TRUE(f.Intersects({0, 0, 50}, 1.0f));
  EXPECT_FALSE(f.Intersects({0, 0, -10}, 1.0f));   // behind
  // The sphere's nearest point is at 115, beyond the plane at 100; in the next case it is at 98,
  // so part of the sphere is still in view.
  EXPECT_FALSE(f.Intersects({0, 0, 120}, 5.0f));   // past the far plane
  EXPECT_TRUE(f.Intersects({0, 0, 103}, 5.0f));    // straddles it
  EXPECT_FALSE(f.Intersects({200, 0, 20}, 5.0f));  // far to the right
}

TEST(ViewMath, ShadowVolumeCoversTheViewUpToItsDistance) {
  const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.3f));
  for (glm::vec3 euler : {glm::vec3(10, 0, 0), glm::vec3(30, 135, 0), glm::vec3(89, 0, 0)}) {
    ViewSetup v = MakeView({3, 4, -7}, engine::Transform::Euler(euler), 60.0f, 16.0f / 9.0f, 0.3f, 500.0f);
    // The camera sees to 500 but shadows are asked for only up to 80, so the samples below stop at
    // 80.
    const ShadowFit fit = FitShadow(v, sun, 80.0f, 2048);
    const glm::mat4& light = fit.viewProjection;
    EXPECT_GT(fit.texelSize, 0.0f);
    for (float d : {0.3f, 40.0f, 80.0f}) {
      for (float sx : {-1.0f, 0.0f, 1.0f}) {
        for (float sy : {-1.0f, 0.0f, 1.0f}) {
          // Half the 60 degree field of view gives the half height at distance 1, and the aspect
          // gives the half width. With sx and sy at -1 or 1 the points lie on the very edges of
          // the view: at 80 they are about 46 up and 82 across.
          float ty = std::tan(glm::radians(30.0f)), tx = ty * v.aspect;
          glm::vec3 p = v.position + v.forward * d + v.right * (sx * tx * d) + v.up * (sy * ty * d);
          glm::vec4 c = light * glm::vec4(p, 1.0f);
          glm::vec3 ndc = glm::vec3(c) / c.w;
          EXPECT_LE(glm::abs(ndc.x), 1.0f);
          EXPECT_LE(glm::abs(ndc.y), 1.0f);
          EXPECT_LE(glm::abs(ndc.z), 1.0f);
          // A caster 30 units above the point, towards the sun, is still in the map.
          glm::vec4 caster = light * glm::vec4(p - sun * 30.0f, 1.0f);
          // Moving towards the sun can only bring the caster nearer to the light, so only the near
          // bound needs checking.
          EXPECT_GE(caster.z / caster.w, -1.0f);
        }
      }
    }
  }
}

}  // namespace
}  // namespace render

/*
 * Draws where the rear wheels would run in reverse at the present steering. Each LateUpdate first
 * decides whether the guide applies and passes the answer to Show, then has WheelPath compute one
 * polyline per wheel into the shared buffer path_, and lays each strip of that line between two
 * neighbouring points. The number of strips under a line sets how finely its arc is cut.
 */
#include "game/mission/ReverseGuide.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Transform.h"
#include "game/mission/CameraDirector.h"
#include "game/mission/MissionLookup.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

TT_REGISTER(ReverseGuide, engine::Behaviour, t) {
  t.field("director", &ReverseGuide::director)
      .field("length", &ReverseGuide::length)
      .field("rearAxle", &ReverseGuide::rearAxle)
      .field("halfTrack", &ReverseGuide::halfTrack)
      .field("wheelBase", &ReverseGuide::wheelBase)
      .field("lift", &ReverseGuide::lift);
}

std::vector<glm::vec3> ReverseGuide::WheelPath(glm::vec3 position, glm::vec3 heading, float steerDegrees, float side,
                                               float rearAxle, float halfTrack, float wheelBase, float length,
                                               int count) {
  std::vector<glm::vec3> points;
  WheelPath(position, heading, steerDegrees, side, rearAxle, halfTrack, wheelBase, length, count, points);
  return points;
}

void ReverseGuide::WheelPath(glm::vec3 position, glm::vec3 heading, float steerDegrees, float side, float rearAxle,
                             float halfTrack, float wheelBase, float length, int count,
                             std::vector<glm::vec3>& points) {
  // The path is worked out flat on the ground. A heading with almost no horizontal part cannot be
  // normalized, so +z stands in for it.
  heading.y = 0.0f;
  heading = glm::length(heading) > 1e-5f ? glm::normalize(heading) : glm::vec3(0, 0, 1);
  // Heading change in radians per metre. With 30 degrees of steer and a 4.3 m wheelbase it is
  // 0.577 / 4.3 = 0.134, so 7 m of reversing turns the truck about 54 degrees. A near-zero
  // wheelbase gives a straight path instead of a division by zero.
  const float curvature = wheelBase > 1e-3f ? std::tan(glm::radians(steerDegrees)) / wheelBase : 0.0f;
  glm::vec3 axle = position + heading * rearAxle;
  glm::vec3 h = heading;
  const float step = count > 0 ? length / static_cast<float>(count) : 0.0f;
  points.clear();
  points.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0;; ++i) {
    const glm::vec3 right{h.z, 0.0f, -h.x};
    points.push_back(axle + right * (side * halfTrack));
    // Leaving after the push and before the move yields count + 1 points; a count of 0 gives just
    // the wheel's present place.
    if (i >= count) break;
    // Backing up: the heading turns the other way from driving forwards, so the rear swings
    // towards the side the front wheels point to. Half a step's turn before the move and half
    // after keeps the arc exact to second order.
    const float turn = -curvature * step;
    auto rotate = [](glm::vec3 v, float a) {
      const glm::vec3 r{v.z, 0.0f, -v.x};
      return v * std::cos(a) + r * std::sin(a);
    };
    h = rotate(h, turn * 0.5f);
    axle -= h * step;
    h = rotate(h, turn * 0.5f);
  }
}

void ReverseGuide::Show(bool on) {
  // Because shown_ starts true, the first hidden frame does get through here and switches the
  // lines off.
  if (shown_ == on) return;
  shown_ = on;
  for (auto& line : lines) {
    if (line) line->SetActive(on);
  }
}

void ReverseGuide::LateUpdate() {
  const CameraDirector* view = director.Get();
  engine::GameObject* t = mission::SelectedTruck();
  const bool on = t && t->activeInHierarchy() && view && view->enabled() &&
                  view->view() == CameraDirector::View::HighRear && view->reverseParking();
  Show(on);
  if (!on) return;
  const auto* vc = drive_.On(t);
  const float steer = vc ? vc->state().steerAngle : 0.0f;
  const engine::Transform& body = t->transform();
  glm::vec3 ground = body.position();
  // The height is set outright, not added to the truck's, so the strips lie at world height lift
  // whatever the body's own y is.
  ground.y = lift;
  for (int side = 0; side < 2; ++side) {
    engine::GameObject* line = lines[static_cast<std::size_t>(side)].Get();
    if (!line) continue;
    engine::Transform& lt = line->transform();
    const int strips = lt.childCount();
    // One segment per child strip, hence strips + 1 points, which is what makes the i + 1 lookup
    // below valid.
    WheelPath(ground, body.forward(), steer, side == 0 ? -1.0f : 1.0f, rearAxle, halfTrack, wheelBase, length, strips,
              path_);
    const std::vector<glm::vec3>& path = path_;
    for (int i = 0; i < strips; ++i) {
      const glm::vec3 a = path[static_cast<std::size_t>(i)], b = path[static_cast<std::size_t>(i) + 1];
      const glm::vec3 d = b - a;
      engine::Transform& strip = *lt.GetChild(i);
      strip.set_position((a + b) * 0.5f);
      strip.set_rotation(engine::Transform::Euler({0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f}));
      glm::vec3 s = strip.localScale();
      s.z = glm::length(d) * 0.8f;  // a gap between strips: a dashed line reads as a guide
      strip.set_localScale(s);
    }
  }
}

}  // namespace game

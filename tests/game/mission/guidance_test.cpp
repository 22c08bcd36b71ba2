// Guidance: the route along the checkpoint chain, the route line's ribbon on the road and the
// minimap's markers, in the running mission.

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/mission/Minimap.h"
#include "game/mission/RouteLine.h"
#include "game/mission/hit_Script.h"
#include "packages/vehicle/ControlButton.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "packages/vehicle/DrivingSettings.h"
#include "packages/vehicle/TouchStick.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

// ---- the route of a leg, from the chain alone ----

struct RouteCase {
  const char* name;
  int current;
  bool towing;
  std::vector<int> stops;  // the chain's entries after the truck
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class RouteFromTest : public ::testing::TestWithParam<RouteCase> {};

// Two corners, the spot in front of the car, two corners, the bay.
const std::vector<ChainStop> kChain = {{{0, 10}, false}, {{0, 20}, false}, {{5, 30}, true},
                                       {{0, 40}, false}, {{0, 50}, false}, {{9, 60}, true}};

TEST_P(RouteFromTest, RunsFromTheTruckThroughTheCheckpointsLeftToTheLegsEnd) {
  const RouteCase& c = GetParam();
  const glm::vec2 truck(-3, -4);
  const std::vector<glm::vec2> route = RouteFrom(truck, kChain, c.current, c.towing);
  ASSERT_EQ(route.size(), c.stops.size() + 1);
  EXPECT_EQ(route[0], truck);
  for (std::size_t i = 0; i < c.stops.size(); ++i) {
    EXPECT_EQ(route[i + 1], kChain[static_cast<std::size_t>(c.stops[i])].at) << "stop " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Legs, RouteFromTest,
                         ::testing::Values(RouteCase{"ToTheCarFromTheStart", 0, false, {0, 1, 2}},
                                           RouteCase{"ToTheCarWithOnePassed", 1, false, {1, 2}},
                                           RouteCase{"ToTheCarsSpotItself", 2, false, {2}},
                                           RouteCase{"TheSpotStaysTheEndUntilTheCarIsHooked", 3, false, {2}},
                                           RouteCase{"ToTheYardOnceHooked", 3, true, {3, 4, 5}},
                                           RouteCase{"ToTheYardSkipsTheFirstLegIfHookedEarly", 1, true, {3, 4, 5}},
                                           RouteCase{"ToTheBayItself", 5, true, {5}},
                                           RouteCase{"AllPassedStillEndsAtTheBay", 6, true, {5}},
                                           RouteCase{"AnIndexBeyondTheChainIsTheEnd", 99, true, {5}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RouteFrom, AnEmptyChainIsJustTheTruck) {
  EXPECT_EQ(RouteFrom({1, 2}, {}, 0, false), std::vector<glm::vec2>{glm::vec2(1, 2)});
}

// The last stretch to the target is left to the target's own marks: the ribbon would lie over
// the spot the truck backs into.
TEST(RouteLineDrawn, LeavesOutOnlyARouteShorterThanTheLastStretch) {
  using P = std::vector<glm::vec2>;
  struct Case {
    P route;
    bool drawn;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 30}}, true},          // one long leg
      {{{0, 0}, {0, 10}}, false},         // a short last leg
      {{{0, 0}, {0, 8}, {8, 8}}, true},   // two short legs, 16 m in all
      {{{0, 0}, {0, 5}, {5, 5}}, false},  // two short legs, 10 m in all
      {{{3, 4}}, false},                  // the truck alone
      {{}, false},
  };
  for (const Case& c : cases) {
    const P drawn = RouteLine::Drawn(c.route, 14.0f);
    EXPECT_EQ(drawn, c.drawn ? c.route : P{}) << c.route.size() << " points";
  }
}

// ---- in the mission ----

class GuidanceTest : public MissionTest {
 protected:
  void Drive(int level) {
    Boot(level);
    StartDriving();
    hits = &On<hit_Script>(selected());
  }
  RouteLine& line() { return *E().scenes().FindObjectOfType<RouteLine>(true); }
  Minimap& map() { return *E().scenes().FindObjectOfType<Minimap>(true); }
  glm::vec2 TruckAt() {
    const glm::vec3 p = selected().transform().position();
    return {p.x, p.z};
  }
  /// The level's checkpoints on the ground, in order.
  std::vector<glm::vec2> Chain() {
    std::vector<glm::vec2> at;
    for (auto* cp : g().ArrowFollowParentObj[static_cast<std::size_t>(g().currentLevel - 1)]->transform().children())
      at.push_back({cp->position().x, cp->position().z});
    return at;
  }
  int FirstParking() {
    int i = 0;
    for (auto* cp : g().ArrowFollowParentObj[static_cast<std::size_t>(g().currentLevel - 1)]->transform().children()) {
      if (cp->gameObject().name.rfind("ParkingCheckPoint", 0) == 0) return i;
      ++i;
    }
    return -1;
  }
  void PassCheckpoint() {
    engine::GameObject& zone = E().scenes().activeScene()->CreateObject("checkpoint");
    zone.tag = "CheckPoint";
    hits->OnTriggerEnter(zone.AddComponent<engine::Collider>());
  }
  vehicle::ControlButton* Button(vehicle::ControlButton::Axis axis) {
    for (auto& b : selected().GetComponent<vehicle::VehicleController>()->dashboard->buttons) {
      if (b && b->axis == axis) return b.Get();
    }
    return nullptr;
  }
  std::size_t SegmentsShown() {
    std::size_t n = 0;
    for (auto& s : line().segments) n += s->activeSelf();
    return n;
  }
  /// Checks that the route line and the minimap show the route `expected` from the truck.
  void ExpectRoute(const std::vector<glm::vec2>& expected) {
    const std::vector<glm::vec2>& points = line().points;
    ASSERT_EQ(points.size(), expected.size() + 1);
    EXPECT_LT(glm::distance(points[0], TruckAt()), 0.01f) << "starts at the truck";
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(points[i + 1], expected[i]) << "point " << i + 1;
    EXPECT_EQ(SegmentsShown(), expected.size());
    // Each segment lies on the road between its two points, a little above it.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const engine::Transform& s = line().segments[i]->transform();
      const glm::vec2 mid = (points[i] + points[i + 1]) * 0.5f;
      EXPECT_NEAR(s.position().x, mid.x, 0.01f);
      EXPECT_NEAR(s.position().z, mid.y, 0.01f);
      EXPECT_GT(s.position().y, 0.05f);
      EXPECT_LT(s.position().y, 0.3f);
      EXPECT_NEAR(s.localScale().z, glm::distance(points[i], points[i + 1]), 0.01f);
    }
    ASSERT_EQ(map().route.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_LT(glm::distance(map().ToGround(map().route[i]), points[i]), 0.01f) << "map point " << i;
    }
  }

  hit_Script* hits = nullptr;
};

TEST_F(GuidanceTest, TheRoutePassesTheCheckpointsInOrderAndDropsThosePassed) {
  Drive(2);
  const std::vector<glm::vec2> chain = Chain();
  const int spot = FirstParking();
  ASSERT_GE(spot, 2) << "level 2 has corners before the car";
  Frames(1);
  ExpectRoute({chain.begin(), chain.begin() + spot + 1});

  PassCheckpoint();
  Frames(1);
  ExpectRoute({chain.begin() + 1, chain.begin() + spot + 1});
}

TEST_F(GuidanceTest, HookingTheCarTurnsTheRouteAndTheTargetToTheYard) {
  Drive(1);
  const std::vector<glm::vec2> chain = Chain();
  const int spot = FirstParking();
  Frames(1);
  EXPECT_EQ(map().target, Minimap::Target::Car);
  const glm::vec3 car = g().ConnectVehiclesObj[0]->transform().position();
  EXPECT_LT(glm::distance(map().ToGround(map().targetMarker), glm::vec2(car.x, car.z)), 0.01f);
  EXPECT_EQ(line().points.back(), chain[static_cast<std::size_t>(spot)]) << "the route ends at the car's spot";

  // Past the checkpoints to the spot, then the crane hooks the car.
  for (int i = 0; i <= spot; ++i) PassCheckpoint();
  g().TaskSetter();
  Frames(1);
  g().ActiveTaskObj();
  Frames(1);
  EXPECT_EQ(map().target, Minimap::Target::Destination);
  const glm::vec3 bay = g().FinalParkingObj[0]->transform().position();
  const glm::vec2 pinned = map().ToGround(map().targetMarker);
  // The yard lies beyond the map's top edge from the car: the marker sits on the edge toward it.
  EXPECT_GT(pinned.y, TruckAt().y);
  EXPECT_NEAR(map().targetMarker.y, 0.96f, 0.01f) << "pinned below the top edge";
  EXPECT_GT(bay.z, map().view.max.y);
  ExpectRoute({chain.begin() + spot + 1, chain.end()});
  EXPECT_EQ(line().points.back(), glm::vec2(bay.x, bay.z));
}

// The guidance finds the chain's zones once; a zone replaced by another of the same name is
// read anew: here the first checkpoint's new zone makes it the spot in front of the car.
TEST_F(GuidanceTest, AReplacedZoneIsReadAnew) {
  Drive(2);
  const std::vector<glm::vec2> chain = Chain();
  const int spot = FirstParking();
  ASSERT_GE(spot, 2);
  Frames(1);
  EXPECT_EQ(ReadGuidance().route.back(), chain[static_cast<std::size_t>(spot)]);

  engine::Transform& first = *g().ArrowFollowParentObj[1]->transform().GetChild(0);
  ASSERT_NE(first.Find("Zone"), nullptr);
  engine::Destroy(&first.Find("Zone")->gameObject());
  Frames(1);
  engine::GameObject& zone = E().scenes().activeScene()->CreateObject("Zone", &first);
  zone.tag = "ParkingCheckPoint";
  Frames(1);
  const Guidance guide = ReadGuidance();
  ASSERT_EQ(guide.route.size(), 2u);
  EXPECT_EQ(guide.route.back(), chain[0]);
}

TEST_F(GuidanceTest, TheTruckMarkerFollowsTheTrucksPlaceAndHeading) {
  Drive(1);
  Frames(1);
  auto expectOnTruck = [&] {
    EXPECT_LT(glm::distance(map().ToGround(map().truckMarker), TruckAt()), 0.01f);
    const glm::vec3 f = selected().transform().forward();
    EXPECT_NEAR(map().truckHeading, glm::degrees(std::atan2(f.x, f.z)), 0.01f);
  };
  expectOnTruck();
  EXPECT_NEAR(map().truckHeading, 0.0f, 1.0f) << "level 1 starts facing north";
  const glm::vec2 start = TruckAt();

  Button(vehicle::ControlButton::Axis::Throttle)->OnPointerDown({});
  Button(vehicle::ControlButton::Axis::SteerRight)->OnPointerDown({});
  Seconds(2.0);
  Button(vehicle::ControlButton::Axis::SteerRight)->OnPointerUp({});
  Button(vehicle::ControlButton::Axis::Throttle)->OnPointerUp({});
  Frames(1);
  EXPECT_GT(glm::distance(TruckAt(), start), 5.0f);
  EXPECT_GT(map().truckHeading, 5.0f) << "turned to the east";
  expectOnTruck();
  // The marker shows where it is on the map: inside it, and the shapes carry the arrow.
  EXPECT_GT(map().truckMarker.x, 0.0f);
  EXPECT_LT(map().truckMarker.x, 1.0f);
  EXPECT_GT(map().truckMarker.y, 0.0f);
  EXPECT_LT(map().truckMarker.y, 1.0f);
  std::size_t triangles = 0;
  for (const auto& s : map().map->shapes) triangles += s.kind == engine::UiShape::Kind::Triangle;
  EXPECT_EQ(triangles, 2u);
}

TEST_F(GuidanceTest, TheMapDrawsTheTownsStreetsWhereTheTownBuildsThem) {
  Drive(1);
  Frames(1);
  // Every street of the town lies under one of the map's roads.
  engine::Transform* streets = nullptr;
  E().scenes().activeScene()->ForEachObject([&](engine::GameObject& o) {
    if (o.name == "Streets") streets = &o.transform();
  });
  ASSERT_NE(streets, nullptr);
  int checked = 0;
  for (const engine::Transform* s : streets->children()) {
    if (s->gameObject().name.rfind("Street", 0) != 0 && s->gameObject().name != "YardStreet") continue;
    const glm::vec2 at(s->position().x, s->position().z), half(s->localScale().x * 0.5f, s->localScale().z * 0.5f);
    bool covered = false;
    for (const MapArea& r : map().roads) {
      covered |= std::abs(r.min.x - (at.x - half.x)) < 0.01f && std::abs(r.max.x - (at.x + half.x)) < 0.01f &&
                 std::abs(r.min.y - (at.y - half.y)) < 0.01f && std::abs(r.max.y - (at.y + half.y)) < 0.01f;
    }
    EXPECT_TRUE(covered) << s->gameObject().name;
    ++checked;
  }
  EXPECT_GT(checked, 10);
  // The drawing has the ground, the blocks, the yard and the roads in view, then the markers.
  EXPECT_GT(map().map->shapes.size(), 10u);
}

TEST_F(GuidanceTest, BothHideOutsideTheDrivingPhases) {
  auto shown = [&] { return map().panel->activeSelf() || !line().points.empty() || SegmentsShown() > 0; };
  Boot(1);
  Frames(2);
  EXPECT_TRUE(g().CallCanvas->activeSelf());
  EXPECT_FALSE(shown()) << "during the call";
  order().SkipCall();
  Frames(2);
  EXPECT_TRUE(g().ObjectiveDialougeBox->activeSelf());
  EXPECT_FALSE(shown()) << "under the objective";
  g().OKObjectiveDialouge();
  Frames(1);
  EXPECT_TRUE(shown()) << "driving";
  EXPECT_TRUE(map().shown);

  g().PauseButtonClicked();
  Frames(1);
  EXPECT_FALSE(shown()) << "paused";
  g().ResumeButtonClicked();
  Frames(1);
  EXPECT_TRUE(shown());

  g().TaskSetter();
  Frames(1);
  EXPECT_FALSE(shown()) << "on the crane panel";
  g().ActiveTaskObj();
  Frames(1);
  EXPECT_TRUE(shown()) << "towing";

  // The result: the mission ends and the scene goes.
  g().ShowGameComplete();
  EXPECT_FALSE(g().isTimeStart);
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Complete_Failed");
  EXPECT_EQ(E().scenes().FindObjectOfType<Minimap>(true), nullptr);
}

// ---- the minimap's place on the HUD ----

struct ScreenCase {
  int width, height;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class MinimapPlacement : public GuidanceTest, public ::testing::WithParamInterface<ScreenCase> {};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(MinimapPlacement, CoversNoTextAndNoElementThatTakesTouches) {
  Drive(1);
  engine::UiSystem::Of(E()).SetScreenSize(GetParam().width, GetParam().height);
  // The prompt at the first spot.
  g().MainCanvas->transform().Find("ReverseText")->gameObject().SetActive(true);
  Frames(1);
  ASSERT_TRUE(map().shown);
  const auto& frame = static_cast<const engine::RectTransform&>(map().panel->transform()).worldRect();
  ASSERT_GT(frame.width, 100.0f);

  // Everything the player sees while driving; the dialogues and the crane panel are not shown
  // with the map.
  const std::vector<std::string> apart = {"Minimap", "ObjectiveDialougeBox", "tutorial", "PauseDialougeBox",
                                          "TowTruckBackControl"};
  int checked = 0;
  std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
    engine::GameObject& o = t.gameObject();
    if (std::find(apart.begin(), apart.end(), o.name) != apart.end() || !o.activeInHierarchy()) return;
    const auto* text = o.GetComponent<engine::Text>();
    const auto* image = o.GetComponent<engine::Image>();
    const bool shown = (text && !text->text.empty()) || (image && image->raycastTarget);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&t); rt && shown && &t != &g().MainCanvas->transform()) {
      ++checked;
      EXPECT_FALSE(Overlap(rt->worldRect(), frame)) << o.name << " under the minimap";
    }
    for (engine::Transform* c : t.children()) visit(*c);
  };
  visit(g().MainCanvas->transform());
  EXPECT_GT(checked, 15);

  // The steering wheel and the stick of the other control modes.
  using Mode = vehicle::DrivingSettings::MobileController;
  auto* dash = E().scenes().FindObjectOfType<vehicle::DashboardDisplay>(true);
  const Mode before = vehicle::DrivingSettings::mobileController;
  for (Mode mode : {Mode::SteeringWheel, Mode::Joystick}) {
    vehicle::DrivingSettings::mobileController = mode;
    dash->Awake();  // shows the controls of the mode
    Frames(1);
    const engine::GameObject& stick =
        mode == Mode::SteeringWheel ? dash->steeringWheel->gameObject() : dash->joystick->gameObject();
    ASSERT_TRUE(stick.activeInHierarchy()) << stick.name;
    EXPECT_FALSE(Overlap(static_cast<const engine::RectTransform&>(stick.transform()).worldRect(), frame))
        << stick.name << " under the minimap";
  }
  vehicle::DrivingSettings::mobileController = before;
}

INSTANTIATE_TEST_SUITE_P(Screens, MinimapPlacement,
                         ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1024, 768}, ScreenCase{1680, 720}),
                         [](const auto& p) {
                           return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
}  // namespace game::mission_test

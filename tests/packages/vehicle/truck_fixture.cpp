/*
 * Builds the world the truck tests run in and advances its clock. The constructor loads an empty
 * scene, installs physics and lays the ground, and MakeTruck then adds trucks to that scene,
 * several at once if a test wants them. Run steps the engine until the fixed clock has covered the
 * time asked for, and Drive sets a truck's input before running. Driving settings are static, so
 * they are reset both before and after a test.
 */
#include "tests/packages/vehicle/truck_fixture.h"

#include <cmath>
#include <memory>

#include "engine/core/Statics.h"

namespace vehicletest {

TruckTest::TruckTest() {
  vehicle::DrivingSettings::Reset();
  engine.scenes().Register("Test", [](engine::Scene&) {});
  // The scene has to be active before anything else is built, because scene() dereferences the
  // active scene.
  engine.scenes().LoadImmediately("Test");
  world = &engine::PhysicsWorld::Install(engine);
  engine::GameObject& ground = scene().CreateObject("Ground");
  auto quad = std::make_shared<engine::TriangleMesh>();
  quad->vertices = {{-1000, 0, -1000}, {1000, 0, -1000}, {1000, 0, 1000}, {-1000, 0, 1000}};
  // This winding makes both triangle normals point to +y, the side the trucks stand on.
  quad->indices = {0, 2, 1, 0, 3, 2};
  ground.AddComponent<engine::MeshCollider>().set_mesh(quad);
}

TruckTest::~TruckTest() { vehicle::DrivingSettings::Reset(); }

vehicle::VehicleController& TruckTest::MakeTruck(const vehicle::VehicleTuning& tuning, glm::vec3 at) {
  engine::GameObject& truck = scene().CreateObject("Truck");
  truck.transform().set_localPosition(at);
  truck.AddComponent<engine::Rigidbody>().mass = tuning.mass;
  auto& drive = truck.AddComponent<vehicle::VehicleController>();
  drive.readDashboard = false;
  drive.SetMotionModel(std::make_unique<vehicle::BulletMotion>(tuning));
  engine::GameObject& body = scene().CreateObject("Body", &truck.transform());
  // With the 2.2 m height below, the underside is at 1.7 - 1.1 = 0.6 m.
  body.transform().set_localPosition({0, 1.7f, 0});
  body.transform().set_localScale({2.4f, 2.2f, 6.8f});
  body.AddComponent<engine::BoxCollider>();
  engine::GameObject& load = scene().CreateObject("Load", &truck.transform());
  load.SetActive(false);
  drive.towLoad = &load;
  return drive;
}

void TruckTest::Run(float seconds) {
  // Stopping half a step early keeps rounding in the clock from adding a step: from 1.00 s,
  // Run(0.02f) ends at 1.01 s, which the step to 1.02 s passes.
  const double end = engine.time().fixedTime() + seconds - kDt * 0.5;
  while (engine.time().fixedTime() < end) engine.Frame(1.0 / 60.0);
}

void TruckTest::Drive(vehicle::VehicleController& truck, vehicle::Controls controls, float seconds) {
  truck.input = controls;
  Run(seconds);
}

}  // namespace vehicletest

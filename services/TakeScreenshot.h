#pragma once
// A developer's store screenshots: each press of F saves the screen as
// `customPath` + `imageName` + `index` + ".png" at `resolution` times its size. The running
// number is kept under "ScreenshotIndex" when the app quits, so the next run goes on from it;
// `resetIndex` starts at 1 again. A folder that cannot be created is logged and the game goes
// on (the captures are then refused by the screen capture).

#include <string>

#include "engine/core/Behaviour.h"

namespace game {

class TakeScreenshot : public engine::Behaviour {
  TT_TYPE(TakeScreenshot)
 public:
  static constexpr const char* kIndexKey = "ScreenshotIndex";

  int resolution = 3;
  std::string imageName = "Screenshot_";
  std::string customPath = "C:/Users/default/Desktop/VendorScreenshots/";
  bool resetIndex = false;
  int index = 0;

  void Awake() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;
};

}  // namespace game

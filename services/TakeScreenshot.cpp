/*
 * Requests a numbered capture of the screen on a key press and carries the number from run to run:
 * Awake reads it, LateUpdate uses and raises it, and OnApplicationQuit stores it.
 */
#include "services/TakeScreenshot.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/ScreenCapture.h"

namespace game {

TT_REGISTER(TakeScreenshot, engine::Behaviour, t) {
  t.field("resolution", &TakeScreenshot::resolution)
      .field("imageName", &TakeScreenshot::imageName)
      .field("customPath", &TakeScreenshot::customPath)
      .field("resetIndex", &TakeScreenshot::resetIndex)
      .field("index", &TakeScreenshot::index);
}

void TakeScreenshot::Awake() {
  if (resetIndex) engine::PlayerPrefs::SetInt(kIndexKey, 0);
  if (!customPath.empty()) {
    std::error_code ec;
    const std::filesystem::path folder(customPath);
    if (!std::filesystem::is_directory(folder, ec)) {
      std::filesystem::create_directories(folder, ec);
      if (ec || !std::filesystem::is_directory(folder, ec)) {
        engine().logger().Warning("Screenshots: cannot create the folder " + customPath + ": " +
                                  (ec ? ec.message() : std::string("not a folder")));
      }
    }
  }
  const int stored = engine::PlayerPrefs::GetInt(kIndexKey, 0);
  // A stored 0, also the result of the reset above, starts the numbering at 1. A value set in the
  // `index` field beforehand is overwritten.
  index = stored != 0 ? stored : 1;
}

void TakeScreenshot::LateUpdate() {
  if (!engine::Input::Of(engine()).GetKeyDown(engine::KeyCode::F)) return;
  // The parts are joined as they stand, so a folder in `customPath` must end with its own slash.
  engine::ScreenCapture::Request(engine(), customPath + imageName + std::to_string(index) + ".png", resolution);
  engine().logger().Warning("Screenshot saved: " + customPath + " --- " + imageName + std::to_string(index));
  ++index;
}

// This stores the next number to use: 4 after shots 1 to 3.
void TakeScreenshot::OnApplicationQuit() { engine::PlayerPrefs::SetInt(kIndexKey, index); }

}  // namespace game

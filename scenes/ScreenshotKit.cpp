/*
 * Works out where screenshots are saved and sets up the one object that takes them. The folder is
 * settled once, when that object is built, from the platform's setting and data directory or else
 * from the environment.
 */
#include "scenes/ScreenshotKit.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "services/TakeScreenshot.h"

namespace scenes {

std::string ScreenshotFolder(const std::string& setting, const std::filesystem::path& dataDirectory) {
  std::filesystem::path folder;
  if (!setting.empty()) {
    folder = setting;
    // An absolute setting is used as it is; a relative one stays relative when there is no data
    // directory.
    if (folder.is_relative() && !dataDirectory.empty()) folder = dataDirectory / folder;
  } else {
    std::filesystem::path pictures;
    // A variable that is unset or not absolute is passed over. When both fail, `pictures` stays
    // empty and the result is the relative "TowTruck/".
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && std::filesystem::path(xdg).is_absolute()) {
      pictures = xdg;
    } else if (const char* home = std::getenv("HOME"); home && std::filesystem::path(home).is_absolute()) {
      pictures = std::filesystem::path(home) / "Pictures";
    }
    folder = pictures / "TowTruck";
  }
  // Normalising works on the text alone, without touching the disk: "shots/../pics" becomes
  // "pics/". The empty check must come first, as back() needs a character.
  std::string text = folder.lexically_normal().generic_string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

void BuildScreenshots(engine::Scene& scene) {
  engine::GameObject& object = scene.CreateObject("TakeScreenshot");
  engine::DontDestroyOnLoad(object);
  const engine::Platform& platform = engine::Platform::Of(scene.engine());
  const std::string setting = platform.settings ? platform.settings->Get(kScreenshotFolderSetting) : std::string();
  // The folder is set before the component wakes, so its creation step sees it.
  object.SetActive(false);
  auto& shot = object.AddComponent<game::TakeScreenshot>();
  shot.customPath = ScreenshotFolder(setting, platform.dataDirectory);
  object.SetActive(true);
}

}  // namespace scenes

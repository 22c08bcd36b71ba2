#pragma once
// The developer's screenshot key (F), carried through every scene from the first one.

#include <filesystem>
#include <string>

namespace engine {
class Scene;
}

namespace scenes {

/// The setting naming the screenshots' folder.
inline constexpr const char* kScreenshotFolderSetting = "screenshotFolder";

/// The folder the screenshots go to, ending in a slash: `setting` when given (relative: inside
/// `dataDirectory`), else "TowTruck/" in the user's pictures folder.
std::string ScreenshotFolder(const std::string& setting, const std::filesystem::path& dataDirectory);

/// Adds the persistent "TakeScreenshot" object.
void BuildScreenshots(engine::Scene& scene);

}  // namespace scenes

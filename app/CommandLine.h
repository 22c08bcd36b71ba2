#pragma once
// The towtruck command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppHost.h"
#include "app/scenario/Runner.h"
#include "engine/platform/Device.h"

namespace app {

struct CommandLine {
  bool help = false;
  /// --help-scenario: print the commands and checks of scenario files.
  bool helpScenario = false;
  /// --analytics-report: print a summary of the analytics events of the data directory.
  bool analyticsReport = false;
  bool headless = false;
  bool demo = false;
  /// Level 1 to 20 for the driving bot to play (--autoplay), 0 for none.
  int autoplay = 0;
  /// --autoplay all: the campaign check, every level with every truck in worker processes.
  bool autoplayAll = false;
  /// Worker processes of the campaign check (--jobs), 0 for one per core.
  int jobs = 0;
  /// The levels (first, last) and trucks (first, last) the campaign check plays.
  std::pair<int, int> levels{1, 20};
  std::pair<int, int> trucks{0, 4};
  /// The truck the bot drives (--truck), -1 for the one the data directory has selected.
  int truck = -1;
  /// Seconds of game clock the bot has for one mission (--timeout).
  double botTimeout = 900.0;
  std::filesystem::path scenario;
  std::filesystem::path dataDir;
  int fps = 60;
  /// The window's size in screen points (--window-size WxH).
  int windowWidth = 1280, windowHeight = 720;
  std::uint32_t seed = 1;
  bool trace = false;
  /// Scenario runs use the real web client (--live-web).
  bool liveWeb = false;
  engine::Device::Platform platform = engine::Device::Platform::Desktop;
  std::vector<std::pair<std::string, std::string>> settings;
};

/// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error);

/// The app's options for this command line; `scripted` picks the scripted platform services.
AppOptions AppOptionsFrom(const CommandLine& cl, bool scripted);

/// The scenario runner's options for this command line.
scenario::RunnerOptions RunnerOptionsFrom(const CommandLine& cl);

/// The text `towtruck --help` prints.
const char* HelpText();

}  // namespace app

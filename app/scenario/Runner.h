#pragma once
// Runs a scenario file against the app headless (or in the window), as a player and the
// platform would, and checks what it did. Exit codes: 0 every check held; 1 a check failed
// (after printing FILE:LINE: expected ..., got ...); 2 the file cannot be read or parsed, or
// it uses a command of a feature not built.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppHost.h"
#include "app/scenario/Script.h"

namespace app::scenario {

/// The file is at fault: it cannot be run (exit 2).
struct ScriptProblem {
  std::string message;
};

struct RunnerOptions {
  std::filesystem::path dataDir;
  int fps = 60;
  std::uint32_t seed = 1;
  bool trace = false;
  bool headless = true;
  /// The real web client in place of the scripted one.
  bool liveWeb = false;
  /// The platform and the settings of the command line; the file's own `platform` and
  /// `setting` commands come on top.
  engine::Device::Platform platform = engine::Device::Platform::Desktop;
  std::vector<std::pair<std::string, std::string>> settings;
};

/// The window build attaches itself to each started engine through this hook (captures).
struct WindowHooks {
  std::function<void(AppHost&)> onStart;
  std::function<bool(AppHost&, const std::filesystem::path&)> capture;
  std::function<void(AppHost&)> afterFrame;
};

/// One command or check of the file format as `--help-scenario` lists it.
struct Usage {
  std::string_view name;
  /// How it is written; a line that breaks it is answered "usage: " and this.
  std::string_view usage;
  /// False for a feature not built yet: the line is answered "not supported: ..." (exit 2).
  bool supported;
};

class Runner {
 public:
  Runner(std::filesystem::path file, RunnerOptions options, WindowHooks window = {});
  ~Runner();
  /// Runs the whole file; returns the exit status.
  int Run();

  /// The commands of the format and the checks (the words after `expect`), in the order of
  /// their tables.
  static std::vector<Usage> Commands();
  static std::vector<Usage> Checks();
  /// The text `towtruck --help-scenario` prints: every command and check with its usage.
  static std::string HelpText();

 private:
  // The tables of commands and checks and their handlers (Runner.cpp, Checks.cpp).
  struct CommandRow;
  struct CheckRow;
  struct CommandHandlers;
  struct CheckHandlers;
  struct Held {
    bool ok;
    std::string expected;
    std::string got;
    /// The check names something that is not there ("no such object"): it fails, negated or not.
    bool unresolved = false;
  };
  using Words = std::span<const Token>;

  void Exec(const Line& line);
  Held Check(Words w);
  /// The app host, made on first use (a setup command before start makes it).
  AppHost& Host();
  void Frames(int n);
  void RequireStarted(const std::string& cmd) const;
  engine::Engine& E();
  engine::GameObject& Object(const Token& ref);
  engine::Value CallOp(const std::string& target, Words args);

  std::filesystem::path file_;
  RunnerOptions options_;
  WindowHooks window_;
  AppOptions appOptions_;
  std::unique_ptr<AppHost> host_;
  std::vector<std::pair<std::string, std::string>> pendingSettings_;
  int checks_ = 0;
};

}  // namespace app::scenario

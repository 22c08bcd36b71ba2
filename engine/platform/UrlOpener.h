#pragma once
// Opening an address in the system's browser or store app. Only http, https and the store's
// own "market" scheme are opened; anything else is refused with a warning in the engine log.
// Main thread only.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// True when `url` may be handed to the system: its scheme is http, https or market (in any
/// case), "//" and a non-empty authority follow, and every character is one a URL may carry
/// unencoded (RFC 3986 letters, digits and "-._~:/?#[]@!$&'()*+,;=", with "%" only as
/// "%XX"). Blanks, control characters, quotes, backslashes and non-ASCII bytes are refused.
bool IsOpenableUrl(std::string_view url);

/// `url` with every byte outside printable ASCII written as \xNN, for log lines.
std::string EscapeForLog(std::string_view url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Asks the system to open `url`. Returns false, after a warning in the engine log, when
  /// `IsOpenableUrl` refuses it or the system could not be asked. Never blocks on the browser.
  virtual bool Open(std::string_view url) = 0;

 protected:
  /// Logs the warning for a refused address; returns whether `url` is accepted.
  static bool Accept(std::string_view url);
};

/// The desktop opener: runs `xdg-open URL` as a child process with an argument vector (no
/// shell). Children are reaped without waiting: at each later `Open`, at `ReapChildren` and on
/// destruction; a child still running then is left to the system.
class DesktopUrlOpener final : public UrlOpener {
 public:
  /// `program` is looked up on PATH; tests pass a harmless one in place of the browser launcher.
  explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~DesktopUrlOpener() override;
  DesktopUrlOpener(const DesktopUrlOpener&) = delete;
  DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

  bool Open(std::string_view url) override;

  /// Collects the children that have exited, without waiting; logs a warning for each one that
  /// failed. Returns how many are still running.
  std::size_t ReapChildren();

 private:
  std::string program_;
  std::vector<pid_t> children_;
};

/// The opener of tests and scenarios: remembers each accepted address instead of opening it.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(std::string_view url) override;
  /// Every accepted address, in the order it was opened.
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace engine

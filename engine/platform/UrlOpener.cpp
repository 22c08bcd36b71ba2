/*
 * Checks an address against a fixed character set and scheme list, then passes it to a child
 * process or records it. Both openers call Accept before acting, so a refused address reaches
 * neither posix_spawnp nor the recorded list, and the log shows it in escaped form. The pids of
 * started children stay in children_ until ReapChildren collects their exit status, which is also
 * where a launcher that started but then failed gets reported.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {

// Plain ASCII folding, so the result does not depend on the process locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }

// Characters that RFC 3986 lets a URL carry as they are.
bool IsUrlChar(char c) {
  if (IsAlpha(c) || IsDigit(c)) return true;
  // strchr also matches the terminating zero of its string, so a NUL byte would pass without the
  // second test.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr && c != '\0';
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    if (c == '%') {
      // Both digits must lie inside the string: "%4" at the end has i + 2 == size and is refused,
      // while "%41" passes.
      if (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])) return false;
      i += 2;
    } else if (!IsUrlChar(c)) {
      return false;
    }
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), Lower);
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  const std::string_view rest = url.substr(colon + 1);
  return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/';
}

std::string EscapeForLog(std::string_view url) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(url.size());
  for (char c : url) {
    // Through unsigned char, bytes from 0x80 up stay positive, which the range test and the kHex
    // index both need.
    const auto b = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5c, so a literal "\x0a" in the address cannot be mistaken
    // for an escaped line feed.
    if (b < 0x20 || b >= 0x7f || c == '\\') {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

bool UrlOpener::Accept(std::string_view url) {
  if (IsOpenableUrl(url)) return true;
  log().Warning("Refused to open URL \"" + EscapeForLog(url) + "\"");
  return false;
}

// ---- DesktopUrlOpener ----

DesktopUrlOpener::~DesktopUrlOpener() { ReapChildren(); }

bool DesktopUrlOpener::Open(std::string_view url) {
  ReapChildren();
  if (!Accept(url)) return false;

  // A string_view need not end in a zero and argv wants writable char pointers, hence the copy,
  // which must live until the spawn call returns.
  std::string address(url);
  std::array<char*, 3> argv = {program_.data(), address.data(), nullptr};

  // The child starts with no blocked signals and default dispositions, whatever the engine set.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so these two are reset explicitly.
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // Nor does it inherit the engine's files and sockets (the browser it starts would keep them).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 0, 1 and 2 stay open, so the child still shares the standard streams.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  pid_t pid = 0;
  // The error comes back as the return value, not through errno, so rc is what gets compared and
  // printed below.
  const int rc = ::posix_spawnp(&pid, program_.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc == ENOENT) {
    log().Warning("Cannot open URL: " + program_ + " was not found");
    return false;
  }
  if (rc != 0) {
    log().Warning("Cannot open URL: starting " + program_ + " failed: " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

std::size_t DesktopUrlOpener::ReapChildren() {
  std::erase_if(children_, [this](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;              // still running
    // An interrupted wait keeps the pid for the next pass; other errors drop it, as there is
    // nothing left to collect.
    if (r < 0) return errno != EINTR;      // ECHILD: reaped elsewhere (SIGCHLD ignored)
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      log().Warning(program_ + " failed to open a URL (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
    } else if (WIFSIGNALED(status)) {
      log().Warning(program_ + " was stopped by signal " + std::to_string(WTERMSIG(status)));
    }
    return true;
  });
  return children_.size();
}

// ---- RecordingUrlOpener ----

bool RecordingUrlOpener::Open(std::string_view url) {
  if (!Accept(url)) return false;
  opened_.emplace_back(url);
  return true;
}

}  // namespace engine

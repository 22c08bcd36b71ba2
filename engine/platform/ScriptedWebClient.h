#pragma once
// The web client of tests and scenarios: answers from a table of URL -> (status, body) instead
// of the network. A request completes on the first `Poll` after it was made, so a routine that
// waits on it resumes on the next frame. What a request gets is decided at that `Poll`:
// - network off: fails as an unreachable host does (`web_error::kCannotResolveHost`);
// - a URL that `IsWebUrl` refuses: `web_error::kUnsupportedProtocol`;
// - a URL missing from the table: `web_error::kCannotResolveHost`;
// - a status of 400 or more: the body with the error text of `HttpErrorText`;
// - otherwise the body, kept in memory or written to the file (temporary file, then rename).
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/WebClient.h"

namespace engine {

class ScriptedWebClient final : public WebClient {
 public:
  ScriptedWebClient() = default;
  /// Completes the requests still alive with `web_error::kAborted`.
  ~ScriptedWebClient() override;
  ScriptedWebClient(const ScriptedWebClient&) = delete;
  ScriptedWebClient& operator=(const ScriptedWebClient&) = delete;

  /// Answers every later request for exactly `url` with `status` and `body` (any bytes).
  void SetResponse(std::string url, long status, std::string body);
  /// Removes the answer for `url`: later requests for it fail as an unreachable host does.
  void RemoveResponse(const std::string& url);

  /// Switches the whole network off (every request fails as unreachable) or on again.
  void SetNetworkAvailable(bool available) { networkAvailable_ = available; }
  bool networkAvailable() const { return networkAvailable_; }

  /// Requests the game made for exactly `url` (each `Get` or `Download` counts, whatever its
  /// outcome, aborted ones included).
  int RequestCount(std::string_view url) const;
  /// Requests made in all.
  int TotalRequestCount() const { return totalRequests_; }
  /// Requests made and not yet completed, aborted or dropped.
  std::size_t PendingCount() const { return pending_.size(); }

  void Poll() override;

 private:
  struct Response {
    long status = 200;
    std::string body;
  };
  struct Pending {
    std::uint64_t id = 0;
    std::weak_ptr<WebRequest> request;
    std::filesystem::path path;
  };

  void Start(const std::shared_ptr<WebRequest>& request, const std::filesystem::path& path) override;
  void Cancel(std::uint64_t id) override;
  WebResult Answer(const std::string& url, const std::filesystem::path& path) const;

  std::map<std::string, Response, std::less<>> table_;
  std::map<std::string, int, std::less<>> counts_;
  std::vector<Pending> pending_;  // in the order the requests were made
  int totalRequests_ = 0;
  bool networkAvailable_ = true;
};

}  // namespace engine

#pragma once
// The real web client: libcurl transfers on one worker thread, completed on the main thread by
// `Poll` once per frame.
//
// Only http and https are spoken, and redirects are followed only to http and https addresses.
// Each transfer has a connect time-out, an overall time-out and a cap on the response size.
// Downloads to a file write a temporary file next to the target and rename it over the target
// inside `Poll`, only after the whole body arrived with a status below 400.
//
// Ownership: made and destroyed by the engine context on the main thread. Its destructor stops
// every transfer, completes the requests still alive with `web_error::kAborted` and joins the
// worker. The worker never touches a `WebRequest` and never writes to the engine log.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/platform/WebClient.h"

namespace engine {

struct CurlWebClientOptions {
  /// Longest wait for the TCP (and TLS) connection to be set up.
  std::chrono::milliseconds connectTimeout{10'000};
  /// Longest time a whole transfer may take, redirects included.
  std::chrono::milliseconds totalTimeout{60'000};
  /// Largest response body accepted, in bytes; a larger one fails with `web_error::kTooLarge`.
  std::size_t maxResponseBytes = 64u * 1024u * 1024u;
  /// Most redirects followed by one request.
  long maxRedirects = 10;
  /// Sent as the User-Agent header.
  std::string userAgent = "towtruck";
};

class CurlWebClient final : public WebClient {
 public:
  explicit CurlWebClient(CurlWebClientOptions options = {});
  ~CurlWebClient() override;
  CurlWebClient(const CurlWebClient&) = delete;
  CurlWebClient& operator=(const CurlWebClient&) = delete;

  /// Replaces the options for requests started from now on. Main thread only.
  void SetOptions(CurlWebClientOptions options) { options_ = std::move(options); }
  const CurlWebClientOptions& options() const { return options_; }

  void Poll() override;

  /// Blocks until some transfer has finished and waits for `Poll`, or `timeout` has passed;
  /// returns whether one is waiting. For tools and tests that drive the client without a frame
  /// loop; never call it from a frame.
  bool WaitForFinished(std::chrono::milliseconds timeout);

  /// Number of requests started and not yet completed by `Poll`, aborted or dropped.
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  struct Job;  // one transfer, owned by the worker
  // What the worker hands back to the main thread.
  struct Finished {
    std::uint64_t id = 0;
    WebResult result;
    std::filesystem::path tempPath;  // a complete download, still to be renamed over `target`
    std::filesystem::path target;
  };

  void Start(const std::shared_ptr<WebRequest>& request, const std::filesystem::path& path) override;
  void Cancel(std::uint64_t id) override;
  void Run();
  // libcurl's body callback; runs on the worker.
  static std::size_t OnBody(char* bytes, std::size_t size, std::size_t count, void* job);
  void Wake();
  void Post(Finished finished);

  CurlWebClientOptions options_;
  void* multi_ = nullptr;  // the CURLM handle; the worker drives it, the main thread only wakes it

  // Main thread only.
  std::unordered_map<std::uint64_t, std::weak_ptr<WebRequest>> pending_;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable finishedSignal_;
  std::vector<std::unique_ptr<Job>> incoming_;
  std::vector<std::uint64_t> cancelled_;
  std::deque<Finished> finished_;
  bool stop_ = false;

  std::thread worker_;
};

}  // namespace engine

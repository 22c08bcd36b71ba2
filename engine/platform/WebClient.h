#pragma once
// Web requests: the game starts an HTTP GET, keeps the returned request and checks it once per
// frame (usually from a routine) until it is done. Transfers run elsewhere; their results become
// visible only on the main thread, inside `WebClient::Poll`.
//
//   auto request = web.Get("https://example.org/apps.json");
//   co_await WaitUntil([&] { return request->isDone(); });
//   if (!request->error().empty()) log().Error(request->error());
//
// Ownership: the game owns each request through the `std::shared_ptr` it is given; the client
// only keeps a weak link. Dropping a request before it is done cancels its transfer.
// Everything here is main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// The error texts a request reports, shared by every client so that game code and tests
/// see the same words whichever client runs.
namespace web_error {
inline constexpr std::string_view kCannotResolveHost = "Cannot resolve destination host";
inline constexpr std::string_view kCannotConnect = "Cannot connect to destination host";
inline constexpr std::string_view kTimeout = "Request timeout";
inline constexpr std::string_view kAborted = "Request aborted";
inline constexpr std::string_view kUnsupportedProtocol = "Unsupported protocol";
inline constexpr std::string_view kTooManyRedirects = "Redirect limit reached";
inline constexpr std::string_view kTooLarge = "Response exceeds the size limit";
inline constexpr std::string_view kSsl = "Unable to complete SSL connection";
inline constexpr std::string_view kCannotWriteFile = "Cannot write the downloaded file";
}  // namespace web_error

/// The error text of an HTTP status of 400 or more: "HTTP/1.1 404 Not Found". A status without
/// a standard reason phrase reads "HTTP/1.1 599".
std::string HttpErrorText(long status);

/// True when `url` names an http or https address (scheme in any case) made only of printable
/// ASCII characters: the only addresses a web client sends a request to.
bool IsWebUrl(std::string_view url);

class WebClient;

/// What a finished transfer produced; handed by a client to `WebClient::Finish`.
struct WebResult {
  long responseCode = 0;
  std::string error;
  std::string body;
  std::string downloadedPath;
};

/// One GET request. Made only by a `WebClient`.
class WebRequest {
 public:
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  /// Cancels the transfer when the request is dropped before it is done.
  ~WebRequest();

  const std::string& url() const { return url_; }
  /// True once the transfer finished, failed or was aborted. Becomes true only inside
  /// `WebClient::Poll` or `Abort`.
  bool isDone() const { return done_; }
  /// Empty when the request succeeded; otherwise the reason (see `web_error`, or the text of
  /// `HttpErrorText` for a status of 400 or more).
  const std::string& error() const { return result_.error; }
  /// The HTTP status of the last response (after redirects); 0 when no response came.
  long responseCode() const { return result_.responseCode; }
  /// The response body as text. Empty for a download to a file.
  const std::string& text() const { return result_.body; }
  /// The response body as bytes. Empty for a download to a file.
  std::span<const std::uint8_t> data() const;
  /// The file the body was written to, set only when a download to a file succeeded.
  const std::string& downloadedPath() const { return result_.downloadedPath; }

  /// Stops the transfer: the request is done at once with the error `web_error::kAborted`.
  /// Nothing happens when it is already done.
  void Abort();

 private:
  friend class WebClient;
  WebRequest(WebClient* client, std::uint64_t id, std::string url)
      : client_(client), id_(id), url_(std::move(url)) {}

  WebClient* client_;  // null once done, or once the client is gone
  std::uint64_t id_;
  std::string url_;
  bool done_ = false;
  WebResult result_;
};

/// Starts web requests and completes them once per frame.
class WebClient {
 public:
  virtual ~WebClient() = default;

  /// Starts a GET of `url`; the body is kept in memory. A URL that `IsWebUrl` refuses sends
  /// nothing and fails at the next `Poll` with `web_error::kUnsupportedProtocol`.
  std::shared_ptr<WebRequest> Get(std::string_view url);
  /// Starts a GET of `url` whose body is written to `path`. The file is replaced only when the
  /// whole body arrived with a status below 400; after any failure the file that was at
  /// `path` is left byte for byte as it was. The folder of `path` must exist.
  std::shared_ptr<WebRequest> Download(std::string_view url, const std::filesystem::path& path);

  /// Completes the requests whose transfers have finished (in the order they finished).
  /// Call once per frame from the main loop; never from inside a request's own check.
  virtual void Poll() = 0;

 protected:
  /// Registers a new request with this client. `path` is empty for a GET into memory.
  /// The implementation keeps only a weak link to `request`.
  virtual void Start(const std::shared_ptr<WebRequest>& request, const std::filesystem::path& path) = 0;
  /// The request with `id` was aborted or dropped: stop its transfer and forget it.
  virtual void Cancel(std::uint64_t id) = 0;

  /// Marks `request` done with `result` and detaches it from this client.
  static void Finish(WebRequest& request, WebResult result);
  static std::uint64_t IdOf(const WebRequest& request) { return request.id_; }

  // Downloads to a file go to a temporary file in the target's folder, renamed over the
  // target only on success, so that a failure never touches the file that was there.

  /// Creates an empty temporary file next to `target`; returns its descriptor (and its path in
  /// `tempPath`), or -1 with errno set.
  static int CreateTempFileNextTo(const std::filesystem::path& target, std::filesystem::path& tempPath);
  /// Writes all of `bytes` to `fd`; false on a write error.
  static bool WriteAll(int fd, std::string_view bytes);
  /// Renames `tempPath` over `target`. On failure removes `tempPath` and returns the error
  /// text; returns an empty string on success.
  static std::string CommitTempFile(const std::filesystem::path& tempPath, const std::filesystem::path& target);

 private:
  friend class WebRequest;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine

/*
 * Builds the part of a web client that does not depend on how bytes are transferred, leaving
 * Start, Cancel and Poll to a subclass. Download numbers each request and hands it to Start;
 * Finish later stores the result and cuts the link back to the client, which keeps the destructor
 * and Abort from cancelling a finished transfer. For bodies that go to disk, a subclass has three
 * steps to call in order: CreateTempFileNextTo, WriteAll, CommitTempFile.
 */
#include "engine/platform/WebClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// The views point at string literals, so they outlive the call. Only error statuses are listed:
// 200 gives an empty view, and HttpErrorText then returns a bare "HTTP/1.1 200".
std::string_view ReasonPhrase(long status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 507: return "Insufficient Storage";
    case 511: return "Network Authentication Required";
    default: return {};
  }
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string HttpErrorText(long status) {
  std::string text = "HTTP/1.1 " + std::to_string(status);
  std::string_view reason = ReasonPhrase(status);
  if (!reason.empty()) {
    text += ' ';
    text += reason;
  }
  return text;
}

bool IsWebUrl(std::string_view url) {
  for (char c : url) {
    // Both tests are needed for non-ASCII bytes: 0xC3 is -61 where char is signed and fails the
    // first, or 195 where it is unsigned and fails the second.
    if (c <= ' ' || c >= 0x7f) return false;  // blanks, control characters, non-ASCII
  }
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAsciiAlpha(url[0])) return false;
  std::string_view scheme = url.substr(0, colon);
  if (!EqualsIgnoreCase(scheme, "http") && !EqualsIgnoreCase(scheme, "https")) return false;
  std::string_view rest = url.substr(colon + 1);
  // "//" and at least one character of authority.
  return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/';
}

// ---- WebRequest ----

WebRequest::~WebRequest() {
  // Weak links to this request have already expired here, so the client is told by id.
  if (client_) client_->Cancel(id_);
}

std::span<const std::uint8_t> WebRequest::data() const {
  const std::string& body = result_.body;
  return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

void WebRequest::Abort() {
  if (done_) return;
  // Must come before Finish, which clears client_.
  if (client_) client_->Cancel(id_);
  WebResult aborted;
  aborted.error = std::string(web_error::kAborted);
  WebClient::Finish(*this, std::move(aborted));
}

// ---- WebClient ----

std::shared_ptr<WebRequest> WebClient::Get(std::string_view url) { return Download(url, {}); }

std::shared_ptr<WebRequest> WebClient::Download(std::string_view url, const std::filesystem::path& path) {
  // The constructor is private, so std::make_shared could not reach it; this class is a friend.
  std::shared_ptr<WebRequest> request(new WebRequest(this, nextId_++, std::string(url)));
  Start(request, path);
  return request;
}

void WebClient::Finish(WebRequest& request, WebResult result) {
  request.client_ = nullptr;
  request.done_ = true;
  request.result_ = std::move(result);
}

int WebClient::CreateTempFileNextTo(const std::filesystem::path& target, std::filesystem::path& tempPath) {
  // mkstemp creates the file with mode 0600 and O_EXCL, so it never reuses an existing name.
  std::string pattern = target.string() + ".part-XXXXXX";
  // mkostemp overwrites the six X characters in place, hence the writable string.
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) tempPath = pattern;
  return fd;
}

bool WebClient::WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes: if 4 of 10 are accepted, the loop goes on with the
    // other 6. An interrupted call consumed nothing and is repeated.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string WebClient::CommitTempFile(const std::filesystem::path& tempPath, const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::rename(tempPath, target, ec);
  if (!ec) return {};
  // A second error code keeps the cleanup from overwriting the rename's error, which is reported
  // below.
  std::error_code ignored;
  std::filesystem::remove(tempPath, ignored);
  return std::string(web_error::kCannotWriteFile) + ": " + ec.message();
}

}  // namespace engine

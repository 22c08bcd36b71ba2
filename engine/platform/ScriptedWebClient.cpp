/*
 * Start only counts and queues a request; Poll turns each queued one into a WebResult through
 * Answer and passes it to Finish. The queue holds weak references, so a request whose owners have
 * let go gets no result. Cancel takes an entry out of the queue but leaves the counts as they are.
 */
#include "engine/platform/ScriptedWebClient.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine {

ScriptedWebClient::~ScriptedWebClient() {
  // Emptying the member first means a Start or Cancel reached from Finish cannot change the vector
  // being walked.
  auto pending = std::move(pending_);
  for (Pending& p : pending) {
    if (auto request = p.request.lock()) {
      WebResult aborted;
      aborted.error = std::string(web_error::kAborted);
      Finish(*request, std::move(aborted));
    }
  }
}

void ScriptedWebClient::SetResponse(std::string url, long status, std::string body) {
  table_[std::move(url)] = Response{status, std::move(body)};
}

void ScriptedWebClient::RemoveResponse(const std::string& url) { table_.erase(url); }

int ScriptedWebClient::RequestCount(std::string_view url) const {
  auto it = counts_.find(url);
  return it == counts_.end() ? 0 : it->second;
}

void ScriptedWebClient::Start(const std::shared_ptr<WebRequest>& request, const std::filesystem::path& path) {
  ++counts_[request->url()];
  ++totalRequests_;
  pending_.push_back(Pending{IdOf(*request), request, path});
}

void ScriptedWebClient::Cancel(std::uint64_t id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

void ScriptedWebClient::Poll() {
  // Only the requests made before this Poll complete in it.
  auto batch = std::move(pending_);
  pending_.clear();
  for (Pending& p : batch) {
    auto request = p.request.lock();
    // Cancel cannot reach entries already moved into the batch, so one dropped or completed while
    // an earlier entry finished is caught here.
    if (!request || request->isDone()) continue;
    Finish(*request, Answer(request->url(), p.path));
  }
}

WebResult ScriptedWebClient::Answer(const std::string& url, const std::filesystem::path& path) const {
  WebResult result;
  if (!IsWebUrl(url)) {
    result.error = std::string(web_error::kUnsupportedProtocol);
    return result;
  }
  auto it = table_.find(url);
  if (!networkAvailable_ || it == table_.end()) {
    result.error = std::string(web_error::kCannotResolveHost);
    return result;
  }
  const Response& response = it->second;
  result.responseCode = response.status;
  if (response.status >= 400) {
    result.error = HttpErrorText(response.status);
    // A failed download, say a 404, discards the body and leaves any file at the path untouched.
    if (path.empty()) result.body = response.body;
    return result;
  }
  if (path.empty()) {
    result.body = response.body;
    return result;
  }

  std::filesystem::path tempPath;
  int fd = CreateTempFileNextTo(path, tempPath);
  if (fd < 0) {
    result.error = std::string(web_error::kCannotWriteFile) + ": " + std::strerror(errno);
    return result;
  }
  const bool written = WriteAll(fd, response.body);
  // Closed even after a failed write, so the descriptor is not leaked; a failed close counts as a
  // failed write, since it can report a late error.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    std::error_code ignored;
    std::filesystem::remove(tempPath, ignored);
    result.error = std::string(web_error::kCannotWriteFile);
    return result;
  }
  std::string error = CommitTempFile(tempPath, path);
  if (error.empty()) {
    result.downloadedPath = path.string();
  } else {
    result.error = std::move(error);
  }
  return result;
}

}  // namespace engine

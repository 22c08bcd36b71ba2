/*
 * Runs HTTP transfers with libcurl on one worker thread and hands their results back to the main
 * thread. `Start` records the request in `pending_` and queues a `Job`; `Run` takes it over,
 * drives it through the multi handle and turns its outcome into a `Finished`, which `Poll` later
 * matches to the request by id. The two threads meet only in the queues under `mutex_`, plus a
 * wake-up call on the multi handle. A download stays in a temporary file until `Poll` commits it,
 * so whoever holds the temporary path at a given moment must also remove it on failure.
 */
#include "engine/platform/CurlWebClient.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {

/// The libcurl functions the client calls, loaded with the library by the first client made.
struct Curl {
  // Each pointer takes its type from the declaration in curl.h, so calls through the table are
  // type-checked like direct ones.
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  // True only when every function above was found; the other members may not be called otherwise.
  bool ok = false;
};

// The function-local static makes the load happen once, even with several threads asking; later
// calls return the same table. The library object is static too, because the pointers are valid
// only while it stays loaded.
const Curl& LoadCurl() {
  static const Curl loaded = [] {
    Curl c;
    // libcurl's ABI has kept this name since 2006.
    static const SharedLibrary lib({"libcurl.so.4"});
    // The chain stops at the first name that cannot be bound, leaving `ok` false and the remaining
    // pointers null.
    c.ok = lib.Bind(c.global_init, "curl_global_init") && lib.Bind(c.easy_init, "curl_easy_init") &&
           lib.Bind(c.easy_setopt, "curl_easy_setopt") && lib.Bind(c.easy_getinfo, "curl_easy_getinfo") &&
           lib.Bind(c.easy_cleanup, "curl_easy_cleanup") && lib.Bind(c.easy_strerror, "curl_easy_strerror") &&
           lib.Bind(c.multi_init, "curl_multi_init") && lib.Bind(c.multi_add_handle, "curl_multi_add_handle") &&
           lib.Bind(c.multi_remove_handle, "curl_multi_remove_handle") &&
           lib.Bind(c.multi_perform, "curl_multi_perform") && lib.Bind(c.multi_info_read, "curl_multi_info_read") &&
           lib.Bind(c.multi_poll, "curl_multi_poll") && lib.Bind(c.multi_wakeup, "curl_multi_wakeup") &&
           lib.Bind(c.multi_cleanup, "curl_multi_cleanup");
    return c;
  }();
  return loaded;
}

/// The loaded functions; only called once a client has its multi handle, so after LoadCurl.
const Curl& curl() { return LoadCurl(); }

}  // namespace

struct CurlWebClient::Job {
  std::uint64_t id = 0;
  std::string url;
  std::filesystem::path target;  // empty: the body stays in memory
  // A copy taken in `Start`, so `SetOptions` does not affect a transfer already queued or running.
  CurlWebClientOptions options;

  // Not released by the destructor: `end` in `Run` has to detach and free it before the job goes
  // away.
  CURL* easy = nullptr;
  int fd = -1;
  // Non-empty means the job still owns the file. Clearing it passes the file on, and the
  // destructor then leaves it alone.
  std::filesystem::path tempPath;
  std::string body;
  // Body bytes accepted so far; stays at or below `options.maxResponseBytes`, which the
  // subtraction in `OnBody` relies on.
  std::size_t received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  // libcurl writes its message here during the transfer, so the job must outlive the easy handle.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Job() {
    if (fd >= 0) ::close(fd);
    if (!tempPath.empty()) {
      std::error_code ignored;
      std::filesystem::remove(tempPath, ignored);
    }
  }
};

namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

// Maps the common libcurl failures to the fixed `web_error` texts. For other codes it prefers the
// detailed message in `detail` and falls back to libcurl's general text for the code when that
// buffer is empty.
std::string TransferError(CURLcode code, const char* detail) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return std::string(web_error::kCannotResolveHost);
    case CURLE_COULDNT_CONNECT: return std::string(web_error::kCannotConnect);
    case CURLE_OPERATION_TIMEDOUT: return std::string(web_error::kTimeout);
    case CURLE_UNSUPPORTED_PROTOCOL: return std::string(web_error::kUnsupportedProtocol);
    case CURLE_TOO_MANY_REDIRECTS: return std::string(web_error::kTooManyRedirects);
    case CURLE_FILESIZE_EXCEEDED: return std::string(web_error::kTooLarge);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return std::string(web_error::kSsl);
    default: break;
  }
  if (detail && *detail) return detail;
  return curl().easy_strerror(code);
}

}  // namespace

std::size_t CurlWebClient::OnBody(char* bytes, std::size_t size, std::size_t count, void* user) {
  auto* job = static_cast<Job*>(user);
  const std::size_t n = size * count;
  // Compares with the room left instead of adding, so the sum cannot overflow. With a cap of 100
  // and 90 received, a block of 10 passes and one of 11 is refused. This also covers bodies whose
  // length was not announced.
  if (n > job->options.maxResponseBytes - job->received) {
    job->tooLarge = true;
    return 0;  // makes curl stop the transfer with a write error
  }
  job->received += n;
  if (job->fd >= 0) {
    if (!WriteAll(job->fd, std::string_view(bytes, n))) {
      job->writeFailed = true;
      return 0;
    }
  } else {
    job->body.append(bytes, n);
  }
  return n;
}

CurlWebClient::CurlWebClient(CurlWebClientOptions options) : options_(std::move(options)) {
  // libcurl's global set-up runs once per process. Its outcome is kept, so after a failure each
  // later client also ends up without a multi handle and without a worker.
  static std::once_flag once;
  static CURLcode globalInit = CURLE_OK;
  std::call_once(once,
                 [] { globalInit = LoadCurl().ok ? curl().global_init(CURL_GLOBAL_DEFAULT) : CURLE_FAILED_INIT; });
  if (globalInit == CURLE_OK) multi_ = curl().multi_init();
  if (!multi_) {
    log().Error("Web requests are unavailable: libcurl could not be set up");
    return;
  }
  worker_ = std::thread([this] { Run(); });
}

CurlWebClient::~CurlWebClient() {
  // Joining comes first: after it no other thread uses the queues or the multi handle, so the rest
  // runs without the lock.
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    Wake();
    worker_.join();  // the worker ends every transfer and removes their temporary files
  }
  // Downloads that finished but were not polled are discarded; their requests are still in
  // `pending_` and get the aborted result below.
  for (Finished& f : finished_) {
    std::error_code ignored;
    if (!f.tempPath.empty()) std::filesystem::remove(f.tempPath, ignored);
  }
  finished_.clear();
  // Moved to a local so that the loop walks a map that nothing called from `Finish` can change.
  auto pending = std::move(pending_);
  for (auto& [id, weak] : pending) {
    if (auto request = weak.lock()) {
      WebResult aborted;
      aborted.error = std::string(web_error::kAborted);
      Finish(*request, std::move(aborted));
    }
  }
  // Comes last, since libcurl wants the easy handles removed before the multi handle is freed; the
  // worker did that before it ended.
  if (multi_) curl().multi_cleanup(Multi(multi_));
}

void CurlWebClient::Start(const std::shared_ptr<WebRequest>& request, const std::filesystem::path& path) {
  const std::uint64_t id = IdOf(*request);
  // Registered before anything is queued, because `Poll` drops results whose id it cannot find
  // here.
  pending_[id] = request;
  // Refusals travel through `finished_` like real results, so the request completes in a later
  // `Poll` and not inside this call. Without a multi handle there is no worker to take a job,
  // hence the same path.
  if (!IsWebUrl(request->url()) || !multi_) {
    Finished refused;
    refused.id = id;
    refused.result.error = std::string(multi_ ? web_error::kUnsupportedProtocol : web_error::kCannotConnect);
    Post(std::move(refused));
    return;
  }
  auto job = std::make_unique<Job>();
  job->id = id;
  job->url = request->url();
  job->target = path;
  job->options = options_;
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(job));
  }
  Wake();
}

// Works on both sides: erasing the entry makes `Poll` discard a result already waiting, and the
// queued id makes the worker stop a transfer still running.
void CurlWebClient::Cancel(std::uint64_t id) {
  pending_.erase(id);
  {
    std::lock_guard lock(mutex_);
    cancelled_.push_back(id);
  }
  Wake();
}

// `curl_multi_wakeup` may be called from another thread while the worker sits in
// `curl_multi_poll`, unlike the other multi functions used here.
void CurlWebClient::Wake() {
  if (multi_) curl().multi_wakeup(Multi(multi_));
}

// Called by the worker for transfers and by the main thread for requests refused in `Start`.
void CurlWebClient::Post(Finished finished) {
  {
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(finished));
  }
  finishedSignal_.notify_all();
}

void CurlWebClient::Poll() {
  std::deque<Finished> batch;
  {
    std::lock_guard lock(mutex_);
    // Takes the whole batch in one swap, so file renames and `Finish` run without the lock: the
    // worker can go on posting, and code reached from `Finish` can start or cancel requests
    // without a deadlock.
    batch.swap(finished_);
  }
  for (Finished& f : batch) {
    std::shared_ptr<WebRequest> request;
    if (auto it = pending_.find(f.id); it != pending_.end()) {
      request = it->second.lock();
      pending_.erase(it);
    }
    if (!request || request->isDone()) {  // aborted or dropped after the transfer ended
      std::error_code ignored;
      if (!f.tempPath.empty()) std::filesystem::remove(f.tempPath, ignored);
      continue;
    }
    if (!f.tempPath.empty()) {
      std::string error = CommitTempFile(f.tempPath, f.target);
      if (error.empty()) {
        f.result.downloadedPath = f.target.string();
      } else {
        // The transfer succeeded but the file could not be put in place, so the request fails with
        // that error and no path.
        f.result.error = std::move(error);
      }
    }
    Finish(*request, std::move(f.result));
  }
}

bool CurlWebClient::WaitForFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so a result posted earlier returns at once.
  return finishedSignal_.wait_for(lock, timeout, [this] { return !finished_.empty(); });
}

// ---- the worker ----

void CurlWebClient::Run() {
  CURLM* multi = Multi(multi_);
  std::unordered_map<std::uint64_t, std::unique_ptr<Job>> active;

  auto fail = [this](Job& job, std::string error) {
    Finished f;
    f.id = job.id;
    f.result.error = std::move(error);
    Post(std::move(f));
  };

  // Sets up one transfer. On failure it posts an error and returns, and the job's destructor then
  // closes and removes the temporary file; on success the job moves into `active`.
  auto begin = [&](std::unique_ptr<Job> job) {
    if (!job->target.empty()) {
      job->fd = CreateTempFileNextTo(job->target, job->tempPath);
      if (job->fd < 0) {
        fail(*job, std::string(web_error::kCannotWriteFile) + ": " + std::strerror(errno));
        return;
      }
    }
    CURL* easy = curl().easy_init();
    if (!easy) {
      fail(*job, std::string(web_error::kCannotConnect));
      return;
    }
    job->easy = easy;
    const CurlWebClientOptions& o = job->options;
    curl().easy_setopt(easy, CURLOPT_URL, job->url.c_str());
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
    curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
    // The option takes a signed 64-bit number. A larger cap, such as the maximum of a 64-bit
    // `size_t`, would turn negative, so it is limited to INT64_MAX.
    const curl_off_t cap = o.maxResponseBytes > static_cast<std::size_t>(INT64_MAX)
                               ? static_cast<curl_off_t>(INT64_MAX)
                               : static_cast<curl_off_t>(o.maxResponseBytes);
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, cap);  // refuses a too large announced length
    // Keeps libcurl from using signals for time-outs, which is not sound in a program with several
    // threads.
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_USERAGENT, o.userAgent.c_str());
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    // These raw pointers stay valid when the job moves into `active`, because only the
    // `unique_ptr` moves and not the `Job` itself.
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
    curl().easy_setopt(easy, CURLOPT_PRIVATE, job.get());
    if (curl().multi_add_handle(multi, easy) != CURLM_OK) {
      curl().easy_cleanup(easy);
      job->easy = nullptr;
      fail(*job, std::string(web_error::kCannotConnect));
      return;
    }
    const std::uint64_t id = job->id;
    active.emplace(id, std::move(job));
  };

  auto end = [&](Job& job) {
    curl().multi_remove_handle(multi, job.easy);
    curl().easy_cleanup(job.easy);
    job.easy = nullptr;
  };

  auto complete = [&](Job& job, CURLcode code) {
    Finished f;
    f.id = job.id;
    curl().easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &f.result.responseCode);
    if (job.fd >= 0) {
      // The data is flushed to disk before `Poll` renames the file, so that a crash does not leave
      // the target's name on incomplete contents. A failed flush or close counts as a failed
      // write.
      if (code == CURLE_OK && !job.writeFailed && ::fsync(job.fd) != 0) job.writeFailed = true;
      if (::close(job.fd) != 0) job.writeFailed = true;
      job.fd = -1;
    }
    // The two flags are tested before `code`, because stopping in `OnBody` makes libcurl report
    // only a general write error, which would hide the real cause.
    if (job.tooLarge) {
      f.result.error = std::string(web_error::kTooLarge);
    } else if (job.writeFailed) {
      f.result.error = std::string(web_error::kCannotWriteFile);
    } else if (code != CURLE_OK) {
      f.result.error = TransferError(code, job.errorBuffer);
    } else if (f.result.responseCode >= 400) {
      f.result.error = HttpErrorText(f.result.responseCode);
      if (job.target.empty()) f.result.body = std::move(job.body);  // the server's error page
    } else if (job.target.empty()) {
      f.result.body = std::move(job.body);
    } else {
      // Takes the path out of the job, so neither the clean-up below nor the job's destructor
      // deletes the finished download.
      f.tempPath = std::exchange(job.tempPath, {});  // renamed over the target in Poll
      f.target = job.target;
    }
    // Only now, since the response code and the error text above still needed the handle and its
    // buffer.
    end(job);
    if (!job.tempPath.empty()) {  // a failed download: gone before anyone hears of the failure
      std::error_code ignored;
      std::filesystem::remove(std::exchange(job.tempPath, {}), ignored);
    }
    Post(std::move(f));
  };

  for (;;) {
    std::vector<std::unique_ptr<Job>> incoming;
    std::vector<std::uint64_t> cancelled;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      incoming.swap(incoming_);
      cancelled.swap(cancelled_);
    }
    std::unordered_set<std::uint64_t> cancelledSet(cancelled.begin(), cancelled.end());
    for (auto& job : incoming) {
      // A job started and cancelled before the worker looked is not begun at all; it is destroyed
      // with `incoming`.
      if (!cancelledSet.contains(job->id)) begin(std::move(job));
    }
    for (std::uint64_t id : cancelled) {
      // An id that has already completed is not found, and its cancellation has no effect here.
      if (auto it = active.find(id); it != active.end()) {
        end(*it->second);
        active.erase(it);  // removes the temporary file
      }
    }

    int running = 0;
    curl().multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl().multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Job* job = nullptr;
      curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
      // Result and id are copied first: `complete` frees the easy handle, after which `msg` may no
      // longer be read, and the erase destroys the job.
      const CURLcode code = msg->data.result;
      const std::uint64_t id = job->id;
      complete(*job, code);
      active.erase(id);
    }
    // Sleeps until a socket is ready, a wake-up arrives or a second has passed. A wake-up sent
    // just before this call is not lost: libcurl makes the next poll return at once.
    curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
  }

  // Reached after `stop_`. Handles are detached before `clear` destroys the jobs and their
  // temporary files; nothing is posted, as the destructor completes the requests.
  for (auto& [id, job] : active) end(*job);
  active.clear();
}

}  // namespace engine

// The web clients: the libcurl one against a local HTTP server on 127.0.0.1, and the scripted
// one of tests and scenarios. Both must keep a cached file untouched by a failed download.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/CurlWebClient.h"
#include "engine/platform/ScriptedWebClient.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ---- small fixtures ----

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  // mkdtemp replaces the six X characters in place, so it needs a writable string. On failure the
  // path stays empty, which CurlWebClientTest::SetUp checks.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "web-client-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const char* name) const { return path_ / name; }

  // The names of the files in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Every entry is listed, whatever its name, so a temporary file left by a download shows up in
    // the comparisons.
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    // A directory is read in no particular order; sorting makes the result comparable with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string, so a missing file never equals one of the
// non-empty icons below.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The stream is closed on return, so the bytes have left its buffer before a client touches the
  // file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Binary bytes, a zero byte included, so that a text-only path would show.
const std::string kOldIcon("old-icon\0\x01\x02", 11);
// The length is given because the constructor would otherwise stop at the zero byte: 8 bytes
// before it, the zero itself and 8 of text make 17.
const std::string kNewIcon("\x89PNG\r\n\x1a\n\0new-icon", 17);

// A port on 127.0.0.1 that nothing listens on: bound, then closed again.
int ClosedLocalPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below then writes the chosen one into
  // the same structure.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The port is stored in network byte order and must be converted before it goes into a URL.
  return ntohs(addr.sin_port);
}

// An HTTP server on 127.0.0.1 and an ephemeral port, serving fixed routes from its own threads.
class LocalServer {
 public:
  // Must stay divisible by 4, as "/big-chunked" sends four equal pieces: 4 * 1024 = 4096. The cap
  // tests use this size and one byte less.
  static constexpr std::size_t kBigSize = 4096;

  // All routes are registered before the server thread starts. Each handler first counts its
  // request, so the tests can tell which paths were reached.
  LocalServer() {
    server_.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      res.set_content("hello world", "text/plain");
    });
    server_.Get("/icon.png", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      res.set_content(kNewIcon, "image/png");
    });
    server_.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      // The error page has a body of its own, so a test can see whether the client keeps it.
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server_.Get("/redirect", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      // Url() is called when the request arrives, not here in the constructor, because the port is
      // known only after the bind further down.
      res.set_redirect(Url("/hello"));
    });
    server_.Get("/redirect-to-file", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      res.set_redirect("file:///etc/hostname");
    });
    // ftp is one that libcurl would follow by itself.
    server_.Get("/redirect-to-ftp", [this, ftp = "ftp://127.0.0.1:" + std::to_string(ClosedLocalPort()) + "/"](
                                        const httplib::Request& req, httplib::Response& res) {
      Count(req);
      res.set_redirect(ftp);
    });
    server_.Get("/big", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      // set_content announces the length, so a client can find the body too large from the headers
      // alone.
      res.set_content(std::string(kBigSize, 'b'), "application/octet-stream");
    });
    server_.Get("/big-chunked", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      // A chunked answer has no announced length: the client can notice an excess only by counting
      // bytes as they come in.
      res.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
        const std::string piece(kBigSize / 4, 'c');
        for (int i = 0; i < 4; ++i) sink.write(piece.data(), piece.size());
        sink.done();
        return true;
      });
    });
    // Announces 1000 bytes, sends 100 and drops the connection.
    server_.Get("/truncated", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      res.set_content_provider(1000, "application/octet-stream",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // The provider is called again until the announced 1000 bytes are
                                 // out. The first call, at offset 0, sends 100; the next comes
                                 // with offset 100 and returns false, which cuts the transfer.
                                 if (offset > 0) return false;
                                 const std::string piece(100, 't');
                                 sink.write(piece.data(), piece.size());
                                 return true;
                               });
    });
    // Answers only once the test releases it (or after a long guard time).
    server_.Get("/stall", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req);
      // Count must have returned before this line: it locks the same mutex, which is not
      // recursive. The wait below gives the lock up, so other requests, Release and the counters
      // can still get in.
      std::unique_lock lock(mutex_);
      ++stalled_;
      // Wakes a test that waits in WaitForStalled. The same condition variable serves Release, so
      // all waiters are woken and each checks its own condition.
      signal_.notify_all();
      // released_ is never reset, so a request that arrives after Release is answered at once.
      signal_.wait_for(lock, 30s, [this] { return released_; });
      res.set_content("late", "text/plain");
    });

    // Binding is done here and not on the thread, so the port is known before anybody can ask for
    // a URL.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op before the accept loop runs, so make sure it runs.
    for (long i = 0; i < 10'000'000 && !server_.is_running(); ++i) std::this_thread::yield();
  }

  ~LocalServer() {
    // Has to come first: a handler still waiting in "/stall" would otherwise hold up the shutdown
    // until its 30 s guard runs out.
    Release();
    server_.stop();
    // The thread uses the members of this object, so it must have ended before they are destroyed.
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://" + HostPort() + path; }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  // Covers both ways to fail: no port could be bound, or the accept loop did not start within the
  // bound of the constructor.
  bool running() const { return port_ > 0 && server_.is_running(); }

  // The lock is needed because the handlers count on the server's threads. A path never asked for
  // gives 0; the lookup then adds an entry for it, which does not change the total.
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  // Sums what the handlers counted. A request for a path without a route is not included, since no
  // handler runs for it.
  int TotalHits() {
    std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [path, n] : hits_) total += n;
    return total;
  }
  // Blocks until `count` requests wait in "/stall"; false after the guard time.
  bool WaitForStalled(int count) {
    std::unique_lock lock(mutex_);
    // stalled_ only grows, so `count` means all requests that have reached "/stall" since the
    // server was made, not those still waiting there.
    return signal_.wait_for(lock, 10s, [&] { return stalled_ >= count; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a handler cannot test the flag, miss this change and then go to
    // sleep without the signal.
    released_ = true;
    signal_.notify_all();
  }

 private:
  void Count(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    ++hits_[req.path];
  }

  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable signal_;
  std::map<std::string, int> hits_;
  int stalled_ = 0;
  bool released_ = false;
};

// Polls `client` until `request` is done; the bound only guards against a hang.
bool PollUntilDone(CurlWebClient& client, const WebRequest& request) {
  // Waiting does not complete a request; the Poll after it does. The loop is there because the
  // transfer that finished may belong to another request of the same client. The bound is 50
  // rounds of up to 10 s each.
  for (int i = 0; i < 50 && !request.isDone(); ++i) {
    client.WaitForFinished(10s);
    client.Poll();
  }
  return request.isDone();
}

class CurlWebClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The requests go to 127.0.0.1 only; a proxy from the environment must not take them.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
  }
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests can rely on a live
    // server and an existing folder.
    ASSERT_TRUE(server_.running());
    ASSERT_FALSE(folder_.path().empty());
  }

  // Server and folder are made anew for every test, so the hit counts start at zero. Clients are
  // locals of the test bodies and are therefore gone before either of these is destroyed.
  LocalServer server_;
  TempFolder folder_;
};

// ---- CurlWebClient ----

TEST_F(CurlWebClientTest, GetDeliversBodyAndStatusAtPollOnly) {
  CurlWebClient client;
  auto request = client.Get(server_.Url("/hello"));
  EXPECT_FALSE(request->isDone());  // completions are observed in Poll, never earlier

  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "hello world");
  EXPECT_EQ(std::string(request->data().begin(), request->data().end()), "hello world");
  // A Get writes no file, so the path stays empty even on success.
  EXPECT_EQ(request->downloadedPath(), "");
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(CurlWebClientTest, FollowsRedirectToHttp) {
  CurlWebClient client;
  auto request = client.Get(server_.Url("/redirect"));
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "hello world");
  // Shows that the text came from a second request to the target, not from the redirect answer
  // itself.
  EXPECT_EQ(server_.Hits("/hello"), 1);
}

TEST_F(CurlWebClientTest, ReportsFailures) {
  struct Case {
    const char* name;
    std::string url;
    std::size_t cap;
    std::string error;
    long code;
    std::string text;
  };
  // The code is that of the last answer received: 302 when the redirect target is refused, 200
  // when the body is too large, 0 when there was no answer. A body is kept for the 404 but dropped
  // when the cap is exceeded.
  const Case cases[] = {
      {"http error keeps the error page", server_.Url("/missing"), 1 << 20, "HTTP/1.1 404 Not Found", 404,
       "no such page"},
      {"redirect to file: is refused", server_.Url("/redirect-to-file"), 1 << 20,
       std::string(web_error::kUnsupportedProtocol), 302, ""},
      {"redirect to ftp: is refused", server_.Url("/redirect-to-ftp"), 1 << 20,
       std::string(web_error::kUnsupportedProtocol), 302, ""},
      {"announced length over the cap", server_.Url("/big"), LocalServer::kBigSize - 1,
       std::string(web_error::kTooLarge), 200, ""},
      {"chunked body over the cap", server_.Url("/big-chunked"), LocalServer::kBigSize - 1,
       std::string(web_error::kTooLarge), 200, ""},
      {"nothing listens on the port", "http://127.0.0.1:" + std::to_string(ClosedLocalPort()) + "/hello", 1 << 20,
       std::string(web_error::kCannotConnect), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurlWebClientOptions options;
    options.maxResponseBytes = c.cap;
    // The cap is handed over on construction, so each case needs a client of its own.
    CurlWebClient client(options);
    auto request = client.Get(c.url);
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->error(), c.error);
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_EQ(request->text(), c.text);
  }
}

// Together with ReportsFailures this fixes the limit as inclusive: with a body of 4096 bytes, a
// cap of 4096 passes and 4095 fails, whether or not the length was announced.
TEST_F(CurlWebClientTest, BodyOfExactlyTheCapIsAccepted) {
  for (const char* path : {"/big", "/big-chunked"}) {
    SCOPED_TRACE(path);
    CurlWebClientOptions options;
    options.maxResponseBytes = LocalServer::kBigSize;
    CurlWebClient client(options);
    auto request = client.Get(server_.Url(path));
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text().size(), LocalServer::kBigSize);
  }
}

TEST_F(CurlWebClientTest, RefusesOtherSchemesWithoutSendingAnything) {
  const std::string hostPort = server_.HostPort();
  // The last three have no foreign scheme: one has a space in the path, one is empty and one lacks
  // a slash. They must give the same error as the others.
  const std::string urls[] = {
      "ftp://" + hostPort + "/hello", "file:///etc/hostname", "gopher://" + hostPort + "/hello",
      "http://" + hostPort + "/hel lo", "", "http:/" + hostPort + "/hello",
  };
  CurlWebClient client;
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    auto request = client.Get(url);
    // Even an address refused without any network traffic is reported through Poll, so callers
    // have one path for all results.
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->error(), web_error::kUnsupportedProtocol);
    EXPECT_EQ(request->responseCode(), 0);
  }
  EXPECT_EQ(server_.TotalHits(), 0);
}

TEST_F(CurlWebClientTest, TotalTimeoutEndsAStalledTransfer) {
  CurlWebClientOptions options;
  // Far shorter than the 30 s for which "/stall" holds its answer, and nothing releases it during
  // the test, so the timeout is what ends the request.
  options.totalTimeout = 100ms;
  CurlWebClient client(options);
  auto request = client.Get(server_.Url("/stall"));
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->error(), web_error::kTimeout);
}

TEST_F(CurlWebClientTest, DownloadReplacesTheCachedFileOnSuccess) {
  const fs::path icon = folder_ / "icon_0.png";
  WriteFile(icon, kOldIcon);
  CurlWebClient client;
  auto request = client.Download(server_.Url("/icon.png"), icon);
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->downloadedPath(), icon.string());
  EXPECT_EQ(request->text(), "");  // the body went to the file
  EXPECT_EQ(ReadFile(icon), kNewIcon);
  // The exact list shows that the replacement left no second file beside the icon.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"icon_0.png"});
}

TEST_F(CurlWebClientTest, FailedDownloadLeavesTheCachedFileAsItWas) {
  struct Case {
    const char* path;
    std::size_t cap;
    std::string error;
  };
  const Case cases[] = {
      {"/missing", 1 << 20, "HTTP/1.1 404 Not Found"},
      {"/truncated", 1 << 20, ""},  // any error: libcurl words a cut transfer itself
      {"/big-chunked", LocalServer::kBigSize - 1, std::string(web_error::kTooLarge)},
      {"/redirect-to-file", 1 << 20, std::string(web_error::kUnsupportedProtocol)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const fs::path icon = folder_ / "icon_0.png";
    WriteFile(icon, kOldIcon);
    const fs::path fresh = folder_ / "icon_1.png";  // never downloaded before
    CurlWebClientOptions options;
    options.maxResponseBytes = c.cap;
    CurlWebClient client(options);
    // The same failing address is downloaded twice: once over an existing file, which must keep
    // its old bytes, and once to a new name, which must not come into being.
    auto replacing = client.Download(server_.Url(c.path), icon);
    auto creating = client.Download(server_.Url(c.path), fresh);
    ASSERT_TRUE(PollUntilDone(client, *replacing));
    ASSERT_TRUE(PollUntilDone(client, *creating));
    for (const auto* request : {replacing.get(), creating.get()}) {
      EXPECT_NE(request->error(), "");
      // An empty expectation means that any error will do; the check above has already required
      // one.
      if (!c.error.empty()) {
        EXPECT_EQ(request->error(), c.error);
      }
      EXPECT_EQ(request->downloadedPath(), "");
    }
    EXPECT_EQ(ReadFile(icon), kOldIcon);
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"icon_0.png"});  // no temporary file left
  }
}

TEST_F(CurlWebClientTest, DownloadIntoAMissingFolderFails) {
  CurlWebClient client;
  auto request = client.Download(server_.Url("/icon.png"), folder_ / "no-such-folder" / "icon.png");
  ASSERT_TRUE(PollUntilDone(client, *request));
  // Only the start is compared, so the message may go on with details of the failure.
  EXPECT_TRUE(request->error().starts_with(web_error::kCannotWriteFile)) << request->error();
  // The client must not create the missing folder on its own.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{});
}

TEST_F(CurlWebClientTest, AbortCompletesAtOnceAndLaterResultsAreIgnored) {
  const fs::path icon = folder_ / "icon_0.png";
  WriteFile(icon, kOldIcon);
  {
    CurlWebClient client;
    auto get = client.Get(server_.Url("/stall"));
    auto download = client.Download(server_.Url("/stall"), icon);
    // Without this wait the aborts could come before the requests reached the server, and the test
    // would not cover transfers under way.
    ASSERT_TRUE(server_.WaitForStalled(2));

    get->Abort();
    download->Abort();
    for (const auto* request : {get.get(), download.get()}) {
      EXPECT_TRUE(request->isDone());
      EXPECT_EQ(request->error(), web_error::kAborted);
    }
    // Aborted requests stop counting as pending at once, without a Poll.
    EXPECT_EQ(client.PendingCount(), 0u);

    server_.Release();  // the server now answers, too late
    // Gives a late answer its chance to be delivered; the error and the empty text below show that
    // it is not.
    client.Poll();
    EXPECT_EQ(get->error(), web_error::kAborted);
    EXPECT_EQ(get->text(), "");
    get->Abort();  // a second abort changes nothing
    EXPECT_EQ(get->error(), web_error::kAborted);
  }
  // The client is gone, its worker joined: the partial download must not be anywhere.
  EXPECT_EQ(ReadFile(icon), kOldIcon);
  // Checked after the client's scope has closed, since its worker could still be busy with the
  // files until then.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"icon_0.png"});
}

TEST_F(CurlWebClientTest, DroppingARequestMidTransferCancelsIt) {
  {
    CurlWebClient client;
    auto dropped = client.Download(server_.Url("/stall"), folder_ / "icon_0.png");
    auto kept = client.Get(server_.Url("/hello"));
    ASSERT_TRUE(server_.WaitForStalled(1));
    // This was the test's only reference. The download can be cancelled here only if the client
    // does not keep the request alive itself.
    dropped.reset();
    // Exactly one, even if "/hello" has been answered by now: without a Poll its request still
    // counts as pending.
    EXPECT_EQ(client.PendingCount(), 1u);

    ASSERT_TRUE(PollUntilDone(client, *kept));
    EXPECT_EQ(kept->text(), "hello world");
    server_.Release();
    client.Poll();
  }
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{});  // the dropped download left nothing
}

TEST_F(CurlWebClientTest, DestroyingTheClientAbortsWhatIsPending) {
  // Declared outside the scope so that the request outlives its client.
  std::shared_ptr<WebRequest> request;
  {
    CurlWebClient client;
    request = client.Get(server_.Url("/stall"));
    // Makes sure that the transfer is really in progress when the client is destroyed.
    ASSERT_TRUE(server_.WaitForStalled(1));
  }
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), web_error::kAborted);
  request->Abort();  // the client is gone; this must not reach it
  request.reset();
}

// ---- ScriptedWebClient ----

class ScriptedWebClientTest : public ::testing::Test {
 protected:
  // The table has two successes and two error answers, one with a body and one without. The icon
  // contains a zero byte, so a body cut at the first zero would be noticed.
  void SetUp() override {
    web_.SetResponse("https://promo.example/apps.json", 200, R"({"Version":3})");
    web_.SetResponse("https://promo.example/icon_0.png", 200, kNewIcon);
    web_.SetResponse("https://promo.example/gone.json", 404, "not here");
    web_.SetResponse("https://promo.example/broken.json", 500, "");
  }
  ScriptedWebClient web_;
  TempFolder folder_;
};

TEST_F(ScriptedWebClientTest, AnswersFromItsTable) {
  struct Case {
    std::string url;
    bool network;
    std::string error;
    long code;
    std::string text;
  };
  // The apps.json address appears with the network on and off: without it, a known address fails
  // just like an unknown host. An error status still delivers its body, as with the libcurl
  // client.
  const Case cases[] = {
      {"https://promo.example/apps.json", true, "", 200, R"({"Version":3})"},
      {"https://promo.example/icon_0.png", true, "", 200, kNewIcon},
      {"https://promo.example/gone.json", true, "HTTP/1.1 404 Not Found", 404, "not here"},
      {"https://promo.example/broken.json", true, "HTTP/1.1 500 Internal Server Error", 500, ""},
      {"https://promo.example/unknown.json", true, std::string(web_error::kCannotResolveHost), 0, ""},
      {"https://promo.example/apps.json", false, std::string(web_error::kCannotResolveHost), 0, ""},
      {"ftp://promo.example/apps.json", true, std::string(web_error::kUnsupportedProtocol), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + (c.network ? " (network on)" : " (network off)"));
    // Set in every round, because all cases share one client and the setting stays until it is
    // changed.
    web_.SetNetworkAvailable(c.network);
    auto request = web_.Get(c.url);
    // One Poll is enough: no real transfer has to be waited for.
    web_.Poll();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), c.error);
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_EQ(request->text(), c.text);
  }
}

TEST_F(ScriptedWebClientTest, CompletesOnTheFirstPollAfterTheRequest) {
  auto first = web_.Get("https://promo.example/apps.json");
  EXPECT_FALSE(first->isDone());
  web_.Poll();
  // Made after the Poll that completed the first request, so it must wait for the next one. A
  // scenario can thus count on a request being open until the following Poll.
  auto second = web_.Get("https://promo.example/apps.json");
  EXPECT_TRUE(first->isDone());
  EXPECT_FALSE(second->isDone());
  web_.Poll();
  EXPECT_TRUE(second->isDone());
}

TEST_F(ScriptedWebClientTest, NetworkStateCountsAtCompletion) {
  auto request = web_.Get("https://promo.example/apps.json");
  web_.SetNetworkAvailable(false);  // the connection drops while the request is out
  web_.Poll();
  // The request was made while the network was up, yet it fails: the outcome is decided in Poll,
  // not in Get.
  EXPECT_EQ(request->error(), web_error::kCannotResolveHost);

  // The failure must not stick to the address; a new request after the network returns succeeds.
  web_.SetNetworkAvailable(true);
  auto retry = web_.Get("https://promo.example/apps.json");
  web_.Poll();
  EXPECT_EQ(retry->error(), "");
}

TEST_F(ScriptedWebClientTest, CountsRequestsPerUrl) {
  web_.Get("https://promo.example/apps.json");
  // The returned requests are dropped at the end of their statements, and this one is aborted as
  // well. All three still count, so the counters record requests made, not requests completed.
  web_.Get("https://promo.example/apps.json")->Abort();
  web_.Get("https://promo.example/unknown.json");
  web_.Poll();
  EXPECT_EQ(web_.RequestCount("https://promo.example/apps.json"), 2);
  EXPECT_EQ(web_.RequestCount("https://promo.example/unknown.json"), 1);
  EXPECT_EQ(web_.RequestCount("https://promo.example/icon_0.png"), 0);
  EXPECT_EQ(web_.TotalRequestCount(), 3);
}

TEST_F(ScriptedWebClientTest, DownloadReplacesTheFileOnlyOnSuccess) {
  const fs::path icon = folder_ / "icon_0.png";
  struct Case {
    std::string url;
    bool network;
  };
  // Three different causes: an error status, an unknown address, and a known address with the
  // network off.
  const Case failures[] = {
      {"https://promo.example/gone.json", true},
      {"https://promo.example/unknown.json", true},
      {"https://promo.example/icon_0.png", false},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.url);
    // Written again in every round, so a case does not depend on what the one before left behind.
    WriteFile(icon, kOldIcon);
    web_.SetNetworkAvailable(c.network);
    auto request = web_.Download(c.url, icon);
    web_.Poll();
    EXPECT_NE(request->error(), "");
    EXPECT_EQ(request->downloadedPath(), "");
    // For a download the error page is not offered as text, although a Get of the same address
    // returns "not here".
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(ReadFile(icon), kOldIcon);
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"icon_0.png"});
  }

  // The last failure case switched the network off, so it must be switched on again before the
  // download that is to succeed.
  web_.SetNetworkAvailable(true);
  auto request = web_.Download("https://promo.example/icon_0.png", icon);
  web_.Poll();
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->downloadedPath(), icon.string());
  EXPECT_EQ(ReadFile(icon), kNewIcon);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"icon_0.png"});
}

TEST_F(ScriptedWebClientTest, AbortedOrDroppedRequestsAreNotCompleted) {
  const fs::path icon = folder_ / "icon_0.png";
  WriteFile(icon, kOldIcon);
  // Both downloads would succeed if they were completed, and both aim at the same file, so the old
  // bytes at the end speak for the two of them.
  auto aborted = web_.Download("https://promo.example/icon_0.png", icon);
  auto dropped = web_.Download("https://promo.example/icon_0.png", icon);
  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->error(), web_error::kAborted);
  dropped.reset();
  // Checked before Poll: aborting and dropping take effect at once and leave nothing for Poll to
  // do.
  EXPECT_EQ(web_.PendingCount(), 0u);

  web_.Poll();
  EXPECT_EQ(aborted->error(), web_error::kAborted);
  EXPECT_EQ(ReadFile(icon), kOldIcon);  // neither transfer reached the file
}

// Does without the fixture, whose client lives as long as the test: here the client must be
// destroyed while the request is still held.
TEST(ScriptedWebClientLifetime, DestroyingTheClientAbortsWhatIsPending) {
  std::shared_ptr<WebRequest> request;
  {
    ScriptedWebClient web;
    web.SetResponse("https://promo.example/apps.json", 200, "{}");
    request = web.Get("https://promo.example/apps.json");
  }
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), web_error::kAborted);
}

TEST(HttpErrorText, NamesTheStatus) {
  EXPECT_EQ(HttpErrorText(404), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(HttpErrorText(503), "HTTP/1.1 503 Service Unavailable");
  // A status without a known phrase gives just the number, with no space after it.
  EXPECT_EQ(HttpErrorText(599), "HTTP/1.1 599");
}

}  // namespace
}  // namespace engine

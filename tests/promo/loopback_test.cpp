// The icon page on the real web client against an HTTP server on loopback, started by the test
// on a free port: refused connections, error statuses, bodies cut short, a stalled server, an
// oversize body, and descriptors of newer, equal, older, missing and string versions. The test
// waits on the client with bounded time-outs; nothing sleeps.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Statics.h"
#include "engine/platform/CurlWebClient.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Device.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "promo/IconPromoMembers.h"
#include "promo/VideoPromo.h"
#include "tests/promo/promo_fixture.h"
#include "tests/support/canvas_scene.h"
#include "tests/support/test_video.h"

namespace Kestrel::SelfCrossPromo {
namespace {

using namespace std::chrono_literals;
namespace data = testsupport::promo;

// Binds to port 0, left so by the zeroed address, which makes the system pick a free port, then
// reads that port back and closes the socket. Nobody ever listens on it, so a connection there is
// refused at once instead of timing out.
int ClosedLocalPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // getsockname reads this as the buffer size and overwrites it with the size used, so it must be
  // set before the call.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

/// Descriptors set by the test, icons, and the faults, each on its own path.
class PromoServer {
 public:
  // Handlers run on the server's own threads while the test runs on another, so the ones that
  // touch descriptors_ or stop_ take mutex_. Routes are registered before the listening thread
  // starts.
  PromoServer() {
    server_.Get(R"(/desc/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      auto it = descriptors_.find(req.matches[1]);
      if (it == descriptors_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/json");
    });
    server_.Get(R"(/icon/(\d+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
      // The size encodes the icon number: /icon/2.png is 22 by 22 pixels, so a test can tell from
      // a texture's width which icon it was made from.
      const int side = 20 + std::stoi(req.matches[1]);
      res.set_content(data::PngBytes(side, side, {10, 120, 200}), "image/png");
    });
    server_.Get(R"(/video/(\d+)\.mp4)", [](const httplib::Request& req, httplib::Response& res) {
      // The test video is written to a file and read back. The process id and the video number in
      // its name keep test processes that run side by side from overwriting each other's file.
      const auto path = std::filesystem::temp_directory_path() /
                        ("tt_served_" + std::to_string(::getpid()) + "_" + std::string(req.matches[1]) + ".mp4");
      // The number passed varies with the video, and the panel test expects it as the frame count:
      // /video/1.mp4 gives 11.
      if (!testsupport::WriteTestVideo(path, 10 + std::stoi(req.matches[1]))) {
        res.status = 500;
        return;
      }
      std::ifstream in(path, std::ios::binary);
      res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "video/mp4");
      std::filesystem::remove(path);
    });
    server_.Get("/status/404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server_.Get("/status/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    // Announces 1000 bytes, sends 100 and drops the connection.
    server_.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // The first call comes with offset 0 and sends 100 bytes. The
                                 // next comes with offset 100, and returning false there abandons
                                 // the response with 900 announced bytes still owed.
                                 if (offset > 0) return false;
                                 const std::string piece(100, '{');
                                 sink.write(piece.data(), piece.size());
                                 return true;
                               });
    });
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Waiting releases the mutex, so SetDescriptor and the destructor can still take it. The 20
      // s are far beyond the client's total time-out of 1.5 s, so the client gives up first; stop_
      // ends the wait early, or the teardown would have to sit it out.
      released_.wait_for(lock, 20s, [this] { return stop_; });
      res.set_content("{}", "application/json");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // The body is 200,011 bytes long, well over the 65,536 the client is set to accept, and it
      // is valid JSON, so its size is the only thing wrong with it.
      res.set_content("{\"pad\": \"" + std::string(200'000, 'x') + "\"}", "application/json");
    });
    // One request per connection, so that stopping never waits on an idle kept-alive one.
    server_.set_keep_alive_max_count(1);
    // Binding here, before the thread starts, means port_ is known by the time the constructor
    // returns and Url() can be used straight away.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Yields until the accept loop is up, so that a very short test cannot reach stop() before
    // there is a running loop to stop. The count bounds the wait if the server never starts.
    for (long i = 0; i < 10'000'000 && !server_.is_running(); ++i) std::this_thread::yield();
  }
  // The order matters: stop_ is set and announced first so that a stalled handler returns, then
  // the server is told to stop, and then the thread is joined. Destroying a thread that is still
  // joinable would end the process.
  ~PromoServer() {
    {
      // Setting the flag under the mutex keeps a handler from missing the notification between
      // testing stop_ and going to sleep.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  // May be called while the server is running; a second body under the same name replaces the
  // first. A name never set is answered with 404.
  void SetDescriptor(const std::string& name, std::string body) {
    std::lock_guard lock(mutex_);
    descriptors_[name] = std::move(body);
  }
  // The path must begin with a slash, since it is put directly after the port.
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stop_ = false;
  std::map<std::string, std::string> descriptors_;
};

// Kept in a base class of its own so that it can be listed before CanvasScene: bases are built in
// that order and destroyed in reverse, so the services outlive the scene and engine that reach
// them through plain pointers.
struct RealServices {
  engine::TemporaryDataDirectory dir;
  engine::MemoryPreferenceStore prefs;
  engine::Settings settings;
  engine::CurlWebClient web{[] {
    engine::CurlWebClientOptions o;
    o.connectTimeout = 2000ms;
    // Shorter than the connect limit, so this is the bound that ends a stalled request.
    o.totalTimeout = 1500ms;
    o.maxResponseBytes = 64 * 1024;
    return o;
  }()};
  engine::RecordingUrlOpener urls;
  engine::ScriptedReachability reachability;
  engine::Device device{engine::Device::Platform::Desktop, true};
};

// Joins the real services to a canvas scene and a local server. The server is a member, so it is
// destroyed before either base; its destructor releases a stalled request while the web client
// still exists.
class LoopbackTest : public RealServices, public testsupport::CanvasScene {
 protected:
  LoopbackTest() {
    // Statics outlive a single test in the same process, so they are reset before the services are
    // installed and a page is made.
    engine::ResetStatics();
    // The descriptors served in these tests use com.promo ids, so no item has the id of the
    // running app.
    settings.Define("identifier", "com.test.self");
    settings.Define("storeAppPagePrefix", "https://play.google.com/store/apps/details?id=");
    engine::Platform p;
    p.prefs = &prefs;
    p.settings = &settings;
    p.web = &web;
    p.reachability = &reachability;
    p.urls = &urls;
    p.device = &device;
    p.dataDirectory = dir.Path();
    engine::Platform::Install(engine, p);
  }

  // Builds the page on an inactive object, so that the component does not start before its
  // address, image and button are set; the last SetActive sets it going. The download is therefore
  // under way once frames are run, and descriptors have to be set on the server before this call.
  SelfCrossPromotionHandler& StartPage(const std::string& url) {
    engine::GameObject& o = scene().CreateUIObject("Page", &canvas->transform());
    o.SetActive(false);
    auto& image = scene().CreateUIObject("PromoImage", &o.transform()).AddComponent<engine::Image>();
    auto& button = scene().CreateUIObject("PlayBtn", &o.transform()).AddComponent<engine::Button>();
    auto& page = o.AddComponent<SelfCrossPromotionHandler>();
    page.configFileUrl = url;
    // The tests recognise several outcomes by their log lines, so logging has to be on.
    page.logOn = true;
    page.PromoImage = &image;
    page.PlayBtn = &button;
    o.SetActive(true);
    return page;
  }
  /// Frames until `done`, waiting on the client between them; at most `limit` of real time.
  template <class F>
  bool RunUntil(F done, std::chrono::milliseconds limit = 8000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // Blocks for up to 20 ms until a transfer finishes, which keeps the loop from spinning; the
      // frame after it lets the page act on the result.
      web.WaitForFinished(20ms);
      Frames(1);
    }
    // Asked once more, so a condition met by the last frame counts even if the deadline has passed
    // by then.
    return done();
  }
  // Compares the whole line; LoggedStarting accepts any line with the given beginning.
  bool Logged(std::string_view text) {
    for (const auto& l : engine.logger().Lines())
      if (l.text == text) return true;
    return false;
  }
  bool LoggedStarting(std::string_view text) {
    for (const auto& l : engine.logger().Lines())
      if (l.text.rfind(text, 0) == 0) return true;
    return false;
  }
  std::string File(const std::string& name) { return (dir.Path() / name).string(); }
  // A file that is missing reads as an empty string, so comparing with known content fails in that
  // case too.
  std::string Read(const std::string& name) {
    std::ifstream in(File(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  PromoServer server;
};

// One way for a download to fail, with the error text the page should log for it.
struct FaultCase {
  const char* name;
  std::string path;  // empty: a port nothing listens on
  const char* logged;  // empty: any error text (libcurl words a cut transfer itself)
};

class DescriptorFaultTest : public LoopbackTest, public ::testing::WithParamInterface<FaultCase> {};

// The log line marks the end of the attempt, so the checks after it are not made too early. A
// failure must leave no descriptor in the cache, yet the update check still counts as done.
TEST_P(DescriptorFaultTest, AFailedDownloadIsLoggedAndWritesNoCache) {
  const FaultCase& c = GetParam();
  const std::string url =
      c.path.empty() ? "http://127.0.0.1:" + std::to_string(ClosedLocalPort()) + "/desc.json" : server.Url(c.path);
  StartPage(url);
  const std::string line = std::string("SelfCrossPromo: WWW error: ") + c.logged;
  // An empty expected text leaves just the fixed prefix to match, so any error wording passes, as
  // in the CutShort case.
  ASSERT_TRUE(RunUntil([&] { return *c.logged ? Logged(line) : LoggedStarting(line); })) << line;
  EXPECT_FALSE(std::filesystem::exists(File("Kestrel_SelfCrossPromo.json")));
  EXPECT_TRUE(SelfCrossPromotionHandler::_updatesChecked);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DescriptorFaultTest,
    ::testing::Values(FaultCase{"Refused", "", "Cannot connect to destination host"},
                      FaultCase{"NotFound", "/status/404", "HTTP/1.1 404 Not Found"},
                      FaultCase{"ServerError", "/status/500", "HTTP/1.1 500 Internal Server Error"},
                      FaultCase{"CutShort", "/truncated", ""},
                      FaultCase{"Stalled", "/stall", "Request timeout"},
                      FaultCase{"Oversize", "/big", "Response exceeds the size limit"}),
    [](const auto& p) { return std::string(p.param.name); });

// Starts from an empty data directory, where even version 0 is accepted because there is no cached
// descriptor to compare it with. The page then completes one update, after the download.
TEST_F(LoopbackTest, FirstDownloadFetchesTheIconsAndShowsOne) {
  server.SetDescriptor("first", data::DescriptorJson(0, 3, server.Url("/icon/")));
  SelfCrossPromotionHandler& page = StartPage(server.Url("/desc/first"));
  ASSERT_TRUE(RunUntil([&] { return page.completedUpdates() == 1; }));
  // The cache holds the served text byte for byte, not a rewritten form of it.
  EXPECT_EQ(Read("Kestrel_SelfCrossPromo.json"), data::DescriptorJson(0, 3, server.Url("/icon/")));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::filesystem::exists(File(IndexedName("SelfCrossPromo_", i, ".png"))));
  ASSERT_NE(page.PromoImage->spriteAsset, nullptr);
  // The width gives the icon away: if the page picked app 2, the texture must be 22 pixels wide.
  EXPECT_EQ(page.PromoImage->spriteAsset->texture->width(), 20 + page.randomNumberofApps);
}

// Version 2 replaces a cached version 1, but the first of its two icons breaks off midway. That
// icon's file must keep its old bytes while the other is replaced, so one failure does not hold
// back the rest.
TEST_F(LoopbackTest, AnIconCutShortLeavesTheCachedIconAsItWas) {
  data::WriteFile(File("Kestrel_SelfCrossPromo.json"), data::DescriptorJson(1, 2, server.Url("/icon/")));
  // At 9 by 9 pixels this differs from each icon the server makes, the smallest of which is 20 by
  // 20, so a replaced file cannot be mistaken for the old one.
  const std::string old = data::PngBytes(9, 9, {1, 1, 1});
  data::WriteFile(File("SelfCrossPromo_0.png"), old);
  data::WriteFile(File("SelfCrossPromo_1.png"), old);
  server.SetDescriptor("newer", R"({"Version": 2, "AppsList-Android": [
      {"IconUrl": ")" + server.Url("/truncated") + R"(", "Id": "com.promo.cut"},
      {"IconUrl": ")" + server.Url("/icon/1.png") + R"(", "Id": "com.promo.whole"}]})");
  SelfCrossPromotionHandler& page = StartPage(server.Url("/desc/newer"));
  // One update is for the cached list and one for the accepted download.
  ASSERT_TRUE(RunUntil([&] { return page.completedUpdates() == 2; }));
  EXPECT_TRUE(Logged("SelfCrossPromo: Failded to load image"));
  EXPECT_EQ(Read("SelfCrossPromo_0.png"), old) << "the failed download left the old file";
  EXPECT_NE(Read("SelfCrossPromo_1.png"), old);
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  // The three are the descriptor and two icons; a leftover partial download would make a fourth.
  EXPECT_EQ(files, 3u) << "no temporary file is left behind";
}

struct ServedVersion {
  const char* name;
  // Pasted unquoted into the descriptor, so 6 is served as a number and "6" with its own quotes as
  // a string.
  const char* version;  // JSON text of "Version", or empty for none
  bool accepted;
};

class LoopbackVersionTest : public LoopbackTest, public ::testing::WithParamInterface<ServedVersion> {};

// The cache holds version 5. An accepted descriptor must replace both the file and the app shown;
// a refused one must change neither.
TEST_P(LoopbackVersionTest, ACachedDescriptorIsReplacedOnlyByAGreaterVersion) {
  const std::string cached = data::DescriptorJson(5, 1, server.Url("/icon/"));
  data::WriteFile(File("Kestrel_SelfCrossPromo.json"), cached);
  const std::string v = GetParam().version;
  // With version 6 the text begins {"Version": 6, "AppsList-Android": and with an empty version
  // the member is left out altogether.
  const std::string served = "{" + (v.empty() ? std::string() : "\"Version\": " + v + ", ") +
                             R"("AppsList-Android": [{"IconUrl": ")" + server.Url("/icon/7.png") +
                             R"(", "Id": "com.promo.served"}]})";
  server.SetDescriptor("versioned", served);
  SelfCrossPromotionHandler& page = StartPage(server.Url("/desc/versioned"));
  const int updates = GetParam().accepted ? 2 : 1;
  ASSERT_TRUE(RunUntil([&] {
    // A refused version stays at one update, a count the cached list reaches by itself, perhaps
    // before the answer arrives. Waiting for the log line as well makes sure the served version
    // has been judged.
    return page.completedUpdates() == updates && (GetParam().accepted || Logged("SelfCrossPromo: Downloaded version is not new."));
  }));
  EXPECT_EQ(Read("Kestrel_SelfCrossPromo.json"), GetParam().accepted ? served : cached);
  // Both descriptors list a single app, so the random pick has one possible result and the id can
  // be compared directly.
  EXPECT_EQ(page.id, GetParam().accepted ? "com.promo.served" : "com.promo.app0");
}

INSTANTIATE_TEST_SUITE_P(Versions, LoopbackVersionTest,
                         ::testing::Values(ServedVersion{"Newer", "6", true}, ServedVersion{"Equal", "5", false},
                                           ServedVersion{"Older", "4", false}, ServedVersion{"Missing", "", false},
                                           ServedVersion{"NewerString", "\"6\"", true},
                                           ServedVersion{"EqualString", "\"5\"", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace Kestrel::SelfCrossPromo

namespace Kestrel::SelfCrossPromo {
namespace {

// Runs the video panel against the same server and services as the icon page.
class VideoLoopbackTest : public LoopbackTest {
 protected:
  // As in StartPage, the object stays inactive until the fields are set. The button sits on the
  // image's own object, and the player on the panel's.
  VideoCrossPromotionHandler& StartVideoPromotion(const std::string& url) {
    engine::GameObject& o = scene().CreateUIObject("VideoPromotion", &canvas->transform());
    o.SetActive(false);
    auto& image = scene().CreateUIObject("PromoVideoImage", &o.transform()).AddComponent<engine::RawImage>();
    image.gameObject().AddComponent<engine::Button>();
    auto& handler = o.AddComponent<VideoCrossPromotionHandler>();
    handler.configFileUrl = url;
    handler.logOn = true;
    handler.PromoVideoImage = &image;
    handler.CrossPromoVideoPlayer = &o.AddComponent<engine::VideoPlayer>();
    o.SetActive(true);
    return handler;
  }
  // Takes a path on the test server and writes the full address into the item, so a fault route
  // can be given in place of a video.
  std::string VideoItem(const std::string& videoPath, const char* id) {
    return R"({"AppTitle": "A", "VideoURL": ")" + server.Url(videoPath) + R"(", "ImageURL": "-", "Id": ")" + id +
           R"(", "IsFullScreen": "No"})";
  }
};

TEST_F(VideoLoopbackTest, FirstDownloadCachesTheVideosAndThePanelPlaysOne) {
  server.SetDescriptor("videos", R"({"Version": 1, "AppsList-Android": [)" + VideoItem("/video/0.mp4", "com.promo.a") +
                                     "," + VideoItem("/video/1.mp4", "com.promo.b") + "]}");
  VideoCrossPromotionHandler& promo = StartVideoPromotion(server.Url("/desc/videos"));
  ASSERT_TRUE(RunUntil([&] { return promo.completedUpdates() == 1; }));
  ASSERT_TRUE(std::filesystem::exists(File("VideoCrossPromo_0.mp4")));
  ASSERT_TRUE(std::filesystem::exists(File("VideoCrossPromo_1.mp4")));
  engine::VideoPlayer& player = *promo.CrossPromoVideoPlayer;
  EXPECT_TRUE(player.isPlaying());
  // Ties the playing file to the chosen item: item 0 has 10 frames and item 1 has 11, so playing
  // the wrong cached video would show here.
  EXPECT_EQ(player.frameCount(), 10 + promo.randomNumberofApps);
  EXPECT_EQ(promo.PromoVideoImage->textureAsset, player.targetTexture());
}

// Two of the three downloads fail in different ways, one by a broken transfer and one by an error
// status, and the last succeeds. Each file must be judged by itself, and the body of an error
// answer must not end up in the cache.
TEST_F(VideoLoopbackTest, AVideoCutShortOrMissingLeavesTheCachedVideoAsItWas) {
  data::WriteFile(File("VideoCrossPromotion.json"),
                  R"({"Version": 1, "AppsList-Android": [)" + VideoItem("/video/0.mp4", "com.promo.a") + "," +
                      VideoItem("/video/1.mp4", "com.promo.b") + "," + VideoItem("/video/2.mp4", "com.promo.c") + "]}");
  // Plain text rather than a video; the test just compares the bytes before and after.
  const std::string old = "the video cached before";
  for (int i = 0; i < 3; ++i) data::WriteFile(File(IndexedName("VideoCrossPromo_", i, ".mp4")), old);
  server.SetDescriptor("newer", R"({"Version": 2, "AppsList-Android": [)" + VideoItem("/truncated", "com.promo.cut") +
                                    "," + VideoItem("/status/404", "com.promo.gone") + "," +
                                    VideoItem("/video/2.mp4", "com.promo.whole") + "]}");
  VideoCrossPromotionHandler& promo = StartVideoPromotion(server.Url("/desc/newer"));
  ASSERT_TRUE(RunUntil([&] { return promo.completedUpdates() == 2; }));
  EXPECT_TRUE(Logged("SelfCrossPromo: Failded to load videos"));
  EXPECT_EQ(Read("VideoCrossPromo_0.mp4"), old) << "the body cut short left the old file";
  EXPECT_EQ(Read("VideoCrossPromo_1.mp4"), old) << "the 404 left the old file";
  EXPECT_NE(Read("VideoCrossPromo_2.mp4"), old);
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  // The descriptor and three videos make four.
  EXPECT_EQ(files, 4u) << "no temporary file is left behind";
}

}  // namespace
}  // namespace Kestrel::SelfCrossPromo

// Opening addresses: which ones are accepted, what the recording opener keeps, and that the
// desktop opener starts its program without a shell and reaps it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

namespace engine {
namespace {

// The match is exact on level and whole text, so rewording a message breaks the tests that look
// for it. The log is shared by all tests in the process, which is why the callers clear it first.
bool Logged(LogLevel level, const std::string& text) {
  const auto& lines = log().Lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& line) { return line.level == level && line.text == text; });
}

TEST(IsOpenableUrl, AcceptsWebAndStoreAddresses) {
  // The upper-case and mixed-case entries require the scheme to be compared without regard to
  // case. Hosts may be numeric, with a port or in IPv6 brackets, and a percent sign must lead a
  // full two-digit escape.
  const char* accepted[] = {
      "http://example.com",
      "https://example.com/privacy-policy.html",
      "https://example.com/a/b?q=1&r=two#top",
      "HTTPS://EXAMPLE.COM/",
      "Market://details?id=com.example.towtruck",
      "market://details?id=com.example.towtruck",
      "https://play.example.com/store/apps/dev?id=8912347&hl=en",
      "https://example.com/a%20b%2Fc",
      "http://127.0.0.1:8080/",
      "http://[::1]:8080/x",
      "https://example.com/!$&'()*+,;=:@-._~",
  };
  for (const char* url : accepted) EXPECT_TRUE(IsOpenableUrl(url)) << url;
}

TEST(IsOpenableUrl, RefusesEverythingElse) {
  // These are std::string, not char pointers, because one entry holds a zero byte. Its length is
  // given by hand: 19 characters up to the last slash, the zero byte and the x make 21.
  const std::string refused[] = {
      "",
      "javascript:alert(1)",
      "JavaScript://example.com/%0Aalert(1)",
      "file:///etc/passwd",
      "ftp://example.com/file",
      "intent://details#Intent;scheme=market;end",
      "data:text/html,<b>x</b>",
      "mailto:someone@example.com",
      "market:details?id=com.example",  // no "//"
      "http:",
      "http://",
      "https:///path",
      "example.com",
      "//example.com",
      " http://example.com",
      "http://example.com ",
      "http://exa mple.com",
      "http://example.com/\n",
      "http://example.com/\r\nX-Header: 1",
      std::string("http://example.com/\0x", 21),
      "http://example.com/\x7f",
      "http://example.com/\"quoted\"",
      "http://example.com/`id`",
      "http://example.com/a\\b",
      "http://example.com/<script>",
      "http://example.com/{x}|y",
      "https://ex\xc3\xa4mple.com/",
      "https://example.com/%zz",
      "https://example.com/%2",
  };
  for (const std::string& url : refused) EXPECT_FALSE(IsOpenableUrl(url)) << EscapeForLog(url);
}

TEST(RecordingUrlOpener, KeepsAcceptedAddressesInOrderAndWarnsOfRefusedOnes) {
  log().Clear();
  RecordingUrlOpener opener;
  EXPECT_TRUE(opener.Open("market://details?id=com.example.towtruck"));
  // The refused addresses stand between two accepted ones, so the list checked below also shows
  // that a refusal leaves no entry and does not disturb the order.
  EXPECT_FALSE(opener.Open("javascript:alert(1)"));
  EXPECT_FALSE(opener.Open("https://example.com/\n"));
  EXPECT_TRUE(opener.Open("https://example.com/privacy"));

  EXPECT_EQ(opener.Opened(),
            (std::vector<std::string>{"market://details?id=com.example.towtruck", "https://example.com/privacy"}));
  EXPECT_TRUE(Logged(LogLevel::Warning, "Refused to open URL \"javascript:alert(1)\""));
  // The newline must arrive in the log as the four characters \x0a, so a refused address cannot
  // split its message over two lines.
  EXPECT_TRUE(Logged(LogLevel::Warning, "Refused to open URL \"https://example.com/\\x0a\""));  // escaped
}

// Waits, without sleeping, until the opener's children have exited; the bound guards a hang.
bool ReapAll(DesktopUrlOpener& opener) {
  for (long i = 0; i < 50'000'000; ++i) {
    // A result of 0 means that no child is left to wait for. A failed program's warning is looked
    // for only after this has returned true.
    if (opener.ReapChildren() == 0) return true;
    std::this_thread::yield();
  }
  return false;
}

TEST(DesktopUrlOpener, RunsTheProgramAndReapsIt) {
  log().Clear();
  DesktopUrlOpener opener("true");  // a harmless stand-in for the browser launcher
  // Open returns true once the program has started; how it ended is learned later, when it is
  // reaped.
  EXPECT_TRUE(opener.Open("https://example.com/"));
  EXPECT_TRUE(opener.Open("market://details?id=com.example.towtruck"));
  EXPECT_TRUE(ReapAll(opener));
  EXPECT_TRUE(log().Lines().empty());
}

TEST(DesktopUrlOpener, WarnsWhenTheProgramFails) {
  log().Clear();
  DesktopUrlOpener opener("false");
  // Still true, although the program is bound to fail: the exit status is not known yet. The
  // warning may be checked only after ReapAll.
  EXPECT_TRUE(opener.Open("https://example.com/"));
  EXPECT_TRUE(ReapAll(opener));
  EXPECT_TRUE(Logged(LogLevel::Warning, "false failed to open a URL (exit status 1)"));
}

TEST(DesktopUrlOpener, WarnsWhenTheProgramIsMissing) {
  log().Clear();
  DesktopUrlOpener opener("towtruck-no-such-opener");
  // A program that cannot be found is reported by Open itself, so there is no child to reap before
  // looking at the log.
  EXPECT_FALSE(opener.Open("https://example.com/"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "Cannot open URL: towtruck-no-such-opener was not found"));
}

TEST(DesktopUrlOpener, RefusesBeforeStartingAnything) {
  log().Clear();
  // The missing program serves as a detector: an attempt to start it would add a "was not found"
  // line to the log.
  DesktopUrlOpener opener("towtruck-no-such-opener");
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  // A fatal assertion, because the next line indexes the first entry.
  ASSERT_EQ(log().Lines().size(), 1u);  // the refusal only: no attempt to start the program
  EXPECT_EQ(log().Lines()[0].text, "Refused to open URL \"file:///etc/passwd\"");
}

}  // namespace
}  // namespace engine

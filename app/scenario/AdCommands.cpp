/*
 * Carries out the script commands that set remote values, steer the ad SDK and count ad requests.
 * Each handler gets its words without the command name, checks their number and spelling, and only
 * then acts on the host's remote settings or ad SDK. Bad input leaves through one helper that
 * throws ScriptProblem, so a rejected command has changed nothing by the time its words fail a
 * check.
 */
#include "app/scenario/AdCommands.h"

#include <cmath>
#include <limits>

#include "packages/adsdk/AdMob.h"
#include "packages/adsdk/AppLovin.h"
#include "packages/adsdk/IronSource.h"
#include "packages/adsdk/VendorAds.h"

namespace app::scenario {

namespace {

// Being noreturn lets KindOf end without a return value and lets AdEventCommand leave `result`
// unset on the branch that ends here.
[[noreturn]] void Bad(std::string msg) { throw ScriptProblem{std::move(msg)}; }

adsdk::Network NetworkOf(const Token& t) {
  auto n = adsdk::ParseNetwork(t.text);
  if (!n) Bad("unknown ad network " + t.text + " (admob, applovin, vendor, ironsource)");
  return *n;
}

// `usage` must come without the "usage: " prefix, which is added here; the full string in
// RemoteCommand would show it twice.
adsdk::Kind KindOf(const Token& t, const char* usage) {
  if (t.text == "interstitial") return adsdk::Kind::Interstitial;
  if (t.text == "rewarded") return adsdk::Kind::Rewarded;
  Bad(std::string("usage: ") + usage);
}

}  // namespace

void RemoteCommand(AppHost& host, std::span<const Token> w) {
  const char* usage = "usage: remote int|float|string KEY VALUE";
  if (w.size() != 3) Bad(usage);
  engine::RemoteSettings& remote = host.remoteSettings();
  const std::string& type = w[0].text;
  if (type == "string") {
    remote.Set(w[1].text, w[2].text);
    return;
  }
  // Text values have already returned, so "string KEY 5" stores the text "5" and is never parsed
  // as a number.
  auto v = ParseNumber(w[2].text);
  if (!v || !std::isfinite(*v)) Bad("expected a number for the remote value, got '" + w[2].text + "'");
  if (type == "int") {
    // This only checks the value, which is then passed on just as a float is: 2.5 fails because
    // its floor is 2, 2147483647 passes, and -2147483648 fails because the limit applies to the
    // magnitude.
    if (*v != std::floor(*v) || std::abs(*v) > std::numeric_limits<int>::max()) {
      Bad("expected a whole number for an int remote value, got '" + w[2].text + "'");
    }
    remote.Set(w[1].text, *v);
  } else if (type == "float") {
    remote.Set(w[1].text, *v);
  } else {
    Bad(usage);
  }
}

void AdFillCommand(AppHost& host, std::span<const Token> w) {
  const char* usage = "ad NETWORK interstitial|rewarded ready|none";
  if (w.size() != 3) Bad(std::string("usage: ") + usage);
  const adsdk::Network network = NetworkOf(w[0]);
  const adsdk::Kind kind = KindOf(w[1], usage);
  // Checked before the call because the comparison below would turn any misspelt word into "none".
  if (w[2].text != "ready" && w[2].text != "none") Bad(std::string("usage: ") + usage);
  host.adSdk().SetFill(network, kind, w[2].text == "ready");
}

void AdEventCommand(AppHost& host, std::span<const Token> w) {
  if (w.size() < 2) Bad("usage: adevent NETWORK EVENT [ARG...]");
  adsdk::AdSdk& sdk = host.adSdk();
  // Each network takes a different number of words, so each case checks its own count; only w[0]
  // and w[1] are known to exist here.
  switch (NetworkOf(w[0])) {
    case adsdk::Network::AdMob: {
      if (w.size() < 3 || w.size() > 4) Bad("usage: adevent admob rewarded-video|interstitial|banner EVENT [TEXT]");
      const std::string text = w.size() == 4 ? w[3].text : std::string();
      if (!sdk.admob().Raise(w[1].text, w[2].text, text)) {
        Bad("adevent admob: no " + w[1].text + " event " + w[2].text +
            " (kinds rewarded-video, interstitial, banner; events loaded, failed, opening, started, rewarded, "
            "closed, leaving)");
      }
      return;
    }
    case adsdk::Network::AppLovin:
      if (w.size() != 3 || w[1].text != "message") Bad("usage: adevent applovin message \"TEXT\"");
      sdk.applovin().SendMessageNow(w[2].text);
      return;
    case adsdk::Network::Vendor: {
      if (w.size() != 2) Bad("usage: adevent vendor finished|skipped|failed");
      adsdk::ShowResult result;
      if (w[1].text == "finished")
        result = adsdk::ShowResult::Finished;
      else if (w[1].text == "skipped")
        result = adsdk::ShowResult::Skipped;
      else if (w[1].text == "failed")
        result = adsdk::ShowResult::Failed;
      else
        Bad("usage: adevent vendor finished|skipped|failed");
      if (!sdk.vendor().Finish(result)) Bad("adevent vendor: no vendor ad is showing");
      return;
    }
    case adsdk::Network::IronSource:
      if (w.size() > 3) Bad("usage: adevent ironsource HANDLER [TEXT]");
      if (!sdk.ironsource().Raise(w[1].text, w.size() == 3 ? w[2].text : std::string())) {
        Bad("adevent ironsource: no handler " + w[1].text);
      }
      return;
  }
}

// Malformed words throw, but a wrong count is returned as a failed check. With one request made,
// "admob rewarded 2" gives false, "ad admob rewarded 2" and "1 asked".
AdCheck CheckAd(AppHost& host, std::span<const Token> w) {
  const char* usage = "expect ad NETWORK interstitial|rewarded N";
  if (w.size() != 3) Bad(std::string("usage: ") + usage);
  const adsdk::Network network = NetworkOf(w[0]);
  const adsdk::Kind kind = KindOf(w[1], usage);
  auto n = ParseNumber(w[2].text);
  if (!n || *n != std::floor(*n) || *n < 0) Bad("expected a whole number of ads, got '" + w[2].text + "'");
  const int got = host.adSdk().showRequests(network, kind);
  return {got == static_cast<int>(*n), "ad " + w[0].text + " " + w[1].text + " " + w[2].text,
          std::to_string(got) + " asked"};
}

}  // namespace app::scenario

#pragma once
// The scenario commands and the check of the simulated ad networks and the remote settings:
// `remote`, `ad`, `adevent` and `expect ad`. Each takes the app host and the words after
// the command's name; a malformed line throws ScriptProblem.

#include <span>
#include <string>

#include "app/AppHost.h"
#include "app/scenario/Runner.h"
#include "app/scenario/Script.h"

namespace app::scenario {

/// `remote int|float|string KEY VALUE`: seeds the remote settings (before or after start).
void RemoteCommand(AppHost& host, std::span<const Token> w);
/// `ad NETWORK interstitial|rewarded ready|none`: the network's fill (before or after start).
void AdFillCommand(AppHost& host, std::span<const Token> w);
/// `adevent NETWORK EVENT [ARG...]`: delivers a simulated SDK callback now.
void AdEventCommand(AppHost& host, std::span<const Token> w);

struct AdCheck {
  bool ok;
  std::string expected;
  std::string got;
};
/// `expect ad NETWORK interstitial|rewarded N`: the network was asked to show N ads of that kind.
AdCheck CheckAd(AppHost& host, std::span<const Token> w);

}  // namespace app::scenario

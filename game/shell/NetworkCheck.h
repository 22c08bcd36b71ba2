#pragma once
// The check that the watch-video buttons make before they ask for an ad.

namespace game {

/// Whether the device reports that the internet is reachable now.
bool NetworkReachable();
/// Shows the toast "No Internet Connection".
void ShowNoInternetToast();

}  // namespace game

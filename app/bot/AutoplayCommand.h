#pragma once
// `towtruck --headless --autoplay LEVEL`: the driving bot plays one mission headless.

#include "app/CommandLine.h"

namespace app::bot {

/// Boots the mission of `cl.autoplay` on a fresh (or the given) data directory, lets the bot
/// play it and prints what it did and the result. Exit status 0 when the level was completed,
/// 1 when it failed or did not finish within `cl.botTimeout` seconds of game clock (15
/// minutes unless --timeout says otherwise). `cl.truck`, when set, picks the truck. The last
/// line is the result line the campaign check reads (see Campaign.h).
int RunAutoplay(const CommandLine& cl);

}  // namespace app::bot

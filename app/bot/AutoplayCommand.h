#pragma once
// `towtruck --headless --autoplay LEVEL`: the driving bot plays one mission headless.

#include "app/CommandLine.h"

namespace app::bot {

/// Boots the mission of `cl.autoplay` on a fresh (or the given) data directory, lets the bot
/// play it and prints what it did and the result. Exit status 0 when the level was completed,
/// 1 when it failed or did not finish within 15 minutes of game clock.
int RunAutoplay(const CommandLine& cl);

}  // namespace app::bot

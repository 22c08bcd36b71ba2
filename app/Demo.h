#pragma once
// The headless demo: plays the game's road without a window and prints what happened.

#include "app/CommandLine.h"

namespace app {

int RunDemo(const CommandLine& cl);

}  // namespace app

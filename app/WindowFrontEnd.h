#pragma once
// The window front end: the game in an SDL2/OpenGL window, or a scenario run that draws
// every frame (and can capture screenshots).

#include "app/CommandLine.h"

namespace app {

/// A display can be opened.
bool WindowAvailable();
/// Plays the game in a window until it is closed or the game quits. Returns the exit status.
int RunWindow(const CommandLine& cl);

}  // namespace app

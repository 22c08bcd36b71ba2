#pragma once
// Static state of behaviours (flags that outlive a scene) registers a reset here, so that a
// restart of the app inside one process starts from fresh process state.

#include <functional>

namespace engine {

/// Registers `fn` to run on ResetStatics(); call from a static initialiser.
bool RegisterStaticReset(std::function<void()> fn);
/// Runs every registered reset (app restart).
void ResetStatics();

}  // namespace engine

/*
 * Opens SDL2 at run time and fills a table of function pointers that the rest of the renderer
 * calls through. The first call of any function here triggers the load, and its result, good or
 * bad, is kept for the life of the process. LoadSdl is the call that reports failure, so it comes
 * before Sdl.
 */
#include "engine/render/SdlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace render {

namespace {

struct Loaded {
  SdlFunctions fn;
  bool ok = false;
  std::string error;
};

#define TT_BIND(name) lib.Bind(l.fn.name, "SDL_" #name)

const Loaded& Load() {
  static const Loaded loaded = [] {
    Loaded l;
    static const engine::SharedLibrary lib({"libSDL2-2.0.so.0"});
    if (!lib.loaded()) {
      l.error = lib.description();
      return l;
    }
    // The chain stops at the first name that fails to bind, leaving the later pointers null.
    l.ok = TT_BIND(InitSubSystem) && TT_BIND(QuitSubSystem) && TT_BIND(GetCurrentVideoDriver) && TT_BIND(GetError) &&
           TT_BIND(CreateWindow) && TT_BIND(DestroyWindow) && TT_BIND(GetWindowID) && TT_BIND(GetWindowSize) &&
           TT_BIND(SetWindowFullscreen) && TT_BIND(GL_SetAttribute) && TT_BIND(GL_CreateContext) &&
           TT_BIND(GL_DeleteContext) && TT_BIND(GL_MakeCurrent) && TT_BIND(GL_SetSwapInterval) &&
           TT_BIND(GL_GetDrawableSize) && TT_BIND(GL_SwapWindow) && TT_BIND(PollEvent) && TT_BIND(NumJoysticks) &&
           TT_BIND(JoystickInstanceID) && TT_BIND(IsGameController) && TT_BIND(GameControllerOpen) &&
           TT_BIND(GameControllerClose) && TT_BIND(GameControllerGetAttached) && TT_BIND(GameControllerGetJoystick) &&
           TT_BIND(GameControllerGetAxis) && TT_BIND(GameControllerGetButton);
    if (!l.ok) l.error = "a function is missing from " + lib.description();
    return l;
  }();
  return loaded;
}

#undef TT_BIND

}  // namespace

const SdlFunctions* LoadSdl() { return Load().ok ? &Load().fn : nullptr; }

const SdlFunctions& Sdl() { return Load().fn; }

std::string SdlError() {
  const Loaded& l = Load();
  // GetError may itself be unbound here, so the stored reason is returned instead.
  if (!l.ok) return "SDL: " + l.error;
  return l.fn.GetError();
}

}  // namespace render

#pragma once
// SDL2 as the window calls it, opened with the first window or display check
// (engine/core/SharedLibrary.h) instead of linked: a run without a window (the game headless,
// the driving bot, the campaign check's workers) never loads SDL nor the display, input and
// sound libraries it brings.

#include <string>

#include <SDL.h>

namespace render {

struct SdlFunctions {
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
  decltype(&::SDL_GetError) GetError = nullptr;
  decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&::SDL_GetWindowID) GetWindowID = nullptr;
  decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
  decltype(&::SDL_SetWindowFullscreen) SetWindowFullscreen = nullptr;
  decltype(&::SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
  decltype(&::SDL_GL_CreateContext) GL_CreateContext = nullptr;
  decltype(&::SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
  decltype(&::SDL_GL_MakeCurrent) GL_MakeCurrent = nullptr;
  decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
  decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
  decltype(&::SDL_GL_SwapWindow) GL_SwapWindow = nullptr;
  decltype(&::SDL_PollEvent) PollEvent = nullptr;
  decltype(&::SDL_NumJoysticks) NumJoysticks = nullptr;
  decltype(&::SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
  decltype(&::SDL_IsGameController) IsGameController = nullptr;
  decltype(&::SDL_GameControllerOpen) GameControllerOpen = nullptr;
  decltype(&::SDL_GameControllerClose) GameControllerClose = nullptr;
  decltype(&::SDL_GameControllerGetAttached) GameControllerGetAttached = nullptr;
  decltype(&::SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
  decltype(&::SDL_GameControllerGetAxis) GameControllerGetAxis = nullptr;
  decltype(&::SDL_GameControllerGetButton) GameControllerGetButton = nullptr;
};

/// SDL's functions, loaded by the first call; nullptr when SDL cannot be loaded.
const SdlFunctions* LoadSdl();
/// SDL's functions once LoadSdl succeeded: every caller runs with a window (or an event of
/// SDL's) at hand, so SDL is loaded.
const SdlFunctions& Sdl();
/// SDL's last error, or why SDL could not be loaded.
std::string SdlError();

}  // namespace render

// SDL2 as a table of its functions, filled when the window opens: a run without a window never maps it.
#pragma once
#include <SDL.h>

#include <string>

namespace platform::sdl {

// Every SDL function the window and the speaker call.  The types come from SDL's own header, so
// each call is checked against the signature of the library the program is built with.
#define KORVANE_SDL_FUNCTIONS(X)                                                                       \
  X(SDL_AllocFormat) X(SDL_CloseAudioDevice) X(SDL_CreateRenderer) X(SDL_CreateTexture)               \
  X(SDL_CreateWindow) X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow)               \
  X(SDL_FlushEvent) X(SDL_FlushEvents) X(SDL_FreeFormat) X(SDL_GetCurrentDisplayMode)                 \
  X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetQueuedAudioSize) X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize) \
  X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayBounds) X(SDL_GetGlobalMouseState) X(SDL_GetMouseState) X(SDL_GetWindowPosition)     \
  X(SDL_SetWindowBordered) X(SDL_SetWindowPosition)                                                   \
  X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowFlags) X(SDL_GetWindowPixelFormat) X(SDL_GetWindowSize) \
  X(SDL_HideWindow) X(SDL_Init) X(SDL_InitSubSystem) X(SDL_LockTexture) X(SDL_MapRGBA)                \
  X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) X(SDL_PeepEvents) X(SDL_PumpEvents)                  \
  X(SDL_QueueAudio) X(SDL_Quit) X(SDL_QuitSubSystem) X(SDL_RaiseWindow) X(SDL_RenderClear)            \
  X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_RenderReadPixels) X(SDL_RenderSetClipRect)             \
  X(SDL_RenderTargetSupported) X(SDL_RestoreWindow) X(SDL_SetHint) X(SDL_SetRenderDrawColor)          \
  X(SDL_SetRenderTarget) X(SDL_SetTextureBlendMode) X(SDL_SetTextureScaleMode)                        \
  X(SDL_SetWindowFullscreen) X(SDL_SetWindowMinimumSize) X(SDL_SetWindowSize) X(SDL_ShowCursor) X(SDL_ShowWindow)          \
  X(SDL_StartTextInput) X(SDL_UnlockTexture) X(SDL_UpdateTexture) X(SDL_WaitEventTimeout)             \
  X(SDL_WarpMouseInWindow) X(SDL_getenv) X(SDL_GetWindowSurface) X(SDL_UpdateWindowSurface)            \
  X(SDL_UpdateWindowSurfaceRects) X(SDL_LockSurface) X(SDL_UnlockSurface) X(SDL_ConvertPixels)

struct Library {
#define KORVANE_SDL_SLOT(name) decltype(&::name) name = nullptr;
  KORVANE_SDL_FUNCTIONS(KORVANE_SDL_SLOT)
#undef KORVANE_SDL_SLOT
};

// The table, owned by sdlapi.cpp; empty until loadLibrary() has succeeded.
extern Library lib;

// Opens SDL2 and fills `lib`; false, with a sentence for the user in `error`, when it cannot.
bool loadLibrary(std::string& error);

}  // namespace platform::sdl

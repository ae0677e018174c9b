// Opens SDL2 by its soname when the window is first wanted and fills the table of its functions.
#include "platform/sdl/sdlapi.h"

#include "platform/sharedlib.h"

namespace platform::sdl {

Library lib;

bool loadLibrary(std::string& error) {
  static bool loaded = false;
  if (loaded) return true;
  std::string why;
  // The soname of every SDL 2 release, whose ABI only grows; the bare name is a developer's build.
  void* handle = sharedlib::open({"libSDL2-2.0.so.0", "libSDL2.so"}, why);
  Library table;
  if (!handle || !sharedlib::resolve(handle,
                                     {
#define KORVANE_SDL_ENTRY(name) {#name, reinterpret_cast<void**>(&table.name)},
                                         KORVANE_SDL_FUNCTIONS(KORVANE_SDL_ENTRY)
#undef KORVANE_SDL_ENTRY
                                     },
                                     why)) {
    error = "the window needs SDL 2 (Debian package libsdl2-2.0-0), which could not be loaded (" + why +
            "); install it, or run with --headless";
    return false;
  }
  lib = table;
  loaded = true;
  return true;
}

}  // namespace platform::sdl

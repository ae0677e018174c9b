// Zero-filled memory from anonymous mappings: calloc clears what it hands out from its own heap,
// which for a 12000-slot table is every page of it, written before the first line is drawn.
#include "platform/zeroed.h"

#include <cstdlib>

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace platform::zeroed {

namespace {
// Below this calloc is as good: a mapping costs a system call and whole pages.
constexpr std::size_t kMapFrom = 32 * 1024;

// Set as the process ends: its mappings go with it, and unmapping each table on the way out would
// only be system calls.  Registered with the first mapping, after the tables that hold the mappings
// were constructed, so it runs before their destructors.
bool gEnding = false;
void noteEnding() { gEnding = true; }

bool mapped(std::size_t bytes) {
#if defined(__EMSCRIPTEN__)
  (void)bytes;
  return false;
#else
  return bytes >= kMapFrom;
#endif
}
}  // namespace

void* allocate(std::size_t bytes) {
  if (!mapped(bytes)) return std::calloc(bytes == 0 ? 1 : bytes, 1);
#if !defined(__EMSCRIPTEN__)
  static const bool registered = std::atexit(noteEnding) == 0;
  (void)registered;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
#else
  return nullptr;
#endif
}

void release(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (!mapped(bytes)) {
    std::free(block);
    return;
  }
#if !defined(__EMSCRIPTEN__)
  if (!gEnding) munmap(block, bytes);
#endif
}

}  // namespace platform::zeroed

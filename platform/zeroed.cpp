// Zero-filled memory from anonymous mappings: calloc clears what it hands out from its own heap,
// which for a 12000-slot table is every page of it, written before the first line is drawn.
#include "platform/zeroed.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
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

void clear(void* block, std::size_t bytes) {
  auto* p = static_cast<unsigned char*>(block);
#if !defined(__EMSCRIPTEN__)
  if (mapped(bytes)) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1), last = (begin + bytes) & ~(page - 1);
    auto* whole = reinterpret_cast<unsigned char*>(first);
    if (first < last && madvise(whole, last - first, MADV_DONTNEED) == 0) {
      std::memset(p, 0, first - begin);
      std::memset(reinterpret_cast<unsigned char*>(last), 0, begin + bytes - last);
#ifdef MADV_POPULATE_WRITE
      madvise(whole, last - first, MADV_POPULATE_WRITE);  // an older kernel brings them in as written
#endif
      return;
    }
  }
#endif
  std::memset(p, 0, bytes);
}

}  // namespace platform::zeroed

// Zeroed memory: clearing a block sets every byte of it to zero and not one byte beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/zeroed.h"

namespace {

namespace zeroed = platform::zeroed;

// Large enough that the whole pages of most blocks are taken fresh, with room either side of each.
constexpr std::size_t kPage = 4096;
constexpr std::size_t kArena = 12 * kPage + 300;
alignas(4096) unsigned char gStatic[kArena];

TEST(ZeroedMemory, ClearZeroesTheBlockAndNothingBesideIt) {
  struct Case {
    const char* name;
    std::size_t offset, bytes;
  };
  const Case cases[] = {
      {"whole pages", 0, 10 * kPage},
      {"cut into pages at both ends", 100, 9 * kPage + 50},
      {"ends inside the last page", kPage, 10 * kPage + 7},
      {"starts inside the first page", 4000, 10 * kPage},
      {"small", 10, 200},
      {"a little less than a page either side", kPage - 1, 10 * kPage + 2},
  };
  void* mapping = zeroed::allocate(kArena);
  ASSERT_NE(mapping, nullptr);
  std::vector<unsigned char> heap(kArena);
  for (unsigned char* arena : {static_cast<unsigned char*>(mapping), gStatic, heap.data()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      for (std::size_t i = 0; i < kArena; ++i) arena[i] = static_cast<unsigned char>(1 + i % 251);
      zeroed::clear(arena + c.offset, c.bytes);
      for (std::size_t i = 0; i < kArena; ++i) {
        const bool inside = i >= c.offset && i < c.offset + c.bytes;
        ASSERT_EQ(arena[i], inside ? 0 : 1 + i % 251) << "byte " << i;
      }
    }
  }
  zeroed::release(mapping, kArena);
}

}  // namespace

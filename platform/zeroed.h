// Zero-filled memory for large tables, taken so that pages a run never writes are never touched.
#pragma once
#include <cstddef>

namespace platform::zeroed {

// `bytes` of zeros, or nullptr when there is no room.  Large blocks come straight from the kernel,
// whose fresh pages read zero without being written; small ones from calloc.
void* allocate(std::size_t bytes);
// Gives back a block from allocate, with the same size.
void release(void* block, std::size_t bytes);

}  // namespace platform::zeroed

// Zero-filled memory for large tables, taken so that pages a run never writes are never touched.
#pragma once
#include <cstddef>

namespace platform::zeroed {

// `bytes` of zeros, or nullptr when there is no room.  Large blocks come straight from the kernel,
// whose fresh pages read zero without being written; small ones from calloc.
void* allocate(std::size_t bytes);
// Gives back a block from allocate, with the same size.
void release(void* block, std::size_t bytes);
// Sets `bytes` at `block` to zero.  Its whole pages are given back and taken fresh from the kernel
// in one call, which also brings them all in: a first write to each would cost a fault of its own.
// Only for memory no file backs: a block from allocate, the heap, or zero-initialised static
// storage (whose pages past the program file's last are the kernel's anonymous ones).
void clear(void* block, std::size_t bytes);

}  // namespace platform::zeroed

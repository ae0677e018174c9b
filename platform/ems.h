// An emulated expanded-memory store: 16-KB pages, one allocation per parked float column.
#pragma once
#include <cstddef>

namespace platform::ems {

void configure(bool present, int freePages);
bool present();
int freePages();
// Allocates room for `floats` values; returns a handle above 0, or 0 when there is no room.
int allocate(std::size_t floats);
bool copyIn(int handle, const float* source, std::size_t floats);
bool copyOut(int handle, float* destination, std::size_t floats);
void release(int handle);

}  // namespace platform::ems

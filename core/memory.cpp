// Capacity manager and set swapping (RAM method: both sets resident).
#include "core/memory.h"

#include "core/database.h"

namespace memory {

bool growCapacity(int) { return false; }

void swapSets(int) {}

}  // namespace memory

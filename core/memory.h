// Memory method and capacity management: where the line and stroke sets live and how tables grow.
#pragma once

namespace memory {

// Request 1: stroke table full; 2: the same with exchanged counts; 3: line table full.
// Returns true when room was made.  Moving room between the tables is not built yet: every
// request is refused, so a full table stores nothing more.
bool growCapacity(int request);

// Switches the shared line columns between the line set and the text set (requests 1..6).
// Only the RAM method exists so far, under which both sets are always resident.
void swapSets(int request);

}  // namespace memory

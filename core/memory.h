// Memory method and capacity management: where the line and stroke sets live and how tables grow.
#pragma once

namespace memory {

// At start, once config.fil is read: the method in force from `memoryMethod` and the expanded
// memory on offer (RAM; EMS with more than 34 free pages; disk otherwise).  With the shared buffer
// the stroke columns shrink to one slot, textStrokeCapacity becomes lineCapacity and the swap store
// is prepared.  The method then stays for the whole run, whatever MM or CL set afterwards.
void chooseMemoryMethod();

// Request 1: the stroke table is full; 2: the same, asked through the line code with the line and
// stroke counts and capacities exchanged (a grant also advances the exchanged count); 3: the line
// table is full (a grant also advances lineCount for the slot asked for).  Moves 250 slots between
// the tables, or refuses: always under the shared buffer and while any block is loaded.  Request 1
// and 2 show "Out of memory for text" when they refuse in RAM.
bool growCapacity(int request);

// The swap manager under the shared buffer (a no-op in RAM).
//   1 switches the stroke set into the line columns, 2 switches the line set back; they nest, so
//     only the outermost pair moves anything.
//   3 prepares the store (EMS: an empty parked stroke set; disk: the two swap files, created at full
//     size when missing and left alone when present); 4 releases the parked stroke set;
//   5 parks the line set alone and 6 brings it back (around an outside program).
// A store that fails (a swap file that cannot be written or read, expanded memory that runs out)
// first takes both sets back into memory, as in RAM, then calls the fatal-error handler.
void swapSets(int request);

// True while the stroke set occupies the line columns.
bool strokeSetSwitchedIn();

// For work that may come while the stroke set is switched in and needs the whole drawing (a
// periodic or last-moment save of the work file, a dump taken between two keys of text entry):
// for the guard's life the line set is back in the line columns and a StrokeColumns switches as
// usual; afterwards the stroke set is switched in again as it was.
class LineSetResident {
 public:
  LineSetResident();
  ~LineSetResident();
  LineSetResident(const LineSetResident&) = delete;
  LineSetResident& operator=(const LineSetResident&) = delete;

 private:
  int heldDepth_ = 0;  // the nesting of stroke switches put aside
};

// Told each time the stroke set is about to leave the line columns (while they still hold it), so
// that the undo store can keep its own copy of the set without switching the sets itself.
using StrokeSetWatcher = void (*)();
void setStrokeSetWatcher(StrokeSetWatcher watcher);

// What a failed swap store hands on: the DOS error number (61 disk full, 76 path not found, 62 a swap
// file that ends early, 7 expanded memory exhausted).  The program's handler keeps the drawing safe
// and ends the run; when a handler returns, the run goes on under the RAM method.
using FatalErrorHandler = void (*)(int code);
void setFatalErrorHandler(FatalErrorHandler handler);

}  // namespace memory

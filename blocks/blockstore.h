// The loaded blocks: the directory and the block lines stacked at the top of the line table.
//
// Block 1 lies directly below lineCapacity, each further block directly below the one before;
// blockLineCount is the number of top slots they use, and drawing lines (slots 1 .. lineCount) never
// reach into them.  An empty block (one made from a window that held nothing) has lastSlot where its
// lines would have ended and firstSlot = lastSlot + 1: it takes no slot, places and saves nothing,
// and every reach into a block stays within firstSlot .. lastSlot.
// Nothing here draws or sounds anything: the commands do.
#pragma once
#include <string>
#include <vector>

#include "formats/blockfile.h"
#include "core/database.h"

namespace blockstore {

// Slots a block takes (0 for an empty one).
int slotCount(const db::Block& block);
// Slots of all loaded blocks.
int slotsInUse();
// The last slot a new block would take: lineCapacity less the slots of all loaded blocks.
int nextLastSlot();
// Slots free between the drawing's lines and the blocks.
int freeSlots();
// The directory index (from 0) of the block of that name, compared upper-cased; -1 when none.
int findBlock(const std::string& name);
// The block's lines in slot order, firstSlot to lastSlot.
std::vector<formats::blockfile::BlockLine> blockLines(int index);

enum class Added { Stored, TooMany, Duplicate, NoRoom };
// A new block holding these lines (in slot order) under the next slots from the top; the name is
// upper-cased.  Whole or not at all: 20 blocks already, a block of the same name, or lines that do
// not fit above the drawing refuse it and change nothing.
Added addBlock(const std::string& name, const std::vector<formats::blockfile::BlockLine>& lines);

// Removes the block: the blocks below it move up over its slots, keeping their lines and order,
// and the slots given up are emptied (x and y 0, layer 1.0) so that unerase never takes a block
// line for an erased drawing line.
void unloadBlock(int index);

// blockLineCount as the directory says it is.
int directoryLineCount();

}  // namespace blockstore

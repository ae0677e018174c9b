// Blocks: named groups of lines at the top of the line table, created, saved, loaded, placed and unloaded.
#pragma once
#include <string>
#include <vector>

#include "formats/blockfile.h"
#include "ui/commands.h"

namespace blocks {

// BC: a window, "Locate reference point", "Input block name ", then the lines and text strokes
// strictly inside the window (on shown layers) become a new block, relative to the reference point.
void blockCreate(const std::string& code);

// BS after the name entry: writes the block named by the entry to NAME.BLK in the start directory.
void saveBlock(const std::string& entry);

// BL after the chooser.  `name` comes completed by the chooser ("BLK\" before a bare name);
// addExtension (a typed name) appends ".BLK".  A typed name is looked for under BLK\ and, when it
// is not there, in the start directory, where BS writes; a name picked from the list is the listed
// file of the start directory.
void loadBlock(const std::string& name, const std::string& code, bool addExtension);

// BP and BU: the chooser offers the loaded blocks, then placeBlock or unloadBlock.
void blockPlace(const std::string& code);
void blockUnload(const std::string& code);
void placeBlock(const std::string& name);
void unloadBlock(const std::string& name);

// One block line placed at the world point (px, py) and turned about it by `angle` degrees
// (counter-clockwise on the screen): the two ends in world units, x1, y1, x2, y2.
struct PlacedEnds {
  float x1, y1, x2, y2;
};
PlacedEnds placedEnds(const formats::blockfile::BlockLine& line, float px, float py, float angle);

// The rows of these commands in the command table.
std::vector<commands::Command> blockRows();

}  // namespace blocks

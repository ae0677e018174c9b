// Layers and line types: layer select and hide, the line type of new lines.
#pragma once
#include <string>
#include <vector>

#include "ui/commands.h"

namespace tools {

// LT: the line type of new lines, 0 solid or 1 dashed, or that of a picked line.
void lineType();
// LS and LH: make a layer current and shown, or hide (show again) a layer; LH 500 shows every layer.
// Both then gather the hidden items at the front of their tables and repaint.
void layerCommand(const std::string& code);

// Moves every hidden line, text stroke and circle to the front of its table, keeping their order:
// a scan exchanges each hidden slot with the first slot not yet taken by one.  The zoom-all extents
// skip a table's leading hidden slots, so they count only while this order holds.
void gatherHidden();

// The rows of these commands in the command table.
std::vector<commands::Command> layerRows();

}  // namespace tools

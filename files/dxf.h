// DXF out and in: the drawing written for and read from other CAD programs.
#pragma once
#include <string>
#include <vector>

#include "ui/commands.h"

namespace files {

// DF: the name entry of DS (hint, rules, overwrite question), then the drawing written as NAME.DXF;
// a bare name goes into dxfDirectory when one is set.  The drawing name does not change, and a
// failed write keeps the old file.
void dxfOut(const std::string& code);

// RX: the chooser of dxfDirectory's DXF files, then the drawing replaced by the file's lines,
// circles and texts and fitted as ZA fits it.  What could not be read is said in the message area.
// A file with nothing readable in it (binary, not a DXF) leaves the drawing as it was.
void readDxf(const std::string& code);

// The rows of these commands in the command table.
std::vector<commands::Command> dxfRows();

}  // namespace files

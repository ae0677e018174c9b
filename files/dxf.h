// DXF out and in: the drawing written for and read from other CAD programs.
#pragma once
#include <string>
#include <vector>

#include "formats/dxfreader.h"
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

// The reading into the tables (emptied first by the caller): lines, text strokes and circles as the
// file gave them, then each text placed by placeText with its own size, angle and width (the text
// settings come back afterwards), hidden layers gathered as LA gathers them.  No screen, keys or
// messages: RX and the convert tool both store through it.
struct DxfStored {
  bool linesRefused = false, textRefused = false, circlesLeft = false, hidden = false;
};
DxfStored storeDxf(const formats::dxf::Reading& reading);
// What RX reads at most: one more than the tables could ever hold, so that the tables refuse.
formats::dxf::Limits dxfLimits();
// The message-area lines of a reading and its storing (empty when all was read), and the memory
// line ("Out of memory for lines" or "... for text", or "").
std::vector<std::string> dxfNotes(const formats::dxf::Reading& reading, const DxfStored& stored);
std::string dxfMemoryNote(const DxfStored& stored);

// The rows of these commands in the command table.
std::vector<commands::Command> dxfRows();

}  // namespace files

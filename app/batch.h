// The program's readers and writers run without a window or a start directory: what convert and info share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace batch {

// Sets the program up for reading and writing files alone: the shipped data directory (also taken
// as the start directory, which nothing is written to), a backend with no devices, config.fil from
// `configPath` or the shipped one, the screen's geometry, empty tables in RAM and the font without
// the text journal.  False with a message when the configuration or the font cannot be read.
bool prepare(const std::string& dataDirectory, const std::string& configPath, std::string& error);
// After a fork: the font opened again, so that no two processes share one file position.
bool reopenFont(std::string& error);

enum class Kind { Drawing, Dxf, Plot };
// By the name's extension: .DXF a DXF file, .PLT .HPG .HGL .HPGL .PLO an HP-GL plot, any other a
// drawing file.
Kind kindOf(const std::string& hostPath);
const char* kindName(Kind kind);

struct Loaded {
  bool ok = false;               // false: nothing worth writing was read; `failure` says why
  std::string failure;           // in the program's own words ("Drawing file damaged: ...")
  Kind kind = Kind::Drawing;
  int version = -1;              // drawing files: the layout, 0 to 4
  bool damaged = false;
  std::vector<std::string> notes;  // what was read but left out or is worth saying
};
// Empties the drawing and reads the file into it through the readers and stores of DL, RX and LP.
Loaded load(const std::string& hostPath);

// The view as ZA leaves it: the extents centred in the drawing area (kept when the fit would leave
// the pixel range); nothing changes for an empty drawing.
void zoomAll();

enum class Output { Dxf, Pdf, Svg, Plt, Png, Dwg };
bool outputByName(const std::string& name, Output& output);
const char* extensionOf(Output output);  // "dxf", "pdf", ...

struct WriteOptions {
  int pictureSize = 0;     // PNG: the longer side at most this many pixels (0: the drawing area's own size)
  // PDF and SVG: the paper as PL's "Paper" prompt takes it ("": A4, lying as the drawing area does;
  // "A3L", "LETTERP", "VIEW" ...) and PL's "mm per" scale (0: PL's default, the fit to the paper).
  std::string paper;
  double mmPerUnit = 0;
};
// The file bytes of the drawing in a format, through the writers of DF, PL, DS and the screenshot;
// false with the program's words when they could not be made.
bool render(Output output, const WriteOptions& options, std::vector<std::uint8_t>& bytes, std::string& failure);

// The drawing area as ZA shows it, its pixels as colour indices (rows top to bottom), and the
// same shrunk to fit `size` pixels a side, each pixel taking the colour most of its drawn pixels
// have, so that thin lines stay visible.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};
Picture drawingAreaPicture();
Picture shrink(const Picture& picture, int size);

// "412 lines, 3 circles, 86 text strokes"
std::string countsText();

}  // namespace batch

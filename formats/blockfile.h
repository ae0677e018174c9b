// The block file (.BLK): a block's lines as text, written by BS and read back by BL.
//
// Layout, one item a line, each line ended by CR LF:
//   n                      the number of block lines, a whole number
//   attr                   } n times, in slot order from firstSlot to lastSlot:
//   x1 y1 x2 y2            } colour + line type / 1000, then the ends relative to the base point
// Every number is written in the free format of the program's text files: a blank before a value
// that is not negative ("-" otherwise), at most 7 significant digits (an exponent where the
// magnitude needs it) and one blank after.  The reader takes numbers separated by blanks, commas or
// line ends, so files written by hand with commas read as well.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace formats::blockfile {

struct BlockLine {
  float attr = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const BlockLine&) const = default;
};

// One number as the text files hold it: " 12.5 ", "-3 ", " 1.5E+07 ".
std::string freeNumber(double value);

// The whole file for these lines.
std::vector<std::uint8_t> writeBlockFile(const std::vector<BlockLine>& lines);

struct ReadResult {
  // False when the file does not even start with a line count: it is no block file and nothing
  // of it is kept.
  bool hasCount = false;
  // The lines read whole, at most `limit` of them.
  std::vector<BlockLine> lines;
  // The file holds more than `limit` lines (the count says so and they are there): the caller
  // cannot take them all.
  bool overLimit = false;
  // The file breaks a rule files written by this program never break; what could be read whole
  // before the fault is kept, and `note` says what went wrong (short enough for the message area).
  bool damaged = false;
  std::string note;
};

// Reads a block file, never past its bytes and never more than limit + 1 lines' worth of values,
// whatever the count says.  A count that is not a whole number from 0 to 32767 is damage: the
// lines the file holds are then read as far as they go.  A line with a value that is not a number
// (or not a float: beyond about 3.4E+38) ends the reading there.  Text after the n-th line is
// ignored, and so is everything from a DOS end-of-file mark (Ctrl-Z) on.
ReadResult readBlockFile(const std::vector<std::uint8_t>& bytes, int limit);

}  // namespace formats::blockfile

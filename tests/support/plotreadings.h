// LP's reading as it was made before each reading stopped where the drawing is decided: the
// standard that the tests and the plot reader's fuzz target hold today's reading to.
#pragma once
#include <string_view>

#include "formats/plotfile.h"

namespace plotreadings {

// Every reading made whole, then compared: the direct pass alone for the layout PL writes, else the
// full reader, and unless that one read what the DOS reading cannot, the first pass, the conversion
// and the second pass, the DOS reading kept where the two agree.  `converting`, when given, is set
// when the conversion was read.
inline formats::plotfile::Plot everyReadingMadeWhole(std::string_view file, const formats::plotfile::Plot& start,
                                                     const formats::plotfile::EscapePoll& escape,
                                                     bool* converting = nullptr) {
  namespace pf = formats::plotfile;
  const bool longFirst = pf::firstFieldTooLong(file);
  if (!longFirst) {
    pf::Plot plain = start;
    pf::directPass(file, true, plain, escape, true);
    if (plain.escaped || (plain.plain && plain.count > 0)) return plain;
  }
  const pf::Plot full = pf::readHpgl(file, start, escape);
  if (full.escaped || full.beyondDos) return full;
  pf::Plot plot = start;
  if (!longFirst) pf::directPass(file, true, plot, escape);
  if (!plot.escaped && (longFirst || plot.count == 0)) {
    if (converting) *converting = true;
    plot.labels.clear();
    pf::directPass(pf::convert(file), false, plot, escape);
  }
  return plot.escaped || pf::sameDrawing(plot, full) ? plot : full;
}

}  // namespace plotreadings

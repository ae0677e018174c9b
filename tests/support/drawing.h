// Drawings made by hand for replay tests: the integer-led record layout, loaded by a typed name.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/replay.h"

namespace replay {

using Row = std::vector<float>;  // one slot as the dump lists it

// A drawing written in the integer-led record layout: loading it leaves zoom 1 and offsets 0, so
// world units are screen pixels and every click is an exact world point.
struct Drawing {
  std::vector<Row> lines;    // x1, y1, x2, y2, attr, layer
  std::vector<Row> strokes;  // x1, y1, x2, y2, layer
  std::vector<Row> circles;  // cx, cy, radius, layer

  std::string bytes() const;
};

// Writes the drawing as W.DWG; the events of start-up, loading it by a typed name and a repaint.
std::string load(const Session& s, const Drawing& d);

// The shipped configuration with the line colour (item 6) 12, so that stored lines can be told from
// the rubber shapes (7), and the small crosshair (item 8), written as config.fil of the session;
// item 5, the memory method, as given (0 RAM, 1 EMS, 2 disk swap files "L" and "T").
void writeConfig(const Session& s, int memoryMethod = 0);

// A table of the dump as rows of floats.
std::vector<Row> rows(const nlohmann::json& table);

}  // namespace replay

// DXF out and in: the drawing written for and read from other CAD programs.
#include "files/dxf.h"

#include <algorithm>
#include <cstdint>

#include "files/messagearea.h"
#include "files/nameentry.h"
#include "core/database.h"
#include "core/memory.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "files/chooser.h"
#include "formats/dxfreader.h"
#include "formats/dxfwriter.h"
#include "files/filecommands.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/mouse.h"
#include "text/placetext.h"
#include "tools/layers.h"
#include "ui/menus.h"
#include "ui/statusfields.h"
#include "ui/viewcommands.h"

namespace files {
namespace {
namespace d = platform::display;
namespace pf = platform::files;
namespace dxf = formats::dxf;
using db::settings;

bool hasDirectory(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

// DF's name entry, by DS's rules: the name to write under (no extension yet), or "" when the command ends.
std::string enterDxfName() {
  const auto& s = settings;
  std::string entry;
  if (!enterSaveName(true, entry)) return "";
  if (entry.empty()) return s.drawingName;
  return numbertext::upperCase(entry);
}

// A write that failed: the drawing and any old file are kept.
void writeFailed(int code) {
  const auto& s = settings;
  const auto under = d::saveRect(200, 200, std::min(s.screenRight, 200 + 8 * 40), 223);
  say(200, 200, errorLine(code), 15);
  say(200, 216, "DXF not written, press any key", 14);
  waitKey();
  d::restoreRect(200, 200, under);
}

// The lines of a message-area report, shown until a key is pressed (the dispatcher clears the
// message area as soon as the command ends).  The notes take the rows from commandLineY + 8 down,
// the memory warning its own row at + 40; a report longer than the rows is shown a page at a
// time, a key turning each page.
void report(const std::vector<std::string>& notes, const std::string& memory) {
  const auto& s = settings;
  if (notes.empty() && memory.empty()) return;
  const std::size_t rows = memory.empty() ? 5 : 4;
  std::size_t first = 0;
  do {
    const std::size_t last = std::min(notes.size(), first + rows);
    d::setWriteMode(d::WriteMode::Replace);
    d::fillBox(2, s.commandLineY + 8, 279, s.commandLineY + 47, 0);
    for (const int colour : {14, 0}) {
      for (std::size_t i = first; i < last; ++i)
        say(10, s.commandLineY + 8 + 8 * static_cast<int>(i - first), notes[i], colour);
      if (!memory.empty()) say(10, s.commandLineY + 40, memory, colour == 14 ? 15 : 0);
      if (colour == 14) waitKey();
    }
    first = last;
  } while (first < notes.size());
}

// Room for one more stroke, from the capacity manager when the table is full.
bool strokeRoom() {
  const auto& s = settings;
  if (s.textStrokeCount + 1 <= s.textStrokeCapacity) return true;
  return memory::growCapacity(1) && s.textStrokeCount + 1 <= s.textStrokeCapacity;
}

}  // namespace

DxfStored storeDxf(const dxf::Reading& reading) {
  auto& s = settings;
  DxfStored out;
  for (const dxf::Line& l : reading.lines) {
    // In the file's order, ends as they were: the segments of arcs keep their direction.
    if (db::appendLine(l.x1, l.y1, l.x2, l.y2, db::makeAttr(l.colour, l.lineType), static_cast<float>(l.layer),
                       false) == 0) {
      out.linesRefused = true;
      break;
    }
    out.hidden = out.hidden || l.layer < 0;
  }
  {
    db::StrokeColumns t;
    for (const dxf::Stroke& k : reading.strokes) {
      if (!strokeRoom()) {
        out.textRefused = true;
        break;
      }
      const auto i = static_cast<std::size_t>(++s.textStrokeCount);
      t.x1[i] = k.x1;
      t.y1[i] = k.y1;
      t.x2[i] = k.x2;
      t.y2[i] = k.y2;
      t.layer[i] = static_cast<float>(k.layer);
      out.hidden = out.hidden || k.layer < 0;
    }
  }
  for (const dxf::Circle& circle : reading.circles) {
    // As CI keeps it: the last slot of the table stays free.
    if (s.circleCount + 2 > s.circleCapacity) {
      out.circlesLeft = true;
      break;
    }
    db::appendCircle(circle.cx, circle.cy, circle.radius, static_cast<int>(circle.layer));
    out.hidden = out.hidden || circle.layer < 0;
  }
  // Texts go through placeText with their own size, angle and width, on their layer; the user's
  // text settings come back afterwards.
  const float size = s.textSize, angle = s.textAngle, width = s.textWidthFactor, spacing = s.textLineSpacing;
  const int layer = s.currentLayer;
  for (const dxf::Text& t : reading.texts) {
    if (out.textRefused) break;
    const int before = s.textStrokeCount;
    s.textSize = t.size;
    s.textAngle = t.angle;
    s.textWidthFactor = t.widthFactor;
    s.textLineSpacing = 1.0f;
    s.currentLayer = std::abs(t.layer);
    text::placeText(view::worldToScreenX(t.x), view::worldToScreenY(t.y), t.text + "\x1b", "RX");
    if (t.layer < 0 && s.textStrokeCount > before) {
      db::StrokeColumns strokes;
      for (int i = before + 1; i <= s.textStrokeCount; ++i) strokes.layer[static_cast<std::size_t>(i)] = -strokes.layer[static_cast<std::size_t>(i)];
      out.hidden = true;
    }
    if (s.textStrokeCount >= s.textStrokeCapacity && !strokeRoom()) out.textRefused = true;
  }
  s.textSize = size;
  s.textAngle = angle;
  s.textWidthFactor = width;
  s.textLineSpacing = spacing;
  s.currentLayer = layer;
  if (out.hidden) tools::gatherHidden();
  s.drawingChanged = db::kTrue;
  return out;
}

dxf::Limits dxfLimits() {
  const auto& s = settings;
  // The reader keeps one more than the tables could ever hold, so that it is the tables (and the
  // capacity manager behind them) that refuse.
  dxf::Limits limits;
  limits.lines = limits.strokes = s.lineCapacity + s.textStrokeCapacity + 1;
  limits.circles = s.circleCapacity;
  return limits;
}

std::vector<std::string> dxfNotes(const dxf::Reading& reading, const DxfStored& stored) {
  std::vector<std::string> notes = reading.notes();
  if (stored.circlesLeft) notes.insert(notes.begin(), "Circle table full, rest left out");
  return notes;
}

std::string dxfMemoryNote(const DxfStored& stored) {
  return stored.linesRefused ? "Out of memory for lines" : stored.textRefused ? "Out of memory for text" : "";
}

namespace {

// The chosen name completed: a bare name takes the chooser's directory, a typed one without an
// extension ".DXF"; upper-cased.
std::string dxfFileName(const ChooserResult& r) {
  std::string name = r.name;
  if (name.find_first_of("\\:") == std::string::npos && r.wildcard.size() > 5)
    name = r.wildcard.substr(0, r.wildcard.size() - 5) + name;
  const auto slash = name.find_last_of("\\/");
  if (r.typed && name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) name += ".DXF";
  return numbertext::upperCase(name);
}

}  // namespace

void dxfOut(const std::string& code) {
  (void)code;
  auto& s = settings;
  const std::string name = enterDxfName();
  if (name.empty()) {
    pointerToMiddle();
    return;
  }
  std::string file = pf::hasExtension(name) ? name : name + ".DXF";
  if (!hasDirectory(file) && !s.dxfDirectory.empty()) file = s.dxfDirectory + "\\" + file;
  file = numbertext::upperCase(file);
  if (pf::exists(file)) {
    const std::string question = "(" + file + ") exists, overwrite?";
    say(10, s.commandLineY + 8, question, 14);
    const std::string key = numbertext::upperCase(waitKey());
    say(10, s.commandLineY + 8, question, 0);
    if (key != "Y" && key != "O") {
      pointerToMiddle();
      return;
    }
  }
  const std::string progress = "Saving, (" + file + ")";
  say(10, s.commandLineY + 33, progress, 15);
  const std::string text = dxf::writeDrawing();
  // The new file is written whole under a temporary name and only then takes the old one's place.
  const int error = pf::writeAtomic(file, std::vector<std::uint8_t>(text.begin(), text.end()));
  say(10, s.commandLineY + 33, progress, 0);
  if (error != pf::kOk) writeFailed(error);
  pointerToMiddle();
}

void readDxf(const std::string& code) {
  auto& s = settings;
  // With no DXF directory chosen yet the wildcard would be "\*.DXF", the root of the disk: the
  // start directory is listed instead, as for the other loading commands.
  const bool noDirectory = s.dxfDirectory.empty();
  if (noDirectory) s.dxfDirectory.assign(1, '.');
  const ChooserResult chosen = fileChooser(code);
  if (noDirectory && s.dxfDirectory == ".") s.dxfDirectory.clear();
  if (!chosen.chosen) {
    pointerToMiddle();
    return;
  }
  std::string name = dxfFileName(chosen);
  if (noDirectory && name.rfind(".\\", 0) == 0) name.erase(0, 2);
  if (!pf::exists(name)) {
    const std::string message = "File (" + name + ")" + " not found";
    say(10, s.commandLineY + 8, message, 14);
    waitKey();
    say(10, s.commandLineY + 8, message, 0);
    pointerToMiddle();
    return;
  }
  const std::string loading = "Loading, (" + name + ")";
  say(10, s.commandLineY + 33, loading, 15);
  // Read as it streams in: only what the drawing keeps is held, however large the file.
  pf::SequentialFile in;
  in.open(name);
  const dxf::Reading reading =
      dxf::readDxf([&](char* into, std::size_t most) { return in.read(into, most); }, s.unitsName, dxfLimits());
  in.close();
  say(10, s.commandLineY + 33, loading, 0);
  if (reading.binary || reading.notDxf) {
    // Nothing to read: the drawing stays as it was.
    report(reading.notes(), "");
    pointerToMiddle();
    return;
  }

  menus::eraseNameField();
  const auto slash = name.find_last_of("\\/");
  s.drawingName = name.substr(0, name.find('.', slash == std::string::npos ? 0 : slash + 1));
  say(10, s.commandLineY + 33, loading, 15);
  resetDrawing();
  const DxfStored stored = storeDxf(reading);
  if (s.sharedBuffer == db::kTrue) {
    s.drawingChanged = db::kTrue;
    memory::swapSets(1);
    memory::swapSets(2);
  }
  say(10, s.commandLineY + 33, loading, 0);
  if (s.lineCount == 0 && s.textStrokeCount == 0 && s.circleCount == 0) menus::regenerateScreen("RG");
  else view::zoomAllFit("RG");
  menus::drawUsageText();
  menus::drawNameField();

  report(dxfNotes(reading, stored), dxfMemoryNote(stored));
  pointerToMiddle();
}

std::vector<commands::Command> dxfRows() {
  return {
      {.code = "DF", .title = "-DXF Out", .run = dxfOut, .clearAfter = true, .endsChain = true},
      {.code = "RX", .title = "-Read DXF", .run = readDxf, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace files

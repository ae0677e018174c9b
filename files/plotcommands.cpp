// Plot files: HP-GL read into the drawing (LP) and the drawing written as a plot (PL).
//
// LP reads a file as the DOS program did (the direct pass, the conversion into "workplt.plt" and
// the second pass) and with the full HP-GL reader, each only as far as it must.  Files in the old
// layout read the same both ways and keep the old reading, slot for slot; a file whose readings
// differ holds HP-GL the old reader misread, and the full reading is stored instead.
#include "files/plotcommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/messagearea.h"
#include "files/nameentry.h"
#include "core/database.h"
#include "core/memory.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "files/chooser.h"
#include "files/filecommands.h"
#include "formats/plotfile.h"
#include "formats/plotpdf.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "platform/files.h"
#include "text/placetext.h"
#include "ui/commands.h"
#include "ui/menus.h"
#include "ui/viewcommands.h"

namespace files {
namespace {
namespace d = platform::display;
namespace pf = platform::files;
namespace plotfile = formats::plotfile;
namespace plotpdf = formats::plotpdf;
using db::settings;

const char* const kWorkFile = "workplt.plt";

bool escapePressed() { return input::readKey(platform::Poll::InPassing) == "\x1b"; }

std::string asText(const std::vector<std::uint8_t>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
std::vector<std::uint8_t> asBytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

}  // namespace

plotfile::Plot plotStart() {
  const auto& s = settings;
  return plotfile::Plot(s.lineCapacity, s.circleCapacity, s.currentColour, s.textSize, s.textWidthFactor);
}

void storePlot(const plotfile::Plot& plot, const std::string& code) {
  auto& s = settings;
  auto& l = db::lines;
  const int count = std::clamp(plot.count, 0, s.lineCapacity);
  for (int i = 1; i <= count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const plotfile::Slot& p = plot.slots[k];
    l.x1[k] = p.x1;
    l.y1[k] = p.y1;
    l.x2[k] = p.x2;
    l.y2[k] = p.y2;
    l.attr[k] = db::makeAttr(p.colour, 0);
    l.layer[k] = static_cast<float>(s.currentLayer);
  }
  // The pen-up point the reader left waiting lies where the next line would start.
  if (count + 1 <= s.lineCapacity) {
    const auto k = static_cast<std::size_t>(count + 1);
    l.x1[k] = plot.slots[k].x1;
    l.y1[k] = plot.slots[k].y1;
  }
  s.lineCount = count;
  auto& c = db::circles;
  int circles = 0;
  for (const plotfile::Circle& circle : plot.circles) {
    if (circles + 2 > s.circleCapacity) break;
    const auto k = static_cast<std::size_t>(++circles);
    c.cx[k] = circle.cx;
    c.cy[k] = circle.cy;
    c.radius[k] = circle.radius;
    c.layer[k] = static_cast<std::int16_t>(s.currentLayer);
  }
  s.circleCount = circles;
  const float angle = s.textAngle;
  for (const plotfile::Label& label : plot.labels) {
    s.textSize = label.textSize;
    s.textAngle = label.angle;
    text::placeText(view::worldToScreenX(label.x), view::worldToScreenY(label.y), label.text + "\x1b", code);
  }
  s.textAngle = angle;
  s.textSize = plot.textSize;
  s.currentColour = plot.colour;
  s.drawingChanged = db::kTrue;
  for (int i = 1; i <= s.lineCount; ++i) db::normaliseLine(i);
}

namespace {

// ---------------------------------------------------------------------------------------------
// PL.

enum class Output { Hpgl, Pdf, Svg };

// Which output; false on Escape.
bool askOutput(Output& output) {
  const std::string question = "Plot to (H)PGL, (P)DF or (S)VG";
  input::showPrompt(question);
  bool chosen = false;
  for (;;) {
    const std::string key = numbertext::upperCase(waitKey());
    if (key == "\x1b") break;
    chosen = true;
    if (key == "H" || key == "\r") output = Output::Hpgl;
    else if (key == "P") output = Output::Pdf;
    else if (key == "S") output = Output::Svg;
    else {
      chosen = false;
      input::beepShort();
      continue;
    }
    break;
  }
  input::wipePrompt(question);
  return chosen;
}

// What a drawing unit is, in the scale prompt's words.
std::string unitWord(const std::string& unitsName) {
  const std::string u = numbertext::upperCase(unitsName);
  if (u == "FIS" || u == "FIF" || u == "FID" || u == "IF" || u == "IN" || u == "INCH" || u == "INCHES") return "inch";
  if (u == "FT" || u == "FEET" || u == "FOOT") return "foot";
  if (u == "MM" || u == "CM" || u == "M" || u == "KM") {
    std::string lower = u;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    return lower;
  }
  return "unit";
}

std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

enum class SheetAnswer { Chosen, Cancelled, TooLarge };

// The paper (A4 to A0, Letter, Legal, Tabloid, upright or turned, or the view alone as before)
// and the scale, whose default fits the view to the paper.
SheetAnswer askSheet(const plotpdf::Window& window, plotpdf::Sheet& sheet) {
  const auto& s = settings;
  const std::vector<std::string> rows = {"A4 A3 A2 A1 A0 LETTER LEGAL", "TABLOID; P or L after: upright",
                                         "or turned; VIEW: the view alone"};
  const auto list = [&](int colour) {
    for (std::size_t i = 0; i < rows.size(); ++i) say(10, s.commandLineY + 16 + 8 * static_cast<int>(i), rows[i], colour);
  };
  // A refusal stands below the paper list, or where errors stand when no list is shown.
  std::string refusal;
  int refusalRow = 0;
  const auto refuse = [&](const std::string& why, int row) {
    refusal = why;
    refusalRow = row;
    say(10, s.commandLineY + row, refusal, 14);
    input::beepLong();
  };
  const auto unrefuse = [&] {
    if (!refusal.empty()) say(10, s.commandLineY + refusalRow, refusal, 0);
    refusal.clear();
  };
  plotpdf::PaperChoice choice;
  for (;;) {
    list(15);
    std::string entry;
    const bool entered = input::readText("Paper (Enter: A4) ", entry);
    list(0);
    unrefuse();
    if (!entered) return SheetAnswer::Cancelled;
    if (plotpdf::choosePaper(entry, window, choice)) break;
    refuse("No paper of that name", 40);
  }
  const double fit = plotpdf::defaultScale(window, choice);
  const std::string prompt = "mm per " + unitWord(s.unitsName) +
                             (choice.view ? " (" + shortNumber(fit) + ") " : " (fit " + shortNumber(fit) + ") ");
  for (;;) {
    std::string entry;
    const bool entered = input::readText(prompt, entry);
    unrefuse();
    if (!entered) return SheetAnswer::Cancelled;
    double scale = fit;
    if (entry.find_first_not_of(' ') != std::string::npos) scale = numbertext::val(entry);
    if (!(scale > 0) || !std::isfinite(scale)) {
      refuse("Scale must be more than 0", 16);
      continue;
    }
    // A scale of the user's own keeps the middle of the view in the middle of the paper; what
    // does not fit is cut at the margins.
    return plotpdf::choiceSheet(window, choice, scale, sheet) ? SheetAnswer::Chosen : SheetAnswer::TooLarge;
  }
}

// The file to write, with the name rules of the drawing save; "" when the command ends.
std::string askFileName(const std::string& extension) {
  const auto& s = settings;
  const std::string fallback = numbertext::upperCase(s.drawingName + extension);
  const std::string hint = "Enter plots to (" + fallback + ")";
  say(10, s.commandLineY + 20, hint, 14);
  std::string entry;
  const bool entered = input::readText("File name ", entry);
  say(10, s.commandLineY + 20, hint, 0);
  if (!entered) return "";
  if (entry.empty()) return fallback;
  const auto slash = entry.find_last_of("\\/");
  const std::string bare = numbertext::upperCase(slash == std::string::npos ? entry : entry.substr(slash + 1));
  const auto dot = bare.find('.');
  const std::string base = bare.substr(0, dot);
  if (base.size() > 8) {
    nameError("Only 8 letters allowed in name");
    return "";
  }
  if (base.empty() || !legalBareName(base)) {
    nameError("Illegal letter (use A-Z 0-9)");
    return "";
  }
  return numbertext::upperCase(dot == std::string::npos ? entry + extension : entry);
}

bool mayWrite(const std::string& file) {
  if (!pf::exists(file)) return true;
  const auto& s = settings;
  const std::string question = "(" + file + ") exists, overwrite?";
  say(10, s.commandLineY + 8, question, 14);
  const std::string key = numbertext::upperCase(waitKey());
  say(10, s.commandLineY + 8, question, 0);
  return key == "Y" || key == "O";
}

// A write that failed: the drawing and any old file are kept.
void plotFailed(int code) {
  const auto& s = settings;
  const auto under = d::saveRect(200, 200, std::min(s.screenRight, 200 + 8 * 40), 223);
  if (code != pf::kOk) say(200, 200, errorLine(code), 15);
  say(200, 216, "Plot not written, press any key", 14);
  waitKey();
  d::restoreRect(200, 200, under);
}

}  // namespace

std::string plotFileName(const std::string& chosen, bool typed, const std::string& wildcard) {
  std::string name = chosen;
  if (name.find_first_of("\\:") == std::string::npos && wildcard.size() > 5)
    name = wildcard.substr(0, wildcard.size() - 5) + name;
  name = numbertext::upperCase(name);
  if (typed) name = numbertext::upperCase(name + ".plt");
  return name;
}

bool loadPlotFile(const std::string& chosen, const std::string& code, bool typed, const std::string& wildcard) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  const std::string name = plotFileName(chosen, typed, wildcard);
  if (!pf::exists(name)) {
    const std::string message = "File (" + name + ")" + " not found";
    say(10, s.commandLineY + 8, message, 14);
    waitKey();
    say(10, s.commandLineY + 8, message, 0);
    return false;
  }
  const std::string loading = "Loading, (" + name + ")";
  say(10, s.commandLineY + 33, loading, 15);
  resetDrawing();
  std::vector<std::uint8_t> bytes;
  pf::readAll(name, bytes);
  const std::string file = asText(bytes);

  bool madeWorkFile = false;
  const std::string converting = "Converting, (" + name + ")";
  plotfile::PlotReading how;
  how.escape = escapePressed;
  how.converting = [&] {
    say(10, s.commandLineY + 33, loading, 0);
    say(10, s.commandLineY + 33, converting, 15);
  };
  how.workFile = [&](const std::string& converted) {
    std::string work = converted;
    // A file of that name that this command did not make is neither overwritten nor deleted: the
    // work then stays in memory.
    if (!pf::exists(kWorkFile) && pf::writeAtomic(kWorkFile, asBytes(work)) == pf::kOk) {
      madeWorkFile = true;
      std::vector<std::uint8_t> back;
      if (pf::readAll(kWorkFile, back) == pf::kOk) work = asText(back);
    }
    return work;
  };
  how.converted = [&] {
    say(10, s.commandLineY + 33, converting, 0);
    say(10, s.commandLineY + 33, loading, 15);
  };
  storePlot(plotfile::readPlotFile(file, plotStart(), how), code);
  if (s.sharedBuffer == db::kTrue) {
    s.drawingChanged = db::kTrue;
    memory::swapSets(1);
    memory::swapSets(2);
  }
  say(10, s.commandLineY + 33, loading, 0);
  if (s.currentColour < 2) s.currentColour = 5;
  if (madeWorkFile) pf::remove(kWorkFile);
  pointerToMiddle();
  return true;
}

void loadPlot(const std::string& code) {
  const ChooserResult r = fileChooser(code);
  if (!r.chosen || !loadPlotFile(r.name, code, r.typed, r.wildcard)) {
    pointerToMiddle();
    return;
  }
  const auto& s = settings;
  // A plot that drew nothing has no extents to fit: the fit would centre the empty values and
  // leave the view at 1/80 of its size far from the origin.
  if (s.lineCount == 0 && s.textStrokeCount == 0 && s.circleCount == 0) menus::regenerateScreen("RG");
  else view::zoomAllFit(code);
}

void plot(const std::string& code) {
  auto& s = settings;
  Output output = Output::Hpgl;
  if (!askOutput(output)) {
    commands::cancel();
    return;
  }
  plotpdf::Window window;
  plotpdf::Sheet sheet;
  if (output != Output::Hpgl) {
    window = plotpdf::drawingAreaWindow();
    const SheetAnswer answer = askSheet(window, sheet);
    if (answer == SheetAnswer::Cancelled) {
      commands::cancel();
      return;
    }
    if (answer == SheetAnswer::TooLarge) {
      nameError("Page too large for that scale");
      return;
    }
  }
  const std::string extension = output == Output::Hpgl ? ".PLT" : output == Output::Pdf ? ".PDF" : ".SVG";
  const std::string file = askFileName(extension);
  if (file.empty() || !mayWrite(file)) return;

  const std::string progress = "Plotting, (" + file + ")";
  say(10, s.commandLineY + 33, progress, 15);
  const std::vector<plotfile::Segment> segments = plotfile::visibleSegments();
  const std::vector<plotfile::Circle> circles = plotfile::visibleCircles();
  std::vector<std::uint8_t> bytes;
  bool made = true;
  if (output == Output::Hpgl)
    bytes = asBytes(plotfile::writeHpgl(segments, circles));
  else
    made = plotpdf::render(output == Output::Pdf ? plotpdf::Format::Pdf : plotpdf::Format::Svg, window, sheet,
                           segments, circles, bytes);
  // The new file is written whole under a temporary name and only then takes the old one's place.
  const int error = made ? pf::writeAtomic(file, bytes) : pf::kOk;
  say(10, s.commandLineY + 33, progress, 0);
  if (!made || error != pf::kOk) {
    plotFailed(error);
    return;
  }
  menus::regenerateScreen(code);
}

std::vector<commands::Command> plotRows() {
  return {
      {.code = "LP", .title = "-Load Plot", .run = loadPlot, .clearAfter = true},
      {.code = "PL", .title = "-Plot", .run = plot, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace files

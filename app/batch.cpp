// The program's readers and writers run without a window or a start directory: what convert and info share.
#include "app/batch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <string_view>

#include "app/startup.h"
#include "core/config.h"
#include "core/database.h"
#include "core/view.h"
#include "files/dxf.h"
#include "files/plotcommands.h"
#include "formats/drawingfile.h"
#include "formats/dxfreader.h"
#include "formats/dxfwriter.h"
#include "formats/fileerror.h"
#include "formats/plotfile.h"
#include "formats/plotpdf.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/png.h"
#include "text/font.h"
#include "ui/mainloop.h"

namespace batch {
namespace {
namespace d = platform::display;
namespace pf = platform::files;
using db::settings;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string extensionOfPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return upper(path.substr(dot + 1));
}

// Joined as the message area shows several lines: one after the other.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "; ") + l;
  return out;
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool prepare(const std::string& dataDirectory, const std::string& configPath, std::string& error) {
  pf::setDataDirectory(dataDirectory);
  pf::setStartDirectory(dataDirectory);
  // No window, no replay: nothing to pump, show or wait for.  A key poll finds no key.
  platform::Backend quiet;
  quiet.pump = [](platform::Device) {};
  quiet.idle = [] {};
  quiet.present = [] {};
  quiet.tone = [](int, int) {};
  quiet.secondsSinceMidnight = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<double>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  };
  quiet.dateText = [] { return std::string(); };
  quiet.timeText = [] { return std::string(); };
  quiet.wait = [](double) {};
  quiet.shutdown = [] {};
  platform::useBackend(std::move(quiet));
  config::readFrom(configPath);

  // The tables as the program's start makes them, kept in RAM: no swap files.
  auto& s = settings;
  app::createStartingTables();
  if (!config::readConfig(error)) return false;
  s.sharedBuffer = db::kFalse;
  s.diskSwap = db::kFalse;
  commands::screenGeometry(true);
  s.textSize = s.textSize * 0.125f;
  return text::openFont(error);
}

bool reopenFont(std::string& error) {
  text::fontFile.close();
  return text::openFont(error);
}

Kind kindOf(const std::string& hostPath) {
  const std::string ext = extensionOfPath(hostPath);
  if (ext == "DXF") return Kind::Dxf;
  if (ext == "PLT" || ext == "HPG" || ext == "HGL" || ext == "HPGL" || ext == "PLO") return Kind::Plot;
  return Kind::Drawing;
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Dxf: return "dxf";
    case Kind::Plot: return "hpgl";
    case Kind::Drawing: break;
  }
  return "drawing";
}

Loaded load(const std::string& hostPath) {
  auto& s = settings;
  Loaded out;
  out.kind = kindOf(hostPath);
  formats::drawingfile::resetDrawingDatabase();
  // A DXF is read as RX reads it, as it streams in: a file of hundreds of megabytes costs only
  // what the drawing keeps.
  pf::SequentialFile dxfFile;
  std::vector<std::uint8_t> bytes;
  const int error = out.kind == Kind::Dxf ? dxfFile.openHost(hostPath) : pf::readHostFile(hostPath, bytes);
  if (error != pf::kOk) {
    out.failure = error == pf::kFileNotFound ? "File (" + hostPath + ") not found" : formats::errorLine(error);
    if (out.failure.empty()) out.failure = "Error " + std::to_string(error);
    return out;
  }
  switch (out.kind) {
    case Kind::Drawing: {
      const auto report = formats::drawingfile::readDrawing(bytes);
      out.version = report.version;
      out.damaged = report.damaged;
      if (report.damaged) {
        out.failure = "Drawing file damaged: " + report.note;
        return out;
      }
      if (report.outOfMemoryForLines) {
        out.failure = "Out of memory for lines";
        return out;
      }
      if (!report.note.empty()) out.notes.push_back(report.note);
      break;
    }
    case Kind::Dxf: {
      const auto reading = formats::dxf::readDxf([&](char* into, std::size_t most) { return dxfFile.read(into, most); },
                                                 s.unitsName, files::dxfLimits());
      dxfFile.close();
      if (reading.binary || reading.notDxf) {
        out.failure = joined(reading.notes());
        return out;
      }
      const files::DxfStored stored = files::storeDxf(reading);
      // What came before the damage is in the drawing (info counts it), but the file is not converted.
      if (reading.damagedLine > 0) {
        out.damaged = true;
        out.failure = joined(files::dxfNotes(reading, stored));
        return out;
      }
      const std::string memory = files::dxfMemoryNote(stored);
      if (!memory.empty()) {
        out.failure = memory;
        return out;
      }
      out.notes = files::dxfNotes(reading, stored);
      break;
    }
    case Kind::Plot: {
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      files::storePlot(formats::plotfile::readPlotFile(text, files::plotStart(), {}), "LP");
      break;
    }
  }
  out.ok = true;
  return out;
}

void zoomAll() {
  const auto& s = settings;
  if (s.lineCount == 0 && s.textStrokeCount == 0 && s.circleCount == 0) return;
  view::saveView();
  const view::Extents e = view::computeExtents("ZA");
  view::fitToExtents(e);
  if (!view::withinPixelRange(e)) view::restoreView();
}

bool outputByName(const std::string& name, Output& output) {
  static const std::array<std::pair<const char*, Output>, 6> names = {{{"dxf", Output::Dxf},
                                                                      {"pdf", Output::Pdf},
                                                                      {"svg", Output::Svg},
                                                                      {"plt", Output::Plt},
                                                                      {"png", Output::Png},
                                                                      {"dwg", Output::Dwg}}};
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [n, o] : names)
    if (lower == n) {
      output = o;
      return true;
    }
  return false;
}

const char* extensionOf(Output output) {
  switch (output) {
    case Output::Dxf: return "dxf";
    case Output::Pdf: return "pdf";
    case Output::Svg: return "svg";
    case Output::Plt: return "plt";
    case Output::Png: return "png";
    case Output::Dwg: break;
  }
  return "dwg";
}

bool render(Output output, const WriteOptions& options, std::vector<std::uint8_t>& bytes, std::string& failure) {
  namespace pp = formats::plotpdf;
  namespace pl = formats::plotfile;
  bytes.clear();
  switch (output) {
    case Output::Dwg:
      bytes = formats::drawingfile::writeDrawing();
      return true;
    case Output::Dxf: {
      const std::string text = formats::dxf::writeDrawing();
      bytes.assign(text.begin(), text.end());
      return true;
    }
    case Output::Plt: {
      const std::string text = pl::writeHpgl(pl::visibleSegments(), pl::visibleCircles());
      bytes.assign(text.begin(), text.end());
      return true;
    }
    case Output::Pdf:
    case Output::Svg: {
      zoomAll();
      // The page PL makes when its prompts are answered with the paper and the scale given.
      const pp::Window window = pp::drawingAreaWindow();
      pp::PaperChoice choice;
      pp::Sheet sheet;
      if (!pp::choosePaper(options.paper, window, choice)) {
        failure = "No paper of that name";
        return false;
      }
      if (!pp::choiceSheet(window, choice, options.mmPerUnit, sheet)) {
        failure = "Page too large for that scale";
        return false;
      }
      if (!pp::render(output == Output::Pdf ? pp::Format::Pdf : pp::Format::Svg, window, sheet, pl::visibleSegments(),
                      pl::visibleCircles(), bytes)) {
        failure = "Plot not written";
        return false;
      }
      return true;
    }
    case Output::Png: {
      zoomAll();
      Picture picture = drawingAreaPicture();
      if (options.pictureSize > 0) picture = shrink(picture, options.pictureSize);
      bytes = platform::indexedPng(picture.width, picture.height, picture.pixels);
      if (bytes.empty()) {
        failure = "Picture not written";
        return false;
      }
      return true;
    }
  }
  return false;
}

Picture drawingAreaPicture() {
  const auto& s = settings;
  // The drawing area as the repaint leaves it, inside its frame.
  d::setWriteMode(d::WriteMode::Replace);
  d::setPenSize(1);
  d::resetClip();
  d::fillBox(1, view::kDrawTop + 1, s.drawRight - 1, s.drawBottom, 0);
  d::setClip(0, view::kDrawTop, s.drawRight, s.drawBottom);
  view::paintEntities();
  d::resetClip();
  Picture p;
  p.width = std::max(0, s.drawRight - 1);
  p.height = std::max(0, s.drawBottom - view::kDrawTop);
  p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::max(0, d::pixelAt(x + 1, y + view::kDrawTop + 1)));
  return p;
}

Picture shrink(const Picture& picture, int size) {
  const int longer = std::max(picture.width, picture.height);
  if (size <= 0 || longer <= size) return picture;
  Picture out;
  out.width = std::max(1, static_cast<int>(static_cast<long long>(picture.width) * size / longer));
  out.height = std::max(1, static_cast<int>(static_cast<long long>(picture.height) * size / longer));
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  for (int y = 0; y < out.height; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * picture.height / out.height);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * picture.height / out.height));
    for (int x = 0; x < out.width; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * picture.width / out.width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * picture.width / out.width));
      std::array<int, 16> count{};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          ++count[picture.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(picture.width) +
                                 static_cast<std::size_t>(sx)] & 15];
      int best = 0;
      for (int c = 1; c < 16; ++c)
        if (count[static_cast<std::size_t>(c)] > 0 &&
            (best == 0 || count[static_cast<std::size_t>(c)] > count[static_cast<std::size_t>(best)]))
          best = c;
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(best);
    }
  }
  return out;
}

std::string countsText() {
  const auto& s = settings;
  return plural(s.lineCount, "line", "lines") + ", " + plural(s.circleCount, "circle", "circles") + ", " +
         plural(s.textStrokeCount, "text stroke", "text strokes");
}

}  // namespace batch

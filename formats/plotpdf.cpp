// PDF and SVG pages of the drawing area: the page's size and what goes on it, whoever writes the file.
#include "formats/plotpdf.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "core/database.h"
#include "core/view.h"
#include "platform/display.h"

namespace formats::plotpdf {

Window drawingAreaWindow() {
  const auto& s = db::settings;
  // Pixel centres are whole numbers: the inside of the frame runs from column 1 to drawRight - 1 and
  // from row 15 to drawBottom.
  return {view::screenToWorldX(0.5f), view::screenToWorldY(static_cast<float>(view::kDrawTop) + 0.5f),
          view::screenToWorldX(static_cast<float>(s.drawRight) - 0.5f),
          view::screenToWorldY(static_cast<float>(s.drawBottom) + 0.5f)};
}

bool pageSize(const Window& w, double mmPerUnit, double& widthMm, double& heightMm) {
  const double width = (static_cast<double>(w.right) - w.left) * mmPerUnit;
  const double height = (static_cast<double>(w.bottom) - w.top) * mmPerUnit;
  widthMm = width + 2 * kMarginMm;
  heightMm = height + 2 * kMarginMm;
  return std::isfinite(widthMm) && std::isfinite(heightMm) && width > 0 && height > 0 && widthMm <= kLargestPageMm &&
         heightMm <= kLargestPageMm;
}

bool viewSheet(const Window& w, double mmPerUnit, Sheet& out) {
  if (!(mmPerUnit > 0) || !pageSize(w, mmPerUnit, out.widthMm, out.heightMm)) return false;
  out.leftMm = out.topMm = kMarginMm;
  out.mmPerUnit = mmPerUnit;
  return true;
}

const std::vector<Paper>& papers() {
  static const std::vector<Paper> list = {{"A4", 210, 297},      {"A3", 297, 420},      {"A2", 420, 594},
                                          {"A1", 594, 841},      {"A0", 841, 1189},     {"LETTER", 215.9, 279.4},
                                          {"LEGAL", 215.9, 355.6}, {"TABLOID", 279.4, 431.8}};
  return list;
}

const Paper* findPaper(const std::string& name) {
  std::string n;
  for (char c : name) n += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (const Paper& p : papers())
    if (n == p.name) return &p;
  return nullptr;
}

double fitScale(const Window& w, double paperWidthMm, double paperHeightMm) {
  const double width = static_cast<double>(w.right) - w.left, height = static_cast<double>(w.bottom) - w.top;
  if (!(width > 0) || !(height > 0)) return 0;
  return std::min((paperWidthMm - 2 * kMarginMm) / width, (paperHeightMm - 2 * kMarginMm) / height);
}

bool paperSheet(const Window& w, const Paper& paper, bool landscape, double mmPerUnit, Sheet& out) {
  out.widthMm = landscape ? paper.heightMm : paper.widthMm;
  out.heightMm = landscape ? paper.widthMm : paper.heightMm;
  const double width = static_cast<double>(w.right) - w.left, height = static_cast<double>(w.bottom) - w.top;
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return false;
  out.mmPerUnit = mmPerUnit > 0 ? mmPerUnit : fitScale(w, out.widthMm, out.heightMm);
  if (!(out.mmPerUnit > 0) || !std::isfinite(out.mmPerUnit)) return false;
  out.leftMm = (out.widthMm - width * out.mmPerUnit) / 2;
  out.topMm = (out.heightMm - height * out.mmPerUnit) / 2;
  return std::isfinite(out.leftMm) && std::isfinite(out.topMm);
}

bool choosePaper(const std::string& typed, const Window& window, PaperChoice& out) {
  out = {};
  std::string name;
  for (char c : typed)
    if (c != ' ') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (name.empty()) name = "A4";
  if (name == "VIEW") {
    out.view = true;
    return true;
  }
  out.paper = findPaper(name);
  bool turned = false;
  if (!out.paper && name.size() > 1 && (name.back() == 'L' || name.back() == 'P')) {
    out.paper = findPaper(name.substr(0, name.size() - 1));
    turned = name.back() == 'L';
  }
  if (!out.paper) return false;
  out.landscape = name == out.paper->name
                      ? fitScale(window, out.paper->heightMm, out.paper->widthMm) >
                            fitScale(window, out.paper->widthMm, out.paper->heightMm)
                      : turned;
  return true;
}

double defaultScale(const Window& window, const PaperChoice& choice) {
  if (choice.view || !choice.paper) return 1;
  return choice.landscape ? fitScale(window, choice.paper->heightMm, choice.paper->widthMm)
                          : fitScale(window, choice.paper->widthMm, choice.paper->heightMm);
}

bool choiceSheet(const Window& window, const PaperChoice& choice, double mmPerUnit, Sheet& out) {
  const double scale = mmPerUnit > 0 ? mmPerUnit : defaultScale(window, choice);
  if (choice.view || !choice.paper) return viewSheet(window, scale, out);
  return paperSheet(window, *choice.paper, choice.landscape, scale, out);
}

namespace {
long long givenPageDate = -1;

// Year, month and day of a count of days since 1970 (Howard Hinnant's civil_from_days).
void civil(long long days, int& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::string dateText(long long t, const char* format) {
  if (t < 0) t = 0;
  // Four-digit years only: PDF dates have no room for more.
  t = std::min(t, 253402300799LL);
  int year = 0, month = 0, day = 0;
  civil(t / 86400, year, month, day);
  const long long rest = t % 86400;
  char buf[40];
  std::snprintf(buf, sizeof buf, format, year, month, day, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return buf;
}
}  // namespace

void setPageDate(long long secondsSince1970) { givenPageDate = secondsSince1970; }

long long pageDate() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    errno = 0;
    const long long t = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && errno == 0 && t >= 0) return t;
  }
  if (givenPageDate >= 0) return givenPageDate;
  return static_cast<long long>(std::time(nullptr));
}

std::string pdfDate(long long t) { return dateText(t, "D:%04d%02d%02d%02d%02d%02dZ"); }
std::string isoDate(long long t) { return dateText(t, "%04d-%02d-%02dT%02d:%02d:%02dZ"); }

// The screen's palette on white paper.  Colours 1 to 6, 8 and 9 read well as they are; the light
// ones are given darker tones of their hue, far enough from their dark sisters to be told apart.
constexpr std::uint32_t kPaperPalette[16] = {0x000000, 0x0000AA, 0x008A00, 0x007F7F, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0x6E6E6E, 0x444444, 0x5555FF, 0x4E8A00, 0x0077C8,
                                             0xE0403F, 0xC040E0, 0x8C7A00, 0x000000};

std::uint32_t paperRgb(int colour) { return kPaperPalette[colour & 15]; }

double contrastOnWhite(std::uint32_t rgb) {
  const auto linear = [](std::uint32_t c) {
    const double v = static_cast<double>(c & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double l = 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
  return 1.05 / (l + 0.05);
}

bool render(Format format, const Window& window, double mmPerUnit, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out) {
  Sheet sheet;
  if (!viewSheet(window, mmPerUnit, sheet)) return false;
  return render(format, window, sheet, segments, circles, out);
}

bool renderPlain(Format format, const Window& window, double mmPerUnit, const std::vector<plotfile::Segment>& segments,
                 const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out) {
  Sheet sheet;
  if (!viewSheet(window, mmPerUnit, sheet)) return false;
  return renderPlain(format, window, sheet, segments, circles, out);
}

std::vector<PagePath> pagePaths(const std::vector<plotfile::Segment>& segments) {
  std::vector<PagePath> paths;
  std::map<std::pair<int, bool>, std::size_t> index;
  for (const auto& s : segments) {
    if (s.colour <= 0 || s.colour > 15) continue;  // colour 0 is black on the screen's black
    const std::pair<int, bool> key{s.colour, s.dashed};
    auto it = index.find(key);
    if (it == index.end()) {
      it = index.emplace(key, paths.size()).first;
      paths.push_back({s.colour, s.dashed, {}});
    }
    paths[it->second].segments.push_back(&s);
  }
  return paths;
}

bool pageFrame(const Window& w, const Sheet& sheet, PageFrame& out) {
  const double widthMm = sheet.widthMm, heightMm = sheet.heightMm, mmPerUnit = sheet.mmPerUnit;
  if (!(mmPerUnit > 0) || !(widthMm > 0) || !(heightMm > 0) || widthMm > kLargestPageMm || heightMm > kLargestPageMm)
    return false;
  out.left = sheet.leftMm * kPointsPerMm;
  out.top = sheet.topMm * kPointsPerMm;
  const double windowW = (static_cast<double>(w.right) - w.left) * mmPerUnit * kPointsPerMm;
  const double windowH = (static_cast<double>(w.bottom) - w.top) * mmPerUnit * kPointsPerMm;
  const double edge = kMarginMm * kPointsPerMm;
  out.pageW = widthMm * kPointsPerMm;
  out.pageH = heightMm * kPointsPerMm;
  out.clipX = std::max(out.left, edge);
  out.clipY = std::max(out.top, edge);
  out.clipW = std::min(out.left + windowW, out.pageW - edge) - out.clipX;
  out.clipH = std::min(out.top + windowH, out.pageH - edge) - out.clipY;
  out.scale = mmPerUnit * kPointsPerMm;
  return true;
}

}  // namespace formats::plotpdf

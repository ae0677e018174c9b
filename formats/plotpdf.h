// The drawing area on paper: a PDF or SVG page of what the view shows, at a scale in millimetres per unit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/plotfile.h"

namespace formats::plotpdf {

enum class Format { Pdf, Svg };

// A world rectangle (x grows right, y grows down as on the screen).
struct Window {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Every page has this margin of white paper round the drawing area.
constexpr double kMarginMm = 10.0;
// Pages up to 200 inches a side: what PDF readers and printers take.
constexpr double kLargestPageMm = 5080.0;
constexpr double kPointsPerMm = 72.0 / 25.4;

// The world window the drawing area shows at the current view (its inside, within the frame).
Window drawingAreaWindow();
// Page size in millimetres for a window at a scale; false when it is outside what a page can be
// (more than kLargestPageMm a side, or no drawing area at all).
bool pageSize(const Window& window, double mmPerUnit, double& widthMm, double& heightMm);

// Where the window stands on a sheet of paper, in millimetres from its top left corner; the
// drawing is clipped to the window and to the paper within kMarginMm of its edges.
struct Sheet {
  double widthMm = 0, heightMm = 0;
  double leftMm = 0, topMm = 0;  // the window's top left corner on the paper
  double mmPerUnit = 0;
};
// The window alone at a scale with kMarginMm round it (pageSize's page); false as for pageSize.
bool viewSheet(const Window& window, double mmPerUnit, Sheet& out);

// The papers PL offers, upright (width below height).
struct Paper {
  const char* name;
  double widthMm, heightMm;
};
const std::vector<Paper>& papers();
// A paper by its name as typed (either case): "A4", "LETTER"; nullptr when there is none.
const Paper* findPaper(const std::string& name);
// The scale at which the window fills the paper within its margins.
double fitScale(const Window& window, double paperWidthMm, double paperHeightMm);
// The window on the paper (landscape: turned, the long side across) at a scale, centred within
// the margins; a scale of 0 or less fits it.  False when the window has no size.
bool paperSheet(const Window& window, const Paper& paper, bool landscape, double mmPerUnit, Sheet& out);

// A paper as PL's "Paper" prompt takes it: a name of papers() (spaces and case aside), "" for A4,
// a P or L after it for upright or turned (without either the paper lies as the window does), or
// VIEW for the window alone.
struct PaperChoice {
  const Paper* paper = nullptr;  // nullptr with `view`
  bool landscape = false;
  bool view = false;
};
// False when no paper has that name.
bool choosePaper(const std::string& typed, const Window& window, PaperChoice& out);
// The scale PL offers for a choice: the window fitted to the paper, or 1 for the view alone.
double defaultScale(const Window& window, const PaperChoice& choice);
// The page of a choice at a scale (0 or less: defaultScale); false as for viewSheet and paperSheet.
bool choiceSheet(const Window& window, const PaperChoice& choice, double mmPerUnit, Sheet& out);

// The creation date every PDF page carries, in seconds since 1970: SOURCE_DATE_EPOCH when it is set
// (a whole number), else the time given here (convert gives the drawing's modification time), else
// the time of writing.  The same drawing then makes the same bytes.  A negative time forgets it.
void setPageDate(long long secondsSince1970);
long long pageDate();
// A page date as PDF writes it, "D:20240131120000Z", and as cairo takes it, "2024-01-31T12:00:00Z".
std::string pdfDate(long long secondsSince1970);
std::string isoDate(long long secondsSince1970);

// A sheet in points as both page writers lay it out: the page, the window's corner on it, the part
// of the window the paper shows within its margins, and points per world unit.
struct PageFrame {
  double pageW = 0, pageH = 0;
  double left = 0, top = 0;
  double clipX = 0, clipY = 0, clipW = 0, clipH = 0;
  double scale = 0;
  double x(const Window& w, float worldX) const { return left + (static_cast<double>(worldX) - w.left) * scale; }
  double y(const Window& w, float worldY) const { return top + (static_cast<double>(worldY) - w.top) * scale; }
};
// False when the sheet is no page (no scale, no size, or larger than kLargestPageMm a side).
bool pageFrame(const Window& window, const Sheet& sheet, PageFrame& out);

// How lines and circles look on paper, whoever writes the page.
constexpr double kLineWidthMm = 0.25;
constexpr double kDashMm = 1.5;       // dashes and gaps alike, as the screen's pattern alternates
constexpr double kCentreDotMm = 0.2;  // the circle's centre pixel on paper

// A colour on white paper as 0xRRGGBB: white becomes black, and the light colours of the screen
// are printed darker, each at least 4 to 1 against the paper and all still told apart.
std::uint32_t paperRgb(int colour);
// The contrast of a colour against white paper (1 to 21), as WCAG reckons it.
double contrastOnWhite(std::uint32_t rgb);

// One path per colour and line type, in the order the colours first draw; colour 0 (black on the
// screen's black) and colours outside the palette are left out.
struct PagePath {
  int colour = 0;
  bool dashed = false;
  std::vector<const plotfile::Segment*> segments;
};
std::vector<PagePath> pagePaths(const std::vector<plotfile::Segment>& segments);

// Draws the segments and circles inside the window onto one page: lines in their colours (white
// becomes black on paper, colour 0 stays invisible as on the screen), dashed lines dashed, circles
// with their centre dot.  Returns false when the page could not be made.
bool render(Format format, const Window& window, const Sheet& sheet, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out);
// The window alone at a scale (viewSheet).
bool render(Format format, const Window& window, double mmPerUnit, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out);

// The same page written by our own hand, without cairo: what the browser build uses.
bool renderPlain(Format format, const Window& window, const Sheet& sheet, const std::vector<plotfile::Segment>& segments,
                 const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out);
bool renderPlain(Format format, const Window& window, double mmPerUnit, const std::vector<plotfile::Segment>& segments,
                 const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out);

}  // namespace formats::plotpdf

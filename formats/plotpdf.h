// The drawing area on paper: a PDF or SVG page of what the view shows, at a scale in millimetres per unit.
#pragma once
#include <cstdint>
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

// How lines and circles look on paper, whoever writes the page.
constexpr double kLineWidthMm = 0.25;
constexpr double kDashMm = 1.5;       // dashes and gaps alike, as the screen's pattern alternates
constexpr double kCentreDotMm = 0.2;  // the circle's centre pixel on paper

// A colour on white paper as 0xRRGGBB: white becomes black.
std::uint32_t paperRgb(int colour);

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
bool render(Format format, const Window& window, double mmPerUnit, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out);

// The same page written by our own hand, without cairo: what the browser build uses.
bool renderPlain(Format format, const Window& window, double mmPerUnit, const std::vector<plotfile::Segment>& segments,
                 const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out);

}  // namespace formats::plotpdf

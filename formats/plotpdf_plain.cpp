// PDF and SVG pages written by hand, for the browser build where cairo is not at hand: the same
// page, lines, dashes, circles and centre dots as the cairo pages, in a few plain operators.
#include <cmath>
#include <cstdio>
#include <string>

#include "formats/plotpdf.h"

#include <algorithm>

namespace formats::plotpdf {
namespace {

// Four cubic Bézier quarters make a circle; their handles sit this far along the tangent.
constexpr double kQuarterHandle = 0.5522847498;

std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3f", std::fabs(v) < 0.0005 ? 0.0 : v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string pdfColour(int colour, const char* op) {
  const std::uint32_t rgb = paperRgb(colour);
  return number(((rgb >> 16) & 0xff) / 255.0) + " " + number(((rgb >> 8) & 0xff) / 255.0) + " " +
         number((rgb & 0xff) / 255.0) + " " + op + "\n";
}

std::string svgColour(int colour) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(paperRgb(colour)));
  return buf;
}

std::string pdfCircle(double x, double y, double r) {
  const double k = r * kQuarterHandle;
  return number(x + r) + " " + number(y) + " m\n" +
         number(x + r) + " " + number(y + k) + " " + number(x + k) + " " + number(y + r) + " " + number(x) + " " + number(y + r) + " c\n" +
         number(x - k) + " " + number(y + r) + " " + number(x - r) + " " + number(y + k) + " " + number(x - r) + " " + number(y) + " c\n" +
         number(x - r) + " " + number(y - k) + " " + number(x - k) + " " + number(y - r) + " " + number(x) + " " + number(y - r) + " c\n" +
         number(x + k) + " " + number(y - r) + " " + number(x + r) + " " + number(y - k) + " " + number(x + r) + " " + number(y) + " c\n";
}

void append(std::vector<std::uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

}  // namespace

bool renderPlain(Format format, const Window& w, const Sheet& sheet, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out) {
  PageFrame f;
  if (!pageFrame(w, sheet, f)) return false;
  out.clear();
  const double pageW = f.pageW, pageH = f.pageH, clipX = f.clipX, clipY = f.clipY, clipW = f.clipW, clipH = f.clipH;
  const double scale = f.scale;
  const auto px = [&](float x) { return f.x(w, x); };
  const auto py = [&](float y) { return f.y(w, y); };
  const double lineWidth = kLineWidthMm * kPointsPerMm, dash = kDashMm * kPointsPerMm, dot = kCentreDotMm * kPointsPerMm;
  const auto paths = pagePaths(segments);

  if (format == Format::Svg) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    number(pageW) + "pt\" height=\"" + number(pageH) + "pt\" viewBox=\"0 0 " + number(pageW) + " " +
                    number(pageH) + "\">\n<defs><clipPath id=\"area\"><rect x=\"" + number(clipX) + "\" y=\"" +
                    number(clipY) + "\" width=\"" + number(clipW) + "\" height=\"" + number(clipH) +
                    "\"/></clipPath></defs>\n<g clip-path=\"url(#area)\" fill=\"none\" stroke-width=\"" + number(lineWidth) +
                    "\" stroke-linecap=\"round\">\n";
    for (const auto& path : paths) {
      s += "<path stroke=\"" + svgColour(path.colour) + "\"";
      if (path.dashed) s += " stroke-dasharray=\"" + number(dash) + "\"";
      s += " d=\"";
      for (const auto* seg : path.segments)
        s += "M" + number(px(seg->x1)) + " " + number(py(seg->y1)) + "L" + number(px(seg->x2)) + " " + number(py(seg->y2));
      s += "\"/>\n";
    }
    for (const auto& c : circles)
      s += "<circle cx=\"" + number(px(c.cx)) + "\" cy=\"" + number(py(c.cy)) + "\" r=\"" +
           number(static_cast<double>(c.radius) * scale) + "\" stroke=\"" + svgColour(7) + "\"/>\n";
    for (const auto& c : circles)
      s += "<circle cx=\"" + number(px(c.cx)) + "\" cy=\"" + number(py(c.cy)) + "\" r=\"" + number(dot) + "\" fill=\"" +
           svgColour(7) + "\"/>\n";
    s += "</g>\n</svg>\n";
    append(out, s);
    return true;
  }

  // The page's y runs up: one flip puts the origin at the top left, as the screen has it.
  std::string c = "1 0 0 -1 0 " + number(pageH) + " cm\n" + number(clipX) + " " + number(clipY) + " " + number(clipW) + " " +
                  number(clipH) + " re W n\n" + number(lineWidth) + " w 1 J 1 j\n";
  for (const auto& path : paths) {
    c += pdfColour(path.colour, "RG");
    c += path.dashed ? "[" + number(dash) + "] 0 d\n" : "[] 0 d\n";
    for (const auto* seg : path.segments)
      c += number(px(seg->x1)) + " " + number(py(seg->y1)) + " m " + number(px(seg->x2)) + " " + number(py(seg->y2)) + " l\n";
    c += "S\n";
  }
  if (!circles.empty()) {
    c += "[] 0 d\n" + pdfColour(7, "RG") + pdfColour(7, "rg");
    for (const auto& k : circles) c += pdfCircle(px(k.cx), py(k.cy), static_cast<double>(k.radius) * scale);
    c += "S\n";
    for (const auto& k : circles) c += pdfCircle(px(k.cx), py(k.cy), dot);
    c += "f\n";
  }

  std::vector<std::size_t> offsets;
  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  const auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(pageW) + " " + number(pageH) +
         "] /Contents 4 0 R /Resources << >> >>");
  object("<< /Length " + std::to_string(c.size()) + " >>\nstream\n" + c + "endstream");
  object("<< /Producer (Korvane) /CreationDate (" + pdfDate(pageDate()) + ") >>");
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", o);
    pdf += buf;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  append(out, pdf);
  return true;
}

}  // namespace formats::plotpdf

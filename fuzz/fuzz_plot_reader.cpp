// libFuzzer entry: arbitrary bytes through LP's readers, which must neither crash nor overrun, and its whole reading, which must be every reading made whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/plotfile.h"
#include "support/plotreadings.h"

namespace pf = formats::plotfile;

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "plot reader broke a rule: %s\n", what);
  __builtin_trap();
}

// Small stores, so that short inputs already reach the full line store and the circle limit.
constexpr int kLines = 200;
constexpr int kCircles = 12;

pf::Plot fresh() { return pf::Plot(kLines, kCircles, 15, 1.0f, 1.0f); }
bool never() { return false; }

bool finite(float v) { return std::isfinite(v); }

// What any reading must leave, whatever the bytes were.
void check(const pf::Plot& p) {
  if (p.slots.size() != static_cast<std::size_t>(kLines) + 1) fail("the slots were resized");
  if (p.count < 0 || p.count > kLines - 1) fail("lineCount beyond the store less one");
  for (const auto& s : p.slots) {
    if (!finite(s.x1) || !finite(s.y1) || !finite(s.x2) || !finite(s.y2)) fail("a slot holds a non-number");
    if (s.colour < 0 || s.colour > 15) fail("a line colour outside the palette");
  }
  if (p.circles.size() + 1 > static_cast<std::size_t>(kCircles)) fail("more circles than the table keeps");
  for (const auto& c : p.circles)
    if (!finite(c.cx) || !finite(c.cy) || !finite(c.radius) || c.radius < 0) fail("a circle holds a non-number");
  for (const auto& l : p.labels)
    if (!finite(l.x) || !finite(l.y) || !finite(l.textSize)) fail("a label holds a non-number");
  if (!finite(p.textSize)) fail("the text size is not a number");
  if (p.colour < 0 || p.colour > 15) fail("currentColour outside the palette");
}

bool near(float a, float b) { return std::fabs(a - b) <= 0.05f + 1e-6f * std::fabs(a); }

// The full reading written by PL's writer and read again gives its lines and circles back.
void checkRoundTrip(const pf::Plot& p) {
  std::vector<pf::Segment> segments;
  for (int i = 1; i <= p.count; ++i) {
    const auto& s = p.slots[static_cast<std::size_t>(i)];
    segments.push_back({s.x1, s.y1, s.x2, s.y2, s.colour, false});
  }
  const pf::Plot back = pf::readHpgl(pf::writeHpgl(segments, p.circles), fresh(), never);
  check(back);
  if (back.count != p.count || back.circles.size() != p.circles.size()) fail("a written plot reads back other counts");
  // The writer groups the lines by pen: match each pen's lines in order.
  for (int colour = 0; colour <= 15; ++colour) {
    std::vector<const pf::Slot*> a, b;
    for (int i = 1; i <= p.count; ++i) {
      if (p.slots[static_cast<std::size_t>(i)].colour == colour) a.push_back(&p.slots[static_cast<std::size_t>(i)]);
      if (back.slots[static_cast<std::size_t>(i)].colour == colour) b.push_back(&back.slots[static_cast<std::size_t>(i)]);
    }
    if (a.size() != b.size()) fail("a written plot reads back other colours");
    for (std::size_t k = 0; k < a.size(); ++k) {
      const pf::Slot &s = *a[k], &t = *b[k];
      const bool same = near(s.x1, t.x1) && near(s.y1, t.y1) && near(s.x2, t.x2) && near(s.y2, t.y2);
      const bool turned = near(s.x1, t.x2) && near(s.y1, t.y2) && near(s.x2, t.x1) && near(s.y2, t.y1);
      if (!same && !turned) fail("a written line reads back elsewhere");
    }
  }
  for (std::size_t k = 0; k < p.circles.size(); ++k)
    if (!near(p.circles[k].cx, back.circles[k].cx) || !near(p.circles[k].cy, back.circles[k].cy) ||
        !near(p.circles[k].radius, back.circles[k].radius))
      fail("a written circle reads back elsewhere");
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void checkIdentical(const pf::Plot& want, const pf::Plot& got) {
  if (got.count != want.count || got.colour != want.colour || !sameBits(got.textSize, want.textSize))
    fail("LP's reading is not the reading made every way");
  for (int i = 1; i <= want.count + 1 && i <= want.lineCapacity(); ++i) {
    const pf::Slot &p = want.slots[static_cast<std::size_t>(i)], &q = got.slots[static_cast<std::size_t>(i)];
    if (!sameBits(p.x1, q.x1) || !sameBits(p.y1, q.y1)) fail("LP's reading starts a line elsewhere");
    if (i <= want.count && (!sameBits(p.x2, q.x2) || !sameBits(p.y2, q.y2) || p.colour != q.colour))
      fail("LP's reading ends a line elsewhere");
  }
  if (got.labels.size() != want.labels.size() || got.circles.size() != want.circles.size())
    fail("LP's reading has other labels or circles");
  for (std::size_t i = 0; i < want.labels.size(); ++i) {
    const pf::Label &p = want.labels[i], &q = got.labels[i];
    if (p.text != q.text || !sameBits(p.x, q.x) || !sameBits(p.y, q.y) || !sameBits(p.textSize, q.textSize) ||
        !sameBits(p.angle, q.angle))
      fail("LP's reading places a label otherwise");
  }
  for (std::size_t i = 0; i < want.circles.size(); ++i) {
    const pf::Circle &p = want.circles[i], &q = got.circles[i];
    if (!sameBits(p.cx, q.cx) || !sameBits(p.cy, q.cy) || !sameBits(p.radius, q.radius))
      fail("LP's reading places a circle otherwise");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);

  pf::Plot direct = fresh();
  if (!pf::firstFieldTooLong(file)) pf::directPass(file, true, direct, never);
  check(direct);
  const std::string work = pf::convert(file);
  pf::directPass(work, false, direct, never);
  check(direct);
  // The conversion of its own output terminates too.
  pf::convert(work);

  const pf::Plot full = pf::readHpgl(file, fresh(), never);
  check(full);
  checkRoundTrip(full);
  // A file the direct pass calls plain is read by it alone: the full reader must agree.
  pf::Plot plain = fresh();
  pf::directPass(file, true, plain, never, true);
  if (plain.plain && plain.count > 0 && !pf::sameDrawing(plain, full)) fail("a plain file that the two readings read apart");
  // LP's reading, which stops each reading where the drawing is decided, is the one made every way.
  checkIdentical(plotreadings::everyReadingMadeWhole(file, fresh(), never), pf::readPlotFile(file, fresh(), {}));
  return 0;
}

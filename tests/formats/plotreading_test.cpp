// LP's whole reading, which reads each file only as far as it must, against every reading made in full and compared.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "formats/plotfile.h"

#include "support/fixtures.h"
#include "support/plotreadings.h"

namespace pf = formats::plotfile;

namespace {

pf::Plot fresh(int capacity = 12000) { return pf::Plot(capacity, 12, 15, 1.0f, 1.0f); }
bool never() { return false; }

std::string fixture(const std::string& name) { return fixtures::plot(name); }

struct Outcome {
  pf::Plot plot;
  bool converting = false;  // the "Converting" message was shown
  bool converted = false;   // and taken back for "Loading"
};

// With `escapeFirst`, Esc is pressed before the first look for it.
Outcome everyReading(std::string_view file, const pf::Plot& start, bool escapeFirst = false) {
  Outcome out{start};
  bool pressed = escapeFirst;
  const pf::EscapePoll escape = [&] { return std::exchange(pressed, false); };
  out.plot = plotreadings::everyReadingMadeWhole(file, start, escape, &out.converting);
  out.converted = out.converting;
  return out;
}

Outcome lpReading(std::string_view file, const pf::Plot& start, bool* wroteWorkFile = nullptr, bool escapeFirst = false) {
  Outcome out{start};
  pf::PlotReading how;
  bool pressed = escapeFirst;
  how.escape = [&] { return std::exchange(pressed, false); };
  how.converting = [&] { out.converting = true; };
  how.converted = [&] { out.converted = true; };
  how.workFile = [&](const std::string& text) {
    if (wroteWorkFile) *wroteWorkFile = true;
    EXPECT_EQ(text, pf::convert(file)) << "the work file holds the whole conversion";
    return text;
  };
  out.plot = pf::readPlotFile(file, start, how);
  return out;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The same to the bit: every line, the waiting pen-up point above them, labels, circles, the
// colour and text size the file leaves, and the messages.
void expectIdentical(const Outcome& want, const Outcome& got, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(got.converting, want.converting);
  EXPECT_EQ(got.converted, want.converted);
  const pf::Plot &a = want.plot, &b = got.plot;
  ASSERT_EQ(b.count, a.count);
  for (int i = 1; i <= a.count + 1 && i <= a.lineCapacity(); ++i) {
    const pf::Slot &p = a.slots[static_cast<std::size_t>(i)], &q = b.slots[static_cast<std::size_t>(i)];
    if (i <= a.count) {
      EXPECT_EQ(bits(q.x2), bits(p.x2)) << i;
      EXPECT_EQ(bits(q.y2), bits(p.y2)) << i;
      EXPECT_EQ(q.colour, p.colour) << i;
    }
    EXPECT_EQ(bits(q.x1), bits(p.x1)) << i;
    EXPECT_EQ(bits(q.y1), bits(p.y1)) << i;
  }
  ASSERT_EQ(b.labels.size(), a.labels.size());
  for (std::size_t i = 0; i < a.labels.size(); ++i) {
    EXPECT_EQ(b.labels[i].text, a.labels[i].text);
    EXPECT_EQ(bits(b.labels[i].x), bits(a.labels[i].x));
    EXPECT_EQ(bits(b.labels[i].y), bits(a.labels[i].y));
    EXPECT_EQ(bits(b.labels[i].textSize), bits(a.labels[i].textSize));
    EXPECT_EQ(bits(b.labels[i].angle), bits(a.labels[i].angle));
  }
  ASSERT_EQ(b.circles.size(), a.circles.size());
  for (std::size_t i = 0; i < a.circles.size(); ++i) {
    EXPECT_EQ(bits(b.circles[i].cx), bits(a.circles[i].cx));
    EXPECT_EQ(bits(b.circles[i].cy), bits(a.circles[i].cy));
    EXPECT_EQ(bits(b.circles[i].radius), bits(a.circles[i].radius));
  }
  EXPECT_EQ(b.colour, a.colour);
  EXPECT_EQ(bits(b.textSize), bits(a.textSize));
  EXPECT_EQ(b.escaped, a.escaped);
}

// Plot files of the layouts LP meets, made from a seed: the one-line "PUx,y;PDx,y;" of today's
// programs (with pens changed on the way), "PU;PAx,y;PDx,y;" on one line as the DOS reader's
// conversion takes it, the DOS reader's own one instruction to a line with the moves and quirks it
// knows, what PL writes, and instructions strewn among separators, quotes and Ctrl-Z.
class Files {
 public:
  explicit Files(unsigned seed) : r_(seed) {}

  std::string next(int layout) {
    switch (layout % 7) {
      case 6: {  // what PL writes, in any order: pen-down points with and without a point to start from
        std::string f = "IN;\r\n";
        for (int k = between(1, 40); k > 0; --k)
          f += pick({"SP" + std::to_string(between(0, 17)) + ";", "PU;PA" + number(0.05) + "," + number(0.05) + ";",
                     "PD " + number(0.05) + "," + number(0.05) + ";", "PD;PA" + number(0.05) + "," + number(0.05) + ";",
                     "LT;", "LT2,1;", "PU;", "PD;"}) +
               "\r\n";
        return f;
      }
      case 5: {  // what PL writes
        std::vector<pf::Segment> segments;
        float x = 0, y = 0;
        for (int k = between(1, 60); k > 0; --k) {
          // Mostly chained, as lines drawn one from the end of the other.
          if (between(0, 3) == 0) x = static_cast<float>(between(-50, 650)) / 4, y = static_cast<float>(between(-50, 500)) / 4;
          const float nx = static_cast<float>(between(-50, 650)) / 4, ny = static_cast<float>(between(-50, 500)) / 4;
          segments.push_back({x, y, nx, ny, between(0, 15), between(0, 5) == 0});
          x = nx, y = ny;
        }
        std::vector<pf::Circle> circles;
        if (between(0, 4) == 0) circles.push_back({10, 20, 5});
        return pf::writeHpgl(segments, circles);
      }
      case 0: {
        std::string f = pick({"IN;SP1;", "IN;SP2;", "IN;", "SP3;", "IN;SP1;SP0;"});
        for (int k = between(1, 150); k > 0; --k) {
          f += "PU" + number(0.03) + "," + number(0.03) + ";PD" + number(0.03) + "," + number(0.03) + ";";
          if (between(0, 60) == 0) f += "SP" + std::to_string(between(0, 4)) + ";";
        }
        return f + pick({"PU;SP0;\n", "PU;", "", "SP2;PU;"});
      }
      case 1: {
        std::string f = pick({"IN;SP1;", "IN;SP1;PU;", "SP1;IN;"});
        for (int k = between(1, 80); k > 0; --k) {
          const std::string x = number(0.05), y = number(0.05);
          f += pick({"PU;PA" + x + "," + y + ";PD" + number(0) + "," + number(0) + ";",
                     "PA" + x + "," + y + ";PD;PA" + number(0) + "," + number(0) + ";PU;", "PD" + x + "," + y + ";",
                     "SP" + std::to_string(between(0, 3)) + ";", "SI." + std::to_string(between(1, 9)) + ";",
                     "LBHI\x03", "PU;"});
        }
        return f + pick({"PU;", "PU;SP0;", ""});
      }
      case 2:
      case 3: {
        const std::string end = pick({"\r\n", "\n"});
        std::string f = pick({"IN;", "IN", "IN;SP1;", "SP1;"}) + end;
        if (layout % 7 == 3) f += "SP" + std::to_string(between(0, 3)) + ";" + end;
        for (int k = between(1, 60); k > 0; --k) {
          const std::string x = number(0.1), y = number(0.1);
          f += pick({"PU " + x + "," + y + ";", "PD " + x + "," + y + ";", "PA " + x + "," + y + ";",
                     "PU;PA" + x + "," + y + ";", "PD;PA" + x + "," + y + ";", "PD" + x + "," + y + ";",
                     "PU" + x + "," + y + ";", "SP" + std::to_string(between(-1, 18)) + ";", "SP;SP2", "PU;", "PD;",
                     "PU", "PD", "SI." + std::to_string(between(1, 9)), "PU;LBTEXT", "LT" + std::to_string(between(0, 6)) + ";",
                     "IN;", "PD " + x + "," + y + "," + number(0) + "," + number(0) + ";", "PU5", "CI 7;", "PR " + x + "," + y + ";"});
          f += end;
        }
        return f;
      }
      default: {
        static const std::vector<std::string> bits = {"IN", "SP", "PU", "PD", "PA", "SI", ".", ";", ",", "LB", "\r\n", "\n",
                                                      " ", "\"", "1", "23", "-4", "0", "5.5", "X", "\x1a", "\x03", "PR"};
        std::string f;
        for (int k = between(1, 120); k > 0; --k) f += bits[static_cast<std::size_t>(between(0, static_cast<int>(bits.size()) - 1))];
        return f;
      }
    }
  }

 private:
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r_); }
  std::string pick(std::initializer_list<std::string> from) {
    return *(from.begin() + between(0, static_cast<int>(from.size()) - 1));
  }
  // Mostly whole plotter units; now and then negative, with a fraction, or one of the forms that
  // readers take apart ("00", "-0", ".5", "+5", "1e3", "").
  std::string number(double odd) {
    std::string s = std::to_string(between(0, 9999));
    if (between(0, 9) == 0) s += "." + std::to_string(between(0, 99));
    if (between(0, 9) == 0) s = "-" + s;
    if (std::uniform_real_distribution<double>(0, 1)(r_) < odd) s = pick({"0", "00", "-0", ".5", "+5", "1e3", "", " 7"});
    return s;
  }
  std::mt19937 r_;
};

}  // namespace

// The fixtures, the DOS reader's own cases and files of every layout, in stores large and small:
// LP's reading is the reading made every way, to the bit.
TEST(PlotReading, TheSameAsEveryReadingMadeInFull) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"multipr.plt", "relative.plt", "unknown.plt", "labels.plt", "pstoedit.plt", "plotutil.plt", "gnuplot.plt"})
    files.push_back({name, fixture(name)});
  for (const char* text : {"IN;\r\nSP1;\r\nPU 100,200;\r\nPD 300,400;\r\n", "IN;\r\nSP0;\r\nPU 100,200;\r\nPD 300,400;\r\n",
                           "IN;SP1;PU;PA100,200;PD300,400;PU;", "IN;\r\nSP2;\r\nPU -100,200;\r\nPD 300,400;\r\n",
                           "IN;\r\nSP1;\r\nSI.5\r\nPU 100,200;\r\nPU;LBTEXT\r\n", "IN;\r\nPU 100,200;\r\n",
                           "IN;SP1;PU;PA12345678901234567890,1;PD5,5;", "IN;SP1;PU100,200;PD300,400,500;", ",,;",
                           "1,2\r\n3,4\r\n", "IN;\r\nSP1;\r\n\"PD 1,2,PU 3,4,PD 5\"\r\n6;\r\nPU 7,8;\r\nPD 9,10;\r\n",
                           "IN;\r\nSP1;\r\n\"1,2,3\"\r\nIN;\r\nIN;\r\n", ""})
    files.push_back({text, text});
  Files made(29);
  for (int k = 0; k < 560; ++k) files.push_back({"made " + std::to_string(k), made.next(k)});
  for (const auto& [what, file] : files) {
    for (const int capacity : {12000, 40, 3}) {
      const pf::Plot start = fresh(capacity);
      expectIdentical(everyReading(file, start), lpReading(file, start), what + " in " + std::to_string(capacity));
    }
    // Esc already pressed: the first look ends the reading where it ended it, before any conversion.
    expectIdentical(everyReading(file, fresh(), true), lpReading(file, fresh(), nullptr, true), what + " with Esc");
  }
}

// The one-line layout of today's programs is one the DOS reading misreads from its first line on
// (the "IN;SP1;PU..." line keeps the first pen-up point from it): the full reading is stored, read
// once, with only a line's worth of the conversion made and no work file written, the messages as
// before.  A file whose conversion the DOS reading reads as the full reader does is read to its
// end, through the work file.
TEST(PlotReading, ReadsOnlyAsFarAsTheDrawingIsDecided) {
  std::string today = "IN;SP1;";
  for (int k = 0; k < 3000; ++k) today += "PU" + std::to_string(k * 3) + ",100;PD" + std::to_string(k * 3) + ",900;";
  today += "PU;SP0;\n";
  int polls = 0;
  pf::PlotReading how;
  how.escape = [&] {
    ++polls;
    return false;
  };
  bool converting = false, converted = false, wrote = false;
  how.converting = [&] { converting = true; };
  how.converted = [&] { converted = true; };
  how.workFile = [&](const std::string& text) {
    wrote = true;
    return text;
  };
  const pf::Plot plot = pf::readPlotFile(today, fresh(), how);
  EXPECT_EQ(plot.count, 3000);
  EXPECT_TRUE(converting && converted) << "Converting is shown and taken back, as when the work file was read";
  EXPECT_FALSE(wrote);
  // The full reader looks once in kPollEvery of its 6004 instructions, the passes after it once each.
  EXPECT_LE(polls, 6004 / pf::kPollEvery + 4) << "the file was read once";

  std::string old = "IN;SP2;";
  for (int k = 0; k < 500; ++k) old += "PU;PA" + std::to_string(k * 3) + ",100;PD" + std::to_string(k * 3) + ",900;";
  old += "PU;";
  wrote = false;
  const Outcome lp = lpReading(old, fresh(), &wrote);
  EXPECT_TRUE(wrote) << "the conversion read to its end goes through the work file";
  EXPECT_EQ(lp.plot.count, 500);
  expectIdentical(everyReading(old, fresh()), lp, "the DOS layout on one line");
}

// Esc is looked for within every kPollEvery instructions and every 64 KB of text: a move of very
// many pairs ends within that much of the press, what was read staying.
TEST(PlotReading, EscIsLookedForThroughoutTheReading) {
  std::string many = "IN;SP1;PU0,0;PD";
  for (int k = 0; k < 100000; ++k) many += std::to_string(1000 + k % 5000) + "," + std::to_string(2000 + k % 3000) + ",";
  many += "0,0;";
  int polls = 0;
  pf::Plot some = pf::readHpgl(many, fresh(200000), [&] { return ++polls == 2; });
  EXPECT_TRUE(some.escaped);
  EXPECT_GT(some.count, 0) << "what was read before the Esc stays";
  // Each pair takes 10 characters: the second look comes within 64 KB of the first.
  EXPECT_LE(some.count, 65536 / 10 + 1);
  polls = 0;
  pf::readHpgl(many, fresh(200000), [&] { return ++polls, false; });
  EXPECT_GE(polls, static_cast<int>(many.size() / 65536)) << "once in every 64 KB at least";

  std::string segments = "IN;SP1;";
  for (int k = 0; k < 1000; ++k) segments += "PU" + std::to_string(k) + ",0;PD" + std::to_string(k) + ",50;";
  polls = 0;
  pf::PlotReading how;
  how.escape = [&] { return ++polls == 3; };
  const pf::Plot part = pf::readPlotFile(segments, fresh(), how);
  EXPECT_TRUE(part.escaped);
  // Instructions IN, SP1, then PU, PD pairs: the third look is at instruction 129, after 63 segments.
  EXPECT_EQ(part.count, (2 * pf::kPollEvery - 2) / 2);
}

// Esc in the middle of the second pass keeps what the DOS reading had read by then, with the text
// size and colour the first pass left (here "SI.4" near the end of the file), whether or not that
// pass was made.
TEST(PlotReading, EscInTheSecondPassKeepsWhatTheFirstPassSet) {
  std::string file = "IN;SP2;";
  for (int k = 0; k < 300; ++k) file += "PU;PA" + std::to_string(k * 7) + ",100;PD" + std::to_string(k * 7) + ",900;";
  file += "SI.4;PU;";
  int fullLooks = 0;
  pf::readHpgl(file, fresh(), [&] { return ++fullLooks, false; });
  // The full reader's looks, the first pass's first look, then the second pass's: Esc at its second.
  const int press = fullLooks + 1 + 2;
  int looks = 0;
  pf::PlotReading how;
  how.escape = [&] { return ++looks == press; };
  const pf::Plot lp = pf::readPlotFile(file, fresh(), how);

  pf::Plot want = fresh();
  pf::directPass(file, true, want, never);
  want.labels.clear();
  int second = 0;
  pf::directPass(pf::convert(file), false, want, [&] { return ++second == 2; });
  ASSERT_TRUE(want.escaped);
  ASSERT_GT(want.count, 0);
  ASSERT_LT(want.count, 300);
  ASSERT_NE(want.textSize, 1.0f) << "the first pass set the size";
  expectIdentical(Outcome{want, true, true}, Outcome{lp, true, true}, "Esc at the second pass's second look");
}

// What the full reader finds beyond the DOS reading makes its reading the file's without a DOS
// reading: more than one pair (or a lone third number) to a move, relative moves, scaling,
// shapes, lower-case mnemonics.  The DOS reader's own instructions are not beyond it.
TEST(PlotReading, TheFullReaderKnowsWhatTheDosReadingCannotRead) {
  struct Case {
    const char* file;
    bool beyond;
  } cases[] = {
      {"SP1;PU1,2;PD3,4;", false},      {"SP1;PU;PA1,2;PD;PA3,4;", false}, {"SP1;SI.5;PU1,2;LBA\x03", false},
      {"SP1;PD3,4,5;", true},           {"SP1;PD3,4,5,6;", true},          {"SP1;PR3,4;", true},
      {"SP1;pd3,4;", true},             {"IP0,0,10,10;SC0,1,0,1;", true},  {"SP1;CI5;", true},
      {"SP1;EA5,5;", true},             {"SP1;AA0,0,90;", true},           {"SP1;IW0,0,5,5;", true},
  };
  for (const auto& c : cases) EXPECT_EQ(pf::readHpgl(c.file, fresh(), never).beyondDos, c.beyond) << c.file;
}

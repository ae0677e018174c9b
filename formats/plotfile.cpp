// HP-GL plot files: LP's field reader and conversion, the full HP-GL reader beside it, and PL's writer.
//
// The field reader knows a subset laid out one instruction per line and finds its mnemonics by
// their first occurrence in a field, with character positions counted from 1 as the DOS program
// counted them; the quirks that follow from that (a pen-up "PU5" carries no coordinates, a
// negative pen-up x is not seen) are kept, since they are how the program read its files.
// Files that go beyond it are what plotting programs write today; the full reader reads those,
// and the command takes its drawing whenever the two disagree (see plotcommands.cpp).
#include "formats/plotfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/database.h"
#include "core/numbertext.h"

namespace formats::plotfile {
namespace {

// A number of digits, a sign and a point as a double; false when it is beyond a double's range.
// The browser's library has no from_chars for floating point.
bool readDouble(std::string_view digits, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc::result_out_of_range;
#else
  const std::string text(digits);
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return errno != ERANGE;
#endif
}

constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;
constexpr char kEtx = 3;
// Character size from the SI instruction's first value, as the DOS program scaled it.
constexpr double kSizePerCentimetre = 0.5 / 0.13;
// P1 and P2 before IP sets them: the hard clip limits of an A4 sheet in the HP 7475A, where
// gnuplot's "SC0,10000,0,7500" is one plotter unit to a user unit across.
constexpr double kP1X = 603, kP1Y = 521, kP2X = 10603, kP2Y = 7721;
// Our capitals stand 6 glyph units of 1.25 text-size units.
constexpr double kCapUnits = 7.5;
constexpr double kPi = 3.14159265358979323846;

// INSTR(F, what) from position `from`, MID$(F, from[, count]) and a digit at a place, with 1-based
// positions as the DOS program counted them (0 when absent, "" past the end), on a field seen in place.
std::size_t instr(std::string_view f, std::string_view what, std::size_t from = 1) {
  if (from < 1) from = 1;
  if (from > f.size()) return 0;
  // Fields are a few characters long: a plain walk beats a library search set up for long texts.
  const std::size_t n = what.size();
  for (std::size_t i = from - 1; i + n <= f.size(); ++i) {
    if (f[i] != what[0]) continue;
    std::size_t k = 1;
    while (k < n && f[i + k] == what[k]) ++k;
    if (k == n) return i + 1;
  }
  return 0;
}
std::string_view mid(std::string_view f, std::size_t from, std::size_t count = std::string_view::npos) {
  if (from < 1 || from > f.size()) return {};
  return f.substr(from - 1, count);
}
bool digitAt(std::string_view f, std::size_t at) {
  return at >= 1 && at <= f.size() && f[at - 1] >= '0' && f[at - 1] <= '9';
}
double value(std::string_view f, std::size_t from) { return plotterNumber(numbertext::val(mid(f, from))); }

// "-12", "7.5", "300": a number both readers read alike.
bool cleanNumber(std::string_view v) {
  if (!v.empty() && v.front() == '-') v.remove_prefix(1);
  const auto point = v.find('.');
  const std::string_view whole = v.substr(0, point), part = point == std::string_view::npos ? "" : v.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && part.empty())) return false;
  for (std::string_view d : {whole, part})
    for (char c : d)
      if (c < '0' || c > '9') return false;
  return true;
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }
char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

float worldX(double plotterX) { return static_cast<float>(plotterX) / 20.0f; }
float worldY(double plotterY) { return 350.0f - static_cast<float>(plotterY) / 20.0f; }

double plotterNumber(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kPlotterLimit, kPlotterLimit);
}

int penColour(double pen) {
  if (pen < 2) return 14;
  const int p = numbertext::roundEven(plotterNumber(pen));
  return p > 15 ? p % 16 : p;
}

Plot::Plot(int lines, int circleRoom, int startColour, float startSize, float widthFactor)
    : slots(static_cast<std::size_t>(std::max(lines, 0)) + 1),
      circleCapacity(circleRoom),
      colour(startColour),
      textSize(startSize),
      textWidthFactor(widthFactor) {}

// ---------------------------------------------------------------------------------------------
// The field reader.

bool FieldReader::atEnd() const { return at_ >= text_.size() || text_[at_] == kCtrlZ; }

std::string FieldReader::text() { return std::string(view()); }

std::string_view FieldReader::view() {
  std::string_view field;
  if (atEnd()) return field;
  // The text and the place in locals: a store to at_ could otherwise be taken to change text_.
  const std::string_view t = text_;
  std::size_t at = at_;
  while (at < t.size() && isBlank(t[at])) ++at;
  const auto delimiter = [](char c) { return c == ',' || c == '\n' || c == '\r' || c == kCtrlZ; };
  if (at < t.size() && t[at] == '"') {
    ++at;
    const std::size_t close = std::min(t.find('"', at), t.size());
    field = t.substr(at, close - at);
    at = close;
    if (at < t.size()) ++at;
    while (at < t.size() && !delimiter(t[at])) ++at;  // after the closing quote: dropped
  } else {
    std::size_t end = at;
    while (end < t.size() && !delimiter(t[end])) ++end;
    field = t.substr(at, end - at);
    at = end;
  }
  if (at < t.size()) {
    const char end = t[at];
    if (end == ',' || end == '\n') ++at;
    else if (end == '\r') {
      ++at;
      if (at < t.size() && t[at] == '\n') ++at;
    }
    // A Ctrl-Z stays: it is the end of the file.
  }
  at_ = at;
  return field;
}

double FieldReader::number() { return plotterNumber(numbertext::val(view())); }

bool FieldReader::peekNumberEnd() const {
  FieldReader copy = *this;
  const std::string_view f = copy.view();
  return !f.empty() && f.back() == ';' && cleanNumber(std::string_view(f).substr(0, f.size() - 1));
}

bool firstFieldTooLong(std::string_view file) {
  FieldReader in(file);
  return in.text().size() > 20;
}

// ---------------------------------------------------------------------------------------------
// The direct pass.

namespace {

enum class PlainField { Empty, Pen, LineType, PenUp, PenUpAt, PenDownAt, Number, Other };

// The fields of the layout PL writes, in which the DOS reading and the full reader agree.
PlainField plainField(std::string_view f) {
  if (f.empty()) return PlainField::Empty;
  const auto digitsThen = [](std::string_view v, bool semicolon) {
    if (semicolon) {
      if (v.empty() || v.back() != ';') return false;
      v.remove_suffix(1);
    }
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (f.substr(0, 2) == "SP") {
    const std::string_view rest = f.substr(2);
    if ((digitsThen(rest, true) || digitsThen(rest, false)) && numbertext::val(rest) >= 1) return PlainField::Pen;
    return PlainField::Other;
  }
  if (f.substr(0, 2) == "LT")
    return std::all_of(f.begin() + 2, f.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ';'; })
               ? PlainField::LineType
               : PlainField::Other;
  if (f == "PU;" || f == "PU") return PlainField::PenUp;
  if (f.substr(0, 5) == "PU;PA" && cleanNumber(f.substr(5))) return PlainField::PenUpAt;
  if (f.substr(0, 5) == "PD;PA" && cleanNumber(f.substr(5))) return PlainField::PenDownAt;
  if (f.substr(0, 2) == "PD") {
    std::string_view x = f.substr(2);
    if (!x.empty() && x.front() == ' ') x.remove_prefix(1);
    // The DOS reading finds the coordinates of "PD x" from a digit in the fourth or fifth place.
    const bool found = f.size() > 4 ? ((f[3] >= '0' && f[3] <= '9') || (f[4] >= '0' && f[4] <= '9'))
                                    : f.size() == 4 && f[3] >= '0' && f[3] <= '9';
    return cleanNumber(x) && found ? PlainField::PenDownAt : PlainField::Other;
  }
  if (cleanNumber(f) || (f.back() == ';' && cleanNumber(f.substr(0, f.size() - 1)))) return PlainField::Number;
  return PlainField::Other;
}

// Where a direct pass ended.
enum class PassEnd { Read, Escaped, NotPlain, Differs };

bool near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(a)); }

// The same line, ends in either order, in the same colour (as sameDrawing takes it).
bool sameLine(const Slot& p, const Slot& q) {
  const bool same = near(p.x1, q.x1) && near(p.y1, q.y1) && near(p.x2, q.x2) && near(p.y2, q.y2);
  const bool turned = near(p.x1, q.x2) && near(p.y1, q.y2) && near(p.x2, q.x1) && near(p.y2, q.y1);
  return (same || turned) && p.colour == q.colour;
}

// One direct pass over the fields of a text.  With `against`, the pass gives up (Differs) as soon
// as its drawing can no longer be that one: a line once followed by another is never touched
// again, so the first stored line that is not the other's line of that number decides, as does a
// line more than the other has.
class DirectPass {
 public:
  DirectPass(Plot& plot, const EscapePoll& escape, bool plainOnly, const Plot* against)
      : plot_(plot), escape_(escape), plainOnly_(plainOnly), against_(against) {}

  // `more` is called before each field, so that a text still being written holds what the field
  // and the field after it need.
  template <class More>
  PassEnd run(FieldReader& in, More&& more) {
    Plot& plot = plot_;
    auto& slots = plot.slots;
    const auto slot = [&](int i) -> Slot& { return slots[static_cast<std::size_t>(i)]; };
    more();
    while (!in.atEnd() && plot.count + 1 < plot.lineCapacity()) {
      // The DOS program polled before and after every field; a poll every kPollEvery fields answers
      // Esc as soon as a person can tell.
      if (field_++ % kPollEvery == 0 && escape_()) {
        plot.escaped = true;
        return PassEnd::Escaped;
      }
      const std::string_view f = in.view();
      const std::size_t n = f.size();
      if (plainOnly_ || plot.plain) {
        const PlainField kind = plainField(f);
        const bool wasParameters = parameters_;
        parameters_ = kind == PlainField::LineType && !f.empty() && f.back() != ';';
        bool plain = false;
        switch (kind) {
          case PlainField::Empty:
          case PlainField::Pen:
          case PlainField::PenUp:
          case PlainField::LineType:
            plain = true;
            break;
          case PlainField::Number:
            plain = wasParameters;
            parameters_ = wasParameters && f.back() != ';';
            break;
          case PlainField::PenUpAt:
          case PlainField::PenDownAt:
            // The next field must be the y that ends the move, and a pen-down point must continue a
            // line or start at a waiting pen-up point, where the full reader's pen stands too.
            plain = in.peekNumberEnd() && (kind == PlainField::PenUpAt || (penDown_ ? chaining_ : startPending_));
            break;
          case PlainField::Other:
            break;
        }
        if (!plain) {
          plot.plain = false;
          if (plainOnly_) return PassEnd::NotPlain;
        }
      }
      field(f, n, in, slot);
      if (differs_) return PassEnd::Differs;
      more();
    }
    return PassEnd::Read;
  }

 private:
  template <class SlotAt>
  void field(std::string_view f, std::size_t n, FieldReader& in, SlotAt&& slot) {
    Plot& plot = plot_;
    if (const auto si = instr(f, "SI."); si)
      plot.textSize = static_cast<float>(value(f, si + 2) * kSizePerCentimetre);
    if (const auto lb = instr(f, ";LB"); lb) {
      plot.labels.push_back({lastX_, lastY_, std::string(mid(f, lb + 3)), plot.textSize});
      return;
    }
    if (const auto sp = instr(f, "SP"); sp) {
      double pen = value(f, sp + 2);
      plot.colour = penColour(pen);
      if (!(pen > 0)) {
        if (const auto again = instr(f, "SP", sp + 2); again) {
          pen = value(f, again + 2);
          plot.colour = penColour(pen);
        }
      }
      if (pen > 0) penSelected_ = true;
      return;
    }
    if (!penSelected_) return;
    const std::size_t d = instr(f, "PD"), u = instr(f, "PU"), a = instr(f, "PA");
    const bool paAtFour = mid(f, 4, 2) == "PA";
    if (d < u) {  // pen up
      penDown_ = chaining_ = false;
      if (u + 2 < n && (paAtFour || value(f, u + 3) > 0 || mid(f, u + 3, 1) == "0")) {
        const double x = u < a ? value(f, 6) : value(f, 3);
        const double y = in.number();
        Slot& next = slot(plot.count + 1);
        next.x1 = lastX_ = worldX(x);
        next.y1 = lastY_ = worldY(y);
        startPending_ = true;
      }
    } else if (u < d) {  // pen down
      if (d + 2 < n) {
        const bool coordinates = penDown_ ? (d < a || digitAt(f, 5) || digitAt(f, 4))
                                          : (paAtFour || digitAt(f, 5) || digitAt(f, 4));
        if (coordinates) {
          if (!penDown_) {
            advance();  // its start is the pending start already in the slot
          } else if (chaining_ && !startPending_) {
            advance();
            slot(plot.count).x1 = slot(plot.count - 1).x2;
            slot(plot.count).y1 = slot(plot.count - 1).y2;
          }  // otherwise the point replaces the end of the last line
          const double x = d < a ? value(f, 6) : value(f, 3);
          const double y = in.number();
          Slot& line = slot(plot.count);
          line.x2 = lastX_ = worldX(x);
          line.y2 = lastY_ = worldY(y);
          line.colour = plot.colour;
          chaining_ = true;
          startPending_ = false;
        }
      }
      penDown_ = true;
    } else if (a > 0 && n > 2) {  // absolute move: no "PD" and no "PU"
      const double x = value(f, 3);
      const double y = in.number();
      const float px = worldX(x), py = worldY(y);
      if (penDown_) {
        advance();
        Slot& line = slot(plot.count);
        line.colour = plot.colour;
        if (chaining_) {
          line.x1 = slot(plot.count - 1).x2;
          line.y1 = slot(plot.count - 1).y2;
          line.x2 = px;
          line.y2 = py;
        } else if (startPending_) {
          line.x2 = px;
          line.y2 = py;
        } else {
          line.x1 = px;
          line.y1 = py;
        }
        startPending_ = false;
      } else {
        slot(plot.count + 1).x1 = px;
        slot(plot.count + 1).y1 = py;
        startPending_ = true;
      }
      chaining_ = penDown_;
      lastX_ = px;
      lastY_ = py;
    }
  }

  // A new line: the one before it is final now.
  void advance() {
    const int k = ++plot_.count;
    if (!against_) return;
    if (k > against_->count ||
        (k >= 2 && !sameLine(plot_.slots[static_cast<std::size_t>(k - 1)], against_->slots[static_cast<std::size_t>(k - 1)])))
      differs_ = true;
  }

  Plot& plot_;
  const EscapePoll& escape_;
  bool plainOnly_;
  const Plot* against_;
  int field_ = 0;
  bool parameters_ = false;  // the field before was an LT with more values to come
  bool penSelected_ = false, penDown_ = false, chaining_ = false, startPending_ = false;
  float lastX_ = 0, lastY_ = 0;
  bool differs_ = false;
};

PassEnd pass(std::string_view file, bool skipFirst, Plot& plot, const EscapePoll& escape, bool plainOnly,
             const Plot* against) {
  FieldReader in(file);
  if (skipFirst) {
    const std::string_view first = in.view();
    if (plainOnly && first != "IN;" && first != "IN") {
      plot.plain = false;
      return PassEnd::NotPlain;
    }
  }
  DirectPass reading(plot, escape, plainOnly, against);
  return reading.run(in, [] {});
}

}  // namespace

void directPass(std::string_view file, bool skipFirst, Plot& plot, const EscapePoll& escape, bool plainOnly) {
  pass(file, skipFirst, plot, escape, plainOnly, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The conversion.

namespace {

// The work file's text, made a field of the plot file at a time, so that its reading can begin
// before the whole file is converted.
class Conversion {
 public:
  explicit Conversion(std::string_view file) : in_(file) {
    out_.reserve(file.size() + file.size() / 4);
    done_ = in_.atEnd();
    if (!done_) f_.assign(in_.view());
  }

  bool done() const { return done_; }
  const std::string& text() const { return out_; }

  // One field (or the rest a rewrite left of one) into lines of the work file.
  void step() {
    std::string rest;
    // Starts the line `head`, completes it from the next field up to its first ";", and makes it
    // the field; a next field without ";" is lost and the field stays as it was.
    const auto rewrite = [&](std::string_view head, std::string_view tail) {
      const std::string_view next = in_.view();
      const auto semicolon = next.find(';');
      if (semicolon == std::string_view::npos) return;
      line_.assign(head);
      line_ += tail;
      line_ += ',';
      line_ += next.substr(0, semicolon);
      f_.swap(line_);
      rest.assign(next.substr(semicolon + 1));
    };
    const std::string_view f0 = f_;
    if (const auto sp = instr(f0, "SP"); sp) writeLine(mid(f0, sp));
    if (const auto d = instr(std::string_view(f_), "PD"); d) {
      const std::string_view f = f_;
      const auto a = instr(f, "PA");
      if (d < a || digitAt(f, 3)) rewrite("PD ", a ? mid(f, a + 2) : mid(f, 3));
    }
    if (const auto u = instr(std::string_view(f_), "PU"); u) {
      const std::string_view f = f_;
      const auto a = instr(f, "PA");
      if (u < a || digitAt(f, 3)) rewrite("PU ", a ? mid(f, a + 2) : mid(f, 3));
    }
    if (const auto a = instr(std::string_view(f_), "PA"); a) rewrite("PA ", mid(std::string_view(f_), a + 2));
    writeLine(f_);
    if (!rest.empty()) {
      f_.swap(rest);
      return;
    }
    if (in_.atEnd()) {
      done_ = true;
      return;
    }
    f_.assign(in_.view());
  }

  // Enough of the work text for the field at `in` and the one after it: two whole lines past it,
  // or the whole text when a quote there could open a field that runs on.
  void ahead(FieldReader& in) {
    const std::size_t at = in.position();
    // Still on the line whose two line ends were found: they are the two after the reader too.
    if (firstEnd_ != std::string::npos && at <= firstEnd_) return;
    while (!done_) {
      const std::size_t first = out_.find('\n', at);
      const std::size_t second = first == std::string::npos ? first : out_.find('\n', first + 1);
      if (second != std::string::npos && std::string_view(out_).substr(at, second - at).find('"') == std::string_view::npos) {
        firstEnd_ = first;
        break;
      }
      step();
    }
    in.retarget(out_);
  }

 private:
  void writeLine(std::string_view line) {
    out_ += line;
    out_ += "\r\n";
  }

  FieldReader in_;
  std::string f_, line_, out_;
  bool done_ = false;
  std::size_t firstEnd_ = std::string::npos;  // the first of the two line ends last found past the reader
};

}  // namespace

std::string convert(std::string_view file) {
  Conversion conversion(file);
  while (!conversion.done()) conversion.step();
  return conversion.text();
}

// ---------------------------------------------------------------------------------------------
// The full HP-GL reader.

namespace {

// A two-letter mnemonic as one number, for a switch.
constexpr int mnemonic(char a, char b) { return (static_cast<unsigned char>(a) << 8) | static_cast<unsigned char>(b); }
constexpr int mnemonic(const char (&m)[3]) { return mnemonic(m[0], m[1]); }

// The values of one instruction that is not a move: only the first few are ever used, all are counted.
struct Values {
  std::array<double, 8> v{};
  std::size_t n = 0;
  void push(double x) {
    if (n < v.size()) v[n] = x;
    ++n;
  }
  std::size_t size() const { return n; }
  bool empty() const { return n == 0; }
  double operator[](std::size_t k) const { return v[k]; }
};

class Hpgl {
 public:
  Hpgl(std::string_view file, Plot& plot, const EscapePoll& escape) : t_(file), plot_(plot), escape_(escape) {}

  void run() {
    while (at_ < t_.size() && !full_ && !plot_.escaped) {
      const char c = t_[at_];
      if (c == kCtrlZ) return;
      if (c == kEscape) {
        skipDeviceControl();
        continue;
      }
      // Mnemonics in either case: plotters and hp2xx take "in;sp1;pd..." as well.
      if (!isLetter(c) || at_ + 1 >= t_.size() || !isLetter(t_[at_ + 1])) {
        ++at_;  // separators, terminators and anything that starts no instruction
        continue;
      }
      if (!isUpper(c) || !isUpper(t_[at_ + 1])) plot_.beyondDos = true;
      const int m = mnemonic(upperCase(c), upperCase(t_[at_ + 1]));
      at_ += 2;
      if ((instructions_++ % kPollEvery == 0 || at_ >= nextPoll_) && escaped()) return;
      instruction(m);
    }
  }

 private:
  // Esc is looked for every kPollEvery instructions and within every kPollBytes of the text, so
  // that long instructions answer it as soon as short ones.
  static constexpr std::size_t kPollBytes = 1 << 16;
  bool escaped() {
    nextPoll_ = at_ + kPollBytes;
    if (escape_()) plot_.escaped = true;
    return plot_.escaped;
  }

  void instruction(int m) {
    switch (m) {
      case mnemonic("PU"):
      case mnemonic("PD"):
        down_ = m == mnemonic("PD");
        moves();
        return;
      case mnemonic("PA"):
      case mnemonic("PR"):
        relative_ = m == mnemonic("PR");
        if (relative_) plot_.beyondDos = true;
        moves();
        return;
      case mnemonic("IP"): {
        plot_.beyondDos = true;
        const Values v = numbers();
        if (v.size() >= 4) {
          p1x_ = v[0], p1y_ = v[1], p2x_ = v[2], p2y_ = v[3];
        } else if (v.size() >= 2) {  // P2 keeps its distance from P1
          p2x_ += v[0] - p1x_, p2y_ += v[1] - p1y_;
          p1x_ = v[0], p1y_ = v[1];
        } else {
          defaultCorners();
        }
        if (scaling_) scale();
        return;
      }
      case mnemonic("SC"): {
        plot_.beyondDos = true;
        const Values v = numbers();
        scaling_ = v.size() >= 4;
        if (scaling_) {
          user_ = {v[0], v[1], v[2], v[3]};
          scaleType_ = v.size() >= 5 ? static_cast<int>(v[4]) : 0;
          left_ = v.size() >= 7 ? v[5] : 50;
          bottom_ = v.size() >= 7 ? v[6] : 50;
          scale();
        }
        return;
      }
      case mnemonic("IW"): {
        plot_.beyondDos = true;
        const Values v = numbers();
        window_ = v.size() >= 4;
        if (window_) windowBox_ = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
        return;
      }
      case mnemonic("SR"): {
        plot_.beyondDos = true;
        const Values v = numbers();
        relativeHeight_ = v.size() >= 2 ? v[1] : 1.5;
        return;
      }
      case mnemonic("DI"):
      case mnemonic("DR"): {
        plot_.beyondDos = true;
        const Values v = numbers();
        if (v.size() >= 2 && (v[0] != 0 || v[1] != 0)) {
          const bool relative = m == mnemonic("DR");
          const double run = relative ? v[0] * (p2x_ - p1x_) : v[0], rise = relative ? v[1] * (p2y_ - p1y_) : v[1];
          direction_ = std::atan2(rise, run) * 180.0 / kPi;
        } else {
          direction_ = 0;
        }
        return;
      }
      case mnemonic("SP"): {
        const Values v = numbers();
        const double pen = v.empty() ? 0 : v[0];
        plot_.colour = penColour(pen);
        inHand_ = pen > 0;
        return;
      }
      case mnemonic("LB"):
        label();
        return;
      case mnemonic("SI"): {
        const Values v = numbers();
        if (!v.empty()) plot_.textSize = static_cast<float>(v[0] * kSizePerCentimetre);
        relativeHeight_ = 0;
        return;
      }
      case mnemonic("DT"):
        terminator_ = kEtx;
        if (at_ < t_.size() && t_[at_] != ';' && t_[at_] != '\r' && t_[at_] != '\n') terminator_ = t_[at_++];
        skipParameters();
        return;
      case mnemonic("IN"):
        down_ = relative_ = scaling_ = window_ = false;
        defaultCorners();
        direction_ = 0;
        terminator_ = kEtx;
        skipParameters();
        return;
      case mnemonic("DF"):
        relative_ = scaling_ = window_ = false;
        direction_ = 0;
        terminator_ = kEtx;
        skipParameters();
        return;
      case mnemonic("EA"):
      case mnemonic("ER"): {
        plot_.beyondDos = true;
        const Values v = numbers();
        const bool relative = m == mnemonic("ER");
        if (v.size() >= 2)
          rectangle(relative ? x_ + v[0] * ax_ : absoluteX(v[0]), relative ? y_ + v[1] * ay_ : absoluteY(v[1]));
        return;
      }
      case mnemonic("CI"): {
        plot_.beyondDos = true;
        const Values v = numbers();
        if (!v.empty() && inHand_ && plot_.circles.size() + 2 <= static_cast<std::size_t>(std::max(plot_.circleCapacity, 0)))
          plot_.circles.push_back(
              {worldX(x_), worldY(y_), static_cast<float>(plotterNumber(std::fabs(v[0] * ax_))) / 20.0f});
        return;
      }
      case mnemonic("AA"):
      case mnemonic("AR"): {
        plot_.beyondDos = true;
        const Values v = numbers();
        const bool relative = m == mnemonic("AR");
        if (v.size() >= 3)
          arc(relative ? x_ + v[0] * ax_ : absoluteX(v[0]), relative ? y_ + v[1] * ay_ : absoluteY(v[1]), v[2],
              v.size() >= 4 ? v[3] : 5);
        return;
      }
      case mnemonic("CO"):
        while (at_ < t_.size() && isBlank(t_[at_])) ++at_;
        if (at_ < t_.size() && t_[at_] == '"') skipQuoted();
        return;
      case mnemonic("PE"):  // encoded polylines: their data holds letters of every kind
        while (at_ < t_.size() && t_[at_] != ';') ++at_;
        return;
      case mnemonic("WD"):
      case mnemonic("BL"):  // text for the display or the label buffer
        labelText();
        return;
      case mnemonic("SM"):  // the symbol character
        if (at_ < t_.size() && t_[at_] != ';') ++at_;
        skipParameters();
        return;
      default:
        skipParameters();
        return;
    }
  }

  // The next number of the instruction: blanks, line ends and commas separate them, ";" ends them
  // (and is taken), anything else that starts no number ends them too.  A sign or a point without
  // digits is passed over.
  bool nextNumber(double& out) {
    // The text and the place in locals: a store to at_ could otherwise be taken to change t_.
    const char* const t = t_.data();
    const std::size_t size = t_.size();
    std::size_t at = at_;
    for (;;) {
      while (at < size && (isBlank(t[at]) || t[at] == ',' || t[at] == '\r' || t[at] == '\n')) ++at;
      if (at >= size) break;
      const char c = t[at];
      if (c == ';') {
        ++at;
        break;
      }
      if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) break;
      const std::size_t from = c == '+' ? at + 1 : at;
      // A whole number of up to 15 digits is exact in a double, as from_chars makes it: its value
      // is made as its digits are passed over.
      const bool negative = c == '-';
      std::size_t j = at + 1;
      if (c >= '0' && c <= '9') j = at;
      const std::size_t digitsFrom = j;
      std::uint64_t whole = 0;
      while (j < size && t[j] >= '0' && t[j] <= '9') whole = whole * 10 + static_cast<std::uint64_t>(t[j++] - '0');
      if (c != '.' && (j >= size || t[j] != '.') && j - digitsFrom <= 15) {
        at_ = at = j;
        if (j == digitsFrom) continue;  // a sign without digits
        const auto value = static_cast<double>(whole);
        out = plotterNumber(negative ? -value : value);
        return true;
      }
      j = at + 1;
      bool digits = c >= '0' && c <= '9', point = c == '.';
      while (j < size && ((t[j] >= '0' && t[j] <= '9') || (t[j] == '.' && !point))) {
        digits = digits || t[j] != '.';
        point = point || t[j] == '.';
        ++j;
      }
      at_ = at = j;
      if (!digits) continue;
      const std::string_view number = t_.substr(from, j - from);
      double value = 0;
      if (!readDouble(number, value)) {
        // Beyond a double: huge when a digit before the point is not 0, else too small to matter.
        const std::string_view whole = number.substr(0, number.find('.'));
        const bool huge = whole.find_first_of("123456789") != std::string_view::npos;
        value = huge ? (negative ? -kPlotterLimit : kPlotterLimit) : 0.0;
      }
      out = plotterNumber(value);
      return true;
    }
    at_ = at;
    return false;
  }

  // Numbers up to the instruction's end.
  Values numbers() {
    Values v;
    double x = 0;
    while (nextNumber(x)) v.push(x);
    return v;
  }

  void skipQuoted() {
    ++at_;
    while (at_ < t_.size() && t_[at_] != '"') ++at_;
    if (at_ < t_.size()) ++at_;
  }

  // An instruction the reader does not draw: its parameters up to ";" or the next instruction.
  void skipParameters() {
    while (at_ < t_.size()) {
      const char c = t_[at_];
      if (c == ';') {
        ++at_;
        return;
      }
      if (isLetter(c) || c == kEscape || c == kCtrlZ) return;
      if (c == '"') {
        skipQuoted();
        continue;
      }
      ++at_;
    }
  }

  // ESC . and one character, with parameters up to a ":" (the RS-232 device-control instructions);
  // any other escape is the ESC and its next character.
  void skipDeviceControl() {
    ++at_;
    if (at_ < t_.size() && t_[at_] == '.') {
      at_ += 2;
      std::size_t j = at_;
      while (j < t_.size() && ((t_[j] >= '0' && t_[j] <= '9') || t_[j] == ';')) ++j;
      if (j < t_.size() && t_[j] == ':') at_ = j + 1;
    } else if (at_ < t_.size()) {
      ++at_;
    }
    at_ = std::min(at_, t_.size());
  }

  // Label text up to the terminator or the end of the line; the terminator is taken, the line end
  // is left.  Only printable characters are kept: a control code would be a key to placeText.
  std::string labelText() {
    std::string text;
    while (at_ < t_.size()) {
      const char c = t_[at_];
      if (c == terminator_) {
        ++at_;
        break;
      }
      if (c == '\r' || c == '\n' || c == kCtrlZ) break;
      if (c >= ' ' && c <= '~') text += c;
      ++at_;
    }
    return text;
  }

  void label() {
    const std::string text = labelText();
    // SR gives the character height as a share of the distance from P1 to P2; our capitals stand
    // 7.5 text-size units tall.
    const float size = relativeHeight_ > 0
                           ? static_cast<float>(std::fabs(relativeHeight_ / 100.0 * (p2y_ - p1y_)) / 20.0 / kCapUnits)
                           : plot_.textSize;
    plot_.labels.push_back({worldX(x_), worldY(y_), text, size, static_cast<float>(direction_)});
    const double advance = 7.6 * static_cast<double>(plot_.textWidthFactor) * static_cast<double>(size) * 20.0;
    const double along = static_cast<double>(text.size()) * advance, r = direction_ * kPi / 180.0;
    x_ = plotterNumber(x_ + along * std::cos(r));
    y_ = plotterNumber(y_ + along * std::sin(r));
  }

  void defaultCorners() { p1x_ = kP1X, p1y_ = kP1Y, p2x_ = kP2X, p2y_ = kP2Y; }

  // User units to plotter units: P1 and P2 stand for the corners SC names.
  void scale() {
    const double dxUser = user_[1] - user_[0], dyUser = user_[3] - user_[2];
    if (scaleType_ == 2) {  // SC xmin,xfactor,ymin,yfactor,2: plotter units per user unit
      ax_ = user_[1], ay_ = user_[3];
      bx_ = p1x_ - user_[0] * ax_, by_ = p1y_ - user_[2] * ay_;
    } else if (dxUser == 0 || dyUser == 0) {
      scaling_ = false;
    } else {
      ax_ = (p2x_ - p1x_) / dxUser, ay_ = (p2y_ - p1y_) / dyUser;
      bx_ = p1x_ - user_[0] * ax_, by_ = p1y_ - user_[2] * ay_;
      if (scaleType_ == 1) {  // isotropic: one factor, the picture placed by left and bottom
        const double f = std::min(std::fabs(ax_), std::fabs(ay_));
        const double sx = ax_ < 0 ? -f : f, sy = ay_ < 0 ? -f : f;
        const double spareX = (p2x_ - p1x_) - sx * dxUser, spareY = (p2y_ - p1y_) - sy * dyUser;
        ax_ = sx, ay_ = sy;
        bx_ = p1x_ + spareX * left_ / 100.0 - user_[0] * ax_;
        by_ = p1y_ + spareY * bottom_ / 100.0 - user_[2] * ay_;
      }
    }
    if (!std::isfinite(ax_) || !std::isfinite(ay_) || !std::isfinite(bx_) || !std::isfinite(by_)) scaling_ = false;
    if (!scaling_) ax_ = ay_ = 1, bx_ = by_ = 0;
  }
  double absoluteX(double u) const { return scaling_ ? plotterNumber(ax_ * u + bx_) : u; }
  double absoluteY(double u) const { return scaling_ ? plotterNumber(ay_ * u + by_) : u; }

  // The pairs of a move, each taken as it is read.  Several pairs to an instruction are beyond the
  // DOS reading (several instructions to a line are not: its conversion puts each on a line of its own).
  void moves() {
    const double sx = scaling_ ? ax_ : 1, sy = scaling_ ? ay_ : 1;
    double first = 0, second = 0;
    std::size_t n = 0;
    while (nextNumber(n % 2 == 0 ? first : second)) {
      if (++n % 2 != 0) continue;
      if (n > 2) plot_.beyondDos = true;
      const double x = plotterNumber(relative_ ? x_ + first * sx : absoluteX(first));
      const double y = plotterNumber(relative_ ? y_ + second * sy : absoluteY(second));
      if (down_) segment(x_, y_, x, y);
      x_ = x;
      y_ = y;
      if (at_ >= nextPoll_ && escaped()) return;
    }
    if (n > 2) plot_.beyondDos = true;
  }

  void segment(double xa, double ya, double xb, double yb) {
    if (!inHand_ || full_) return;
    if (window_ && !clip(xa, ya, xb, yb)) return;
    if (plot_.count + 1 >= plot_.lineCapacity()) {  // the line store is full: reading stops
      full_ = true;
      return;
    }
    ++plot_.count;
    plot_.slots[static_cast<std::size_t>(plot_.count)] = {worldX(xa), worldY(ya), worldX(xb), worldY(yb), plot_.colour};
  }

  // The part of a segment inside IW's window (Liang and Barsky); false when none is.
  bool clip(double& xa, double& ya, double& xb, double& yb) const {
    const double dx = xb - xa, dy = yb - ya;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {xa - windowBox_[0], windowBox_[2] - xa, ya - windowBox_[1], windowBox_[3] - ya};
    for (int k = 0; k < 4; ++k) {
      if (p[k] == 0) {
        if (q[k] < 0) return false;
        continue;
      }
      const double r = q[k] / p[k];
      if (p[k] < 0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
      if (t0 > t1) return false;
    }
    const double x0 = xa + t0 * dx, y0 = ya + t0 * dy;
    xb = xa + t1 * dx, yb = ya + t1 * dy;
    xa = x0, ya = y0;
    return true;
  }

  void rectangle(double x, double y) {
    const double x0 = x_, y0 = y_;
    x = plotterNumber(x);
    y = plotterNumber(y);
    segment(x0, y0, x, y0);
    segment(x, y0, x, y);
    segment(x, y, x0, y);
    segment(x0, y, x0, y0);
  }

  // Chords of the arc from the pen about (cx, cy), counter-clockwise for a positive angle.
  void arc(double cx, double cy, double degrees, double chord) {
    cx = plotterNumber(cx);
    cy = plotterNumber(cy);
    degrees = std::clamp(degrees, -360.0, 360.0);
    chord = std::clamp(std::fabs(chord), 0.5, 180.0);
    const double radius = std::hypot(x_ - cx, y_ - cy);
    const double start = std::atan2(y_ - cy, x_ - cx);
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(degrees) / chord)));
    for (int k = 1; k <= steps; ++k) {
      const double angle = start + degrees * kPi / 180.0 * k / steps;
      const double x = plotterNumber(cx + radius * std::cos(angle));
      const double y = plotterNumber(cy + radius * std::sin(angle));
      if (down_) segment(x_, y_, x, y);
      x_ = x;
      y_ = y;
    }
  }

  std::string_view t_;
  Plot& plot_;
  const EscapePoll& escape_;
  std::size_t at_ = 0, nextPoll_ = kPollBytes;
  double x_ = 0, y_ = 0;  // the pen, plotter units
  bool down_ = false, relative_ = false, inHand_ = false, full_ = false;
  char terminator_ = kEtx;
  // Scaling: P1 and P2 in plotter units, the user window SC gave, and the map it makes.
  double p1x_ = kP1X, p1y_ = kP1Y, p2x_ = kP2X, p2y_ = kP2Y;
  bool scaling_ = false;
  std::array<double, 4> user_{};
  int scaleType_ = 0;
  double left_ = 50, bottom_ = 50;
  double ax_ = 1, bx_ = 0, ay_ = 1, by_ = 0;
  bool window_ = false;
  std::array<double, 4> windowBox_{};  // IW: left, bottom, right, top
  double relativeHeight_ = 0;          // SR's height in percent of P2 - P1; 0 while SI (or nothing) rules
  double direction_ = 0;               // DI, DR: degrees
  long instructions_ = 0;
};

}  // namespace

Plot readHpgl(std::string_view file, Plot start, const EscapePoll& escape) {
  Hpgl reader(file, start, escape);
  reader.run();
  return start;
}

bool sameDrawing(const Plot& a, const Plot& b) {
  if (a.count != b.count || a.labels.size() != b.labels.size() || a.circles.size() != b.circles.size()) return false;
  for (int i = 1; i <= a.count; ++i)
    if (!sameLine(a.slots[static_cast<std::size_t>(i)], b.slots[static_cast<std::size_t>(i)])) return false;
  for (std::size_t i = 0; i < a.labels.size(); ++i) {
    const Label &p = a.labels[i], &q = b.labels[i];
    if (p.text != q.text || !near(p.x, q.x) || !near(p.y, q.y) || !near(p.textSize, q.textSize) || !near(p.angle, q.angle))
      return false;
  }
  for (std::size_t i = 0; i < a.circles.size(); ++i) {
    const Circle &p = a.circles[i], &q = b.circles[i];
    if (!near(p.cx, q.cx) || !near(p.cy, q.cy) || !near(p.radius, q.radius)) return false;
  }
  return true;
}

namespace {

// Whether the direct pass, which skips the first field, can take no pen: no "SP" after the first
// field has a number above 0 after it.  A field never ends inside a number, so the text from an
// "SP" on gives the number its field gives; "SP"s the pass never looks at only make the answer no.
bool takesNoPen(std::string_view file) {
  FieldReader in(file);
  in.view();
  for (auto at = file.find("SP", in.position()); at != std::string_view::npos; at = file.find("SP", at + 1))
    if (plotterNumber(numbertext::val(file.substr(at + 2))) > 0) return false;
  return true;
}

// A first pass that is not made still looks for Esc where it would have looked first, so that the
// conversion follows a press there no more than it did.
bool firstPollEscapes(std::string_view file, const Plot& plot, const EscapePoll& escape) {
  FieldReader in(file);
  in.view();
  return !in.atEnd() && plot.count + 1 < plot.lineCapacity() && escape();
}

// The DOS reading from its start: the first pass over the plot file (unless its first field was too
// long), then the second over the work text.
Plot dosReading(std::string_view file, const Plot& start, bool longFirst, std::string_view work,
                const EscapePoll& firstEscape, const EscapePoll& secondEscape) {
  Plot plot = start;
  if (!longFirst) {
    directPass(file, true, plot, firstEscape);
    if (plot.escaped) return plot;
  }
  // The second pass places the labels the first one found once more: they are placed once.
  plot.labels.clear();
  directPass(work, false, plot, secondEscape);
  return plot;
}

}  // namespace

Plot readPlotFile(std::string_view file, const Plot& start, const PlotReading& how) {
  const EscapePoll escape = how.escape ? how.escape : EscapePoll([] { return false; });
  const bool longFirst = firstFieldTooLong(file);
  // A file in the layout PL writes reads alike both ways: the direct pass alone reads it, once.
  // It stops at the first field of any other layout.
  if (!longFirst) {
    FieldReader in(file);
    const std::string_view first = in.view();
    if (first == "IN;" || first == "IN") {
      Plot plain = start;
      directPass(file, true, plain, escape, true);
      if (plain.escaped || (plain.plain && plain.count > 0)) return plain;
    }
  }
  // Otherwise the full reader first: a file holding what the DOS reading cannot read is the full
  // reader's alone, read once.
  Plot full = readHpgl(file, start, escape);
  if (full.escaped || full.beyondDos) return full;
  // The DOS reading, made only as long as it can still come to the full reader's drawing: the
  // first line it stores otherwise shows that the file holds what it misreads, and the full
  // reading is stored.
  Plot plot = start;
  // A first pass that takes no pen stores nothing, and the conversion follows it whatever it reads.
  const bool firstSkipped = !longFirst && takesNoPen(file);
  if (firstSkipped) plot.escaped = firstPollEscapes(file, plot, escape);
  else if (!longFirst && pass(file, true, plot, escape, false, &full) == PassEnd::Differs) return full;
  // Esc ends the reading: no conversion follows it.
  if (plot.escaped || !(longFirst || plot.count == 0)) return plot.escaped || sameDrawing(plot, full) ? plot : full;

  if (how.converting) how.converting();
  const auto converted = [&] {
    if (how.converted) how.converted();
  };
  plot.labels.clear();
  Conversion conversion(file);
  FieldReader work(conversion.text());
  int polls = 0;
  const EscapePoll counted = [&] {
    ++polls;
    return escape();
  };
  DirectPass second(plot, counted, false, &full);
  const PassEnd end = second.run(work, [&] { conversion.ahead(work); });
  if (end == PassEnd::Differs) {
    converted();
    return full;
  }
  if (end == PassEnd::Escaped) {
    converted();
    if (!firstSkipped) return plot;
    // What the first pass leaves besides lines (the colour, the text size) belongs to the reading:
    // made again, with Esc at the same field of the second pass.
    while (!conversion.done()) conversion.step();
    int again = 0;
    return dosReading(file, start, longFirst, conversion.text(), [] { return false; }, [&] { return ++again == polls; });
  }
  // The DOS reading is the file's as far as its lines go: its work file is written whole and read
  // back, as the DOS program read it.
  while (!conversion.done()) conversion.step();
  std::string text = conversion.text();
  if (how.workFile) text = how.workFile(text);
  converted();
  if (firstSkipped || text != conversion.text()) plot = dosReading(file, start, longFirst, text, escape, escape);
  if (!plot.escaped && !sameDrawing(plot, full)) return full;
  return plot;
}

// ---------------------------------------------------------------------------------------------
// Writing.

int colourPen(int colour) { return colour < 2 ? colour + 16 : colour; }

std::vector<Segment> visibleSegments() {
  const auto& s = db::settings;
  std::vector<Segment> out;
  const auto& l = db::lines;
  for (int i = 1; i <= s.lineCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!(l.layer[k] > 0)) continue;
    out.push_back({l.x1[k], l.y1[k], l.x2[k], l.y2[k], db::attrColour(l.attr[k]), db::attrLineType(l.attr[k]) != 0});
  }
  if (s.textStrokeCount > 0) {
    const db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (t.layer[k] > 0) out.push_back({t.x1[k], t.y1[k], t.x2[k], t.y2[k], 7, false});
    }
  }
  return out;
}

std::vector<Circle> visibleCircles() {
  const auto& s = db::settings;
  std::vector<Circle> out;
  const auto& c = db::circles;
  for (int i = 1; i <= s.circleCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (c.layer[k] > 0) out.push_back({c.cx[k], c.cy[k], c.radius[k]});
  }
  return out;
}

namespace {

struct PlotterPoint {
  long long x, y;
  bool operator==(const PlotterPoint&) const = default;
};

long long plotterUnits(double v) { return std::llround(plotterNumber(v)); }
PlotterPoint toPlotter(float x, float y) {
  return {plotterUnits(static_cast<double>(x) * 20.0), plotterUnits((350.0 - static_cast<double>(y)) * 20.0)};
}

// A pen-up move as "PU;PA X,Y;": the field reader takes a pen-up x from after "PA" whatever its
// sign ("PU -5,..." would carry no coordinates for it).  A pen-down move as "PD X,Y;".
std::string penUp(const PlotterPoint& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "PU;PA%lld,%lld;\r\n", p.x, p.y);
  return buf;
}
std::string penDown(const PlotterPoint& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "PD %lld,%lld;\r\n", p.x, p.y);
  return buf;
}

}  // namespace

std::string writeHpgl(const std::vector<Segment>& segments, const std::vector<Circle>& circles) {
  std::string out = "IN;\r\n";
  // Each pen is taken once: its segments in drawing order, the pens in the order they first draw.
  std::vector<int> pens;
  std::map<int, std::vector<const Segment*>> byPen;
  for (const Segment& s : segments) {
    const int pen = colourPen(std::clamp(s.colour, 0, 15));
    if (!byPen.count(pen)) pens.push_back(pen);
    byPen[pen].push_back(&s);
  }
  if (!circles.empty() && !byPen.count(7)) pens.push_back(7);
  for (const int pen : pens) {
    out += "SP" + std::to_string(pen) + ";\r\n";
    bool dashed = false, penAt = false;
    PlotterPoint at{0, 0};
    out += "LT;\r\n";
    for (const Segment* s : byPen[pen]) {
      if (s->dashed != dashed) {
        dashed = s->dashed;
        out += dashed ? "LT2,1;\r\n" : "LT;\r\n";
        penAt = false;
      }
      PlotterPoint a = toPlotter(s->x1, s->y1), b = toPlotter(s->x2, s->y2);
      if (penAt && b == at && !(a == at)) std::swap(a, b);  // drawn the other way round, it continues
      if (!penAt || !(a == at)) out += penUp(a);
      out += penDown(b);
      at = b;
      penAt = true;
    }
    if (pen == 7) {
      if (dashed) out += "LT;\r\n";
      for (const Circle& c : circles) {
        out += penUp(toPlotter(c.cx, c.cy));
        out += "CI " + std::to_string(plotterUnits(static_cast<double>(c.radius) * 20.0)) + ";\r\n";
      }
    }
  }
  out += "PU;\r\n";
  return out;
}

}  // namespace formats::plotfile

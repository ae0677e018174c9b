// Read DXF: group pairs, sections, tables, blocks and entities of an ASCII DXF, flattened into the drawing's terms.
//
// Everything is read from the group pairs of the file; nothing is trusted: a count is never used
// to size anything, every number is checked before it becomes a coordinate, block references are
// followed only so deep and within a work budget, and every list stops at its limit.
#include "formats/dxfreader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "core/arcs.h"
#include "core/floattext.h"
#include "formats/dxfwriter.h"
#include "formats/fontletters.h"

namespace formats::dxf {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxDepth = 16;
constexpr int kMaxLayer = 499;
// Numbers beyond this (in world units) are not coordinates of any drawing, however far off.
constexpr double kFarthest = 1e13;
// A drawing reaching beyond this from the origin is moved near it before single precision (seven
// digits) would round its details away; the move is a whole number of these steps.
constexpr double kMoveBeyond = 1e6;
constexpr double kMoveStep = 1e5;
// Our font: capitals stand 6 glyph units tall (each 1.25 text-size units) on a base line 3 units
// up the cell; the advance is 7.6 units and most glyphs span x 1 to 7.
constexpr double kCapHeight = 7.5;
constexpr double kBaseLine = 3.75;
constexpr double kDescent = 2.5;
constexpr double kLocateDrop = 2.5;
constexpr double kAdvance = 7.6;
// What AutoCAD puts between the base lines of MTEXT, in text heights.
constexpr double kMtextPitch = 5.0 / 3.0;

std::string upper(std::string_view v) {
  std::string s(v);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string_view trim(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
  return v;
}

double parseNumber(std::string_view v) {
  v = trim(v);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  double out = 0;
  if (!floattext::parse(v, out)) return std::nan("");
  return out;
}

struct Pair {
  int code = 0;
  std::string value;  // the value line without its line end
};
using Pairs = std::vector<Pair>;

struct Point {
  double x = 0, y = 0;
};

// x' = a x + b y + e, y' = c x + d y + f, in the file's coordinates (y upward).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Point apply(Point p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
  Point linear(Point p) const { return {a * p.x + b * p.y, c * p.x + d * p.y}; }
  // This after `inner`.
  Affine after(const Affine& in) const {
    return {a * in.a + b * in.c, a * in.b + b * in.d, c * in.a + d * in.c, c * in.b + d * in.d,
            a * in.e + b * in.f + e, c * in.e + d * in.f + f};
  }
  double det() const { return a * d - b * c; }
  bool finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }
  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  static Affine rotate(double degrees) {
    const double r = degrees * kPi / 180.0, co = std::cos(r), si = std::sin(r);
    return {co, -si, si, co, 0, 0};
  }
};

// One entity: its own pairs (the first is the code-0 pair of its type) and, for POLYLINE and
// INSERT, the VERTEX or ATTRIB records after it.
struct Entity {
  std::string type;
  Pairs own;
  std::vector<Pairs> children;
};

struct Block {
  Point base;
  std::vector<Entity> entities;
  bool xref = false;     // an external reference: its drawing is the file xrefPath
  std::string xrefPath;
};

struct LayerInfo {
  int aci = 7;
  bool off = false;
  std::string lineType = "CONTINUOUS";
};

// A layer as an entity ends up on it.
struct Resolved {
  int number = 1;  // negative: hidden
  int aci = 7;
  bool dashed = false;
  bool strokes = false;  // a "TEXT-n" layer: its lines are text strokes
};

struct Context {
  Affine t;
  bool inBlock = false;
  Resolved layer;      // what layer "0" inside the block takes
  int colour = 15;     // BYBLOCK colour (palette)
  bool dashed = false; // BYBLOCK line type
  int depth = 0;
};

// A numbered layer name: "12" or "TEXT-12"; 0 when the name is not one.
int numberedLayer(const std::string& upperName, bool& strokes) {
  strokes = false;
  std::string_view v = upperName;
  if (v.substr(0, 5) == "TEXT-") {
    strokes = true;
    v.remove_prefix(5);
  }
  if (v.empty() || v.size() > 3 || v.front() == '0') return 0;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxLayer ? n : 0;
}

// The plain characters of a text in the font's letters: a control character reads as a blank,
// anything beyond ASCII as the font's look-alike or the letter without its accent (fontletters).
void appendPlain(std::string& out, std::string_view v, std::size_t& i) {
  const char32_t c = fontletters::nextCodePoint(v, i);
  if (c < 32) out += ' ';
  else if (c == 127) out += '?';
  else out += fontletters::forCodePoint(c);
}

// "\U+00B0": the character in the font's letters; false when v at i is no such escape.
bool unicodeEscape(std::string& out, std::string_view v, std::size_t& i) {
  if (v.substr(i, 3) != "\\U+" && v.substr(i, 3) != "\\u+") return false;
  if (i + 7 > v.size()) return false;
  unsigned code = 0;
  const auto r = std::from_chars(v.data() + i + 3, v.data() + i + 7, code, 16);
  if (r.ptr != v.data() + i + 7) return false;
  out += code >= 32 ? fontletters::forCodePoint(code) : "?";
  i += 7;
  return true;
}

// The "%%" codes of the old programs, in TEXT and MTEXT alike: degree, plus-minus and diameter
// as the font writes them, "%%nnn" a character code; false when v at i holds none.
bool percentCode(std::string& out, std::string_view v, std::size_t& i) {
  if (v.substr(i, 2) != "%%" || i + 2 >= v.size()) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(v[i + 2])));
  if (c >= '0' && c <= '9') {
    std::size_t j = i + 2;
    int code = 0;
    while (j < v.size() && j < i + 5 && v[j] >= '0' && v[j] <= '9') code = code * 10 + (v[j++] - '0');
    out += code >= 32 ? fontletters::forCodePoint(static_cast<char32_t>(code)) : "?";
    i = j;
    return true;
  }
  if (c == 'D') out += fontletters::forCodePoint(0xB0);       // degree: the font has no ring
  else if (c == 'P') out += fontletters::forCodePoint(0xB1);  // plus-minus
  else if (c == 'C') out += fontletters::forCodePoint(0x2300);  // diameter
  else if (c == '%') out += '%';
  // %%u, %%o and the rest switch underlining and the like: nothing to draw.
  i += 3;
  return true;
}

// TEXT and ATTRIB values: the "%%" codes, then plain characters.
std::string textValue(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size();) {
    if (percentCode(out, v, i)) continue;
    if (unicodeEscape(out, v, i)) continue;
    appendPlain(out, v, i);
  }
  return out;
}

// MTEXT: the formatting codes dropped, paragraphs ("\P") as separate lines.
std::vector<std::string> mtextLines(std::string_view v) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < v.size();) {
    const char c = v[i];
    if (c == '\\' && i + 1 < v.size()) {
      if (unicodeEscape(lines.back(), v, i)) continue;
      const char e = v[i + 1];
      i += 2;
      switch (e) {
        case 'P':
        case 'X':
          lines.emplace_back();
          break;
        case '~':
          lines.back() += ' ';
          break;
        case '\\':
        case '{':
        case '}':
          lines.back() += e;
          break;
        case 'S': {  // stacked fraction: "1^2" or "1#2" or "1/2" read as "1/2"
          while (i < v.size() && v[i] != ';') {
            const char s = v[i];
            if (s == '^' || s == '#') {
              lines.back() += '/';
              ++i;
            } else {
              appendPlain(lines.back(), v, i);
            }
          }
          if (i < v.size()) ++i;
          break;
        }
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
          break;  // underline, overline, strike-through: on or off
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'Q': case 'T': case 'W': case 'p':
        case 'M': case 'N':
          while (i < v.size() && v[i] != ';') ++i;  // a setting up to its ";"
          if (i < v.size()) ++i;
          break;
        default:
          --i;  // an unknown escape: the character itself
          appendPlain(lines.back(), v, i);
      }
      continue;
    }
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (percentCode(lines.back(), v, i)) continue;
    if (c == '^' && i + 1 < v.size()) {  // caret notation of control characters
      const char e = v[i + 1];
      i += 2;
      if (e == 'J') lines.emplace_back();
      else if (e == ' ') lines.back() += '^';
      else lines.back() += ' ';
      continue;
    }
    appendPlain(lines.back(), v, i);
  }
  return lines;
}

// The arbitrary axis of an extrusion direction, as the 2-D map of the object's own coordinates
// onto the drawing's x and y (what the entity looks like seen from above).
Affine objectAxes(double nx, double ny, double nz) {
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!std::isfinite(len) || len < 1e-12) return {};
  nx /= len, ny /= len, nz /= len;
  double ax, ay, az;
  if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64) {  // world y cross N
    ax = nz, ay = 0, az = -nx;
  } else {  // world z cross N
    ax = -ny, ay = nx, az = 0;
  }
  const double al = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= al, ay /= al, az /= al;
  const double bx = ny * az - nz * ay, by = nz * ax - nx * az;
  return {ax, bx, ay, by, 0, 0};
}

// The $INSUNITS codes with a length, in millimetres.
double insunitsMillimetres(int code) {
  switch (code) {
    case 1: return 25.4;
    case 2: return 304.8;
    case 3: return 1609344.0;
    case 4: return 1.0;
    case 5: return 10.0;
    case 6: return 1000.0;
    case 7: return 1e6;
    case 8: return 25.4e-6;
    case 9: return 0.0254;
    case 10: return 914.4;
    case 13: return 1e-3;
    case 14: return 100.0;
    case 15: return 1e4;
    case 16: return 1e5;
    default: return 0.0;
  }
}


// The group pairs of a file read a piece at a time: a code line and a value line, each ended by
// CR LF or LF.  Only the current piece and one line are held.
class PairSource {
 public:
  PairSource(const ReadChunk& read, std::string first) : read_(read), buffer_(std::move(first)) {}

  // The next pair; false at the end of the file, on a code that is no number (damagedLine) or on a
  // code without its value (truncated).
  bool next(Pair& pair, Reading& out) {
    std::string_view codeLine;
    if (!line(codeLine)) return false;
    const std::string_view c = trim(codeLine);
    int code = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), code);
    if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size()) {
      if (!c.empty() || more()) out.damagedLine = lineNumber_;
      return false;
    }
    std::string_view valueLine;
    if (!line(valueLine)) {
      out.truncated = true;
      return false;
    }
    pair.code = code;
    pair.value.assign(valueLine);
    return true;
  }

 private:
  static constexpr std::size_t kPiece = 1 << 16;
  // No DXF value is anywhere near this long; a longer line keeps its first part only.
  static constexpr std::size_t kLongestLine = 1 << 16;

  bool fill() {
    if (ended_) return false;
    if (at_ > 0) {
      buffer_.erase(0, at_);
      at_ = 0;
    }
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kPiece);
    const std::size_t got = read_(buffer_.data() + had, kPiece);
    buffer_.resize(had + got);
    if (got == 0) ended_ = true;
    return got > 0;
  }
  bool more() { return at_ < buffer_.size() || fill(); }

  bool line(std::string_view& out) {
    if (!more()) return false;
    std::size_t end = buffer_.find('\n', at_);
    bool cut = false;
    while (end == std::string::npos) {
      if (buffer_.size() - at_ > kLongestLine) {
        // Keep the first part; the rest of the line is read and dropped.
        cut = true;
        held_.assign(buffer_, at_, kLongestLine);
        at_ = buffer_.size();
        while (fill() && (end = buffer_.find('\n', at_)) == std::string::npos) at_ = buffer_.size();
        break;
      }
      const std::size_t from = buffer_.size() - at_;
      if (!fill()) break;
      end = buffer_.find('\n', at_ + from);
    }
    ++lineNumber_;
    if (cut) {
      at_ = end == std::string::npos ? buffer_.size() : end + 1;
      out = held_;
    } else {
      if (end == std::string::npos) end = buffer_.size();
      held_.assign(buffer_, at_, end - at_);
      at_ = end + 1;
      out = held_;
    }
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    return true;
  }

  const ReadChunk& read_;
  std::string buffer_;
  std::string held_;
  std::size_t at_ = 0;
  bool ended_ = false;
  int lineNumber_ = 0;
};

// What the reader keeps, in double precision until the whole drawing is known: then it is moved
// near the origin when it lies far off, and turned into the single precision of the tables.
struct WideLine {
  double x1, y1, x2, y2;
  int colour, lineType, layer;
  std::uint32_t entity;
};
struct WideStroke {
  double x1, y1, x2, y2;
  int layer;
  std::uint32_t entity;
};
struct WideCircle {
  double cx, cy, radius;
  int layer;
  std::uint32_t entity;
};
struct WideText {
  double x, y;
  Text text;
  std::uint32_t entity;
};

// Layers whose names are not numbers get numbers above any layer's, until all numbered names are
// known; then they take the free numbers in the order they were first used.
constexpr int kNamedLayerBase = 1000;

class Reader {
 public:
  Reader(Reading& out, const Limits& limits, const std::string& unitsName)
      : r_(out), limits_(limits), ours_(unitMillimetres(unitsName)) {}

  void run(PairSource& in) {
    Pair pair;
    bool sawSection = false, sawEof = false;
    bool have = in.next(pair, r_);
    while (have && !stop_) {
      if (isType(pair, "EOF")) {
        sawEof = true;
        break;
      }
      if (!isType(pair, "SECTION")) {
        have = in.next(pair, r_);
        continue;
      }
      sawSection = true;
      std::string name;
      if (!in.next(pair, r_)) break;
      if (pair.code == 2) name = upper(trim(pair.value));
      // The pair after SECTION is the section's name, whatever its code.
      have = in.next(pair, r_);
      section_ = name == "HEADER" ? Section::Header
                 : name == "TABLES" ? Section::Tables
                 : name == "BLOCKS" ? Section::Blocks
                 : name == "ENTITIES" ? Section::Entities
                                      : Section::Other;
      record_.clear();
      bool ended = false;
      while (have && !stop_) {
        if (isType(pair, "ENDSEC")) {
          ended = true;
          break;
        }
        if (isType(pair, "EOF")) break;
        if (pair.code == 0) {
          finishRecord();
          record_.push_back(pair);
        } else if (!record_.empty()) {
          record_.push_back(pair);
        } else if (section_ == Section::Header) {
          headerPair(pair);
        }
        have = in.next(pair, r_);
      }
      if (stop_) break;
      if (!ended) r_.truncated = true;
      // Where the file breaks off, the last entity may have lost pairs (or half a number).
      if (ended || section_ != Section::Entities) finishRecord();
      else record_.clear();
      finishSection(ended);
      section_ = Section::None;
      if (ended) have = in.next(pair, r_);
    }
    if (stop_) {
      finish();
      return;
    }
    if (!sawSection) {
      r_.notDxf = true;
      return;
    }
    if (!sawEof) r_.truncated = true;
    finish();
  }

 private:
  enum class Section { None, Header, Tables, Blocks, Entities, Other };

  static bool isType(const Pair& p, std::string_view type) { return p.code == 0 && trim(p.value) == type; }

  // ---- Fields of one record.
  static const Pair* find(const Pairs& r, int code) {
    for (std::size_t i = 1; i < r.size(); ++i)
      if (r[i].code == code) return &r[i];
    return nullptr;
  }
  static bool has(const Pairs& r, int code) { return find(r, code) != nullptr; }
  static double num(const Pairs& r, int code, double fallback) {
    const Pair* q = find(r, code);
    return q ? parseNumber(q->value) : fallback;
  }
  static int integer(const Pairs& r, int code, int fallback) {
    const double v = num(r, code, fallback);
    return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(std::lround(v)) : fallback;
  }
  static std::string name(const Pairs& r, int code) {
    const Pair* q = find(r, code);
    return q ? upper(trim(q->value)) : "";
  }
  static std::string typeOf(const Pairs& r) { return r.empty() ? "" : upper(trim(r[0].value)); }
  static bool inPaperSpace(const Pairs& r) { return integer(r, 67, 0) == 1; }

  // ---- The header: the file's units and its default text height.
  void headerPair(const Pair& p) {
    if (p.code == 9) {
      variable_ = std::string(trim(p.value));
      return;
    }
    if (variable_ == "$INSUNITS" && p.code == 70) {
      const double v = parseNumber(p.value);
      if (std::isfinite(v)) fileMillimetres_ = insunitsMillimetres(static_cast<int>(v));
    } else if (variable_ == "$TEXTSIZE" && p.code == 40) {
      const double v = parseNumber(p.value);
      if (std::isfinite(v) && v > 0 && v < kMaxCoordinate) defaultHeight_ = v;
    }
    variable_.clear();
  }

  void finishSection(bool) {
    if (section_ == Section::Header && fileMillimetres_ > 0 && ours_ > 0) {
      r_.unitScale = fileMillimetres_ / ours_;
      k_ = r_.unitScale;
    }
    if (section_ == Section::Entities || section_ == Section::Blocks) {
      finishEntity();
      if (section_ == Section::Blocks && blockOpen_) closeBlock();
    }
  }

  // A record is whole when the next one starts or its section ends.
  void finishRecord() {
    if (record_.empty()) return;
    reserveLayers(record_);
    switch (section_) {
      case Section::Header:
        // Header variables come before any record; a record here is not one of ours.
        break;
      case Section::Tables:
        tableRecord(record_);
        break;
      case Section::Blocks:
      case Section::Entities:
        entityRecord();
        break;
      default:
        break;
    }
    record_.clear();
  }

  void tableRecord(const Pairs& r) {
    const std::string type = typeOf(r);
    if (type == "LAYER") {
      LayerInfo info;
      const int colour = integer(r, 62, 7);
      info.off = colour < 0 || (integer(r, 70, 0) & 1) != 0;
      info.aci = std::abs(colour);
      if (has(r, 6)) info.lineType = name(r, 6);
      const std::string layerName = name(r, 2);
      bool strokes = false;
      if (const int n = numberedLayer(layerName, strokes)) taken_.insert(n);
      layers_[layerName] = info;
    } else if (type == "LTYPE") {
      // A pattern of elements is a broken line; none is a solid one.
      dashedTypes_[name(r, 2)] = integer(r, 73, 0) > 0 || has(r, 49);
    }
  }

  // Entities with their vertices and attributes gathered: a POLYLINE takes the VERTEX records
  // after it, an INSERT the ATTRIB records, and the SEQEND that closes them is dropped.
  void entityRecord() {
    const std::string type = typeOf(record_);
    if (section_ == Section::Blocks) {
      if (type == "BLOCK") {
        finishEntity();
        if (blockOpen_) closeBlock();
        openBlock(record_);
        return;
      }
      if (type == "ENDBLK") {
        finishEntity();
        if (blockOpen_) closeBlock();
        return;
      }
      if (!blockOpen_) return;
    }
    if (pending_) {
      const char* child = pending_->type == "POLYLINE" ? "VERTEX" : pending_->type == "INSERT" ? "ATTRIB" : nullptr;
      if (child && type == child) {
        pending_->children.push_back(std::move(record_));
        record_ = {};
        return;
      }
      if (child && type == "SEQEND") {
        finishEntity();
        return;
      }
      finishEntity();
    }
    pending_ = Entity{type, std::move(record_), {}};
    record_ = {};
  }

  void finishEntity() {
    if (!pending_) return;
    Entity e = std::move(*pending_);
    pending_.reset();
    if (section_ == Section::Blocks) {
      if (blockOpen_) block_.entities.push_back(std::move(e));
      return;
    }
    if (inPaperSpace(e.own)) {
      ++r_.paperSpace;
      return;
    }
    entity(e, Context{});
  }

  void openBlock(const Pairs& r) {
    blockOpen_ = true;
    block_ = Block{};
    block_.base = {num(r, 10, 0), num(r, 20, 0)};
    // An external reference: a block whose drawing is another file.
    if (integer(r, 70, 0) & 4) {
      block_.xref = true;
      const Pair* path = find(r, 1);
      block_.xrefPath = path ? std::string(trim(path->value)) : "";
    }
    blockName_ = name(r, 2);
  }
  void closeBlock() {
    blocks_[blockName_] = std::move(block_);
    block_ = Block{};
    blockOpen_ = false;
  }

  // Layer names that are numbers keep their numbers, wherever they are first seen.
  void reserveLayers(const Pairs& r) {
    for (const Pair& q : r) {
      if (q.code != 8) continue;
      bool strokes = false;
      if (const int n = numberedLayer(upper(trim(q.value)), strokes)) taken_.insert(n);
    }
  }

  int layerNumberOf(const std::string& layerName, bool& strokes) {
    if (const int n = numberedLayer(layerName, strokes)) return n;
    strokes = false;
    if (const auto it = numbers_.find(layerName); it != numbers_.end()) return it->second;
    const int n = kNamedLayerBase + static_cast<int>(namedOrder_.size());
    namedOrder_.push_back(layerName);
    numbers_[layerName] = n;
    return n;
  }

  bool dashedType(const std::string& type) const {
    if (type.empty() || type == "CONTINUOUS") return false;
    const auto it = dashedTypes_.find(type);
    return it != dashedTypes_.end() ? it->second : true;
  }

  Resolved resolveLayer(const Pairs& r, const Context& ctx) {
    const std::string layerName = has(r, 8) ? name(r, 8) : "0";
    // Inside a block, what is on layer "0" goes on the layer of the reference.
    if (layerName == "0" && ctx.inBlock) return ctx.layer;
    Resolved out;
    bool strokes = false;
    const int n = layerNumberOf(layerName, strokes);
    const auto it = layers_.find(layerName);
    const LayerInfo info = it != layers_.end() ? it->second : LayerInfo{};
    out.number = info.off ? -n : n;
    out.aci = info.aci;
    out.dashed = dashedType(info.lineType);
    out.strokes = strokes;
    return out;
  }

  int resolveColour(const Pairs& r, const Resolved& layer, const Context& ctx) const {
    if (const Pair* t = find(r, 420)) {
      const double v = parseNumber(t->value);
      if (std::isfinite(v) && v >= 0 && v <= 0xFFFFFF) return paletteColourForRgb(static_cast<std::uint32_t>(v));
    }
    const int aci = std::abs(integer(r, 62, 256));
    if (aci == 0) return ctx.colour;
    if (aci >= 1 && aci <= 255) return paletteColourForAci(aci);
    return paletteColourForAci(layer.aci >= 1 && layer.aci <= 255 ? layer.aci : 7);
  }

  bool resolveDashed(const Pairs& r, const Resolved& layer, const Context& ctx) const {
    const std::string type = name(r, 6);
    if (type.empty() || type == "BYLAYER") return layer.dashed;
    if (type == "BYBLOCK") return ctx.dashed;
    return dashedType(type);
  }

  // ---- Output, in world units, double precision until the end.
  bool worldPoint(Point p, double& x, double& y) const {
    const double wx = p.x * k_, wy = -p.y * k_;
    if (!std::isfinite(wx) || !std::isfinite(wy) || std::fabs(wx) > kFarthest || std::fabs(wy) > kFarthest) return false;
    x = wx;
    y = wy;
    return true;
  }

  bool full(std::size_t size, int limit) {
    if (size < static_cast<std::size_t>(std::max(0, limit))) return false;
    r_.tooBig = stop_ = true;
    return true;
  }

  // The segments of one entity, all or none: an entity with an absurd point is left out whole.
  struct Draft {
    std::vector<Point> from, to;
  };
  void emitSegments(const Draft& d, const Affine& t, const Resolved& layer, int colour, bool dashed) {
    std::vector<WideLine> made;
    made.reserve(d.from.size());
    const std::uint32_t id = ++entityCount_;
    for (std::size_t i = 0; i < d.from.size(); ++i) {
      WideLine l{};
      l.entity = id;
      if (!worldPoint(t.apply(d.from[i]), l.x1, l.y1) || !worldPoint(t.apply(d.to[i]), l.x2, l.y2)) {
        ++r_.absurd;
        return;
      }
      l.colour = colour;
      l.lineType = dashed ? 204 : 0;
      l.layer = layer.number;
      made.push_back(l);
    }
    for (const WideLine& l : made) {
      if (layer.strokes) {
        if (full(strokes_.size(), limits_.strokes)) return;
        WideStroke s{l.x1, l.y1, l.x2, l.y2, l.layer, id};
        if (s.x1 > s.x2) std::swap(s.x1, s.x2), std::swap(s.y1, s.y2);  // strokes are kept left to right
        strokes_.push_back(s);
      } else {
        if (full(lines_.size(), limits_.lines)) return;
        lines_.push_back(l);
      }
    }
  }

  // An arc about c from `start` degrees through `sweep` degrees (negative: clockwise), its points
  // by the same generator as the program's own arcs.  The generator counts angles as the screen
  // does (y downward), so the arc is made upside down and turned back.
  static void arc(Draft& d, Point c, double radius, double start, double sweep) {
    const int count = arcs::arcSegmentCount(static_cast<float>(std::fabs(sweep)));
    const auto points = arcs::arcPoints(static_cast<float>(sweep), count, static_cast<float>(c.x),
                                        static_cast<float>(-c.y), static_cast<float>(radius), "",
                                        static_cast<float>(start));
    for (std::size_t i = 1; i < points.size(); ++i) {
      d.from.push_back({points[i - 1].x, -static_cast<double>(points[i - 1].y)});
      d.to.push_back({points[i].x, -static_cast<double>(points[i].y)});
    }
  }

  // A polyline segment from a to b with a bulge (the tangent of a quarter of its angle).
  static void bulgeSegment(Draft& d, Point a, Point b, double bulge) {
    const double dx = b.x - a.x, dy = b.y - a.y, chord = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(bulge) || std::fabs(bulge) < 1e-9 || chord == 0 || !std::isfinite(chord)) {
      d.from.push_back(a);
      d.to.push_back(b);
      return;
    }
    bulge = std::clamp(bulge, -1e6, 1e6);
    const double sweep = 4.0 * std::atan(bulge) * 180.0 / kPi;
    const double h = chord / 2 * (1 - bulge * bulge) / (2 * bulge);  // from the chord's middle to the centre
    const Point c{(a.x + b.x) / 2 - h * dy / chord, (a.y + b.y) / 2 + h * dx / chord};
    const double radius = std::sqrt((a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y));
    const double start = std::atan2(a.y - c.y, a.x - c.x) * 180.0 / kPi;
    const std::size_t first = d.from.size();
    arc(d, c, radius, start, sweep);
    // The generator's last point lands on b only to float rounding: the ends are the vertices.
    if (d.from.size() > first) {
      d.from[first] = a;
      d.to.back() = b;
    }
  }

  Affine objectSystem(const Pairs& r) const {
    return objectAxes(num(r, 210, 0), num(r, 220, 0), num(r, 230, 1));
  }

  // A closed polyline of two vertices is a closed shape too: two arcs make a round hole.
  void polyline(const std::vector<Point>& points, const std::vector<double>& bulges, bool closed, Draft& d) const {
    const std::size_t n = points.size();
    const std::size_t segments = closed && n >= 2 ? n : (n > 0 ? n - 1 : 0);
    const std::size_t bound = static_cast<std::size_t>(std::max(0, limits_.lines)) +
                              static_cast<std::size_t>(std::max(0, limits_.strokes)) + 1;
    for (std::size_t i = 0; i < segments && d.from.size() <= bound; ++i)
      bulgeSegment(d, points[i], points[(i + 1) % n], bulges[i]);
  }

  void text(const Entity& e, const Context& ctx, const Resolved& layer) {
    const Pairs& r = e.own;
    const bool attrib = e.type == "ATTRIB";
    if (attrib && (integer(r, 70, 0) & 1)) return;  // an invisible attribute
    const Pair* valuePair = find(r, 1);
    if (!valuePair) return;
    const std::string value = textValue(valuePair->value);
    const double height = num(r, 40, defaultHeight_);
    const double widthFactor = num(r, 41, 1.0);
    double angle = num(r, 50, 0.0);
    const int h = integer(r, 72, 0), v = integer(r, attrib ? 74 : 73, 0);
    const Point first{num(r, 10, 0), num(r, 20, 0)};
    const bool second = has(r, 11);
    const Point align = second ? Point{num(r, 11, 0), num(r, 21, 0)} : first;
    const Affine t = ctx.t.after(objectSystem(r));
    const double chars = static_cast<double>(value.size());
    if (chars == 0) return;
    double w = widthFactor, height2 = height;
    Point anchor = first;
    const double span = (kAdvance * chars - 1.6) / kCapHeight;  // text width per height and width factor
    if ((h == 3 || h == 5) && second) {
      const double dx = align.x - first.x, dy = align.y - first.y, length = std::sqrt(dx * dx + dy * dy);
      if (length > 0) {
        angle = std::atan2(dy, dx) * 180.0 / kPi;
        if (h == 3) height2 = length / (span * widthFactor);  // aligned: the height follows the width
        else w = length / (span * height);                   // fit: the width factor does
      }
    } else {
      const double r0 = angle * kPi / 180.0;
      const Point along{std::cos(r0), std::sin(r0)}, up{-std::sin(r0), std::cos(r0)};
      const double width = span * w * height;
      double back = 0, down = 0;  // from the alignment point to the base-line start
      if (h == 1 || h == 4) back = width / 2;
      else if (h == 2) back = width;
      if (h == 4) down = height / 2;
      else if (v == 1) down = -height * kDescent / kCapHeight;
      else if (v == 2) down = height / 2;
      else if (v == 3) down = height;
      const Point p = (h == 0 && v == 0) ? first : align;
      anchor = {p.x - back * along.x - down * up.x, p.y - back * along.y - down * up.y};
    }
    place(value, anchor, angle, height2, w, t, layer);
  }

  void mtext(const Pairs& r, const Context& ctx, const Resolved& layer) {
    std::string value;
    for (std::size_t i = 1; i < r.size(); ++i)
      if (r[i].code == 3) value += r[i].value;
    if (const Pair* q = find(r, 1)) value += q->value;
    const std::vector<std::string> lines = mtextLines(value);
    const double height = num(r, 40, defaultHeight_);
    const double spacing = num(r, 44, 1.0);
    double angle = num(r, 50, 0.0);
    if (has(r, 11)) angle = std::atan2(num(r, 21, 0), num(r, 11, 0)) * 180.0 / kPi;
    const int attach = std::clamp(integer(r, 71, 1), 1, 9);
    const int column = (attach - 1) % 3, row = (attach - 1) / 3;
    const double pitch = height * kMtextPitch * spacing;
    const double blockHeight = height + static_cast<double>(lines.size() - 1) * pitch;
    const double r0 = angle * kPi / 180.0;
    const Point along{std::cos(r0), std::sin(r0)}, up{-std::sin(r0), std::cos(r0)};
    const Point p{num(r, 10, 0), num(r, 20, 0)};
    const double top = row == 0 ? 0 : row == 1 ? blockHeight / 2 : blockHeight;
    for (std::size_t i = 0; i < lines.size() && !stop_; ++i) {
      if (lines[i].empty()) continue;
      const double width = (kAdvance * static_cast<double>(lines[i].size()) - 1.6) / kCapHeight * height;
      const double back = column == 0 ? 0 : column == 1 ? width / 2 : width;
      const double drop = height + static_cast<double>(i) * pitch - top;
      const Point anchor{p.x - back * along.x - drop * up.x, p.y - back * along.y - drop * up.y};
      place(lines[i], anchor, angle, height, 1.0, ctx.t, layer);
    }
  }

  // One line of text whose base line starts at `anchor` (file units, before `t`).
  void place(const std::string& value, Point anchor, double angle, double height, double widthFactor,
             const Affine& t, const Resolved& layer) {
    if (value.find_first_not_of(' ') == std::string::npos) return;
    const double r0 = angle * kPi / 180.0;
    const Point along = t.linear({std::cos(r0), std::sin(r0)});
    const Point up = t.linear({-std::sin(r0), std::cos(r0)});
    const double alongScale = std::hypot(along.x, along.y), upScale = std::hypot(up.x, up.y);
    const Point b = t.apply(anchor);
    const double size = height * upScale * k_ / kCapHeight;  // one glyph unit in world units
    const double w = widthFactor * (upScale > 0 ? alongScale / upScale : 0);
    const double a = std::atan2(along.y, along.x) * 180.0 / kPi;
    double bx = 0, by = 0;
    if (!worldPoint(b, bx, by) || !std::isfinite(size) || size <= 1e-9 || size > kMaxCoordinate / 100 ||
        !std::isfinite(w) || w <= 1e-6 || w > 100 || !std::isfinite(a)) {
      ++r_.absurd;
      return;
    }
    if (full(texts_.size(), limits_.texts)) return;
    characters_ += static_cast<long>(value.size());
    if (characters_ > limits_.characters) {
      r_.tooBig = stop_ = true;
      return;
    }
    // From the base-line start back to the cell origin and up to the point placeText locates:
    // world y grows downward, so along the text is (cos, -sin) and up is (-sin, -cos).
    const double ra = a * kPi / 180.0, dx = std::cos(ra), dy = -std::sin(ra), nx = -std::sin(ra), ny = -std::cos(ra);
    const double ox = bx - w * size * dx - kBaseLine * size * nx;
    const double oy = by - w * size * dy - kBaseLine * size * ny;
    WideText out{};
    out.x = ox;
    out.y = oy - kLocateDrop * size;
    out.text.size = static_cast<float>(size);
    out.text.angle = static_cast<float>(a);
    out.text.widthFactor = static_cast<float>(w);
    out.text.text = value;
    out.text.layer = layer.number;
    out.entity = ++entityCount_;
    texts_.push_back(std::move(out));
  }

  void insert(const Entity& e, const Context& ctx, const Resolved& layer, int colour, bool dashed,
              bool dimension) {
    const Pairs& r = e.own;
    const std::string blockName = name(r, 2);
    const auto it = blocks_.find(blockName);
    if (it == blocks_.end()) {
      if (!dimension || !blockName.empty()) ++r_.missingBlocks;
      else skip("DIMENSION");
      return;
    }
    if (ctx.depth >= kMaxDepth || std::find(active_.begin(), active_.end(), blockName) != active_.end()) {
      r_.tooDeep = true;
      return;
    }
    const Block& block = it->second;
    if (block.xref) {
      // Another file's drawing: named, with the file, among what was not read.
      skip("XREF " + blockName + (block.xrefPath.empty() ? "" : " (" + block.xrefPath + ")"));
      return;
    }
    // Each copy of the block: its own coordinates scaled, set in the array, turned and moved to
    // the insertion point in the reference's object coordinates.  A dimension's block is drawn
    // where it stands.
    Affine outer = ctx.t;
    double sx = 1, sy = 1, columnSpacing = 0, rowSpacing = 0;
    int columns = 1, rows = 1;
    if (!dimension) {
      sx = num(r, 41, 1);
      sy = num(r, 42, 1);
      outer = ctx.t.after(objectSystem(r))
                  .after(Affine::translate(num(r, 10, 0), num(r, 20, 0)))
                  .after(Affine::rotate(num(r, 50, 0)));
      columns = std::clamp(integer(r, 70, 1), 1, 32767);
      rows = std::clamp(integer(r, 71, 1), 1, 32767);
      columnSpacing = num(r, 44, 0);
      rowSpacing = num(r, 45, 0);
    }
    Context inner;
    inner.inBlock = true;
    inner.layer = layer;
    inner.colour = colour;
    inner.dashed = dashed;
    inner.depth = ctx.depth + 1;
    active_.push_back(blockName);
    for (int row = 0; row < rows && !stop_; ++row)
      for (int column = 0; column < columns && !stop_; ++column) {
        inner.t = outer.after(Affine::translate(column * columnSpacing, row * rowSpacing))
                      .after(Affine::scale(sx, sy))
                      .after(Affine::translate(-block.base.x, -block.base.y));
        if (!inner.t.finite()) {
          ++r_.absurd;
          active_.pop_back();
          return;
        }
        work(1);
        for (const Entity& child : block.entities) {
          if (stop_) break;
          entity(child, inner);
        }
      }
    active_.pop_back();
  }

  void work(long amount) {
    work_ += amount;
    if (work_ > limits_.work) r_.tooBig = stop_ = true;
  }

  void skip(const std::string& type) {
    for (auto& [kind, count] : r_.skipped)
      if (kind == type) {
        ++count;
        return;
      }
    r_.skipped.emplace_back(type, 1);
  }

  void entity(const Entity& e, const Context& ctx) {
    work(1);
    if (stop_) return;
    const Pairs& r = e.own;
    const std::string& type = e.type;
    if (type == "POINT" || type == "ATTDEF" || type == "VIEWPORT" || type == "SEQEND" || type == "VERTEX") return;
    if (integer(r, 60, 0) == 1) return;  // an invisible entity
    const Resolved layer = resolveLayer(r, ctx);
    const int colour = resolveColour(r, layer, ctx);
    const bool dashed = resolveDashed(r, layer, ctx);
    Draft d;
    if (type == "LINE") {
      d.from.push_back({num(r, 10, 0), num(r, 20, 0)});
      d.to.push_back({num(r, 11, 0), num(r, 21, 0)});
      emitSegments(d, ctx.t, layer, colour, dashed);
    } else if (type == "LWPOLYLINE") {
      std::vector<Point> points;
      std::vector<double> bulges;
      for (std::size_t i = 1; i < r.size(); ++i) {
        const int code = r[i].code;
        if (code == 10) {
          points.push_back({parseNumber(r[i].value), 0});
          bulges.push_back(0);
        } else if (code == 20 && !points.empty()) {
          points.back().y = parseNumber(r[i].value);
        } else if (code == 42 && !bulges.empty()) {
          bulges.back() = parseNumber(r[i].value);
        }
      }
      polyline(points, bulges, (integer(r, 70, 0) & 1) != 0, d);
      emitSegments(d, ctx.t.after(objectSystem(r)), layer, colour, dashed);
    } else if (type == "POLYLINE") {
      const int flags = integer(r, 70, 0);
      if (flags & (16 | 64)) {
        skip("POLYLINE mesh");
        return;
      }
      std::vector<Point> points;
      std::vector<double> bulges;
      for (const Pairs& v : e.children) {
        work(1);
        if (integer(v, 70, 0) & 16) continue;  // a spline's frame point, not on the curve
        points.push_back({num(v, 10, 0), num(v, 20, 0)});
        bulges.push_back(num(v, 42, 0));
      }
      polyline(points, bulges, (flags & 1) != 0, d);
      // A 3-D polyline's vertices are in world coordinates; a 2-D one's in its object's.
      emitSegments(d, (flags & 8) ? ctx.t : ctx.t.after(objectSystem(r)), layer, colour, dashed);
    } else if (type == "CIRCLE" || type == "ARC") {
      const Point c{num(r, 10, 0), num(r, 20, 0)};
      const double radius = num(r, 40, 0);
      if (radius == 0) return;  // a point, drawn as nothing (as POINT is)
      if (!std::isfinite(radius) || radius < 0 || radius > kMaxCoordinate) {
        ++r_.absurd;
        return;
      }
      const Affine t = ctx.t.after(objectSystem(r));
      if (type == "CIRCLE") {
        // Kept a circle while the drawing's map keeps it round; otherwise it is drawn as segments.
        const bool round = std::fabs(t.a - t.d) + std::fabs(t.b + t.c) < 1e-9 * (std::fabs(t.a) + std::fabs(t.b)) ||
                           std::fabs(t.a + t.d) + std::fabs(t.b - t.c) < 1e-9 * (std::fabs(t.a) + std::fabs(t.b));
        if (round && !layer.strokes) {
          WideCircle out{};
          const double rr = radius * std::sqrt(std::fabs(t.det())) * k_;
          if (!worldPoint(t.apply(c), out.cx, out.cy) || !std::isfinite(rr) || rr > kMaxCoordinate || rr <= 0) {
            ++r_.absurd;
            return;
          }
          out.radius = rr;
          out.layer = layer.number;
          out.entity = ++entityCount_;
          if (full(circles_.size(), limits_.circles)) return;
          circles_.push_back(out);
          return;
        }
        arc(d, c, radius, 0, 360);
      } else {
        const double start = num(r, 50, 0), end = num(r, 51, 360);
        if (!std::isfinite(start) || !std::isfinite(end) || std::fabs(start) > 1e6 || std::fabs(end) > 1e6) {
          ++r_.absurd;
          return;
        }
        double sweep = std::fmod(end - start, 360.0);
        if (sweep <= 0) sweep += 360.0;
        arc(d, c, radius, start, sweep);
      }
      emitSegments(d, t, layer, colour, dashed);
    } else if (type == "SOLID" || type == "TRACE" || type == "3DFACE") {
      // Filled areas (arrowheads, mostly) as their outlines.  The corners of a solid go round
      // as 1, 2, 4, 3; a triangle repeats its third corner.
      const Point q[4] = {{num(r, 10, 0), num(r, 20, 0)}, {num(r, 11, 0), num(r, 21, 0)},
                          {num(r, 12, 0), num(r, 22, 0)}, {num(r, 13, 0), num(r, 23, 0)}};
      const bool face = type == "3DFACE";
      const int order[4] = {0, 1, face ? 2 : 3, face ? 3 : 2};
      std::vector<Point> ring;
      for (int k : order) {
        const Point& c = q[k];
        if (ring.empty() || c.x != ring.back().x || c.y != ring.back().y) ring.push_back(c);
      }
      if (ring.size() > 2 && ring.back().x == ring.front().x && ring.back().y == ring.front().y) ring.pop_back();
      polyline(ring, std::vector<double>(ring.size(), 0.0), ring.size() > 2, d);
      emitSegments(d, face ? ctx.t : ctx.t.after(objectSystem(r)), layer, colour, dashed);
    } else if (type == "TEXT" || type == "ATTRIB") {
      text(e, ctx, layer);
    } else if (type == "MTEXT") {
      mtext(r, ctx, layer);
    } else if (type == "INSERT") {
      insert(e, ctx, layer, colour, dashed, false);
      // The attributes stand where they were placed, in the reference's own space.
      for (const Pairs& a : e.children) {
        if (stop_) break;
        work(1);
        text(Entity{"ATTRIB", a, {}}, ctx, resolveLayer(a, ctx));
      }
    } else if (type == "DIMENSION") {
      insert(e, ctx, layer, colour, dashed, true);
    } else {
      skip(type);
    }
  }


  // ---- The end: the named layers numbered, the drawing moved near the origin when it lies far
  // off, and everything turned into single precision; an entity that still holds a number no
  // drawing holds is left out whole.
  void finish() {
    std::map<int, int> named;  // provisional number -> free number
    int nextFree = 1;
    for (std::size_t i = 0; i < namedOrder_.size(); ++i) {
      while (nextFree < kMaxLayer && taken_.count(nextFree)) ++nextFree;
      taken_.insert(nextFree);
      named[kNamedLayerBase + static_cast<int>(i)] = nextFree;
    }
    const auto layer = [&](int n) {
      const int a = std::abs(n);
      const int m = a >= kNamedLayerBase ? named[a] : a;
      return n < 0 ? -m : m;
    };

    std::vector<double> xs, ys;
    double farthest = 0;
    const auto see = [&](double x, double y) {
      xs.push_back(x);
      ys.push_back(y);
      farthest = std::max({farthest, std::fabs(x), std::fabs(y)});
    };
    for (const WideLine& l : lines_) see(l.x1, l.y1), see(l.x2, l.y2);
    for (const WideStroke& s : strokes_) see(s.x1, s.y1), see(s.x2, s.y2);
    for (const WideCircle& c : circles_) see(c.cx, c.cy);
    for (const WideText& t : texts_) see(t.x, t.y);
    double dx = 0, dy = 0;
    if (farthest > kMoveBeyond) {
      // The middle of the drawing (a median: a stray far point does not pull it), rounded so that
      // the move is a round number the user can add back.  Only an axis whose middle lies far off
      // is moved, so a drawing once moved (or written out after it) is not moved again.
      const auto middle = [](std::vector<double>& v) {
        const auto half = static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), v.begin() + half, v.end());
        double m = v[static_cast<std::size_t>(half)];
        if (v.size() % 2 == 0) m = (m + *std::max_element(v.begin(), v.begin() + half)) / 2;
        return std::fabs(m) > kMoveBeyond / 2 ? -std::round(m / kMoveStep) * kMoveStep : 0.0;
      };
      dx = middle(xs);
      dy = middle(ys);
    }
    xs = {};
    ys = {};
    r_.movedX = dx;
    r_.movedY = dy;

    std::set<std::uint32_t> absurd;
    const auto fits = [&](double v) { return std::fabs(v) <= kMaxCoordinate; };
    for (const WideLine& l : lines_)
      if (!fits(l.x1 + dx) || !fits(l.y1 + dy) || !fits(l.x2 + dx) || !fits(l.y2 + dy)) absurd.insert(l.entity);
    for (const WideStroke& s : strokes_)
      if (!fits(s.x1 + dx) || !fits(s.y1 + dy) || !fits(s.x2 + dx) || !fits(s.y2 + dy)) absurd.insert(s.entity);
    for (const WideCircle& c : circles_)
      if (!fits(c.cx + dx) || !fits(c.cy + dy)) absurd.insert(c.entity);
    for (const WideText& t : texts_)
      if (!fits(t.x + dx) || !fits(t.y + dy)) absurd.insert(t.entity);
    r_.absurd += static_cast<int>(absurd.size());

    const auto f = [](double v) { return static_cast<float>(v); };
    r_.lines.reserve(lines_.size());
    for (const WideLine& l : lines_)
      if (!absurd.count(l.entity))
        r_.lines.push_back({f(l.x1 + dx), f(l.y1 + dy), f(l.x2 + dx), f(l.y2 + dy), l.colour, l.lineType, layer(l.layer)});
    lines_ = {};
    r_.strokes.reserve(strokes_.size());
    for (const WideStroke& s : strokes_)
      if (!absurd.count(s.entity))
        r_.strokes.push_back({f(s.x1 + dx), f(s.y1 + dy), f(s.x2 + dx), f(s.y2 + dy), layer(s.layer)});
    strokes_ = {};
    for (const WideCircle& c : circles_)
      if (!absurd.count(c.entity)) r_.circles.push_back({f(c.cx + dx), f(c.cy + dy), f(c.radius), layer(c.layer)});
    circles_ = {};
    for (WideText& t : texts_)
      if (!absurd.count(t.entity)) {
        t.text.x = f(t.x + dx);
        t.text.y = f(t.y + dy);
        t.text.layer = layer(t.text.layer);
        r_.texts.push_back(std::move(t.text));
      }
    texts_ = {};
  }

  Reading& r_;
  Limits limits_;
  double ours_;
  double fileMillimetres_ = 0;
  double k_ = 1.0;
  double defaultHeight_ = 2.5;
  std::string variable_;
  Section section_ = Section::None;
  Pairs record_;
  std::optional<Entity> pending_;
  bool blockOpen_ = false;
  Block block_;
  std::string blockName_;
  std::map<std::string, Block> blocks_;
  std::map<std::string, LayerInfo> layers_;
  std::map<std::string, bool> dashedTypes_;
  std::map<std::string, int> numbers_;
  std::vector<std::string> namedOrder_;
  std::set<int> taken_;
  std::vector<std::string> active_;
  std::vector<WideLine> lines_;
  std::vector<WideStroke> strokes_;
  std::vector<WideCircle> circles_;
  std::vector<WideText> texts_;
  std::uint32_t entityCount_ = 0;
  long work_ = 0;
  long characters_ = 0;
  bool stop_ = false;
};

}  // namespace

double unitMillimetres(const std::string& unitsName) {
  std::string u = upper(trim(unitsName));
  if (u == "FIS" || u == "FIF" || u == "FID" || u == "IF") return 25.4;
  if (u == "MM") return 1.0;
  if (u == "CM") return 10.0;
  if (u == "M") return 1000.0;
  if (u == "KM") return 1e6;
  if (u == "IN" || u == "INCH" || u == "INCHES" || u == "\"") return 25.4;
  if (u == "FT" || u == "FEET" || u == "FOOT" || u == "'") return 304.8;
  if (u == "YD" || u == "YARDS") return 914.4;
  return 0.0;
}

namespace {

constexpr std::size_t kNoteWidth = 33;

// Words into rows of the message area: a row breaks between words; only a word wider than a whole
// row is cut.  kGlue joins what must stay on one row and is shown as a blank.
constexpr char kGlue = '\x01';

void wrap(const std::string& text, std::vector<std::string>& rows) {
  std::string row;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    std::string word = text.substr(i, j - i);
    i = j;
    if (word.empty()) break;
    if (!row.empty() && row.size() + 1 + word.size() > kNoteWidth) {
      rows.push_back(row);
      row.clear();
    }
    while (word.size() > kNoteWidth) {
      if (!row.empty()) rows.push_back(row);
      rows.push_back(word.substr(0, kNoteWidth));
      word.erase(0, kNoteWidth);
      row.clear();
    }
    row += (row.empty() ? "" : " ") + word;
  }
  if (!row.empty()) rows.push_back(row);
  for (std::string& r : rows) std::replace(r.begin(), r.end(), kGlue, ' ');
}

std::string wholeNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
  return buf;
}

}  // namespace

std::vector<std::string> Reading::notes() const {
  std::vector<std::string> out;
  const auto note = [&](const std::string& text) { wrap(text, out); };
  if (binary) note("Binary DXF, not read");
  if (notDxf) note("Not a DXF file, not read");
  if (damagedLine > 0) note("Damaged, stopped at line " + std::to_string(damagedLine));
  if (truncated) note("File ends early");
  if (tooBig) note("Too big, the rest not read");
  // In the read-out's sense: y grows upward.
  if (movedX != 0 || movedY != 0)
  if (movedX != 0 || movedY != 0) {
    note("Far from 0,0, moved near it by");
    note("x" + std::string(1, kGlue) + wholeNumber(movedX) + " y" + std::string(1, kGlue) + wholeNumber(-movedY));
  }
  if (!skipped.empty()) {
    // Each kind with its count stays together on a row (the blank inside it does not break).
    std::string line = "Not read:";
    for (std::size_t i = 0; i < skipped.size(); ++i) {
      std::string item = std::to_string(skipped[i].second) + kGlue + skipped[i].first;
      if (i + 1 < skipped.size()) item += ",";
      line += " " + item;
    }
    wrap(line, out);
  }
  if (absurd > 0) note(std::to_string(absurd) + " with absurd numbers left out");
  if (missingBlocks > 0) note(std::to_string(missingBlocks) + " missing blocks left out");
  if (tooDeep) note("Blocks nested too deep left out");
  if (paperSpace > 0) note("Paper space not read");
  return out;
}

Reading readDxf(const ReadChunk& read, const std::string& unitsName, const Limits& limits) {
  Reading out;
  // The first piece tells a binary file and a byte-order mark.
  std::string first(64, '\0');
  std::size_t got = 0;
  while (got < first.size()) {
    const std::size_t n = read(first.data() + got, first.size() - got);
    if (n == 0) break;
    got += n;
  }
  first.resize(got);
  if (first.rfind("AutoCAD Binary DXF", 0) == 0) {
    out.binary = true;
    return out;
  }
  if (first.rfind("\xEF\xBB\xBF", 0) == 0) first.erase(0, 3);
  PairSource pairs(read, std::move(first));
  Reader reader(out, limits, unitsName);
  reader.run(pairs);
  return out;
}

Reading readDxf(std::string_view bytes, const std::string& unitsName, const Limits& limits) {
  std::size_t at = 0;
  const ReadChunk read = [&](char* into, std::size_t most) {
    const std::size_t n = std::min(most, bytes.size() - at);
    std::copy_n(bytes.data() + at, n, into);
    at += n;
    return n;
  };
  return readDxf(read, unitsName, limits);
}

}  // namespace formats::dxf

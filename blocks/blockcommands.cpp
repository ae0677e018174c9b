// Blocks: named groups of lines at the top of the line table, created, saved, loaded, placed and unloaded.
#include "blocks/blockcommands.h"

#include <algorithm>

#include "blocks/blockstore.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "draw/arrow.h"
#include "edit/windowselect.h"
#include "files/chooser.h"
#include "files/nameentry.h"
#include "formats/fileerror.h"
#include "input/commandline.h"
#include "input/locate.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "platform/files.h"
#include "text/textcommands.h"
#include "ui/statusfields.h"

namespace blocks {
namespace {
namespace d = platform::display;
using db::settings;

std::string waitKey() {
  for (;;) {
    const std::string k = input::readKey();
    if (!k.empty()) return k;
  }
}

void say(int x, int y, const std::string& text, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(x, y, text, colour);
  d::setWriteMode(mode);
}

// A message on the error row for some seconds (a key ends it early and is taken), then wiped.
void flashError(const std::string& message, int seconds) {
  input::flashMessage(10, settings.commandLineY + 16, message, 14, seconds);
  input::readKey(platform::Poll::InPassing);
}

// The locate loop of the block commands.  Typed entries (BP) give the anchor point plus the typed
// offset and leave the mouse pointer where it was; without them (BC's reference point) keys other
// than Escape are ignored.  False on Escape.
bool locate(const std::string& prompt, bool typedEntries, input::LocatedPoint& out) {
  auto& s = settings;
  input::showPrompt(prompt);
  input::limitPointerToDrawingArea();
  s.buttonState = 0;
  input::pointer.typedPointPending = db::kFalse;
  while (s.buttonState == 0) {
    input::readPointer();
    input::updateReadout();
    const std::string key = input::readKey();
    if (key.empty()) continue;
    if (key == "\x1b") {
      input::wipePrompt(prompt);
      return false;
    }
    if (!typedEntries) continue;
    std::string buffer, code = "  ";
    float x = 0, y = 0;
    db::Flag cancelled = db::kFalse;
    input::wipePrompt(prompt);
    input::EntryFlags flags;
    flags.keepPointer = db::kTrue;
    input::editTypedEntry(key, buffer, prompt + key, code, flags, x, y, cancelled);
    if (cancelled == db::kTrue) return false;
    input::showPrompt(prompt);
  }
  input::waitRelease();
  out = input::LocatedPoint{};
  bool snapped = false;
  if (s.buttonState & 2) {
    float distance = 0, ex = 0, ey = 0;
    out.rightClick = true;
    if (input::snapNearestEnd(distance, db::kTrue, ex, ey, true)) {
      out.worldX = ex;
      out.worldY = ey;
      out.screenX = input::pointer.snapPointX;
      out.screenY = input::pointer.snapPointY;
      input::clearSnap();
      snapped = true;
    }
  } else if (input::pointer.typedPointPending == db::kTrue) {
    out.typed = true;
    out.screenX = input::pointer.nextX;
    out.screenY = input::pointer.nextY;
    input::pointer.typedPointPending = db::kFalse;
  }
  if (!snapped && !out.typed) {
    out.screenX = static_cast<float>(s.cursorX);
    out.screenY = static_cast<float>(s.cursorY);
  }
  if (!snapped) {
    out.worldX = view::screenToWorldX(out.screenX);
    out.worldY = view::screenToWorldY(out.screenY);
  }
  s.referencePointX = out.worldX;
  s.referencePointY = out.worldY;
  input::wipePrompt(prompt);
  s.buttonState = 0;
  return true;
}

// What every window command leaves behind, Escape or not.
void endWindowCommand() {
  auto& s = settings;
  s.clickKind = 0;
  s.buttonState = 0;
  input::clearSnap();
  input::releasePointerLimit();
  menus::drawUsageText();
}

bool legalBlockName(const std::string& name) {
  static const std::string kOthers = "0123456789_";
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || kOthers.find(c) != std::string::npos; });
}

// A block window takes what the window commands take: strictly inside, on a shown layer.
constexpr edit::Rule kRule = edit::Rule::Strict;

// The lines and text strokes a block window takes, relative to the base point, in the order they
// are taken: lines in slot order, then strokes (colour 7, solid).
std::vector<formats::blockfile::BlockLine> linesInWindow(const edit::Window& w, float baseX, float baseY) {
  const auto& s = settings;
  std::vector<formats::blockfile::BlockLine> out;
  const auto& L = db::lines;
  for (int i = 1; i <= s.lineCount; ++i)
    if (edit::lineSelected(w, kRule, L.x1[i], L.y1[i], L.x2[i], L.y2[i], L.layer[i]))
      out.push_back({db::makeAttr(db::attrColour(L.attr[i]), db::attrLineType(L.attr[i])), L.x1[i] - baseX,
                     L.y1[i] - baseY, L.x2[i] - baseX, L.y2[i] - baseY});
  if (s.textStrokeCount > 0) {
    const db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i)
      if (edit::lineSelected(w, kRule, t.x1[i], t.y1[i], t.x2[i], t.y2[i], t.layer[i]))
        out.push_back({7.0f, t.x1[i] - baseX, t.y1[i] - baseY, t.x2[i] - baseX, t.y2[i] - baseY});
  }
  return out;
}

void redrawCirclesInside(const edit::Window& w) {
  const auto& s = settings;
  const auto& C = db::circles;
  view::clipToDrawingArea();
  for (int i = 1; i <= s.circleCount; ++i) {
    if (!edit::circleSelected(w, kRule, C.cx[i], C.cy[i], C.layer[i])) continue;
    const int cx = view::pixelX(C.cx[i]), cy = view::pixelY(C.cy[i]);
    const float radius = std::min(C.radius[i] * s.zoom, 32000.0f);
    d::circle(cx, cy, numbertext::roundEven(radius), 7);
    d::pixel(cx, cy, 7);
  }
  d::resetClip();
}

std::vector<std::string> loadedNames() {
  std::vector<std::string> names;
  for (const auto& b : db::blocks) names.push_back(b.name);
  return names;
}

// The name a block file gives its block: no directory, nothing from the first ".".
std::string blockNameOf(const std::string& fileName) {
  const auto slash = fileName.find_last_of("\\/:");
  const std::string bare = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  return bare.substr(0, bare.find('.'));
}

void reportDamage(const std::string& note) {
  const auto& s = settings;
  // The dispatcher clears the message area as soon as the command ends: the report waits for a key.
  for (const int colour : {14, 0}) {
    say(10, s.commandLineY + 16, "Block file damaged:", colour);
    say(10, s.commandLineY + 24, note.substr(0, 33), colour);
    if (colour == 14) waitKey();
  }
}

void saveFailed(int code) {
  const auto& s = settings;
  const auto under = d::saveRect(200, 200, std::min(s.screenRight, 200 + 8 * 40), 223);
  say(200, 200, formats::errorLine(code), 15);
  say(200, 216, "Block not saved, press any key", 14);
  waitKey();
  d::restoreRect(200, 200, under);
}

}  // namespace

PlacedEnds placedEnds(const formats::blockfile::BlockLine& line, float px, float py, float angle) {
  PlacedEnds e{};
  arrow::rotatePoint(px, py, line.x1 + px, line.y1 + py, e.x1, e.y1, angle);
  arrow::rotatePoint(px, py, line.x2 + px, line.y2 + py, e.x2, e.y2, angle);
  return e;
}

void blockCreate(const std::string&) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
  if (!input::locateBox(bx1, by1, bx2, by2)) {
    endWindowCommand();
    return;
  }
  const edit::Window w = edit::windowFromCorners(bx1, by1, bx2, by2);
  input::limitPointerToDrawingArea();
  input::LocatedPoint base;
  const bool located = locate("Locate reference point", false, base);
  s.buttonState = 0;
  std::string name;
  const bool named = located && input::readText("Input block name ", name);
  input::rubberBox(bx1, by1, bx2, by2);  // the window's box goes before any message or drawing
  // An empty name would make a block that no list shows and no typed name reaches.
  if (!named || name.empty()) {
    endWindowCommand();
    return;
  }
  if (name.size() > 8) {
    input::beepShort();
    flashError("Only 8 letters allowed in name", 4);
    endWindowCommand();
    return;
  }
  name = numbertext::upperCase(name);
  if (!legalBlockName(name)) {
    input::beepShort();
    flashError("Illegal letter (use A-Z 0-9)", 4);
    endWindowCommand();
    return;
  }
  if (blockstore::findBlock(name) >= 0) {
    input::beepShort();
    endWindowCommand();
    return;
  }
  // The directory holds 20 blocks; the old program counted on past its end.
  if (static_cast<int>(db::blocks.size()) >= db::kMaxBlocks) {
    input::beepShort();
    flashError("Too many components", 2);
    endWindowCommand();
    return;
  }
  input::hideCrosshair();
  d::setWriteMode(d::WriteMode::Replace);
  std::vector<formats::blockfile::BlockLine> taken = linesInWindow(w, base.worldX, base.worldY);
  // The block area meeting the drawing stops the copying: the block keeps what was copied.
  const auto room = static_cast<std::size_t>(blockstore::freeSlots());
  if (taken.size() > room) {
    input::beepLong();
    taken.resize(room);
  }
  // The first line taken lies in the block's last slot, each next one a slot lower.
  std::reverse(taken.begin(), taken.end());
  blockstore::addBlock(name, taken);
  redrawCirclesInside(w);
  input::showCrosshair();
  endWindowCommand();
}

void saveBlock(const std::string& entry) {
  const auto& s = settings;
  // The file is written in the start directory whatever directory the entry names; the question
  // asks about that file, the one that would be replaced.
  const auto slash = entry.find_last_of("\\/:");
  std::string file = slash == std::string::npos ? entry : entry.substr(slash + 1);
  const auto dot = file.find('.');
  file = numbertext::upperCase(dot == std::string::npos ? file + ".BLK" : file.substr(0, dot + 1) + "BLK");
  if (platform::files::exists(file)) {
    const std::string question = "(" + file + ") exists, overwrite?";
    say(10, s.commandLineY + 8, question, 14);
    const std::string key = numbertext::upperCase(waitKey());
    say(10, s.commandLineY + 8, question, 0);
    if (key != "Y" && key != "O") return;
  }
  const std::string progress = "Saving, (" + file + ")";
  say(10, s.commandLineY + 33, progress, 15);
  const int index = blockstore::findBlock(file.substr(0, file.size() - 4));
  if (index < 0) {
    // The old file is still there: it is replaced only by a block that was written whole.
    input::beepShort();
    flashError("Block not in memory", 2);
    say(10, s.commandLineY + 33, progress, 0);
    return;
  }
  const int error = platform::files::writeAtomic(file, formats::blockfile::writeBlockFile(blockstore::blockLines(index)));
  say(10, s.commandLineY + 33, progress, 0);
  if (error != platform::files::kOk) saveFailed(error);
}

void loadBlock(const std::string& given, const std::string&, bool addExtension) {
  auto& s = settings;
  const std::string name = numbertext::upperCase(given) + (addExtension ? ".BLK" : "");
  const std::string kUnder = "BLK\\";
  const bool underBlk = name.rfind(kUnder, 0) == 0 && name.find_first_of("\\/:", kUnder.size()) == std::string::npos;
  std::string file = name;
  if (underBlk && (!addExtension || !platform::files::exists(file))) {
    // A picked name is the listed file of the start directory; a typed one missing from the BLK
    // directory is looked for where BS writes.
    const std::string here = name.substr(kUnder.size());
    if (!addExtension || platform::files::exists(here)) file = here;
  }
  if (!platform::files::exists(file)) {
    const std::string message = "File (" + name + ")" + " not found";
    say(10, s.commandLineY + 8, message, 14);
    waitKey();
    say(10, s.commandLineY + 8, message, 0);
    input::eraseCommandLine();
    return;
  }
  s.drawingChanged = db::kTrue;
  if (static_cast<int>(db::blocks.size()) >= db::kMaxBlocks) {
    input::beepShort();
    flashError("Too many components", 2);
    return;
  }
  // The block's own name, as the directory will hold it: the old test compared the name with its
  // "BLK\" still in front and so let a second block of the same name in.
  const std::string blockName = blockNameOf(name);
  if (blockstore::findBlock(blockName) >= 0) {
    input::beepShort();
    return;
  }
  std::vector<std::uint8_t> bytes;
  platform::files::readAll(file, bytes);
  const formats::blockfile::ReadResult read = formats::blockfile::readBlockFile(bytes, blockstore::freeSlots());
  if (!read.hasCount) {
    reportDamage(read.note);
    return;
  }
  if (read.overLimit || blockstore::addBlock(blockName, read.lines) != blockstore::Added::Stored) {
    input::beepShort();
    flashError("Not enough memory", 2);
    return;
  }
  menus::drawUsageText();
  if (read.damaged) reportDamage(read.note);
}

void placeBlock(const std::string& name) {
  auto& s = settings;
  const std::string angleText = "Current Block angle = " + numbertext::formatNumber(text::blockAngle);
  say(10, s.commandLineY + 24, angleText, 2);
  input::LocatedPoint p;
  const bool located = locate("Locate placement ", true, p);
  const int index = located ? blockstore::findBlock(name) : -1;
  if (located && index < 0) input::beepShort();
  if (index >= 0) {
    input::hideCrosshair();
    view::clipToDrawingArea();
    d::setWriteMode(d::WriteMode::Replace);
    const db::Block b = db::blocks[static_cast<std::size_t>(index)];
    auto& L = db::lines;
    for (int slot = b.firstSlot; slot <= b.lastSlot; ++slot) {
      // Placing stops at the block area without asking for room: the blocks live there.
      if (s.lineCount + 1 + s.blockLineCount > s.lineCapacity) break;
      const formats::blockfile::BlockLine line{L.attr[slot], L.x1[slot], L.y1[slot], L.x2[slot], L.y2[slot]};
      const PlacedEnds e = placedEnds(line, p.worldX, p.worldY, text::blockAngle);
      if (!db::finite({e.x1, e.y1, e.x2, e.y2})) continue;
      const int i = ++s.lineCount;
      L.x1[i] = e.x1;
      L.y1[i] = e.y1;
      L.x2[i] = e.x2;
      L.y2[i] = e.y2;
      L.attr[i] = line.attr;
      L.layer[i] = static_cast<float>(s.currentLayer);
      view::drawLineSlot(i, db::attrColour(line.attr), db::attrLineType(line.attr));
    }
    d::resetClip();
    menus::drawUsageText();
  }
  input::showCrosshair();
  say(10, s.commandLineY + 24, angleText, 0);
  input::pointer.typedPointPending = db::kFalse;
  input::clearMessageArea();
}

void unloadBlock(const std::string& name) {
  const int index = blockstore::findBlock(name);
  if (index < 0) {
    input::beepShort();
  } else {
    blockstore::unloadBlock(index);
    menus::drawUsageText();
  }
  input::pointer.typedPointPending = db::kFalse;
  input::clearMessageArea();
}

void blockPlace(const std::string& code) {
  settings.drawingChanged = db::kTrue;
  input::hideCrosshair();
  const std::vector<std::string> names = loadedNames();
  const files::ChooserResult r = files::fileChooser(code, &names);
  if (r.chosen) placeBlock(r.name);
  input::showCrosshair();
}

void blockUnload(const std::string& code) {
  input::hideCrosshair();
  const std::vector<std::string> names = loadedNames();
  const files::ChooserResult r = files::fileChooser(code, &names);
  if (r.chosen) unloadBlock(r.name);
  input::showCrosshair();
}

// BS: the name entry of the saving commands (no hint: a block has no name to fall back on).
void blockSave(const std::string&) {
  std::string entry;
  if (!files::enterSaveName(false, entry)) return;
  saveBlock(entry);
  files::pointerToMiddle();
}

// BL: the chooser of block files.
void blockLoad(const std::string& code) {
  const files::ChooserResult r = files::fileChooser(code);
  if (r.chosen) loadBlock(r.name, code, r.typed);
  files::pointerToMiddle();
}

std::vector<commands::Command> blockRows() {
  return {
      {.code = "BC", .title = "-Block Create", .run = blockCreate, .clearAfter = true, .endsChain = true},
      {.code = "BS", .title = "-Block Save", .run = blockSave, .clearAfter = true},
      {.code = "BL", .title = "-Block Load", .run = blockLoad, .clearAfter = true},
      {.code = "BP", .title = "-Block Place", .run = blockPlace, .clearAfter = true, .endsChain = true},
      {.code = "BU", .title = "-Block Unload", .run = blockUnload, .clearAfter = true},
  };
}

}  // namespace blocks

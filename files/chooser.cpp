// The file chooser box: pages of 18 names, "More." and "Exit", typed names and directory changes.
#include "files/chooser.h"

#include <algorithm>
#include <cctype>

#include "core/database.h"
#include "core/numbertext.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace files {
namespace {
namespace d = platform::display;
using db::settings;

constexpr int kRows = 18;

// DOS saw only 8.3 names.
bool isDosName(const std::string& n) {
  const auto dot = n.find('.');
  const std::string base = dot == std::string::npos ? n : n.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : n.substr(dot + 1);
  // The search for a second dot is needed besides the length test: "A.B.C" has the extension
  // "B.C", which is short enough but no DOS name.
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 && ext.find('.') == std::string::npos &&
         n.find(' ') == std::string::npos;
}

// The text a row shows: the entry up to its first "."; nothing when the "." is missing or first.
std::string rowText(const std::string& entry) {
  const auto dot = entry.find('.');
  if (dot == std::string::npos || dot == 0) return "";
  return entry.substr(0, dot);
}

// The box on the screen and the list behind it. Rows count from 1: the names, then 19 for "More."
// and 20 for "Exit". The entries must be filled up to whole pages before the box is shown.
struct Box {
  int x = 2;
  std::vector<std::string> entries;
  int page = 1;
  std::vector<std::uint16_t> saved;
  std::string more;

  // Exact only because the entries are whole pages; it must not be 0, since paging divides by it.
  int pages() const { return static_cast<int>(entries.size()) / kRows; }
  std::string text(int row) const {
    if (row == 19) return more;
    if (row == 20) return "Exit";
    // Row 1 of page 2 is entry 18. A row below 1 is refused by the next line before the index is
    // used.
    const std::size_t i = static_cast<std::size_t>((page - 1) * kRows + row - 1);
    return row >= 1 && row <= kRows && i < entries.size() ? rowText(entries[i]) : "";
  }
  void show() {
    d::setWriteMode(d::WriteMode::Replace);
    // Saved before anything is drawn, and wide enough to hold the offset box behind as well, so
    // that hide() can put the background back.
    saved = d::saveRect(x, 14, x + 75, 222);
    d::fillBox(x + 5, 19, x + 74, 221, 7);
    d::fillBox(x, 14, x + 69, 216, 1);
    d::box(x + 1, 14, x + 69, 216, 15);
    for (int r = 1; r <= 20; ++r)
      if (!text(r).empty()) d::text(x + 5, r <= kRows ? 6 + 10 * r : (r == 19 ? 196 : 206), text(r), 7);
    platform::mouse::setLimitsX(x + 1, x + 69);
    // These limits keep the pointer on the rows: y = 15 gives row (15 - 5) / 10 = 1 and y = 214
    // gives row 20.
    platform::mouse::setLimitsY(15, 214);
    input::setPointer(x + 1, 15);
  }
  void hide() {
    d::setWriteMode(d::WriteMode::Replace);
    d::restoreRect(x, 14, saved);
  }
  void mark(int r, bool on) {
    // Row 0 stands for "nothing highlighted yet" and is passed over here.
    if (r < 1 || r > 20) return;
    d::setWriteMode(d::WriteMode::Replace);
    d::fillBox(x + 2, 10 * r + 5, x + 68, 10 * r + 14, on ? 7 : 1);
    const std::string t = text(r);
    if (!t.empty()) d::text(x + 5, r <= kRows ? 6 + 10 * r : (r == 19 ? 196 : 206), t, on ? 1 : 7);
  }
};

void showPath(const std::string& wildcard) {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(2, s.commandLineY + 8, 279, s.commandLineY + 32, 0);
  // The last five characters are the pattern itself, so "C:\DXF\*.DXF" leaves "C:\DXF\" and a bare
  // "*.dwg" leaves nothing.
  const std::string dir = wildcard.size() > 5 ? wildcard.substr(0, wildcard.size() - 5) : "";
  d::text(10, s.commandLineY + 24, "Path=" + dir, 15);
}

}  // namespace

std::string chooserWildcard(const std::string& code) {
  if (code == "DL") return "*.dwg";
  if (code == "LP") return "*.plt";
  if (code == "BL") return "*.BLK";
  if (code == "RS") return "SCRIPT\\*.SCR";
  if (code == "DI") return "*.PDI";
  if (code == "RP") return "SCRIPT\\*.BAT";
  if (code == "RX") return settings.dxfDirectory + "\\*.DXF";
  return "";
}

void sortEntries(std::vector<std::string>& e) {
  // Gaps n/2, n/4, ..., 1; each comparison steps back by the gap while exchanges happen.
  const int n = static_cast<int>(e.size());
  // The last round has gap 1 and is a plain insertion sort, which completes the order whatever the
  // wider gaps left. A list of 0 or 1 entries starts with gap 0 and is not touched.
  for (int gap = n / 2; gap >= 1; gap /= 2)
    for (int i = 0; i + gap < n; ++i)
      for (int j = i; j >= 0 && e[static_cast<std::size_t>(j)] > e[static_cast<std::size_t>(j + gap)]; j -= gap)
        std::swap(e[static_cast<std::size_t>(j)], e[static_cast<std::size_t>(j + gap)]);
}

std::vector<std::string> chooserEntries(const std::string& wildcard) {
  std::vector<std::string> out;
  for (const std::string& name : platform::files::list(wildcard)) {
    if (!isDosName(name)) continue;
    std::string e = numbertext::upperCase(name);
    // Eight characters, the dot and three more make 12, so this pads but never cuts a name that
    // passed the test above.
    e.resize(12, ' ');
    out.push_back(e);
  }
  sortEntries(out);
  return out;
}

ChooserResult fileChooser(const std::string& code, const std::vector<std::string>* names) {
  auto& s = settings;
  ChooserResult result;
  s.drawingChanged = db::kFalse;
  result.wildcard = chooserWildcard(code);
  for (;;) {  // a directory change starts again from here
    if (code == "DL" || code == "LP" || code == "RX") showPath(result.wildcard);
    Box box;
    if (names) {
      box.x = 67;
      for (const std::string& n : *names) {
        // The dot is added because a row shows only what stands before one; without it the name
        // would be blank and could not be picked.
        std::string e = numbertext::upperCase(n) + ".";
        e.resize(12, ' ');
        box.entries.push_back(e);
      }
    } else {
      box.entries = chooserEntries(result.wildcard);
    }
    // Whole pages, at least one; unused entries are empty.
    const std::size_t pages = std::max<std::size_t>(1, (box.entries.size() + kRows - 1) / kRows);
    // 19 names give (19 + 17) / 18 = 2 pages and 36 entries; an empty list still gives one page of
    // blanks.
    box.entries.resize(pages * kRows, std::string());
    const std::string& w = result.wildcard;
    box.more = "More." + ((code == "LP" || code == "RX") ? (w.size() >= 5 ? w.substr(2, 3) : "")
                                                          : w.substr(0, std::min<std::size_t>(3, w.size())));
    box.show();
    int highlighted = 0;
    bool done = false, cancelled = false, restart = false;
    while (!done) {
      input::readPointer();
      const int row = (s.cursorY - 5) / 10;
      // Rows are redrawn only when the pointer has moved to another one.
      if (row != highlighted) {
        box.mark(highlighted, false);
        box.mark(row, true);
        highlighted = row;
      }
      const std::string key = input::readKey();
      if (key == "\x1b" || (s.buttonState & 4)) {
        if (s.buttonState & 4) input::waitRelease();
        cancelled = done = true;
        break;
      }
      // The typed entry takes only printable characters; an extended key, Enter or Backspace as
      // the first one would go into the name as it is (a zero byte, a carriage return).
      const bool startsName = key.size() == 1 && key[0] >= ' ' && key[0] <= '~';
      if (startsName) {
        std::string typed;
        if (!input::readText("File name ", typed, key)) {
          cancelled = done = true;
          break;
        }
        // A typed name ending in a separator is a directory: for RX, "C:\D\" makes the wildcard
        // "C:\D\*.dxf" and stores "C:\D", as chooserWildcard adds the separator itself. The
        // setting stays changed even if the chooser is cancelled afterwards.
        if ((code == "LP" || code == "RX") && !typed.empty() && (typed.back() == '\\' || typed.back() == '/')) {
          result.wildcard = typed + (code == "LP" ? "*.plt" : "*.dxf");
          (code == "LP" ? s.plotDirectory : s.dxfDirectory) = typed.substr(0, typed.size() - 1);
          restart = done = true;
          break;
        }
        result.name = typed;
        result.typed = true;
        result.chosen = done = true;
        break;
      }
      if (s.buttonState == 0) continue;
      // Button bit 2 turns the page wherever the pointer stands; another button picks the
      // highlighted row.
      const int pick = (s.buttonState & 2) ? 19 : highlighted;
      // Waiting for the release makes one press count once, not on every turn of the loop.
      input::waitRelease();
      s.buttonState = 0;
      if (pick == 19) {
        // The background must be restored before show() saves it again, or the old page would be
        // saved as background.
        box.hide();
        // Wraps round: with two pages, 1 % 2 + 1 = 2 and 2 % 2 + 1 = 1.
        box.page = box.page % box.pages() + 1;
        box.show();
        // The new page is drawn without a bar, so the next turn has to mark the pointer's row
        // afresh.
        highlighted = 0;
      } else if (pick == 20) {
        cancelled = done = true;
      } else if (pick >= 1 && pick <= kRows && !box.text(pick).empty()) {
        // Takes the whole entry with its extension, not the shorter text of the row; the padding
        // is then stripped.
        result.name = box.entries[static_cast<std::size_t>((box.page - 1) * kRows + pick - 1)];
        while (!result.name.empty() && result.name.back() == ' ') result.name.pop_back();
        result.chosen = done = true;
      }
    }
    // Every way out of the loop comes through here, so the screen and the mouse limits are put
    // back before a restart, a cancel or a choice.
    box.hide();
    platform::mouse::setLimitsX(0, s.drawRight);
    platform::mouse::setLimitsY(14, s.drawBottom + 1);
    if (restart) continue;
    if (cancelled) {
      result.chosen = false;
      return result;
    }
    break;
  }
  // Handing over: the name completed as the command wants it.
  if (code == "BP" || code == "BU") {
    // Cuts the dot added to listed names, "DOOR." to "DOOR"; a typed name without a dot stays
    // whole and keeps its case.
    result.name = result.name.substr(0, result.name.find('.'));
  } else {
    result.name = numbertext::upperCase(result.name);
    // A bare "DOOR.BLK" becomes "BLK\DOOR.BLK", while a name with its own path or drive is left as
    // it is.
    if (code == "BL" && result.name.find_first_of("\\:") == std::string::npos) result.name = "BLK\\" + result.name;
  }
  return result;
}

}  // namespace files

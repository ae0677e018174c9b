// The script interpreter of RS and the point recordings of RS and DO.
#include "files/script.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "core/database.h"
#include "core/numbertext.h"
#include "files/filecommands.h"
#include "files/messagearea.h"
#include "files/nameentry.h"
#include "files/outside.h"
#include "files/pointdata.h"
#include "formats/textfields.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/files.h"

namespace files {
namespace {
using db::settings;
using numbertext::upperCase;
using formats::textfields::freeNumber;
using formats::textfields::readFields;
using formats::textfields::textLines;

// Script messages go in the error row.
void tellError(const std::string& text) { tellUntilKey(24, text, 14); }

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The output file, written whole after every line: what was written stays in it however the script ends.
class Output {
 public:
  bool create(const std::string& name) {
    name_ = name;
    lines_.clear();
    return write();
  }
  bool add(const std::string& line) {
    lines_.push_back(line);
    return write();
  }
  int error() const { return error_; }

 private:
  bool write() {
    error_ = platform::files::writeAtomic(name_, textLines(lines_));
    return error_ == platform::files::kOk;
  }
  std::string name_;
  std::vector<std::string> lines_;
  int error_ = platform::files::kOk;
};

// The output could not be written: the script or the recording ends with the reason.
void writeFailed(const Output& out) { tellError(errorLine(out.error())); }

// The files DO and a recording RS made during this run, by command (host paths): writing one of
// them again replaces only that command's own work, so it asks nothing.
std::map<std::string, std::set<std::string>> gRecordedThisRun;

// A recording replaces its file: one that was there before this run's recordings is asked about.
bool mayRecordInto(const std::string& file, const std::string& code) {
  if (!platform::files::exists(file)) return true;
  const auto existing = platform::files::findExisting(file);
  if (existing && gRecordedThisRun[code].count(*existing) > 0) return true;
  return overwriteAnswered(file);
}

void record(const std::string& file, const std::string& code) {
  if (!mayRecordInto(file, code)) return;
  Output out;
  if (!out.create(file)) {
    writeFailed(out);
    return;
  }
  if (const auto made = platform::files::findExisting(file)) gRecordedThisRun[code].insert(*made);
  float ox = 0, oy = 0;
  if (!locateWorldPoint("Locate orgin point", true, ox, oy)) return;
  if (!out.add(originLine(ox, oy))) {
    writeFailed(out);
    return;
  }
  for (int taken = 1;; ++taken) {
    float x = 0, y = 0;
    if (!locateWorldPoint("Locate point #" + numbertext::formatNumber(taken), true, x, y)) return;
    if (!out.add(offsetLine(x, y, ox, oy))) {
      writeFailed(out);
      return;
    }
  }
}

// Runs the statements of a script from its third line.
class Interpreter {
 public:
  explicit Interpreter(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  void run() {
    if (!out_.create(line(2))) {
      writeFailed(out_);
      return;
    }
    std::size_t at = 3;
    // Past the last line there is nothing more to ask: the script ends there.
    while (at <= lines_.size()) {
      // The keyboard is looked at before every statement: Esc ends the script, and any other key
      // goes back to be read by the statement, so that typing ahead loses nothing.
      const std::string key = input::readKey(platform::Poll::InPassing);
      if (key == "\x1b") return;
      input::feedKey(key);
      if (!step(at)) return;
    }
  }

 private:
  const std::string& line(std::size_t n) const {
    static const std::string none;
    return n >= 1 && n <= lines_.size() ? lines_[n - 1] : none;
  }

  bool add(const std::string& text) {
    if (out_.add(text)) return true;
    writeFailed(out_);
    return false;
  }

  // Continues at the label line; false (the script ends) when there is none.
  bool jump(const std::string& label, std::size_t& at) {
    const int target = findLabel(lines_, label);
    if (target == 0) {
      input::beepShort();
      tellError("Label " + label + " not found");
      return false;
    }
    at = static_cast<std::size_t>(target);
    return true;
  }

  // Executes the statement at `at` and moves on; false when the script ends.
  bool step(std::size_t& at) {
    const std::string& text = line(at);
    const Statement st = parseStatement(text);
    switch (st.kind) {
      case Statement::Kind::Label:
        ++at;
        return add(text);
      case Statement::Kind::Go:
        return jump(st.label, at);
      case Statement::Kind::If:
        if (st.hasGoto && upperCase(st.text) == lastAnswer_) return jump(st.label, at);
        ++at;
        return true;
      case Statement::Kind::Output:
        ++at;
        if (out_.create(st.text)) return true;
        writeFailed(out_);
        return false;
      case Statement::Kind::DataIn:
        ++at;
        return dataIn(st.text) != DataInEnd::Cancelled;
      case Statement::Kind::RunProgram:
        ++at;
        runProgram(st.text, false);
        // The program may have read the answers so far: the output starts again.
        if (out_.create(line(2))) return true;
        writeFailed(out_);
        return false;
      case Statement::Kind::Points:
        return points(st.count, at);
      case Statement::Kind::Lines:
        return pickLines(st.count, at);
      case Statement::Kind::Prompt:
        break;
    }
    std::string answer;
    if (!input::readText(text + " ", answer)) return false;
    lastAnswer_ = upperCase(answer);
    ++at;
    return add(lastAnswer_);
  }

  // The prompt lines of a *POINT or *LINE statement: at most those the script still has.
  std::size_t promptLines(int count, std::size_t at) const {
    const std::size_t left = lines_.size() - at;
    return count <= 0 ? 0 : std::min(left, static_cast<std::size_t>(count));
  }

  bool points(int count, std::size_t& at) {
    const std::size_t n = promptLines(count, at);
    float ox = 0, oy = 0;
    for (std::size_t k = 1; k <= n; ++k) {
      float x = 0, y = 0;
      if (!locateWorldPoint(line(at + k), false, x, y)) return false;
      if (k == 1) {
        ox = x;
        oy = y;
        if (!add(originLine(ox, oy))) return false;
      }
      if (!add(offsetLine(x, y, ox, oy))) return false;
    }
    at += n + 1;
    return true;
  }

  bool pickLines(int count, std::size_t& at) {
    const std::size_t n = promptLines(count, at);
    for (std::size_t k = 1; k <= n; ++k) {
      int index = 0;
      for (;;) {
        std::string prompt = line(at + k);
        float px = 0, py = 0;
        db::Flag cancelled = db::kFalse;
        input::limitPointerToDrawingArea();
        input::pickObject(index, px, py, prompt, 0, cancelled);
        input::releasePointerLimit();
        if (cancelled == db::kTrue) return false;
        if (index != 0) break;
        input::beepShort();  // no line to pick: the same prompt again
      }
      const auto& L = db::lines;
      if (!add(freeNumber(L.x1[index]) + freeNumber(L.y1[index]) + freeNumber(L.x2[index]) + freeNumber(L.y2[index])))
        return false;
    }
    at += n + 1;
    return true;
  }

  std::vector<std::string> lines_;
  Output out_;
  std::string lastAnswer_;
};

void runScriptFile(const std::string& file) {
  std::vector<std::string> lines;
  if (!readFields(file, lines)) {
    tellError("File not found");
    return;
  }
  // The DOS program kept 200 lines and could not read a longer script: none of it is run.
  if (lines.size() > static_cast<std::size_t>(kMaxScriptLines)) {
    input::beepShort();
    tellError("Script has more than 200 lines");
    return;
  }
  Interpreter(std::move(lines)).run();
}

}  // namespace

std::string scriptFileName(const std::string& name, const std::string& code) {
  std::string file = name;
  if (code == "DO" && !platform::files::hasExtension(file)) file += ".DO";
  file = upperCase(file);
  if (file.find_first_of("\\/") == std::string::npos) file = "SCRIPT\\" + file;
  return file;
}

bool isScriptName(const std::string& file) {
  const auto slash = file.find_last_of("\\/");
  const auto dot = file.find('.', slash == std::string::npos ? 0 : slash + 1);
  return dot != std::string::npos && upperCase(file.substr(dot, 4)) == ".SCR";
}

std::string recordingFileName(const std::string& file) {
  const std::string upper = upperCase(file);
  if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".SCR") == 0) return file.substr(0, file.size() - 3) + "OD";
  return file;
}

Statement parseStatement(const std::string& line) {
  Statement st;
  if (!line.empty() && line[0] == ':') {
    st.kind = Statement::Kind::Label;
    return st;
  }
  if (line.size() < 3 || line[0] != '*') return st;
  const std::string letters = upperCase(line.substr(1, 2));
  const std::string rest = trimmed(line.size() > 4 ? line.substr(4) : "");
  // The number after the statement's word: "*POINT 3", "*LINE 2".
  auto count = [&] {
    std::size_t i = 1;
    while (i < line.size() && std::isalpha(static_cast<unsigned char>(line[i]))) ++i;
    return numbertext::roundEven(std::clamp(numbertext::val(line.substr(i)), -1.0, 1000.0));
  };
  if (letters == "GO") {
    st.kind = Statement::Kind::Go;
    const auto colon = line.find(':');
    st.label = colon == std::string::npos ? "" : line.substr(colon);
  } else if (letters == "IF") {
    st.kind = Statement::Kind::If;
    const auto go = line.find("goto", 4);
    st.hasGoto = go != std::string::npos;
    if (st.hasGoto) {
      st.text = trimmed(line.substr(4, go - 4));
      const auto colon = line.find(':', go);
      st.label = colon == std::string::npos ? "" : line.substr(colon);
    }
  } else if (letters == "OP") {
    st.kind = Statement::Kind::Output;
    const auto colon = line.find(':');
    st.text = colon == std::string::npos ? rest : trimmed(line.substr(colon + 1));
  } else if (letters == "DI") {
    st.kind = Statement::Kind::DataIn;
    st.text = rest;
  } else if (letters == "RP") {
    st.kind = Statement::Kind::RunProgram;
    st.text = rest;
  } else if (letters == "PO") {
    st.kind = Statement::Kind::Points;
    st.count = count();
  } else if (letters == "LI") {
    st.kind = Statement::Kind::Lines;
    st.count = count();
  }
  return st;
}

int findLabel(const std::vector<std::string>& lines, const std::string& label) {
  if (label.empty()) return 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == label) return static_cast<int>(i + 1);
  return 0;
}

std::string originLine(float x, float y) { return "OR" + freeNumber(x) + "/" + freeNumber(y); }

std::string offsetLine(float x, float y, float originX, float originY) {
  return freeNumber(x - originX) + freeNumber(originY - y);
}

void runScript(const std::string& name, const std::string& code) {
  std::string entered = name;
  if (code == "DO") {
    entered.clear();
    // Esc, or Enter with no name: nothing is recorded.
    if (!input::readText("Enter output file name ", entered) || trimmed(entered).empty()) return;
    // A directory alone ("\\", "SUB\\") names no file: recorded, it would be ".DO" in that directory.
    if (const auto slash = entered.find_last_of("\\/"); slash != std::string::npos && slash + 1 == entered.size()) {
      nameError("Illegal letter (use A-Z 0-9)");
      return;
    }
  }
  const std::string file = scriptFileName(entered, code);
  if (isScriptName(file) && platform::files::exists(file)) {
    runScriptFile(file);
    return;
  }
  record(recordingFileName(file), code);
}

void dataOut(const std::string& code) { runScript("", code); }

}  // namespace files

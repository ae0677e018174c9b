// Replays that wait like a person: `settle` after a command that reads a file keeps the next keys
// from its checks for Esc, so they reach the command line as they would from someone at the desk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/replay.h"

using replay::click;
using replay::move;
using replay::Session;

namespace {

// Three lines in pen 1: LP looks at the keyboard before and after every field it reads.
const char* kPlot = "IN;\nSP1;\nPU 100,200;\nPD 300,400;\nPU 500,200;\nPD 700,400;\nPU 900,200;\nPD 1100,400;\n";

// Four fields: RT looks at the keyboard before placing each.
const char* kNotes = "ONE, TWO\r\nTHREE, FOUR\r\n";

void writeScript(const Session& s, const std::string& name, const std::string& text) {
  std::filesystem::create_directories(s.path("SCRIPT"));
  s.writeFile("SCRIPT/" + name, text);
}

// File menu: its title, then the row of an item (LP is the seventh).
std::string fileMenu(int row) { return move(20, 14) + click(20, 14) + move(30, 10 * row + 9) + click(30, 10 * row + 9); }

struct Outcome {
  int lines;
  std::string lastCommand;
};

Outcome runIn(const Session& s, const std::string& events) {
  const auto r = s.run(events);
  EXPECT_EQ(r.status, 0) << r.errors;
  if (r.dump.is_null()) return {-1, ""};
  return {r.dump["lineCount"].get<int>(), r.dump["settings"]["lastCommand"].get<std::string>()};
}

}  // namespace

// Each command reads a file and looks for Esc while it works (LP between fields, RS between
// statements, RT between the texts it places); a command typed at once after it is
// taken by those looks unless a settle comes between.
TEST(Settle, TheNextTypedCommandWaitsUntilTheCommandLineAsksForIt) {
  struct Case {
    const char* what;
    std::string start;  // the command that works, up to the last key it asks for
    int lines;          // what it leaves
    bool eatenWithout;  // RS gives what it took while looking back to be read: typing ahead works there
  } cases[] = {
      {"LP typed", "key Enter\ntype LP\ntype three\nkey Enter\n", 3, true},
      {"LP from the File menu", "key Enter\n" + fileMenu(7) + "type three\nkey Enter\n", 3, true},
      {"RS", "key Enter\ntype RS\ntype labels.scr\nkey Enter\n", 0, false},
      {"RT", "key Enter\ntype RT\ntype notes.txt\nkey Enter\n" + click(100, 200), 0, true},
  };
  for (const auto& c : cases) {
    Session s;
    s.writeFile("THREE.PLT", kPlot);
    s.writeFile("notes.txt", kNotes);
    writeScript(s, "LABELS.SCR", "Labels\r\nOUT.TXT\r\n:A\r\n:B\r\n:C\r\n:D\r\n");
    const Outcome settled = runIn(s, c.start + "settle\ntype ZI\n");
    EXPECT_EQ(settled.lines, c.lines) << c.what;
    EXPECT_EQ(settled.lastCommand, "ZI") << c.what << ": the typed command ran after the one that worked";

    if (!c.eatenWithout) continue;
    // The same script without the settle: the working command's looks take the Z and the I.
    Session again;
    again.writeFile("THREE.PLT", kPlot);
    again.writeFile("notes.txt", kNotes);
    writeScript(again, "LABELS.SCR", "Labels\r\nOUT.TXT\r\n:A\r\n:B\r\n:C\r\n:D\r\n");
    EXPECT_NE(runIn(again, c.start + "type ZI\n").lastCommand, "ZI") << c.what;
  }
}

TEST(Settle, AsTheLastEventTheReplayEndsWhenTheCommandHasDone) {
  Session s;
  s.writeFile("THREE.PLT", kPlot);
  const auto r = s.run("key Enter\ntype LP\ntype three\nkey Enter\nsettle\n" + replay::shot(s, "done.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lineCount"], 3) << "the final dump waited for the whole file";
  EXPECT_GT(replay::readPng(s.path("done.png")).count(1, 15, 600, 400, 14), 0)
      << "the screenshot after the settle shows the lines drawn";
}

TEST(Settle, ALoadedDrawingIsFollowedAsTheAdviceSays) {
  // DL looks for no Esc while it reads, but the advice holds for it as for every command that reads.
  Session s;
  s.writeFile("THREE.PLT", kPlot);
  ASSERT_EQ(runIn(s, "key Enter\ntype LP\ntype three\nkey Enter\nsettle\ntype DS\ntype three\nkey Enter\nsettle\n").lines, 3);
  const Outcome loaded = runIn(s, "key Enter\ntype DL\ntype three\nkey Enter\nsettle\ntype ZI\n");
  EXPECT_EQ(loaded.lines, 3);
  EXPECT_EQ(loaded.lastCommand, "ZI");
}

TEST(Settle, AtTheStartTheFirstKeysGoToTheCommandLineAndNoneToTheTitleScreen) {
  // The title screen's time passes and the key it would take is no user's turn: it takes none.
  Session s;
  EXPECT_EQ(runIn(s, "settle\ntype ZI\n").lastCommand, "ZI");
  Session without;
  EXPECT_NE(runIn(without, "type ZI\n").lastCommand, "ZI") << "without it the title screen takes the Z";
}

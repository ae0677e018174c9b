// RS and DO as a user meets them: scripts that ask and write answers, labels and jumps, points and
// lines, point recordings, Esc; and the statement and name rules on their own.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/script.h"
#include "support/replay.h"

using replay::hasText;
using replay::Session;

namespace {

// A script file in the session's SCRIPT directory, one statement a line.
void writeScript(const Session& s, const std::string& name, const std::vector<std::string>& lines) {
  // The tests that read or record in SCRIPT make the directory themselves. The last test leaves it
  // out on purpose.
  std::filesystem::create_directories(s.path("SCRIPT"));
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  s.writeFile("SCRIPT/" + name, text);
}

// RS, the chooser's typed name, Enter.
std::string runScriptNamed(const std::string& name) { return "key Enter\ntype RS\ntype " + name + "\nkey Enter\n"; }

// The line (100, 200)-(300, 250), then the chain ends.
const char* kLine = "click left 100 200\nclick left 300 250\nclick middle\n";

// Moves the pointer once more after the last key or click, as the events' final step.
const char* kPark = "move 600 390\n";

}  // namespace

// A line that starts with neither a colon nor a known star command is a prompt, so "*XX what" and
// a lone "*" are prompts too. For *IF, text holds the answer to compare and label the target. A
// label line itself leaves both empty.
TEST(ScriptStatements, AreToldApartByTheirFirstCharacters) {
  using K = files::Statement::Kind;
  // Expected fields for one line. hasGoto is false only for an *IF without a lower-case goto, and
  // then text and label stay empty too.
  struct Case {
    const char* line;
    K kind;
    const char* text;
    const char* label;
    int count;
    bool hasGoto;
  } cases[] = {
      {"NAME?", K::Prompt, "", "", 0, true},
      {":END", K::Label, "", "", 0, true},
      {"*GO :END", K::Go, "", ":END", 0, true},
      {"*go :Back here", K::Go, "", ":Back here", 0, true},
      {"*IF SMITH goto :END", K::If, "SMITH", ":END", 0, true},
      {"*if yes  goto :A", K::If, "yes", ":A", 0, true},
      // Only a lower-case "goto" makes the jump.
      {"*IF SMITH GOTO :END", K::If, "", "", 0, false},
      {"*OP :RESULT.TXT", K::Output, "RESULT.TXT", "", 0, true},
      {"*DI PLAN.PDI", K::DataIn, "PLAN.PDI", "", 0, true},
      {"*RP TIDY", K::RunProgram, "TIDY", "", 0, true},
      {"*POINT 3", K::Points, "", "", 3, true},
      {"*point2", K::Points, "", "", 2, true},
      {"*LINE 2", K::Lines, "", "", 2, true},
      {"*XX what", K::Prompt, "", "", 0, true},
      {"*", K::Prompt, "", "", 0, true},
  };
  for (const auto& c : cases) {
    const files::Statement st = files::parseStatement(c.line);
    EXPECT_EQ(st.kind, c.kind) << c.line;
    EXPECT_EQ(st.text, c.text) << c.line;
    EXPECT_EQ(st.label, c.label) << c.line;
    EXPECT_EQ(st.count, c.count) << c.line;
    EXPECT_EQ(st.hasGoto, c.hasGoto) << c.line;
  }
}

TEST(ScriptStatements, ALabelIsFoundByItsWholeLine) {
  const std::vector<std::string> lines = {"T", "OUT.TXT", ":ENDING", "*GO :END", ":END", "X"};
  EXPECT_EQ(files::findLabel(lines, ":END"), 5);
  EXPECT_EQ(files::findLabel(lines, ":ENDING"), 3);
  EXPECT_EQ(files::findLabel(lines, ":EN"), 0);
  EXPECT_EQ(files::findLabel(lines, ""), 0);
}

// A name without a directory goes into SCRIPT, and DO adds .DO where RS adds nothing. Only the
// .SCR ending makes a script, and a recording under such a name changes it to .OD. The dot in
// "A.B\NEW" belongs to the directory and is no extension.
TEST(ScriptNames, WhatRunsAndWhatRecords) {
  struct Case {
    const char* name;
    const char* code;
    const char* file;
    bool script;
    const char* recording;
  } cases[] = {
      {"NEW.SCR", "RS", "SCRIPT\\NEW.SCR", true, "SCRIPT\\NEW.OD"},
      {"NEW", "RS", "SCRIPT\\NEW", false, "SCRIPT\\NEW"},
      {"rec", "DO", "SCRIPT\\REC.DO", false, "SCRIPT\\REC.DO"},
      {"pts.txt", "DO", "SCRIPT\\PTS.TXT", false, "SCRIPT\\PTS.TXT"},
      {"sub\\walk", "DO", "SUB\\WALK.DO", false, "SUB\\WALK.DO"},
      {"plan.scr", "DO", "SCRIPT\\PLAN.SCR", true, "SCRIPT\\PLAN.OD"},
      {"A.B\\NEW", "RS", "A.B\\NEW", false, "A.B\\NEW"},
  };
  for (const auto& c : cases) {
    const std::string file = files::scriptFileName(c.name, c.code);
    EXPECT_EQ(file, c.file) << c.name;
    // These two calls get the full file name from the step above, not the name as typed.
    EXPECT_EQ(files::isScriptName(file), c.script) << c.name;
    EXPECT_EQ(files::recordingFileName(file), c.recording) << c.name;
  }
}

TEST(ScriptPointOutput, FreeFormatNumbers) {
  // A number that is not negative has a blank where the minus sign would be, and each number is
  // followed by a blank. A fraction below 1 loses its leading zero: 0.25 is ".25".
  EXPECT_EQ(files::originLine(12.5f, 40), "OR 12.5 / 40 ");
  EXPECT_EQ(files::originLine(-3, 0.25f), "OR-3 / .25 ");
  // The point comes first, then the origin. Y is turned upward: 13 - 10 is 3 and 20 - 16 is 4.
  EXPECT_EQ(files::offsetLine(13, 16, 10, 20), " 3  4 ");
  EXPECT_EQ(files::offsetLine(7, 25, 10, 20), "-3 -5 ");
}

// The answer is written upper-cased; the prompt is the line and a blank.  The first key typed
// reaches the answer although the script looks for Esc before the statement.
TEST(RunScript, WritesTheUpperCasedAnswer) {
  Session s;
  // The first line is the title and the second the output file. Statements begin at the third
  // line.
  writeScript(s, "ASK.SCR", {"Ask a name", "OUT.TXT", "NAME?"});
  const auto r = s.run(runScriptNamed("ask.scr") + replay::texts(s, "flush.json") + "type smith\n" +
                       replay::texts(s, "t.json") + "key Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The answer stands in the file in upper case, while the screen keeps it as typed.
  EXPECT_EQ(s.readFile("OUT.TXT"), "SMITH\r\n");
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(texts, 10, 420, 14, "NAME? smith")) << "the typed answer follows the prompt";
}

TEST(RunScript, IfJumpsToTheLabelWhichIsWrittenToo) {
  struct Case {
    const char* answer;
    std::string more;  // the answers the jump does not skip
    const char* output;
  } cases[] = {
      {"smith", "type Paris\nkey Enter\n", "SMITH\r\n:END\r\nPARIS\r\n"},
      {"jones", "type 42\nkey Enter\ntype rome\nkey Enter\n", "JONES\r\n42\r\n:END\r\nROME\r\n"},
  };
  for (const auto& c : cases) {
    Session s;
    // The typed "smith" matches SMITH because answers are compared in upper case. The jump passes
    // over AGE?, so only CITY? is left to ask. With "jones" the script goes on line by line and
    // reaches :END on its own.
    writeScript(s, "ASK.SCR", {"Ask", "OUT.TXT", "NAME?", "*IF SMITH goto :END", "AGE?", ":END", "CITY?"});
    const auto r = s.run(runScriptNamed("ask.scr") + "type " + c.answer + "\nkey Enter\n" + c.more + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(s.readFile("OUT.TXT"), c.output) << c.answer;
  }
}

// *GO jumps back: the same prompt is asked again; past the last line the script ends.
TEST(RunScript, GoJumpsAndTheScriptEndsAfterItsLastLine) {
  Session s;
  // Answers a and b fail the *IF and reach *GO, which leads back to :AGAIN. The third answer,
  // done, jumps to :OUT, the last line.
  writeScript(s, "LOOP.SCR", {"Loop", "OUT.TXT", ":AGAIN", "ITEM?", "*IF DONE goto :OUT", "*GO :AGAIN", ":OUT"});
  const auto r = s.run(runScriptNamed("loop.scr") + "type a\nkey Enter\ntype b\nkey Enter\ntype done\nkey Enter\n" +
                       "type ZA\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // :AGAIN appears once for each pass, because a label is written whenever the script comes to it,
  // by a jump or not.
  EXPECT_EQ(s.readFile("OUT.TXT"), ":AGAIN\r\nA\r\n:AGAIN\r\nB\r\n:AGAIN\r\nDONE\r\n:OUT\r\n");
  // Keys after the end are commands again.
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZA");
}

TEST(RunScript, AMissingLabelEndsTheScriptAndSaysSo) {
  Session s;
  writeScript(s, "BAD.SCR", {"Bad", "OUT.TXT", "NAME?", "*GO :NOWHERE", "AGE?"});
  // The space key dismisses the message. The ZA after it is typed with no script running, so it
  // must arrive as a command.
  const auto r = s.run(runScriptNamed("bad.scr") + "type x\nkey Enter\nkey Space\n" + replay::texts(s, "t.json") +
                       "type ZA\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // AGE? comes after the failed jump and is never asked, so the name is the only output.
  EXPECT_EQ(s.readFile("OUT.TXT"), "X\r\n");
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 436, 14, "Label :NOWHERE not found"));
  EXPECT_TRUE(hasText(t, 10, 436, 0, "Label :NOWHERE not found")) << "gone with the key";
  // One beep goes with the one message.
  EXPECT_EQ(r.dump["beeps"].size(), 1u);
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZA") << "the key after the message ran no prompt";
}

// Esc in a typed entry, before a statement or at a point ends the script; what was written stays.
TEST(RunScript, EscEndsItAnywhere) {
  // The events stop in the middle of a statement. ZA is typed after each of them and must be taken
  // as a command, not as an answer.
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::string events;
    const char* output;
  } cases[] = {
      {"in a typed entry", {"T", "OUT.TXT", "NAME?", "AGE?"}, "type ann\nkey Enter\ntype 4\nkey Esc\n", "ANN\r\n"},
      {"at a point", {"T", "OUT.TXT", "NAME?", "*POINT 2", "First", "Second"},
       "type ann\nkey Enter\nclick left 50 60\nkey Esc\n", "ANN\r\nOR 50 / 60 \r\n 0  0 \r\n"},
      {"at a line pick", {"T", "OUT.TXT", "NAME?", "*LINE 1", "Pick a wall"}, "type ann\nkey Enter\nkey Esc\n",
       "ANN\r\n"},
  };
  for (const auto& c : cases) {
    Session s;
    writeScript(s, "ASK.SCR", c.script);
    const auto r = s.run(runScriptNamed("ask.scr") + c.events + "type ZA\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_EQ(s.readFile("OUT.TXT"), c.output) << c.what;
    EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZA") << c.what << ": the script is over";
  }
}

TEST(RunScript, PointsWriteTheOriginAndEachPointRelativeToIt) {
  Session s;
  // *POINT 3 takes the next three lines as its prompts. DONE? is the fourth and is a statement
  // again.
  writeScript(s, "PTS.SCR", {"Points", "OUT.TXT", "*POINT 3", "Corner", "Door", "Window", "DONE?"});
  const auto r = s.run(runScriptNamed("pts.scr") + replay::texts(s, "flush.json") + "click left 10 20\n" +
                       replay::texts(s, "t.json") + "click left 13 16\nclick left 40 100\ntype y\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The first point is written twice, as the origin and as offset 0, 0. The third point is 40 - 10
  // = 30 across and 20 - 100 = -80 up.
  EXPECT_EQ(s.readFile("OUT.TXT"), "OR 10 / 20 \r\n 0  0 \r\n 3  4 \r\n 30 -80 \r\nY\r\n");
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(texts, 10, 422, 15, "Corner"));
  // The prompt is found in colour 15 and in colour 0 in the same list: the list records what was
  // drawn in turn, not what is on the screen at the end.
  EXPECT_TRUE(hasText(texts, 10, 422, 0, "Corner")) << "the prompt is removed";
  EXPECT_TRUE(hasText(texts, 10, 422, 15, "Door"));
}

// A right click takes the nearest line end, exactly.
TEST(RunScript, ARightClickTakesTheNearestLineEnd) {
  Session s;
  writeScript(s, "PTS.SCR", {"Points", "OUT.TXT", "*POINT 2", "Corner", "Other corner"});
  // The first literal is made a std::string because adding kLine to it would otherwise be a sum of
  // two char pointers, which does not compile.
  const auto r = s.run(std::string("key Enter\n") + kLine + "type RS\ntype pts.scr\nkey Enter\n" +
                       "click right 104 197\nclick right 290 260\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // Both clicks miss the ends by a few units, yet the numbers are exact: (104, 197) gives (100,
  // 200) and (290, 260) gives (300, 250), which is 200 across and -50 up from the first.
  EXPECT_EQ(s.readFile("OUT.TXT"), "OR 100 / 200 \r\n 0  0 \r\n 200 -50 \r\n");
  EXPECT_EQ(r.dump["lineCount"], 1) << "the snap adds nothing";
}

TEST(RunScript, LinesWriteThePickedEnds) {
  Session s;
  writeScript(s, "WALL.SCR", {"Walls", "OUT.TXT", "*LINE 1", "Pick a wall"});
  // At x = 200 the line is at y = 225, so the click at (200, 230) is 5 units off it.
  const auto r = s.run(std::string("key Enter\n") + kLine + "type RS\ntype wall.scr\nkey Enter\n" +
                       replay::texts(s, "flush.json") + "click left 200 230\n" + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // A picked line is written with world coordinates, without an origin and without turning y over,
  // unlike the points of *POINT.
  EXPECT_EQ(s.readFile("OUT.TXT"), " 100  200  300  250 \r\n");
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 0, "Pick a wall"));
}

// With nothing to pick the prompt stays, after a beep, until a line is picked or Esc.
TEST(RunScript, ALinePickWithNoLinesAsksAgain) {
  Session s;
  writeScript(s, "WALL.SCR", {"Walls", "OUT.TXT", "*LINE 1", "Pick a wall", "NAME?"});
  // Each of the two clicks finds no line and gives one beep. Esc then ends the script before NAME?
  // is asked.
  const auto r = s.run(runScriptNamed("wall.scr") + "click left 200 230\nclick left 250 230\n" +
                       replay::texts(s, "t.json") + "key Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["beeps"].size(), 2u);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Pick a wall")) << "asked again";
  EXPECT_EQ(s.readFile("OUT.TXT"), "");
}

TEST(RunScript, OpSwitchesTheOutputFile) {
  Session s;
  // The colon before SECOND.TXT is not part of the name. Answers before *OP stay in the first
  // file, and later ones go to the second.
  writeScript(s, "TWO.SCR", {"Two", "FIRST.TXT", "A?", "*OP :SECOND.TXT", "B?"});
  const auto r = s.run(runScriptNamed("two.scr") + "type 1\nkey Enter\ntype 2\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("FIRST.TXT"), "1\r\n");
  EXPECT_EQ(s.readFile("SECOND.TXT"), "2\r\n");
}

TEST(RunScript, DiReadsADataFileIntoTheDrawing) {
  Session s;
  // The file has its own origin record, so DI does not wait for a click and the keys that follow
  // go to NAME?.
  s.writeFile("WALL.PDI", "\"OR100,50\"\r\n\"LI 0,0,10,10\"\r\n");
  writeScript(s, "DATA.SCR", {"Data", "OUT.TXT", "*DI WALL.PDI", "NAME?"});
  const auto r = s.run(runScriptNamed("data.scr") + "type x\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lines"], nlohmann::json::parse("[[100, 50, 110, 40, 15, 1]]"));
  EXPECT_EQ(s.readFile("OUT.TXT"), "X\r\n");
}

TEST(RunScript, AScriptOfMoreThan200LinesIsNotRun) {
  // The limit is tested on both sides: 200 lines still run, 201 do not. The title and the output
  // file's name count as lines.
  for (const int count : {200, 201}) {
    Session s;
    // Three lines are there before the filling starts, so the first label added is :L3. Labels
    // need no input, and one answer is enough to run to the end.
    std::vector<std::string> lines = {"Long", "OUT.TXT", "NAME?"};
    while (static_cast<int>(lines.size()) < count) lines.push_back(":L" + std::to_string(lines.size()));
    writeScript(s, "LONG.SCR", lines);
    const auto r = s.run(runScriptNamed("long.scr") + replay::texts(s, "t.json") + "type x\nkey Enter\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const bool runs = count <= 200;
    // A script that is too long is refused before it starts, so not even its output file is made.
    EXPECT_EQ(s.exists("OUT.TXT"), runs) << count;
    EXPECT_EQ(hasText(replay::readTexts(s.path("t.json")), 10, 436, 14, "Script has more than 200 lines"), !runs)
        << count;
    if (runs) {
      // Seven characters reach just past the first label: X, CR, LF, then :L3 and a CR.
      EXPECT_EQ(s.readFile("OUT.TXT").substr(0, 7), "X\r\n:L3\r") << count;
    }
  }
}

// A name that is no script records points: the origin, then each point relative to it.
TEST(Recording, RsWithANewNameRecordsPoints) {
  struct Case {
    const char* typed;
    const char* file;
  } cases[] = {{"new.scr", "SCRIPT/NEW.OD"}, {"new", "SCRIPT/NEW"}};
  // No script file is written, so new.scr names nothing that could be run. Its ending changes to
  // .OD, while a name without an ending is kept.
  for (const auto& c : cases) {
    Session s;
    std::filesystem::create_directories(s.path("SCRIPT"));
    const auto r = s.run(runScriptNamed(c.typed) + replay::texts(s, "flush.json") + "click left 10 20\n" +
                         replay::texts(s, "t.json") + "click left 13 16\nkey Esc\n" + replay::texts(s, "end.json") +
                         kPark);
    ASSERT_EQ(r.status, 0) << c.typed << r.errors;
    // The origin click writes only the OR line here. *POINT also writes an offset of 0, 0 for its
    // first point.
    EXPECT_EQ(s.readFile(c.file), "OR 10 / 20 \r\n 3  4 \r\n") << c.typed;
    const auto t = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(t, 10, 422, 0, "Locate orgin point")) << c.typed;
    // The numbering starts after the origin, so the second click is point 1.
    EXPECT_TRUE(hasText(t, 10, 422, 15, "Locate point # 1")) << c.typed;
    EXPECT_TRUE(hasText(t, 10, 430, 15, "Press esc to exit")) << c.typed;
    const auto end = replay::readTexts(s.path("end.json"));
    // Esc comes while point 2 is being asked for. Its prompt is drawn over in colour 0, and no
    // line is written for it.
    EXPECT_TRUE(hasText(end, 10, 422, 0, "Locate point # 2")) << c.typed << ": the prompts go with Esc";
    EXPECT_TRUE(hasText(end, 10, 430, 0, "Press esc to exit")) << c.typed;
  }
}

// DO from the File menu: the output name, then the recording ("Data out" is the ninth item).
TEST(Recording, DataOutFromTheFileMenu) {
  Session s;
  // Recording needs this directory to be there already, as the test after this one shows.
  std::filesystem::create_directories(s.path("SCRIPT"));
  // The menu only starts the command. The name is still typed, and as it has no ending it becomes
  // REC.DO.
  const auto r = s.run("key Enter\n" + replay::move(20, 14) + replay::click(20, 14) + replay::move(30, 99) +
                       replay::click(30, 99) + replay::texts(s, "t.json") + "type rec\nkey Enter\n" +
                       "click left 10 20\nclick left 13 16\nkey Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 412, 14, "Enter Command DO-Data Out"));
  EXPECT_EQ(s.readFile("SCRIPT/REC.DO"), "OR 10 / 20 \r\n 3  4 \r\n");
}

// DO and a recording RS replace a file that was there only when told to, with DS's question; what
// the same command recorded earlier in the run is replaced without a word.
TEST(Recording, AFileThatWasThereIsReplacedOnlyWhenTheAnswerSaysSo) {
  const std::string points = "click left 10 20\nclick left 13 16\nkey Esc\n";
  const std::string recorded = "OR 10 / 20 \r\n 3  4 \r\n";
  struct Case {
    const char* what;
    const char* start;  // up to the name's Enter
    const char* file;   // on disk
    const char* asked;  // the file named in the question
    const char* key;
    bool replaced;
  } cases[] = {
      {"DO, no", "type DO\ntype rec\n", "SCRIPT/REC.DO", "SCRIPT\\REC.DO", "N", false},
      {"DO, yes", "type DO\ntype rec\n", "SCRIPT/REC.DO", "SCRIPT\\REC.DO", "Y", true},
      {"DO over a drawing", "type DO\ntype .\\HOUSE.DWG\n", "HOUSE.DWG", ".\\HOUSE.DWG", "N", false},
      // "Data out", the ninth item of the File menu.
      {"DO from the menu", "move 20 14\nclick left 20 14\nmove 30 99\nclick left 30 99\ntype rec\n", "SCRIPT/REC.DO",
       "SCRIPT\\REC.DO", "N", false},
      {"RS recording, no", "type RS\ntype new\n", "SCRIPT/NEW", "SCRIPT\\NEW", "n", false},
      {"RS recording, O", "type RS\ntype new\n", "SCRIPT/NEW", "SCRIPT\\NEW", "o", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    std::filesystem::create_directories(s.path("SCRIPT"));
    s.writeFile(c.file, "somebody's work");
    const auto r = s.run(std::string("key Enter\n") + c.start + "key Enter\n" + replay::texts(s, "asked.json") +
                         "key " + c.key + "\n" + replay::texts(s, "after.json") + (c.replaced ? points : "") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string question = std::string("(") + c.asked + ") exists, overwrite?";
    EXPECT_TRUE(hasText(replay::readTexts(s.path("asked.json")), 10, 420, 14, question));
    EXPECT_TRUE(hasText(replay::readTexts(s.path("after.json")), 10, 420, 0, question)) << "removed after the key";
    EXPECT_EQ(s.readFile(c.file), c.replaced ? recorded : "somebody's work");
  }

  // Recorded twice in one run: the second replaces the first without asking.
  Session s;
  std::filesystem::create_directories(s.path("SCRIPT"));
  const auto r = s.run("key Enter\ntype DO\ntype rec\nkey Enter\nclick left 50 50\nkey Esc\n" +
                       replay::texts(s, "flush.json") + "type DO\ntype rec\nkey Enter\n" + points +
                       replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  for (const auto& t : replay::readTexts(s.path("t.json")))
    EXPECT_EQ(t.text.find("overwrite"), std::string::npos) << t.text;
  EXPECT_EQ(s.readFile("SCRIPT/REC.DO"), recorded);
}

// A directory alone names no file at DO: it recorded into ".DO" there, the host's root for "\\".
TEST(Recording, ADirectoryAloneIsNoNameAtDataOut) {
  Session s;
  std::filesystem::create_directories(s.path("SCRIPT"));
  const auto r = s.run("key Enter\ntype DO\ntype SCRIPT\\\nkey Enter\n" + replay::texts(s, "t.json") +
                       "key Space\ntype ZA\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(texts, 10, 428, 14, "Illegal letter (use A-Z 0-9)"));
  for (const auto& t : texts) EXPECT_EQ(t.text.find("Locate orgin point"), std::string::npos) << "no recording";
  EXPECT_FALSE(s.exists("SCRIPT/.DO"));
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZA");
}

// Without the SCRIPT directory the file cannot be made: the reason is shown and nothing waits for points.
TEST(Recording, AFileThatCannotBeMadeIsReported) {
  Session s;
  // The space key dismisses the message, and ZA follows at once. If the recording had begun, the
  // program would still be waiting for its origin.
  const auto r = s.run("key Enter\ntype DO\ntype rec\nkey Enter\n" + replay::texts(s, "t.json") + "key Space\n" +
                       "type ZA\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 436, 14, "PATH NOT FOUND"));
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZA");
}

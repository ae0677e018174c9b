// RP and SH: a batch file run with the drawing kept safe and intact, the shell refused without a
// window, and the process runner that never lets a file name become a command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/outside.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/replay.h"

using replay::hasText;
using replay::Session;

namespace {

const char* kLine = "key Enter\nclick left 100 200\nclick left 300 250\nclick middle\n";
const char* kPark = "move 600 390\n";

void writeBatch(const Session& s, const std::string& name, const std::string& text) {
  std::filesystem::create_directories(s.path("SCRIPT"));
  s.writeFile("SCRIPT/" + name, text);
}

// Looks at what the program left on disk while the batch runs.
const char* kWitness =
    "echo made > made.txt\n"
    "cat name > name.seen\n"
    "test -f chaiback && echo yes > chaiback.seen\n"
    "test -s plotwork.fil && echo yes > work.seen\n"
    "pwd > where.seen\n";

}  // namespace

TEST(RunProgramNames, ScriptDirectoryAndBatExtension) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"MAKE", "SCRIPT\\MAKE.BAT"},
               {"MAKE.BAT", "SCRIPT\\MAKE.BAT"},
               {"TOOLS\\TIDY", "TOOLS\\TIDY.BAT"},
               {"TOOLS\\TIDY.SH", "TOOLS\\TIDY.SH"},
               {"A.B\\RUN", "A.B\\RUN.BAT"}};
  for (const auto& c : cases) EXPECT_EQ(files::batchFileName(c.name), c.file) << c.name;
}

// The batch runs in the start directory while the drawing waits in the work files, marked as kept
// before an outside program; after it the files are gone and the drawing is as it was.
TEST(RunProgram, RunsTheBatchAndKeepsTheDrawing) {
  Session s;
  writeBatch(s, "MAKE.BAT", kWitness);
  const auto r = s.run(std::string(kLine) + kPark + replay::dump(s, "before.json") +
                       "type RP\ntype make\nkey Enter\nmove 590 390\n" + kPark + replay::shot(s, "after.png") +
                       "type RG\nmove 590 390\n" + kPark + replay::shot(s, "rg.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("made.txt"), "made\n");
  EXPECT_EQ(s.readFile("name.seen"), "UNTITLED\r\n 1 \r\n");
  EXPECT_EQ(s.readFile("chaiback.seen"), "yes\n");
  EXPECT_EQ(s.readFile("work.seen"), "yes\n");
  EXPECT_EQ(std::filesystem::canonical(s.readFile("where.seen").substr(0, s.readFile("where.seen").size() - 1)),
            std::filesystem::canonical(s.dir()));
  for (const char* f : {"name", "chaiback", "plotwork.fil"}) EXPECT_FALSE(s.exists(f)) << f << " removed after";
  const auto before = replay::readJson(s.path("before.json"));
  EXPECT_EQ(r.dump["lines"], before["lines"]);
  EXPECT_EQ(r.dump["lines"].size(), 1u);
  // The screen comes back as RG paints it.
  EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("rg.png")), replay::readPng(s.path("after.png")),
                                    "rp_regenerated"),
            0);
}

// A batch file written on DOS, CR LF line ends and a Ctrl-Z at its end, runs as its commands mean:
// the files it makes have the names it gives, and the batch file itself is not touched.
TEST(RunProgram, DosLineEndsAreRunAsTheyMean) {
  Session s;
  const std::string batch = "echo ran > RAN.TXT\r\nprintf '%s\\n' \"$0\" > WHO.TXT\r\necho two>>RAN.TXT\r\n\x1a";
  writeBatch(s, "DOS.BAT", batch);
  const auto r = s.run(std::string(kLine) + kPark + "type RP\ntype dos\nkey Enter\nmove 590 390\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("RAN.TXT"), "ran\ntwo\n");
  EXPECT_FALSE(s.exists("RAN.TXT\r"));
  // The script still knows itself by its own path.
  EXPECT_NE(s.readFile("WHO.TXT").find("SCRIPT/DOS.BAT"), std::string::npos) << s.readFile("WHO.TXT");
  EXPECT_EQ(s.readFile("SCRIPT/DOS.BAT"), batch);
  EXPECT_EQ(r.dump["lines"].size(), 1u);
}

// Unsaved work a periodic save had put in the work files is kept there after the batch, marked as
// work of a run that may be killed.
TEST(RunProgram, PeriodicWorkFilesArePutBack) {
  Session s;
  writeBatch(s, "MAKE.BAT", kWitness);
  const auto r = s.run(std::string(kLine) + "wait 301\n" + kPark + "type RP\ntype make\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("name.seen"), "UNTITLED\r\n 1 \r\n");
  EXPECT_EQ(s.readFile("name"), "UNTITLED\r\n 0 \r\n");
  EXPECT_TRUE(s.exists("chaiback"));
}

// A run that ends while the batch has the machine (here: the batch ends the program) starts again
// with the drawing, not announced as recovered.
TEST(RunProgram, ADrawingKeptForTheBatchComesBackQuietly) {
  Session s;
  // The batch stands in for the machine going down: it copies the work files away before they
  // are removed, and they are put back for the next start.
  writeBatch(s, "MAKE.BAT", "mkdir kept; cp name chaiback plotwork.fil kept/\n");
  const auto first = s.run(std::string(kLine) + "type RP\ntype make\nkey Enter\n" + kPark);
  ASSERT_EQ(first.status, 0) << first.errors;
  for (const char* f : {"name", "chaiback", "plotwork.fil"})
    std::filesystem::copy_file(s.path(std::string("kept/") + f), s.path(f));
  const auto again = s.run("move 300 300\n" + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(again.dump["lines"], first.dump["lines"]);
  for (const auto& t : replay::readTexts(s.path("t.json")))
    EXPECT_EQ(t.text.find("Recovered"), std::string::npos) << t.text;
}

TEST(RunProgram, AMissingBatchIsReported) {
  Session s;
  const auto r = s.run(std::string(kLine) + "type RP\ntype none\nkey Enter\n" + replay::texts(s, "t.json") +
                       "key Space\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 436, 14, "File not found"));
  EXPECT_FALSE(s.exists("chaiback"));
}

// "Run Progo" in the File menu is the eleventh item; the chooser lists SCRIPT\*.BAT.
TEST(RunProgram, PickedFromTheMenuAndTheChooser) {
  Session s;
  writeBatch(s, "MAKE.BAT", kWitness);
  const auto r = s.run("key Enter\n" + replay::move(20, 14) + replay::click(20, 14) + replay::move(30, 119) +
                       replay::click(30, 119) + replay::move(10, 16) + replay::click(10, 16) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("made.txt"), "made\n");
}

// A script's *RP: the batch can read the answers so far; the output then starts again.
TEST(RunProgram, FromAScript) {
  Session s;
  writeBatch(s, "COPY.BAT", "cp OUT.TXT SEEN.TXT\n");
  std::filesystem::create_directories(s.path("SCRIPT"));
  s.writeFile("SCRIPT/ASK.SCR", "T\r\nOUT.TXT\r\nA?\r\n*RP COPY\r\nB?\r\n");
  const auto r = s.run(std::string(kLine) + kPark + "type RS\ntype ask.scr\nkey Enter\ntype 1\nkey Enter\n" +
                       "type 2\nkey Enter\n" + kPark + replay::shot(s, "after.png") + "type RD\n" + kPark +
                       replay::shot(s, "rd.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("SEEN.TXT"), "1\r\n");
  EXPECT_EQ(s.readFile("OUT.TXT"), "2\r\n");
  // Not regenerated, yet the drawing is on the screen as it was.
  EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("rd.png")), replay::readPng(s.path("after.png")),
                                    "script_rp", 1, 15, 638, 406),
            0);
}

TEST(Shell, RefusedWithoutAWindow) {
  Session s;
  const auto r = s.run(std::string(kLine) + "type SH\n" + replay::texts(s, "t.json") + "key Space\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 436, 14, "No shell in headless mode"));
  EXPECT_EQ(r.dump["lines"].size(), 1u);
  EXPECT_FALSE(s.exists("chaiback")) << "nothing was handed over";
}

// The file is the interpreter's argument, never part of a command line: a name full of shell
// syntax runs that file and nothing else, in the start directory, with no terminal.
TEST(Process, RunsTheFileAsItIsNamed) {
  Session s;
  const std::string name = "$(touch pwned) `touch pwned2`;x.bat";
  s.writeFile(name, "pwd > ran.txt\nif (exec </dev/tty) 2>/dev/null; then echo tty; else echo none; fi >> ran.txt\n"
                    "read line || echo eof >> ran.txt\nexit 3\n");
  const std::string before = platform::files::startDirectory();
  platform::files::setStartDirectory(s.dir());
  const int status = platform::process::runShell(s.path(name), platform::process::Terminal::None);
  platform::files::setStartDirectory(before);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(s.readFile("ran.txt"), std::filesystem::canonical(s.dir()).string() + "\nnone\neof\n");
  EXPECT_FALSE(s.exists("pwned"));
  EXPECT_FALSE(s.exists("pwned2"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The interpreter itself says a file is missing; its failure comes back as its status.
TEST(Process, AFileThatIsNotThereFails) {
  Session s;
  const std::string before = platform::files::startDirectory();
  platform::files::setStartDirectory(s.dir());
  EXPECT_GT(platform::process::runShell(s.path("missing.bat"), platform::process::Terminal::None), 0);
  platform::files::setStartDirectory(before);
}

// A start directory that is not there: nothing can run, and that is told apart from a failure.
TEST(Process, NoStartDirectoryNoProcess) {
  const std::string before = platform::files::startDirectory();
  platform::files::setStartDirectory("/nonexistent-korvane-dir");
  EXPECT_EQ(platform::process::runShell("", platform::process::Terminal::None), -1);
  platform::files::setStartDirectory(before);
}

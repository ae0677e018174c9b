// The start directory as a user names it on the command line: relative or absolute, with its own data files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/replay.h"

using replay::Session;

namespace {

std::string shippedConfig() {
  std::ifstream in(std::string(KORVANE_DATA_DIR) + "/config.fil", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program from inside the session directory, so that `dir` may be relative to it.
int runFrom(const Session& s, const std::string& dir, const std::string& dumpName) {
  const std::string cmd = "cd '" + s.dir() + "' && timeout 60 '" KORVANE_BINARY "' --headless --events events.txt --dump '" +
                          dumpName + "' '" + dir + "' >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

TEST(StartDirectory, RelativeAndAbsoluteDirectoriesFindTheirOwnConfigFile) {
  Session s;
  std::string config = shippedConfig();
  ASSERT_NE(config.find("FIF\r\n"), std::string::npos);
  config.replace(config.find("FIF\r\n"), 3, "IF");
  std::filesystem::create_directories(s.path("sub/deeper"));
  s.writeFile("sub/deeper/config.fil", config);
  s.writeFile("events.txt", "key Enter\n");
  for (const std::string& dir : {std::string("sub/deeper"), std::string("./sub/../sub/deeper"), s.path("sub/deeper")}) {
    const std::string dumpName = "d.json";
    ASSERT_EQ(runFrom(s, dir, dumpName), 0) << dir << ": " << s.readFile("err.txt");
    const auto d = replay::readJson(s.path(dumpName));
    EXPECT_EQ(d["settings"]["unitsName"], "IF") << dir << " did not use its own config.fil";
    EXPECT_EQ(s.readFile("err.txt"), "") << dir;
  }
}

// A drawing named instead of a directory, as a file manager opens one: its folder is the start
// directory and the drawing is loaded, by the name given (any case) or a path to it.
TEST(StartDirectory, ADrawingNamedOnTheCommandLineIsLoadedInItsFolder) {
  Session s;
  std::filesystem::create_directories(s.path("plans"));
  s.writeFile("events.txt", "key Enter\nclick left 100 100\nclick left 300 120\nclick middle\ntype DS\ntype shed\nkey Enter\nsettle\n");
  ASSERT_EQ(runFrom(s, "plans", "saved.json"), 0) << s.readFile("err.txt");
  ASSERT_TRUE(s.exists("plans/SHED.DWG"));
  std::filesystem::rename(s.path("plans/SHED.DWG"), s.path("plans/shed.dwg"));
  // Saved again under a new name: where it lands shows which the start directory is.
  s.writeFile("events.txt", "key Enter\nsettle\ntype DS\ntype copy\nkey Enter\nsettle\n");
  for (const std::string& named : {std::string("plans/shed.dwg"), s.path("plans/shed.dwg"), std::string("./plans/../plans/shed.dwg")}) {
    std::filesystem::remove(s.path("plans/COPY.DWG"));
    ASSERT_EQ(runFrom(s, named, "opened.json"), 0) << named << ": " << s.readFile("err.txt");
    const auto d = replay::readJson(s.path("opened.json"));
    EXPECT_EQ(d["lineCount"], 1) << named;
    EXPECT_EQ(d["settings"]["drawingName"], "COPY") << named;
    EXPECT_TRUE(s.exists("plans/COPY.DWG")) << named << ": saved in the drawing's folder";
    EXPECT_FALSE(s.exists("COPY.DWG")) << named;
  }
}

TEST(StartDirectory, WorkRestoredAtTheStartIsNotLoadedOver) {
  Session s;
  std::filesystem::create_directories(s.path("plans"));
  s.writeFile("events.txt", "key Enter\nclick left 100 100\nclick left 300 120\nclick middle\ntype DS\ntype shed\nkey Enter\nsettle\n");
  ASSERT_EQ(runFrom(s, "plans", "saved.json"), 0) << s.readFile("err.txt");
  // Three unsaved lines, then the program is killed: they are kept in the recovery files.
  s.writeFile("events.txt", "key Enter\nclick left 100 200\nclick left 200 220\nclick left 300 260\nclick left 400 200\n"
                            "click middle\nwait 1\nsignal TERM\n");
  ASSERT_EQ(runFrom(s, "plans", "killed.json"), 128 + SIGTERM) << s.readFile("err.txt");
  s.writeFile("events.txt", "settle\n");
  ASSERT_EQ(runFrom(s, "plans/SHED.DWG", "opened.json"), 0) << s.readFile("err.txt");
  EXPECT_EQ(replay::readJson(s.path("opened.json"))["lineCount"], 3) << "the restored work, not SHED.DWG";
  EXPECT_NE(s.readFile("err.txt").find("SHED.DWG is not loaded"), std::string::npos) << s.readFile("err.txt");
}

TEST(StartDirectory, ARecordingOfADrawingNamedOnTheCommandLineSaysSoAndReplaysWithIt) {
  Session s;
  std::filesystem::create_directories(s.path("plans"));
  s.writeFile("events.txt", "key Enter\nclick left 100 100\nclick left 300 120\nclick middle\ntype DS\ntype shed\nkey Enter\nsettle\n");
  ASSERT_EQ(runFrom(s, "plans", "saved.json"), 0) << s.readFile("err.txt");
  std::filesystem::create_directories(s.path("copy"));
  std::filesystem::copy_file(s.path("plans/SHED.DWG"), s.path("copy/SHED.DWG"));
  s.writeFile("events.txt", "key Enter\nsettle\nclick left 50 300\nclick left 250 330\nclick middle\n");
  const std::string record = "cd '" + s.dir() + "' && timeout 60 '" KORVANE_BINARY
                             "' --headless --events events.txt --record rec.events --dump live.json plans/SHED.DWG 2>err.txt";
  ASSERT_EQ(std::system(record.c_str()), 0) << s.readFile("err.txt");
  EXPECT_NE(s.readFile("rec.events").find("with SHED.DWG loaded at the start"), std::string::npos) << s.readFile("rec.events");
  s.writeFile("events.txt", s.readFile("rec.events"));
  ASSERT_EQ(runFrom(s, "copy/SHED.DWG", "replayed.json"), 0) << s.readFile("err.txt");
  const auto live = replay::readJson(s.path("live.json")), replayed = replay::readJson(s.path("replayed.json"));
  EXPECT_EQ(live["lineCount"], 2);
  EXPECT_EQ(replayed["lines"], live["lines"]);
}

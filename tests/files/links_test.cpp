// Symbolic links planted in the start directory: no writer of the program writes through one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fixtures.h"
#include "support/replay.h"

using replay::Session;

namespace {

// Two lines, then the chain ends.
const char* kDraw = "key Enter\nclick left 100 200\nclick left 200 250\nclick left 300 150\nclick middle\n";
const char* kOutsideBytes = "somebody else's file\n";

std::string configWithDiskMethod() { return fixtures::shippedConfigWith({{5, " 2 "}}); }  // item 5: the disk method

bool isLink(const Session& s, const std::string& name) {
  return std::filesystem::is_symlink(std::filesystem::symlink_status(s.path(name)));
}

}  // namespace

TEST(Links, NoWriterWritesThroughALinkPlantedUnderItsName) {
  struct Case {
    const char* writer;
    const char* link;  // planted in the start directory
    std::string events;
    bool diskMethod;
    int status;
    const char* written;   // the file the writer made after all, "" when it refused
    const char* refusal;   // on stderr, "" when none
  } cases[] = {
      {"the text journal", "text1.tmp", "key Enter\n", false, 2, "", "text1.tmp"},
      {"DS's temporary", "HOUSE.DWG.korvane-tmp", std::string(kDraw) + "type DS\ntype house\nkey Enter\n", false, 0,
       "HOUSE.DWG", ""},
      {"the recovery's temporary", "plotwork.fil.korvane-tmp", std::string(kDraw) + "signal TERM\n", false, 143,
       "plotwork.fil", ""},
      {"RS's recording temporary", "SCRIPT/REC.korvane-tmp",
       "key Enter\ntype RS\ntype rec\nkey Enter\nclick left 10 20\nclick left 13 16\nkey Esc\nmove 600 390\n", false,
       0, "SCRIPT/REC", ""},
      {"the line swap file", "LINES.SWP", "key Enter\n", true, 1, "", "symbolic link"},
      {"the text swap file", "TEXT.SWP", "key Enter\n", true, 1, "", "symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    Session s, elsewhere;
    elsewhere.writeFile("victim", kOutsideBytes);
    std::filesystem::create_directories(s.path("SCRIPT"));
    if (c.diskMethod) s.writeFile("config.fil", configWithDiskMethod());
    std::filesystem::create_symlink(elsewhere.path("victim"), s.path(c.link));
    const auto r = s.run(c.events);
    EXPECT_EQ(r.status, c.status) << r.errors << r.output;
    EXPECT_EQ(elsewhere.readFile("victim"), kOutsideBytes) << "the file the link points at is untouched";
    if (*c.written) {
      EXPECT_TRUE(s.exists(c.written));
      EXPECT_FALSE(isLink(s, c.written)) << "the file is the program's own, not the link";
      EXPECT_FALSE(isLink(s, c.link)) << "a link under a temporary's name goes as a link";
    } else {
      EXPECT_TRUE(isLink(s, c.link)) << "a link refused is left for its owner to see";
    }
    if (*c.refusal) {
      EXPECT_NE(r.errors.find(c.refusal), std::string::npos) << r.errors;
    }
    if (c.diskMethod) {
      EXPECT_NE(r.output.find("Error 75 Occured\nfix problem and restart program"), std::string::npos) << r.output;
    }
  }
}

// About one kill in twelve during a save leaves its temporary behind: the next save of that name
// takes it away, and a link among them goes as a link.
TEST(Links, TheNextSaveOfANameRemovesTheTemporariesAKilledSaveLeft) {
  Session s, elsewhere;
  elsewhere.writeFile("victim", kOutsideBytes);
  s.writeFile("HOUSE.DWG.korvane-tmp-0123456789abcdef", "half a drawing");
  s.writeFile("house.dwg.korvane-tmp", "an older half");
  s.writeFile("SHED.DWG.korvane-tmp-0123456789abcdef", "another drawing's");
  std::filesystem::create_symlink(elsewhere.path("victim"), s.path("HOUSE.DWG.korvane-tmp-planted"));
  const auto r = s.run(std::string(kDraw) + "type DS\ntype house\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(s.dir())) {
    const std::string n = e.path().filename().string();
    if (n.find("korvane-tmp") != std::string::npos) left.push_back(n);
  }
  EXPECT_EQ(left, std::vector<std::string>{"SHED.DWG.korvane-tmp-0123456789abcdef"}) << "only another name's stays";
  EXPECT_EQ(elsewhere.readFile("victim"), kOutsideBytes);
  EXPECT_EQ(s.readFile("HOUSE.DWG").size(), 52u + 12u + 48u + 8u);
}

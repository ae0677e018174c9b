// The program's command line: help, version, and options that only a replay can take.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/replay.h"

using replay::Session;

namespace {

struct Run {
  int status;
  std::string out, err;
};

// Runs the built program through the shell inside the session's directory, so relative names in
// args and both capture files land there. The arguments go in unquoted: the shell splits them into
// words.
Run korvane(const Session& s, const std::string& args) {
  // A program that hangs is ended after 20 seconds, and timeout then exits with 124, which matches
  // no status expected here.
  const std::string cmd = "cd '" + s.dir() + "' && timeout 20 '" KORVANE_BINARY "' " + args + " >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  // std::system gives a wait status, not the exit code, so it has to be unpacked; -1 stands for a
  // shell that did not exit normally.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.readFile("out.txt"), s.readFile("err.txt")};
}

}  // namespace

TEST(CommandLine, HelpGivesEveryOptionALine) {
  Session s;
  const auto r = korvane(s, "--help");
  EXPECT_EQ(r.status, 0);
  // Each option must open its own line after two spaces, so a mention inside another option's
  // description does not count.
  for (const char* option : {"--headless", "--events FILE", "--screenshot FILE.png", "--dump FILE.json", "--ems-pages N",
                             "--no-ems", "--no-mouse", "--adapter N", "--fail-writes CODE", "--help", "--version"})
    EXPECT_NE(r.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
}

// One version: the one the title screen shows.
TEST(CommandLine, VersionPrintsTheTitleScreensVersion) {
  Session s;
  const auto r = korvane(s, "--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "korvane 2.1a\n");
  const auto title = s.run("texts " + s.path("title.json") + "\nkey Enter\n");
  ASSERT_EQ(title.status, 0) << title.errors;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("title.json")), 115, 100, 1, "Korvane v2.1a"));
}

TEST(CommandLine, ReplayOptionsWithoutHeadlessAreRefusedBeforeAnythingStarts) {
  Session s;
  s.writeFile("e.txt", "key Enter\n");
  for (const std::string args : {"--events e.txt .", "--dump d.json .", "--screenshot s.png ."}) {
    const auto r = korvane(s, args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << args << ": " << r.err;
    EXPECT_NE(r.err.find("usage: korvane"), std::string::npos) << args;
    EXPECT_FALSE(s.exists("text1.tmp")) << args;
  }
}

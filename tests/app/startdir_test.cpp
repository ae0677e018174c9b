// The start directory as a user names it on the command line: relative or absolute, with its own data files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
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

// The window's SDL2 and the page writer's cairo are mapped only by the runs that use them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/sharedlib.h"
#include "support/replay.h"

namespace {

using replay::Session;

// The libraries the loader maps for a headless replay, as its LD_DEBUG=files trace names them.
std::string tracedLibraries(const Session& s, const std::string& events) {
  s.writeFile("run.events", events);
  const std::string cmd = "cd '" + s.dir() + "' && LD_DEBUG=files '" + std::string(KORVANE_BINARY) +
                          "' --headless --events run.events . >out.txt 2>trace.txt";
  const int raw = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << s.readFile("trace.txt");
  return s.readFile("trace.txt");
}

bool mapped(const std::string& trace, const std::string& library) {
  return trace.find("file=" + library) != std::string::npos;
}

TEST(LazyLibraries, AReplayThatOpensNoWindowAndWritesNoPageMapsNeitherSdlNorCairo) {
  Session s;
  // A drawing made, saved, plotted as HP-GL and loaded back: everything but a page or a window.
  const std::string trace = tracedLibraries(
      s, "key Enter\nclick left 100 100\nclick left 200 150\nclick middle\ntype DS\ntype one\nkey Enter\n"
         "type PL\ntype H\ntype one\nkey Enter\nmove 10 30\ntype LP\ntype one\nkey Enter\nmove 10 30\n");
  ASSERT_TRUE(mapped(trace, "libpng")) << "the trace names what the loader maps:\n" << trace;
  EXPECT_FALSE(mapped(trace, "libSDL2")) << trace;
  EXPECT_FALSE(mapped(trace, "libcairo")) << trace;
  EXPECT_TRUE(s.exists("ONE.PLT"));
}

TEST(LazyLibraries, APdfPageOpensCairoWhenItIsWritten) {
  Session s;
  const std::string trace = tracedLibraries(s, "key Enter\nclick left 100 100\nclick left 200 150\nclick middle\n"
                                               "type PL\ntype P\ntype view\nkey Enter\ntype 0.5\nkey Enter\ntype page\nkey Enter\nmove 10 30\n");
  ASSERT_TRUE(s.exists("PAGE.PDF"));
  EXPECT_EQ(s.readFile("PAGE.PDF").rfind("%PDF", 0), 0u);
  EXPECT_TRUE(mapped(trace, "libcairo.so.2")) << trace;
  EXPECT_FALSE(mapped(trace, "libSDL2")) << trace;
  EXPECT_EQ(s.readFile("trace.txt").find("korvane: cairo"), std::string::npos) << "cairo was found, so no complaint";
}

// A folder of empty files under the libraries' sonames, first on the loader's path: each of them
// is found and fails to load, as a library broken or missing on the machine would.
std::string brokenLibraries(const Session& s) {
  for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so", "libcairo.so.2", "libcairo.so"}) s.writeFile(std::string("broken/") + name, "");
  return "LD_LIBRARY_PATH='" + s.path("broken") + "' ";
}

TEST(LazyLibraries, WithoutSdlTheWindowRefusesWithASentenceAndNoCrash) {
  Session s;
  const std::string cmd = "cd '" + s.dir() + "' && " + brokenLibraries(s) + "DISPLAY=:99 timeout 20 '" +
                          std::string(KORVANE_BINARY) + "' . >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = s.readFile("err.txt");
  EXPECT_NE(err.find("korvane: the window needs SDL 2 (Debian package libsdl2-2.0-0), which could not be loaded ("), std::string::npos)
      << err;
  EXPECT_NE(err.find("run with --headless"), std::string::npos) << err;
}

TEST(LazyLibraries, WithoutCairoAPdfPageIsStillWrittenAndStderrSaysWhy) {
  Session s;
  s.writeFile("run.events", "key Enter\nclick left 100 100\nclick left 200 150\nclick middle\n"
                            "type PL\ntype P\ntype view\nkey Enter\ntype 0.5\nkey Enter\ntype page\nkey Enter\nmove 10 30\n");
  const std::string cmd = "cd '" + s.dir() + "' && " + brokenLibraries(s) + "'" + std::string(KORVANE_BINARY) +
                          "' --headless --events run.events . >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(raw), 0) << s.readFile("err.txt");
  ASSERT_TRUE(s.exists("PAGE.PDF"));
  EXPECT_EQ(s.readFile("PAGE.PDF").rfind("%PDF", 0), 0u);
  const std::string err = s.readFile("err.txt");
  EXPECT_NE(err.find("korvane: cairo (Debian package libcairo2) could not be loaded ("), std::string::npos) << err;
  EXPECT_NE(err.find("written by Korvane's own writer"), std::string::npos) << err;
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsNamedNotFatal) {
  std::string error;
  EXPECT_EQ(platform::sharedlib::open({"libkorvane-no-such-library.so.9"}, error), nullptr);
  EXPECT_NE(error.find("libkorvane-no-such-library.so.9"), std::string::npos) << error;

  void* libc = platform::sharedlib::open({"libkorvane-no-such-library.so.9", "libc.so.6"}, error);
  ASSERT_NE(libc, nullptr) << "the first name that loads is taken: " << error;
  void* found = nullptr;
  void* missing = nullptr;
  EXPECT_TRUE(platform::sharedlib::resolve(libc, {{"strlen", &found}}, error)) << error;
  EXPECT_NE(found, nullptr);
  EXPECT_FALSE(platform::sharedlib::resolve(libc, {{"strlen", &found}, {"korvane_no_such_function", &missing}}, error));
  EXPECT_NE(error.find("korvane_no_such_function"), std::string::npos) << error;
}

}  // namespace

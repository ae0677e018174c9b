// Peak memory of a long headless session: mouse moves must not pile up anything the run keeps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/replay.h"

extern char** environ;

namespace {

struct Outcome {
  int status = -1;
  long peakKilobytes = -1;  // ru_maxrss of the program itself, not of a shell around it
};

// The program is started directly rather than through a shell, so that wait4 reports its own
// peak resident size.
Outcome runHeadless(const replay::Session& session, const std::string& events) {
  session.writeFile("moves.events", events);
  std::vector<std::string> args = {KORVANE_BINARY, "--headless", "--events", session.path("moves.events"),
                                   session.dir()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, session.path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  Outcome run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int raw = 0;
  rusage usage{};
  if (::wait4(pid, &raw, 0, &usage) != pid) return run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

// Start-up, then the pointer going back and forth between two points of the drawing area, as a
// hand resting on the mouse does for hours.  Every move redraws the read-out.  The script holds
// `total` events and the same number of bytes whatever `moves` is, the rest being waits that draw
// nothing: the parsed script is the largest thing in memory, and it must weigh the same in the
// runs compared.
std::string script(int moves, int total) {
  std::string events = "key Enter\n";
  events.reserve(events.size() + static_cast<std::size_t>(total) * 13);
  for (int i = 0; i < total; ++i) {
    if (i >= moves) events += "wait 0.00000\n";  // as long as a move line
    else events += i % 2 ? replay::move(300, 200) : replay::move(340, 240);
  }
  return events;
}

}  // namespace

TEST(Memory, PeakStaysFlatHoweverLongThePointerMoves) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed blocks in quarantine, so the peak grows with every allocation the
  // run ever made, kept or not: the figure would not be the program's own.
  GTEST_SKIP() << "peak memory is not the program's own under AddressSanitizer";
#endif
  constexpr int kEvents = 200000;
  replay::Session shortSession, longSession;
  const Outcome shortRun = runHeadless(shortSession, script(10000, kEvents));
  const Outcome longRun = runHeadless(longSession, script(200000, kEvents));
  ASSERT_EQ(shortRun.status, 0) << shortSession.readFile("stderr.txt");
  ASSERT_EQ(longRun.status, 0) << longSession.readFile("stderr.txt");
  ASSERT_GT(shortRun.peakKilobytes, 0);
  // The peak is reached while the script is parsed, so what the moves pile up shows only beyond
  // that: a record of every read-out text (about 19 MB for 190000 more moves) rises some 4.5 MB
  // above it.  Hence a margin of 2 MB, well above the few hundred KB runs differ by otherwise.
  EXPECT_LE(longRun.peakKilobytes - shortRun.peakKilobytes, 2 * 1024)
      << "10000 moves peaked at " << shortRun.peakKilobytes << " KB, 200000 at " << longRun.peakKilobytes << " KB";
}

// Outside programs through posix_spawn: no shell command line is ever built from a file name.
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/files.h"

extern char** environ;

namespace platform::process {
namespace {

// While the outside program runs, the keyboard's interrupt and quit signals are its business, as
// system() arranges it: the drawing program must not take them for a request to end.
class IgnoreTerminalSignals {
 public:
  IgnoreTerminalSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~IgnoreTerminalSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  IgnoreTerminalSignals(const IgnoreTerminalSignals&) = delete;
  IgnoreTerminalSignals& operator=(const IgnoreTerminalSignals&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

std::string absolute(const std::string& path) {
  std::error_code ec;
  const auto p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

bool haveTerminal() { return ::isatty(STDIN_FILENO) == 1; }

namespace {

// /bin/sh with these arguments after its name, in the start directory, waited for.
int spawnShell(std::vector<std::string> arguments, Terminal terminal) {
  const std::string directory = absolute(files::startDirectory());

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (terminal == Terminal::None) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    flags |= POSIX_SPAWN_SETSID;
  }
  posix_spawnattr_setflags(&attributes, flags);
  // The signals this program catches or ignores start at their defaults in the outside program.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);

  std::string name = "sh";
  std::vector<char*> argv{name.data()};
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  int status = -1;
  {
    const IgnoreTerminalSignals quiet;
    pid_t child = 0;
    const int error = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv.data(), environ);
    if (error == 0) {
      int raw = 0;
      pid_t got;
      do {
        got = ::waitpid(child, &raw, 0);
      } while (got < 0 && errno == EINTR);
      if (got == child) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    }
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

}  // namespace

int runShell(const std::string& hostScript, Terminal terminal) {
  // Absolute, so that the interpreter can never take the name for one of its options.
  if (hostScript.empty()) return spawnShell({}, terminal);
  return spawnShell({absolute(hostScript)}, terminal);
}

int runCommands(const std::string& commands, const std::string& hostScript, Terminal terminal) {
  return spawnShell({"-c", commands, absolute(hostScript)}, terminal);
}

}  // namespace platform::process

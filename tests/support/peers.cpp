// The programs of today that judge our files: found on the PATH and run with their output kept.
#include "support/peers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace peers {

bool have(const std::string& command) {
  return std::system(("command -v " + command + " >/dev/null 2>&1").c_str()) == 0;
}

bool haveEzdxf() {
  static const bool available = std::system((std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0;
  return available;
}

int run(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string python(const std::string& program, const std::string& arguments) {
  const auto file = std::filesystem::temp_directory_path() / ("korvane-peer-" + std::to_string(::getpid()) + ".py");
  {
    std::ofstream out(file);
    out << program;
  }
  std::string output;
  const int status = run(std::string(kPython) + " " + file.string() + " " + arguments, output);
  std::filesystem::remove(file);
  EXPECT_EQ(status, 0) << output;
  return status == 0 ? output : "";
}

}  // namespace peers

// Runs the real program headless against an event script in a scratch start directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace replay {

struct Screen {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // colour indices
  int at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? -1 : pixels[static_cast<std::size_t>(y) * width + x];
  }
  // Number of pixels of a colour inside a rectangle (inclusive).
  int count(int x1, int y1, int x2, int y2, int colour) const;
};

struct DrawnText {
  int x, y, colour;
  std::string text;
};

struct Result {
  int status = -1;
  std::string errors;        // what the program wrote on stderr
  std::string output;        // and on stdout
  nlohmann::json dump;       // the final dump (null when none was written)
  Screen screen;             // the final screenshot
};

// A scratch start directory, removed when the session ends.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void writeFile(const std::string& name, const std::string& bytes) const;
  std::string readFile(const std::string& name) const;
  bool exists(const std::string& name) const;

  // Later runs start in this subdirectory of dir() (made here), so that a name may reach one
  // directory up and still stay inside dir().
  void startIn(const std::string& subdirectory);

  // Runs `korvane --headless` with the events in this directory.
  Result run(const std::string& events, const std::vector<std::string>& extraArgs = {}) const;

 private:
  std::string dir_;
  std::string start_;  // the start directory of the runs, dir_ unless startIn() said otherwise
};

Screen readPng(const std::string& path);
nlohmann::json readJson(const std::string& path);
std::vector<DrawnText> readTexts(const std::string& path);
// True when some drawn text equals `text` at (x, y) in `colour`.
bool hasText(const std::vector<DrawnText>& texts, int x, int y, int colour, const std::string& text);
// Writes the screen as a PNG (used to leave the actual image beside a failing check).
void writePng(const Screen& screen, const std::string& path);

// Counts the pixels that differ inside a rectangle; when some do, the test fails and both screens
// are left in the test's temporary directory under `name`, for a person to look at.
int differingPixels(const Screen& expected, const Screen& actual, const std::string& name, int x1 = 0, int y1 = 0,
                    int x2 = 639, int y2 = 479);

// Event lines, for scripts built in code.
std::string shot(const Session& s, const std::string& name);
std::string texts(const Session& s, const std::string& name);
std::string dump(const Session& s, const std::string& name);
std::string move(int x, int y);
std::string click(int x, int y);

}  // namespace replay

// The replay test harness: scratch directories, running the program, reading its dump and screens.
#include "support/replay.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace replay {

// Points off the screen read as -1 and so match no real colour; the rectangle may reach past the
// edges.
int Screen::count(int x1, int y1, int x2, int y2, int colour) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (at(x, y) == colour) ++n;
  return n;
}

Session::Session() {
  char tmpl[] = "/tmp/korvane-test-XXXXXX";
  const char* d = ::mkdtemp(tmpl);
  dir_ = d ? d : "/tmp";
  start_ = dir_;
}

void Session::startIn(const std::string& subdirectory) {
  start_ = path(subdirectory);
  std::filesystem::create_directories(start_);
}

// The prefix test spares the shared "/tmp" that the constructor falls back to when mkdtemp fails.
// Setting KORVANE_KEEP_TEST_DIRS to whatever value keeps the directory for inspection.
Session::~Session() {
  if (dir_.rfind("/tmp/korvane-test-", 0) == 0 && !std::getenv("KORVANE_KEEP_TEST_DIRS")) {
    std::error_code ec;
    // With the error code a failed removal is ignored instead of throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }
}

void Session::writeFile(const std::string& name, const std::string& bytes) const {
  // Names may contain subdirectories, such as "start/text.fnt"; the stream would not open if the
  // directory were absent.
  std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
  std::ofstream out(path(name), std::ios::binary);
  out << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file; use exists() to
// tell them apart.
std::string Session::readFile(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Session::exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

Result Session::run(const std::string& events, const std::vector<std::string>& extraArgs) const {
  writeFile(".events", events);
  const std::string shot = path(".final.png"), dumpFile = path(".final.json"), err = path(".stderr");
  std::filesystem::remove(shot);
  std::filesystem::remove(dumpFile);
  std::string cmd = std::string("'") + KORVANE_BINARY + "' --headless --events '" + path(".events") +
                    "' --screenshot '" + shot + "' --dump '" + dumpFile + "'";
  for (const auto& a : extraArgs) cmd += " '" + a + "'";
  cmd += " '" + start_ + "' 2>'" + err + "' >'" + path(".stdout") + "'";
  Result r;
  const int raw = std::system(("timeout 60 " + cmd).c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.errors = readFile(".stderr");
  r.output = readFile(".stdout");
  if (std::filesystem::exists(dumpFile)) r.dump = readJson(dumpFile);
  if (std::filesystem::exists(shot)) r.screen = readPng(shot);
  return r;
}

Screen readPng(const std::string& path) {
  Screen s;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return s;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value; the first pass gets 0 and
  // goes on.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return Screen{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  s.width = static_cast<int>(png_get_image_width(png, info));
  s.height = static_cast<int>(png_get_image_height(png, info));
  // Only 8-bit palette images hold one colour index per byte, which the row size below and the
  // comparisons in at() rely on.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return Screen{};
  }
  // The buffer has to be at full size before the rows are read, since libpng writes straight into
  // it.
  s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
  for (int y = 0; y < s.height; ++y) png_read_row(png, &s.pixels[static_cast<std::size_t>(y) * s.width], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return s;
}

void writePng(const Screen& screen, const std::string& path) {
  // Colours are 0xRRGGBB, indexed by the pixel value.
  static const unsigned kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width), static_cast<png_uint_32>(screen.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color pal[16];
  for (int i = 0; i < 16; ++i) {
    // The casts keep the low byte: for colour 6, 0xAA5500, the shifts give 0xAA, then 0xAA55 cut
    // to 0x55, then 0x00.
    pal[i].red = static_cast<png_byte>(kPalette[i] >> 16);
    pal[i].green = static_cast<png_byte>(kPalette[i] >> 8);
    pal[i].blue = static_cast<png_byte>(kPalette[i]);
  }
  // The palette must be set before png_write_info, which writes it out ahead of the pixel rows.
  png_set_PLTE(png, info, pal, 16);
  png_write_info(png, info);
  for (int y = 0; y < screen.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&screen.pixels[static_cast<std::size_t>(y) * screen.width]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) return nullptr;
  // With exceptions off, malformed text gives a discarded value, which is neither null nor an
  // array; readTexts turns both cases into an empty list.
  return nlohmann::json::parse(in, nullptr, false);
}

std::vector<DrawnText> readTexts(const std::string& path) {
  std::vector<DrawnText> out;
  const auto j = readJson(path);
  if (!j.is_array()) return out;
  for (const auto& t : j) out.push_back({t["x"], t["y"], t["colour"], t["text"]});
  return out;
}

bool hasText(const std::vector<DrawnText>& texts, int x, int y, int colour, const std::string& text) {
  for (const auto& t : texts)
    if (t.x == x && t.y == y && t.colour == colour && t.text == text) return true;
  return false;
}

// A difference in size counts too, because at() gives -1 off the screen: a full 640 by 480 screen
// against an empty one differs in 307200 pixels over the default rectangle.
int differingPixels(const Screen& a, const Screen& b, const std::string& name, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.at(x, y) != b.at(x, y)) ++n;
  if (n) {
    const std::string base = ::testing::TempDir() + name;
    writePng(a, base + "-expected.png");
    writePng(b, base + "-actual.png");
    // This marks the test failed but lets it run on, so the caller still gets the count.
    ADD_FAILURE() << n << " pixels differ; screens left at " << base << "-{expected,actual}.png";
  }
  return n;
}

// Each of these lines ends in a newline, so scripts are built by plain concatenation.
std::string shot(const Session& s, const std::string& name) { return "screenshot " + s.path(name) + "\n"; }
std::string texts(const Session& s, const std::string& name) { return "texts " + s.path(name) + "\n"; }
std::string dump(const Session& s, const std::string& name) { return "dump " + s.path(name) + "\n"; }
std::string move(int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string click(int x, int y) { return "click left " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

}  // namespace replay

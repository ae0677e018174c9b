// The files the tests start from.
#include "support/fixtures.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

namespace fixtures {

std::string read(const std::string& relative) {
  std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/" + relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << relative;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string plot(const std::string& name) { return read("plot/" + name); }

std::string shippedConfigWith(const std::vector<std::pair<int, std::string>>& items) {
  std::ifstream in(std::string(KORVANE_DATA_DIR) + "/config.fil", std::ios::binary);
  std::stringstream b;
  b << in.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  std::istringstream all(b.str());
  while (std::getline(all, line)) lines.push_back(line);
  for (const auto& [item, text] : items) {
    EXPECT_LE(static_cast<std::size_t>(item), lines.size()) << "config.fil item " << item;
    if (item >= 1 && static_cast<std::size_t>(item) <= lines.size()) lines[static_cast<std::size_t>(item) - 1] = text + "\r";
  }
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace fixtures

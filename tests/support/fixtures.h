// The files the tests start from: fixtures kept in the source tree and the shipped config.fil.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// tests/files/fixtures/RELATIVE as it is on disk (a test fails, not stops, when it is missing).
std::string read(const std::string& relative);
// A plot file of tests/files/fixtures/plot.
std::string plot(const std::string& name);

// The shipped config.fil with the items given (numbered from 1) set to their texts, every line
// ending as the shipped one does.
std::string shippedConfigWith(const std::vector<std::pair<int, std::string>>& items);

}  // namespace fixtures

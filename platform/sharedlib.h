// System libraries opened when first needed (the window's SDL2, the page writer's cairo), not at start.
#pragma once
#include <initializer_list>
#include <string>

namespace platform::sharedlib {

// Opens the first of the names (sonames such as "libcairo.so.2") that loads; null when none does,
// with the loader's reason in `error`.  A library opened once stays open for the rest of the run.
void* open(std::initializer_list<const char*> names, std::string& error);

// Fills each function pointer of a table from the library; false, naming the first missing
// symbol in `error`, when one is not there (a library older than the one built against).
struct Entry {
  const char* name;
  void** slot;
};
bool resolve(void* library, std::initializer_list<Entry> entries, std::string& error);

}  // namespace platform::sharedlib

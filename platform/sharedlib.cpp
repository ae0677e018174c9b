// Opening a system library by soname and filling a table of its functions, for the parts of the program few runs use.
#include "platform/sharedlib.h"

#include <dlfcn.h>

namespace platform::sharedlib {

void* open(std::initializer_list<const char*> names, std::string& error) {
  error.clear();
  for (const char* name : names) {
    // RTLD_NOW: a library that cannot be bound fails here, with a message, not at some later call.
    if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) return handle;
    const char* why = ::dlerror();
    if (error.empty()) error = why ? why : name;
  }
  return nullptr;
}

bool resolve(void* library, std::initializer_list<Entry> entries, std::string& error) {
  for (const Entry& e : entries) {
    void* address = ::dlsym(library, e.name);
    if (!address) {
      error = std::string("no ") + e.name + " in the library";
      return false;
    }
    *e.slot = address;
  }
  return true;
}

}  // namespace platform::sharedlib

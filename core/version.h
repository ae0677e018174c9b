// The program's one version: the title screen shows it, `--version` and recordings name it.
#pragma once

namespace version {

// The DOS program's own name for its release, as its title screen gave it.
inline constexpr const char* kVersion = "2.1a";

}  // namespace version

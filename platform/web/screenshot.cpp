// Screenshots in the browser, which has no compression library: the same indexed PNG, uncompressed.
#include <vector>

#include "platform/display.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/pngencode.h"

namespace platform {

bool writeScreenshot(const std::string& hostPath) {
  std::vector<std::uint32_t> palette;
  for (int c = 0; c < 16; ++c) palette.push_back(display::paletteRgb(c));
  return files::writeHostFile(hostPath, png::encodeIndexed(display::frame(), display::width(), display::height(),
                                                           display::kMaxWidth, palette)) == files::kOk;
}

}  // namespace platform

// The browser build's pages: cairo is not at hand there, so the plain writer makes them.
#include "formats/plotpdf.h"

#include <algorithm>

namespace formats::plotpdf {

bool render(Format format, const Window& window, const Sheet& sheet, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out) {
  return renderPlain(format, window, sheet, segments, circles, out);
}

}  // namespace formats::plotpdf

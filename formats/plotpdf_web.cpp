// The browser build's pages: cairo is not at hand there, so the plain writer makes them.
#include "formats/plotpdf.h"

namespace formats::plotpdf {

bool render(Format format, const Window& window, double mmPerUnit, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out) {
  return renderPlain(format, window, mmPerUnit, segments, circles, out);
}

}  // namespace formats::plotpdf

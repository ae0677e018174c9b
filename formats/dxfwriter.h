// DXF out: the drawing as an ASCII DXF of release 12 (AC1009), and the colour and layer names both ways.
#pragma once
#include <cstdint>
#include <string>

namespace formats::dxf {

// The AutoCAD Colour Index palette as 0xRRGGBB (index 0 and 256 have none: they read as 0).
std::uint32_t aciRgb(int aci);
// The ACI colour nearest in RGB to a colour of the 16-colour palette (ties to the lower index).
int nearestAci(int paletteColour);
// Back to the 16-colour palette: an ACI colour that nearestAci gives for some palette colour 1..15
// comes back as that colour, so a drawing survives the trip out and in; any other the nearest
// palette colour, black excepted (a black line would not show on the black drawing area).
int paletteColourForAci(int aci);
int paletteColourForRgb(std::uint32_t rgb);

// How DF names a drawing's unit: the $INSUNITS code (0 unitless) and $MEASUREMENT (0 imperial,
// 1 metric, -1 not written: a unitless drawing is neither).  The feet-and-inches formats count
// in inches.
struct DrawingUnits {
  int insunits = 0;
  int measurement = -1;
};
DrawingUnits drawingUnits(const std::string& unitsName);

// Layer names: lines and circles of layer n go on layer "n", text strokes on "TEXT-n", so that
// reading the file back can tell strokes from lines.
std::string layerName(int layer);
std::string strokeLayerName(int layer);

// The drawing (lines, text strokes as lines, circles) in drawing units with y turned to grow
// upward (DXF y = -world y); colours as nearestAci, line type 204 as DASHED, hidden layers as
// layers switched off.  Block definitions stay out, as they do in the drawing file.
std::string writeDrawing();

}  // namespace formats::dxf

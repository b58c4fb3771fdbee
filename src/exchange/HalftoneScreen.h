// HalftoneScreen.h — a spot colour's plate as a 1-bit image: the ink of each
// pixel becomes round-growing dots on a rotated grid, like a printer's
// amplitude-modulated screen. One screen at a time, shared by the TIFF
// writer's halftone mode and the raster parts of the vector exports.
#pragma once
#include <cstdint>
#include <vector>

namespace HalftoneScreen {

// One pixel of a cell: the offset packs x into the low 16 bits and y into the
// high 16 bits, each a signed 16-bit number.
struct THalftoneDot {
    int32_t Key = 0;
    uint32_t Offset = 0;
};
inline uint32_t PackDotOffset(int32_t x, int32_t y) { return uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16); }
inline int32_t DotX(uint32_t offset) { return int16_t(uint16_t(offset & 0xFFFF)); }
inline int32_t DotY(uint32_t offset) { return int16_t(uint16_t(offset >> 16)); }

// The current screen. One cell to the right along a screen row is (dx, -dy)
// pixels, one row down is (dy, dx); f = sqrt(dx² + dy²) is the cell size used,
// Step = 256 / f² the intensity one dot pixel covers. f is 0 while no screen
// was built.
struct THalftoneState {
    int32_t dx = 0, dy = 0;
    double f = 0, Cos = 0, Sin = 0, Step = 0;
};
const THalftoneState& Screen();
// The pixels of one cell in the order in which they turn black as the colour
// gets darker.
const std::vector<THalftoneDot>& HalftoneDotList();

// Builds the screen for a cell size in pixels (output dpi / lines per inch)
// and an angle in degrees. Cell sizes are held to MaxHalftoneCell, far beyond
// what the export checks let through, so the dot list stays small.
constexpr double MaxHalftoneCell = 1024;
// The screen frequency in lines per inch of a spot colour's field f (tenths
// of lpi). Maps store 0 and negative values (-10) for "not set": every value
// up to 0 is the default of 150 lpi, which a printer's setscreen accepts.
constexpr double DefaultScreenFrequency = 150;
inline double ScreenFrequencyLpi(double tenths) { return tenths > 0 ? tenths / 10 : DefaultScreenFrequency; }
void SetHalftoneScreen(double CellSize, double Angle);

// Screens a strip in place: rows of Width pixels of three bytes (blue, green,
// red) without padding, the first byte standing for the pixel's lightness.
// FirstRow is the image row of the strip's first row, so that consecutive
// strips continue one grid. Inked pixels keep their bytes (first byte 0),
// every other pixel becomes white. Without a screen only full ink stays.
void ApplyHalftoneScreen(uint8_t* Strip, int32_t Width, int32_t Rows, int32_t FirstRow);

}

// GlyphText.h — map text drawn glyph by glyph: the glyph font and its
// metrics, texts shaped into glyph indices and advances, glyph outlines in
// map coordinates, and the bars that stand for texts too small to read.
#pragma once
#include <cstdint>
#include <vector>
#include <QRawFont>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/ZelkObject.h"
#include "render/GraphFont.h"

namespace GraphSys {

// The glyph font: the current face at its em size (one pixel per design
// unit), and the key it was made for. GlyphWeight is -1 while none is made.
extern thread_local QString GlyphName;
extern thread_local constinit int32_t GlyphCharSet;
extern thread_local constinit int32_t GlyphWeight;
extern thread_local constinit bool GlyphItalic;
const QRawFont& GlyphFont();
void ReleaseGlyphDC();
// Makes the glyph font of the current font when the face, weight or italic
// flag changed, and loads its metrics from the cache or measures them
// (unless noMeasure).
void UpdateGlyphFont(bool noMeasure);

// Metrics of the current font at its size, map units.
extern thread_local constinit int32_t FontAscent;
extern thread_local constinit int32_t FontDescent;
extern thread_local constinit int32_t SpaceWidth;
extern thread_local constinit int32_t DigitWidth;
extern thread_local constinit int32_t CapHeight;

// The prepared string: an entry is a glyph when its kind is 65, else the
// code of a character up to 32 (32 blank, 9 tab, 13 and 10 line ends, 0 the
// end), with glyph 0 and advance 0. The end entry always fits: shaping that
// would give more entries is cut.
constexpr int32_t PreparedStringSize = 32769;
constexpr uint8_t GlyphKind = 65;
extern thread_local std::vector<uint8_t> CharKinds;
extern thread_local std::vector<uint16_t> GlyphIndices;
extern thread_local std::vector<int32_t> GlyphAdvances;   // map units
// Entries before the end entry.
extern thread_local constinit int32_t PreparedCount;
void PrepareString(const QString& text);

// The outline of one glyph in map coordinates: rings after the first are
// flagged as holes, curves are cubic Bezier pieces.
extern thread_local TDPoly GlyphPoints;
extern thread_local constinit int32_t GlyphCount;

// Glyphs as outlines also on the screen and bitmap devices (course printing).
extern thread_local constinit bool GlyphOutlinesOnly;
// The bars of glyphs too small to read, drawn at once as one thick line.
extern thread_local TZelkObject TextBarObject;
// Advance of the glyph being drawn plus the character spacing.
extern thread_local constinit int32_t GlyphAdvance;

// A glyph with its baseline origin at the map point, angle in 0.1 degree.
void DrawGlyph(int32_t x, int32_t y, int32_t angle, uint16_t glyph);
// The glyph filled (unless keyLine) and framed outside by frameWidth (0.01 mm);
// frameStyle 0 flat, 1 round, 2 mitred.
void DrawGlyphOutline(int32_t x, int32_t y, int32_t angle, uint16_t glyph, int32_t frameWidth, int32_t frameStyle,
                      bool keyLine);
void GlyphOutlineToPath(int32_t x, int32_t y, int32_t angle, uint16_t glyph);
// With fast text rendering on the screen: skips or collects glyphs too small
// to read; flush draws what was collected. True when the glyph is handled.
bool DrawTextFast(int32_t x, int32_t y, int32_t angle, uint16_t glyph, bool flush);

}

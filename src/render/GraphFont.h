// GraphFont.h — fonts made for measuring and drawing map text: the list of
// installed faces, the current font of a text and the fonts built from it.
#pragma once
#include <bitset>
#include <cstdint>
#include <vector>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include "foundation/AnsiCodePage.h"

// The family that stands for faceName here: the face itself when installed,
// else its metric twin (Arial → Liberation Sans, Times New Roman → Liberation
// Serif, Courier New → Liberation Mono), else the name as given.
QString GraphFontFamily(const QString& faceName);

// A font whose character height is size device units (1 when size is 0),
// bold when weight is above 550. Escapement and orientation are tenths of a
// degree; measuring ignores them.
QFont CreateGraphFont(const QString& faceName, int size, int weight, int escapement, int orientation, bool italic);

// The raw font of a face at a pixel size (one pixel per design unit at the
// em size), unhinted so that outlines and advances are the design's own.
QRawFont CreateGraphRawFont(const QString& faceName, int pixelSize, int weight, bool italic);

// The same font on a font face of its own, for reading outlines. Qt's raw
// fonts of one file share the thread's FreeType face, and drawing text at a
// fraction of a pixel leaves that offset on the face: an outline read next
// came shifted by up to 3/4 of a design unit, depending on what was drawn
// before. A face of its own is never drawn with. Falls back to the shared
// face when the outline would differ (a style the file lacks is made up by
// slanting or thickening, which only the shared face does).
QRawFont CreateGraphOutlineFont(const QString& faceName, int pixelSize, int weight, bool italic);

namespace GraphSys {

// Character sets by their Windows numbers.
enum : uint8_t { AnsiCharset = 0, DefaultCharset = 1, SymbolCharset = 2 };

// One installed face. The design metrics are read when the face is first
// selected (SizeEM 0 until then): reading them for every face at start-up
// would open every font file.
struct TGraphFontInfo {
    uint8_t Charset = AnsiCharset;
    std::bitset<256> Charsets;
    int32_t CodePage = 0;
    int32_t SizeEM = 0;
    int32_t Ascent = 0;     // ascent plus internal leading, design units
    int32_t Descent = 0;
};

// Installed scalable faces in the font database's order, with their records.
extern thread_local QStringList FontList;
extern thread_local std::vector<TGraphFontInfo> FontInfos;
void InitFonts();
void FreeFonts();
// The index of a face (case-insensitive), or -1.
int32_t FontListIndexOf(const QString& faceName);
// The installed faces sorted by name, for the font boxes; read from the font
// database when the list has not been made yet. A face whose metric twin is
// installed in its place counts as installed.
QStringList InstalledFontNames();
// The black-box height of the glyph "A" of the face made Round(size / 72 × 254)
// device units high (size in points: the height in 0.1 mm); 0 without a font.
int32_t GetFontCharHeight(const QString& name, int32_t size, bool bold, bool italic);

// The current font of a text; size in tenths of a point.
extern thread_local QString GraphFontName;
extern thread_local constinit int32_t GraphFontSize;
extern thread_local constinit int32_t GraphFontWeight;
extern thread_local constinit bool GraphFontItalic;
extern thread_local constinit int32_t CurFontIndex;
extern thread_local TGraphFontInfo CurFontInfo;

// Sets the current font. A face that is not installed (nor its twin) is
// drawn in Arial, and in the first installed face when Arial is missing too.
void SetGraphFont(const QString& name, int32_t size, int32_t weight, bool italic);
// Reads the design metrics of the current entry when they are not read yet.
void EnsureCurFontMetrics();

// Character sets and code pages; 0 when unknown.
using AnsiCodePage::CharsetToCodePage;
using AnsiCodePage::CodePageToCharset;

}

// Gives the symbols the width of a text symbol's font (symbols/Symbols.h).
void InstallGraphFontHooks();

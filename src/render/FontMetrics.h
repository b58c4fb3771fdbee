// FontMetrics.h — the metrics of every glyph font measured so far, kept for
// the whole run so that each face and size is measured once.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>

namespace GraphSys {

struct TFontMetrics {
    QString GlyphName;
    int32_t GlyphCharSet = 0;
    int32_t GlyphWeight = 0;
    bool GlyphItalic = false;
    int32_t grSize = 0;
    int32_t grAscent = 0;
    int32_t grDescent = 0;
    int32_t grSpaceWidth = 0;
    int32_t grNumberWidth = 0;
    int32_t grCharHeight = 0;
};

// The key and the metrics are the glyph font layer's current ones: the
// methods read and write them.
class TRedrawingFonts {
public:
    // The identity transformation of the outline metrics (2 × 2, 16.16 fixed values).
    struct TMat2 { int32_t eM11, eM12, eM21, eM22; };
    TMat2 Mat2{0x10000, 0, 0, 0x10000};
    std::vector<TFontMetrics> FontMetrics;

    // The entry of the current glyph font and size, or -1.
    int32_t AlreadyInArray() const;
    void AddToArray();
    void LoadFromArray(int32_t iArray) const;
};

class TRedraw {
public:
    TRedraw() : Fonts(std::make_unique<TRedrawingFonts>()) {}
    std::unique_ptr<TRedrawingFonts> Fonts;
};

// The program's one owner of the cache.
extern thread_local TRedraw RedrawFonts;

}

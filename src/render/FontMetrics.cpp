/*
 * Stores and finds font metrics by face, charset, weight, italic and size, one cache per thread.
 * The key comes from the glyph layer's globals, so UpdateGlyphFont brings the glyph font up to
 * date before it searches. A hit is loaded back into those globals; on a miss the caller may
 * measure and then append.
 */
#include "render/FontMetrics.h"

#include "foundation/Messages.h"
#include "render/GlyphText.h"

namespace GraphSys {

thread_local TRedraw RedrawFonts;

int32_t TRedrawingFonts::AlreadyInArray() const
{
    try {
        for (size_t i = 0; i < FontMetrics.size(); ++i) {
            const TFontMetrics& m = FontMetrics[i];
            if (m.GlyphName == GlyphName && m.GlyphCharSet == GlyphCharSet && m.GlyphWeight == GlyphWeight
                && m.GlyphItalic == GlyphItalic && m.grSize == GraphFontSize)
                return int32_t(i);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRedrawingFonts.AlreadyInArray"), QString::fromUtf8(e.what()));
    }
    return -1;
}

// Does not look for an equal entry; the caller searches first.
void TRedrawingFonts::AddToArray()
{
    try {
        TFontMetrics m;
        m.GlyphName = GlyphName;
        m.GlyphCharSet = GlyphCharSet;
        m.GlyphWeight = GlyphWeight;
        m.GlyphItalic = GlyphItalic;
        m.grSize = GraphFontSize;
        m.grAscent = FontAscent;
        m.grDescent = FontDescent;
        m.grSpaceWidth = SpaceWidth;
        m.grNumberWidth = DigitWidth;
        m.grCharHeight = CapHeight;
        FontMetrics.push_back(m);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRedrawingFonts.AddToArray"), QString::fromUtf8(e.what()));
    }
}

// Needs an index from AlreadyInArray: at() throws on -1, before a metric is changed.
void TRedrawingFonts::LoadFromArray(int32_t iArray) const
{
    const TFontMetrics& m = FontMetrics.at(size_t(iArray));
    FontAscent = m.grAscent;
    FontDescent = m.grDescent;
    SpaceWidth = m.grSpaceWidth;
    DigitWidth = m.grNumberWidth;
    CapHeight = m.grCharHeight;
}

}

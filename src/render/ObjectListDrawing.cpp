// ObjectListDrawing.cpp — a set of objects drawn colour by colour.
#include "render/ObjectListDrawing.h"

#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"

namespace Redraw {

using namespace GraphSys;

namespace {

// Every symbol is looked up first, then image objects are drawn, then the colour table is walked
// backwards and each object using the current colour goes to DrawObject. The data travels through
// shared globals: the caller sets ActColor and, in the colour loop, CurColor, while Draw loads
// CurObject, CurSymbol and CurrentObjectIndex. An object that cannot be read is passed over and
// the rest still draw.
bool Draw(TRenderDocument& D, const TRenderEntry& e, const TRenderSymbol* s)
{
    if (!D.GetObject(e.Index, CurObject))
        return false;
    CurSymbol = s;
    CurrentObjectIndex = e.Index;
    DrawObject(D, 0);
    return true;
}

}

void DrawObjectList(TRenderDocument& D, const std::vector<TRenderEntry>& objects, bool drawMissing)
{
    std::vector<const TRenderSymbol*> symbols;
    symbols.reserve(objects.size());
    // The symbols first: the look-up may rebuild what an earlier pointer points into.
    for (const TRenderEntry& e : objects)
        D.GetSymInfo(e.Sym);
    for (const TRenderEntry& e : objects)
        symbols.push_back(D.GetSymInfo(e.Sym));
    // Image objects lie below everything and carry their own colour.
    ActColor = symImageObject;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].Sym == symImageObject && symbols[i] && symbols[i]->IsStatusVisible())
            Draw(D, objects[i], symbols[i]);
    std::vector<bool> missingDrawn(objects.size(), false);
    for (int32_t c = D.ColorCount() - 1; c >= 0; --c) {
        int32_t number = 0;
        TCmyk cmyk;
        D.GetColorInfo(c, number, cmyk);
        for (size_t i = 0; i < objects.size(); ++i) {
            const TRenderEntry& e = objects[i];
            const TRenderSymbol* s = symbols[i];
            if (e.Sym == symImageObject || e.Sym == symLayoutObject)
                continue;
            bool uses;
            if (!s) {
                // Without a symbol there are no colours to ask about, so the object goes out in
                // the first pass, and missingDrawn keeps it out of the later ones.
                uses = drawMissing && !missingDrawn[i];
                missingDrawn[i] = uses || missingDrawn[i];
            } else if (!s->IsStatusVisible()) {
                uses = false;
            } else if (e.Sym == symGraphicObject) {
                // Compared with the colour's number, not with its table position c; the two can
                // differ.
                uses = e.Col == number;
            } else {
                uses = s->UsesColor(number);
            }
            if (!uses)
                continue;
            ActColor = number;
            CurColor = cmyk;
            Draw(D, e, s);
        }
    }
}

}

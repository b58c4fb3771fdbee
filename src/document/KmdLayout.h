#pragma once
// What the core asks of a document's print layout, its thematic map and its
// colour layers: the selection picks layout entries while the layout is
// edited, and optimising keeps their records. The print part installs the
// answers at start-up; until then a document has no layout.
#include <QString>

#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TKmd;
class TNumStringList;

namespace KmdLayout {

struct THooks {
    // A layout entry of a raster image (not a map object).
    bool (*IsRasterImageObject)(const QString& entry) = nullptr;
    // The map extent of a layout image entry, loading the image for it.
    bool (*ImageExtent)(TKmd&, const QString& entry, LRect& extent) = nullptr;
    void (*AddImageToSelection)(TKmd&, int position) = nullptr;
    LRect (*SelectedImagesExtent)(const TKmd&) = nullptr;
    // The marks of the selected layout images.
    void (*ShowImageMarks)() = nullptr;
    void (*HideImageMarks)() = nullptr;
    // P (without its flags) lies on one of the selected layout images of the
    // current document.
    bool (*IsOnSelectedImage)(TPoint P) = nullptr;
    // The colour layers let a thematic object be selected.
    bool (*IsThematicObjectSelectable)(const TKmd&, const QString& objectString) = nullptr;
};
inline THooks Hooks;

// The record types of the layout's and the thematic map's entry lists.
constexpr int32_t LayoutObjectsRecType = 27;
constexpr int32_t ThematicObjectsRecType = 34;

// The layout's entry list (its parts register it as the owner of its record
// type); nullptr when the document has no layout.
inline TNumStringList* ObjectList(const TKmd& kmd)
{
    return const_cast<TKmd&>(kmd).OwnedPStringList(LayoutObjectsRecType);
}
// The layout is hidden, or the document has none: none of its entries can be
// picked. The view's switch that the layout part keeps.
inline bool IsHidden(const TKmd& kmd)
{
    const bool* hidden = KmdParts::Flag(const_cast<TKmd&>(kmd), KmdParts::fLayoutHidden);
    return !hidden || *hidden;
}
inline bool IsRasterImageObject(const QString& entry)
{
    return Hooks.IsRasterImageObject && Hooks.IsRasterImageObject(entry);
}
inline bool ImageExtent(TKmd& kmd, const QString& entry, LRect& extent)
{
    return Hooks.ImageExtent && Hooks.ImageExtent(kmd, entry, extent);
}
inline void AddImageToSelection(TKmd& kmd, int position)
{
    if (Hooks.AddImageToSelection)
        Hooks.AddImageToSelection(kmd, position);
}
inline LRect SelectedImagesExtent(const TKmd& kmd)
{
    return Hooks.SelectedImagesExtent ? Hooks.SelectedImagesExtent(kmd) : LRect{};
}
inline void ShowImageMarks()
{
    if (Hooks.ShowImageMarks)
        Hooks.ShowImageMarks();
}
inline void HideImageMarks()
{
    if (Hooks.HideImageMarks)
        Hooks.HideImageMarks();
}
inline bool IsOnSelectedImage(TPoint P) { return Hooks.IsOnSelectedImage && Hooks.IsOnSelectedImage(P); }
// The thematic map's entry list; nullptr when the document has none.
inline TNumStringList* ThematicObjectList(const TKmd& kmd)
{
    return const_cast<TKmd&>(kmd).OwnedPStringList(ThematicObjectsRecType);
}
inline bool IsThematicObjectSelectable(const TKmd& kmd, const QString& objectString)
{
    return Hooks.IsThematicObjectSelectable && Hooks.IsThematicObjectSelectable(kmd, objectString);
}

}

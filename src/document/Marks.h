// Marks.h — the state of the on-screen selection marks (the mark of the
// single selected object, the marks of a multiple selection, the stretch
// frame) that hit testing and selection read and set. The marks are XOR
// drawings of the editing tools; they put their painters into MarkPainters.
// Without a painter a mark routine only keeps its flag.
#pragma once
#include <functional>

namespace EditSys {

inline bool ObjectMarked = false;    // the mark of LMain is shown
inline bool MultiMarked = false;     // the marks of a multiple selection are shown
inline bool StretchMarked = false;   // the stretch frame round SelectionExtent is shown
inline bool VertexMarked = false;    // the edit tool highlights a vertex of the marked object
inline bool ImageMarksShown = false; // the handles of the selected layout images are shown

struct TMarkPainters {
    std::function<void()> MarkObject, UnmarkObject, MarkMulti, UnmarkMulti, MarkStretch, UnmarkStretch;
};
inline TMarkPainters MarkPainters;

// Each draws (or erases) only when its flag says the mark is not (or is) shown.
inline void MarkObject()
{
    if (ObjectMarked)
        return;
    if (MarkPainters.MarkObject)
        MarkPainters.MarkObject();
    ObjectMarked = true;
}
inline void UnmarkObject()
{
    if (!ObjectMarked)
        return;
    if (MarkPainters.UnmarkObject)
        MarkPainters.UnmarkObject();
    ObjectMarked = false;
}
inline void MarkMulti()
{
    if (MarkPainters.MarkMulti && !MultiMarked)
        MarkPainters.MarkMulti();
    MultiMarked = true;
}
inline void UnmarkMulti()
{
    if (MarkPainters.UnmarkMulti && MultiMarked)
        MarkPainters.UnmarkMulti();
    MultiMarked = false;
}
inline void MarkStretch()
{
    if (MarkPainters.MarkStretch && !StretchMarked)
        MarkPainters.MarkStretch();
    StretchMarked = true;
}
inline void UnmarkStretch()
{
    if (MarkPainters.UnmarkStretch && StretchMarked)
        MarkPainters.UnmarkStretch();
    StretchMarked = false;
}
// Forgets the marks without erasing them (the window was painted anew).
inline void InitMarkFlags(bool clearMulti, bool clearOther)
{
    ObjectMarked = false;
    if (clearMulti)
        MultiMarked = false;
    if (clearOther) {
        StretchMarked = false;
        VertexMarked = false;
    }
}

}

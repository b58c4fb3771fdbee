// LayoutMoveImage.cpp — moving, stretching and turning the selected layout images.
#include "print/LayoutMoveImage.h"

#include <cmath>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "print/LayoutImageObjects.h"

namespace LayoutMoveImage {

namespace {

// Moves, turns and resizes the selected layout images through the shared records in MoveImageList.
// StartMoveImages notes the starting values, MoveImages works from them at each cursor step, and
// FinishMoveImages applies the result, stores the undo step and ends the mode; CancelMoveImages
// puts the starting strings back. ApplyImageTransformation acts by MoveImageMode, so the mode has
// to be set before it is called. A change goes to the record, the list and its stored string, and
// then into the extents.
QString What(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// Null without a document or a layout. The document keeps the ownership, so the pointer is not for
// storing beyond its life.
TLayout* CurrentLayout() { return CurrentKmd ? CurrentKmd->Layout.get() : nullptr; }

// Rounds to the nearest unit instead of cutting off: 0.1 mm becomes 2560.
int32_t ToMapUnits(double mm) { return int32_t(std::nearbyint(mm * 25600)); }

// Writes a record's string into the list and the file.
void PutString(TKmd& kmd, const TMoveImageList& r, const QString& s) {
    TNumStringList& list = kmd.Layout->ObjectsList;
    // A record whose index no longer fits the list is passed over silently.
    if (!list.InRange(r.Index))
        return;
    list.SetStrings(r.Index, s);
    // Items with a negative number have no stored record and change in the list only.
    if (list.GetNum(r.Index) >= 0)
        kmd.SavePString(list.GetNum(r.Index), s);
}

void SetPosition(TMoveImageList& r, QString& s) {
    // Counted from the saved start and not from the last step, so rounding cannot add up: a start
    // offset of 1000 and a cursor moved from 500 to 800 give 1300.
    r.NewOffsetX = CursorPosMap.x + r.SaveOffsetX - MoveImageStartPoint.x;
    r.NewOffsetY = CursorPosMap.y + r.SaveOffsetY - MoveImageStartPoint.y;
    // The fields hold millimetres, the record holds map units.
    SetFloatField(s, QLatin1Char('x'), r.NewOffsetX / 25600.0, 6);
    SetFloatField(s, QLatin1Char('y'), r.NewOffsetY / 25600.0, 6);
}

}

THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

void EnsureRecordsOfCurrentDocument() {
    TLayout* layout = CurrentLayout();
    // The records carry indices into one document's list. After a change of document they would
    // point at foreign items, so they are kept only while the owner is the current layout.
    if (!layout || layout == MoveImageListOwner)
        return;
    if (layout->IsImageSelected()) {
        layout->RebuildMoveImageList();
    } else {
        MoveImageList.clear();
        // Taking ownership of the empty list lets the next call return at once.
        MoveImageListOwner = layout;
    }
}

void ResetMoveImageMode() { MoveImageMode = miNone; }

void ShowImageMarks() {
    EnsureRecordsOfCurrentDocument();
    if (Hooks().MarkLayoutImages)
        for (const TMoveImageList& r : MoveImageList)
            Hooks().MarkLayoutImages(r.Extent);
    // Set even without a hook or without records; it tells the state asked for.
    EditSys::ImageMarksShown = true;
}

void HideImageMarks() {
    if (Hooks().UnmarkLayoutImages)
        for (const TMoveImageList& r : MoveImageList)
            Hooks().UnmarkLayoutImages(r.Extent);
    EditSys::ImageMarksShown = false;
}

void EraseImageMarks() { HideImageMarks(); }

void UpdateSelectedImagesExtent(int i) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Layout || i < 0 || size_t(i) >= MoveImageList.size())
        return;
    TMoveImageList& r = MoveImageList[size_t(i)];
    // A copy, because loading takes the string by reference and may write to it.
    QString s = r.ParameterString;
    // A picture that cannot be loaded keeps its former extent.
    if (!LayoutObjects::LoadLayoutObject(*kmd, s, 2))
        return;
    LRect extent;
    if (LayoutObjects::LayoutImageObjectExtentFromString(s, extent)) {
        r.Extent = extent;
        // Record 0 starts the common extent afresh and the others are joined to it. It is exact
        // only when the records are updated from 0 upwards; a lone call for a later record can
        // enlarge it but not shrink it.
        if (i == 0)
            kmd->Layout->SelectedImagesExtent = extent;
        else
            LRectUnion(kmd->Layout->SelectedImagesExtent, extent);
    }
    // Pairs with the load above, also when no extent came out.
    LayoutObjects::UnloadLayoutObject(*kmd, s);
}

void LoadMoveImageList() {
    TLayout* layout = CurrentLayout();
    if (!layout)
        return;
    EnsureRecordsOfCurrentDocument();
    for (TMoveImageList& r : MoveImageList) {
        if (layout->ObjectsList.InRange(r.Index))
            r.SaveParameterString = layout->ObjectsList.Strings(r.Index);
        const QString& s = r.ParameterString;
        r.SaveOffsetX = ToMapUnits(GetFloatField(s, QLatin1Char('x'), 0));
        r.SaveOffsetY = ToMapUnits(GetFloatField(s, QLatin1Char('y'), 0));
        // A pixel size of 0 would make the image vanish: one map unit at least.
        r.SavePixX = std::nearbyint(GetFloatField(s, QLatin1Char('u'), 0.1) * 25600);
        // The default 0.1 mm gives 2560 units; 0.00001 mm rounds to 0 and is raised to 1 below.
        r.SavePixY = std::nearbyint(GetFloatField(s, QLatin1Char('v'), 0.1) * 25600);
        if (r.SavePixX == 0)
            r.SavePixX = 1;
        if (r.SavePixY == 0)
            r.SavePixY = 1;
        r.SaveAng1 = GetFloatField(s, QLatin1Char('a'), 0);
        r.SaveAng2 = GetFloatField(s, QLatin1Char('b'), 0);
        // The new values start equal to the saved ones, so a record that is not changed keeps its
        // placement.
        r.NewOffsetX = r.SaveOffsetX;
        r.NewOffsetY = r.SaveOffsetY;
        r.NewPixX = r.SavePixX;
        r.NewPixY = r.SavePixY;
        r.NewAng1 = r.SaveAng1;
        r.NewAng2 = r.SaveAng2;
        r.SaveWidth = r.Extent.x2 - r.Extent.x1;
        r.SaveHeight = r.Extent.y2 - r.Extent.y1;
    }
}

void StartMoveImages(int32_t mode) {
    TLayout* layout = CurrentLayout();
    if (!layout)
        return;
    // Saved offsets and start point belong together: SetPosition adds the cursor's way since this
    // moment to the offsets read here.
    LoadMoveImageList();
    MoveImageStartPoint = CursorPosMap;
    // Only a move takes the images into the selection's extent.
    if (mode == miMove)
        LRectUnion(SelectionExtent, layout->SelectedImagesExtent);
    MoveImageMode = mode;
}

void MoveImages() {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Layout)
        return;
    EnsureRecordsOfCurrentDocument();
    try {
        for (size_t i = 0; i < MoveImageList.size(); ++i) {
            TMoveImageList& r = MoveImageList[i];
            QString s = r.ParameterString;
            // Works on the record's string, while ApplyImageTransformation starts from the one in
            // the list; the lines below keep the two equal.
            SetPosition(r, s);
            SetStrField(s, QLatin1Char('s'), QStringLiteral("1"));
            r.ParameterString = s;
            PutString(*kmd, r, s);
            // The loop runs from record 0 upwards, which rebuilds the common extent from scratch.
            UpdateSelectedImagesExtent(int(i));
        }
        // Comes after the loop because the marks are set at the new extents. No undo step is
        // stored during the move; that is left to the end.
        ShowImageMarks();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutMoveImage.MoveImages"), What(e));
    }
}

bool ApplyImageTransformation(int32_t angle10) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Layout || kmd->Layout->ObjectsList.IsEmpty())
        return false;
    EnsureRecordsOfCurrentDocument();
    try {
        TNumStringList& list = kmd->Layout->ObjectsList;
        std::vector<int32_t> indices;
        // These run parallel to indices: one entry in each for every changed record.
        QStringList oldStrings, newStrings;
        bool processed = false;
        for (size_t i = 0; i < MoveImageList.size(); ++i) {
            TMoveImageList& r = MoveImageList[i];
            if (!list.InRange(r.Index))
                continue;
            QString s = list.Strings(r.Index);
            switch (MoveImageMode) {
            case miMove: SetPosition(r, s); break;
            case miResize: break;   // the stretch tool wrote position and pixel size
            case miRotate:
            case miDirection: {
                if (MoveImageMode == miRotate) {
                    // angle10 is in tenths of a degree and is added to the saved angle: 350 with
                    // 200 makes 370 before normalizing. A repeated call replaces the last turn
                    // instead of adding to it.
                    r.NewAng1 = Calc::NormalizeAngleDeg360(r.SaveAng1 + angle10 / 10.0);
                    r.NewAng2 = Calc::NormalizeAngleDeg360(r.SaveAng2 + angle10 / 10.0);
                } else {
                    // The angle is absolute here and goes to both fields, so a difference between
                    // a and b is lost.
                    r.NewAng1 = r.NewAng2 = Calc::NormalizeAngleDeg360(angle10 / 10.0);
                }
                SetFloatField(s, QLatin1Char('a'), r.NewAng1, 8);
                SetFloatField(s, QLatin1Char('b'), r.NewAng2, 8);
                r.ParameterString = s;
                // Reads the record's string, which is why that is set just before.
                UpdateSelectedImagesExtent(int(i));
                break;
            }
            // Goes on to the next record, so with miNone nothing is written and the result is
            // false.
            default: continue;
            }
            SetStrField(s, QLatin1Char('s'), QStringLiteral("1"));
            PutString(*kmd, r, s);
            indices.push_back(r.Index);
            // Filled by LoadMoveImageList, which therefore has to run before the change; otherwise
            // undo would store an outdated string.
            oldStrings << r.SaveParameterString;
            newStrings << s;
            processed = true;
        }
        // One step for all images together, and none when no record was changed.
        if (!indices.empty())
            Undo::StoreUndoParameterStringArray(Undo::u_LayoutImage, indices, oldStrings, newStrings);
        return processed;
    } catch (const std::exception& e) {
        InternalErrorMessage(s_CannotAdjust, What(e));
        return false;
    }
}

void FinishMoveImages() {
    // The angle plays no part in miMove and miResize.
    ApplyImageTransformation(0);
    if (TLayout* layout = CurrentLayout())
        for (size_t i = 0; i < MoveImageList.size(); ++i) {
            TMoveImageList& r = MoveImageList[i];
            // For a move, the step above wrote to the list but not to the record's string, so it
            // is read back before the extent is worked out.
            if (layout->ObjectsList.InRange(r.Index))
                r.ParameterString = layout->ObjectsList.Strings(r.Index);
            UpdateSelectedImagesExtent(int(i));
        }
    MoveImageMode = miNone;
}

void FinishWrittenImages() {
    // In this mode ApplyImageTransformation takes the strings as the list has them, sets s to 1
    // and stores the undo step against the saved strings.
    MoveImageMode = miResize;
    FinishMoveImages();
}

void CancelMoveImages() {
    for (size_t i = 0; i < MoveImageList.size(); ++i)
        if (!MoveImageList[i].SaveParameterString.isEmpty())
            SetRecordString(int(i), MoveImageList[i].SaveParameterString);
    MoveImageMode = miNone;
}

void SetRecordString(int i, const QString& s) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Layout || i < 0 || size_t(i) >= MoveImageList.size())
        return;
    TMoveImageList& r = MoveImageList[size_t(i)];
    // The record comes first, because the extent below is worked out from its string.
    r.ParameterString = s;
    PutString(*kmd, r, s);
    UpdateSelectedImagesExtent(i);
}

bool TransformSelectedImages(int32_t mode, int32_t angle10) {
    // Takes the present angles and strings as the start, so each call turns from where the images
    // now stand and has its own undo step.
    LoadMoveImageList();
    MoveImageMode = mode;
    const bool done = ApplyImageTransformation(angle10);
    // Reset on failure too, so that no mode is left active after a single command.
    ResetMoveImageMode();
    return done;
}

}

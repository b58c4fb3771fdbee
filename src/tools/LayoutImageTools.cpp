// LayoutImageTools.cpp — the selected layout images in the editing tools.
#include "tools/LayoutImageTools.h"

#include <cmath>
#include <QPoint>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "print/Layout.h"
#include "print/LayoutMoveImage.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditPoint.h"
#include "tools/StretchObject.h"
#include "window/Work.h"

namespace LayoutImageTools {

namespace {

// Connects the selected layout images to the move, stretch and direction tools and draws the frame
// round them. Install fills the hook tables of LayoutMoveImage, StretchObject and EditPoint,
// through which those tools reach the images. Shifting and stretching follow one pattern:
// StartMoveImages, then new values worked out from the saved ones in MoveImageList and written
// back with SetRecordString, then a finishing call. Points are masked with CoordinateMask before
// they become pixels for the outline.
QPoint DevicePixel(const TPoint& p)
{
    return Work::EditDCPixel(Zelk2ScreenPoint(TPoint{p.x & CoordinateMask, p.y & CoordinateMask}));
}

// Drawn by XOR, so a second call with the same extent takes the outline off again; that is why
// marking and unmarking do the same. The fifth point repeats the first to close the rectangle.
void Outline(const LRect& r)
{
    const QPoint a = DevicePixel({r.x1, r.y1}), b = DevicePixel({r.x2, r.y2});
    EditSys::XorPolylines({{a, {b.x(), a.y()}, b, {a.x(), b.y()}, a}});
}

void SetMm(QString& s, char code, double mapUnits)
{
    // A value of 51200 is written as 2.
    SetFloatField(s, QLatin1Char(code), mapUnits / 25600.0, 6);
}

}

void MarkLayoutImages(const LRect& extent)
{
    ReportInternalErrors("EditSys.MarkLayoutImages", [&] { Outline(extent); });
}

void UnmarkLayoutImages(const LRect& extent)
{
    ReportInternalErrors("EditSys.UnmarkLayoutImages", [&] { Outline(extent); });
}

bool ImagesSelected()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Layout && kmd->Layout->IsImageSelected();
}

void ShiftSelectedLayoutImages(int32_t dx, int32_t dy)
{
    if (!ImagesSelected())
        return;
    // Remembered so that marks hidden before the shift stay hidden after it. Visible ones come off
    // first, while the images still have their old offsets.
    const bool shown = EditSys::ImageMarksShown;
    if (shown)
        LayoutMoveImage::HideImageMarks();
    LayoutMoveImage::StartMoveImages(LayoutMoveImage::miMove);
    auto& records = LayoutMoveImage::MoveImageList;
    for (size_t i = 0; i < records.size(); ++i) {
        TMoveImageList& r = records[i];
        // The shift is added to the saved offset, not to an earlier result, and rounded to a whole
        // number: 1000 moved by -250 gives 750.
        r.NewOffsetX = int32_t(std::lround(double(dx) + r.SaveOffsetX));
        r.NewOffsetY = int32_t(std::lround(double(dy) + r.SaveOffsetY));
        QString s = r.ParameterString;
        SetMm(s, 'x', r.NewOffsetX);
        SetMm(s, 'y', r.NewOffsetY);
        SetStrField(s, QLatin1Char('s'), QStringLiteral("1"));
        LayoutMoveImage::SetRecordString(int(i), s);
    }
    // Each nudge is an action of its own that undo takes back.
    LayoutMoveImage::FinishWrittenImages();
    if (shown)
        LayoutMoveImage::ShowImageMarks();
}

// Can be called repeatedly during one stretch: each result comes from the Save values, so the
// factors do not multiply up.
void StretchImages()
{
    auto& records = LayoutMoveImage::MoveImageList;
    for (size_t i = 0; i < records.size(); ++i) {
        TMoveImageList& r = records[i];
        r.NewOffsetX = StretchObject::StretchX(r.SaveOffsetX);
        r.NewOffsetY = StretchObject::StretchY(r.SaveOffsetY);
        // nearbyint rounds halves to even in the default rounding mode: 3 times 1.5 is 4.5 and
        // becomes 4.
        r.NewPixX = std::nearbyint(r.SavePixX * StretchObject::FactorX());
        r.NewPixY = std::nearbyint(r.SavePixY * StretchObject::FactorY());
        QString s = r.ParameterString;
        SetMm(s, 'x', r.NewOffsetX);
        SetMm(s, 'y', r.NewOffsetY);
        SetMm(s, 'u', r.NewPixX);
        SetMm(s, 'v', r.NewPixY);
        SetStrField(s, QLatin1Char('s'), QStringLiteral("1"));
        LayoutMoveImage::SetRecordString(int(i), s);
    }
}

void Install()
{
    LayoutMoveImage::THooks& marks = LayoutMoveImage::Hooks();
    marks.MarkLayoutImages = MarkLayoutImages;
    marks.UnmarkLayoutImages = UnmarkLayoutImages;

    StretchObject::TLayoutImageHooks& stretch = StretchObject::LayoutImageHooks();
    // Gives false and leaves extent alone when no image is selected; the test also rules out a
    // null CurrentKmd or Layout before they are used.
    stretch.SelectedImagesExtent = [](LRect& extent) {
        if (!ImagesSelected())
            return false;
        extent = CurrentKmd->Layout->SelectedImagesExtent;
        return true;
    };
    stretch.HideImageMarks = LayoutMoveImage::HideImageMarks;
    stretch.ShowImageMarks = LayoutMoveImage::ShowImageMarks;
    stretch.StartMoveImages = [] {
        // Objects stretched along opened the undo action; images alone open their own.
        if (ActObjIndex == 0 && SelectedObjectCount < 2)
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        LayoutMoveImage::StartMoveImages(LayoutMoveImage::miResize);
    };
    stretch.FinishMoveImages = LayoutMoveImage::FinishMoveImages;
    stretch.UpdateImages = StretchImages;

    EditPoint::TLayoutImageHooks& direction = EditPoint::LayoutImageHooks();
    direction.ShowImageMarks = LayoutMoveImage::ShowImageMarks;
    direction.ResetMoveImageMode = LayoutMoveImage::ResetMoveImageMode;
    direction.RotateSelectedImages = [](int32_t angle10) {
        // The tool draws the marks of the turned images afresh.
        if (EditSys::ImageMarksShown)
            LayoutMoveImage::HideImageMarks();
        LayoutMoveImage::TransformSelectedImages(LayoutMoveImage::miDirection, angle10);
    };
}

void Uninstall()
{
    // Each table is emptied as a whole, not just the entries that Install set.
    LayoutMoveImage::Hooks() = {};
    StretchObject::LayoutImageHooks() = {};
    EditPoint::LayoutImageHooks() = {};
}

}

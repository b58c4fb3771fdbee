// ConvertIntoGraphicObject.cpp — conversion of objects into graphic and image
// objects through the object-making devices of the drawing layer.
#include "document/ConvertIntoGraphicObject.h"

#include <exception>
#include <memory>
#include <QImage>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/ObjectListDrawing.h"
#include "render/RenderDocument.h"
#include "symbols/Colors.h"
#include "symbols/SymbolSys.h"

namespace {

// The drawing layer set for the conversion and put back at every exit.
class TConversion {
public:
    explicit TConversion(int32_t device)
        : Device(GraphSys::OutputDevice), DC(GraphSys::OutputDC), ZX(ZoomX), ZY(ZoomY), OX(OffsetX), OY(OffsetY),
          View(GraphSys::ViewRect), Window(GraphSys::WindowRect), Width(GraphSys::LineWidthPercent),
          Intensity(GraphSys::IntensityPercent), Correction(GraphSys::ColorCorrection),
          Hatch(GraphSys::HatchAreasOn), Colour(GraphSys::ActColor), Cmyk(GraphSys::CurColor),
          Hook(GraphSys::AppendObjectHook), Screen(16, 16, QImage::Format_ARGB32_Premultiplied), Context(&Screen)
    {
        GraphSys::SetLineWidthAndIntensity(100, 100, false);
        GraphSys::SetHatchAreas(false);
        GraphSys::OutputDevice = device;
        GraphSys::OutputDC = &Context;
        // Map coordinates go straight through: a tenth of a millimetre a unit of the device.
        ZoomX = 1.0 / 2560;
        ZoomY = -1.0 / 2560;
        OffsetX = OffsetY = 0;
        GraphSys::ViewRect = GraphSys::WindowRect = LRect{DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax};
        GraphSys::SetupDC();
        // Without a hook the device appends what it makes to the current document.
        GraphSys::AppendObjectHook = nullptr;
    }
    ~TConversion()
    {
        GraphSys::FreeDC();
        GraphSys::AppendObjectHook = Hook;
        GraphSys::OutputDevice = Device;
        GraphSys::OutputDC = DC;
        ZoomX = ZX;
        ZoomY = ZY;
        OffsetX = OX;
        OffsetY = OY;
        GraphSys::ViewRect = View;
        GraphSys::WindowRect = Window;
        GraphSys::SetLineWidthAndIntensity(Width, Intensity, Correction);
        GraphSys::SetHatchAreas(Hatch);
        GraphSys::ActColor = Colour;
        GraphSys::CurColor = Cmyk;
    }
    // Draws the entries colour by colour, bottom colour first; the device
    // appends what they make. The renderer reads into objects of its own.
    void Draw(TKmd& kmd, const std::vector<TRenderEntry>& entries)
    {
        if (entries.empty())
            return;
        if (!Document || !Document->Shows(kmd))
            Document = std::make_unique<TKmdRenderDocument>(kmd);
        Redraw::DrawObjectList(*Document, entries, false);
    }

private:
    int32_t Device;
    Platform::TDeviceContext* DC;
    double ZX, ZY;
    int32_t OX, OY;
    LRect View, Window;
    int32_t Width, Intensity;
    bool Correction, Hatch;
    int32_t Colour;
    TCmyk Cmyk;
    std::function<bool(TZelkObject&)> Hook;
    QImage Screen;
    Platform::TDeviceContext Context;
    std::unique_ptr<TKmdRenderDocument> Document;
};

TRenderEntry EntryOf(uint32_t l)
{
    TRenderEntry e;
    e.Index = l;
    e.Sym = MainObjectIndex.Sym;
    e.Otp = MainObjectIndex.ObjType;
    e.Status = MainObjectIndex.Status;
    e.Col = MainObjectIndex.Color;
    e.rc = MainObjectIndex.rc;
    return e;
}

std::vector<uint32_t> SelectedList()
{
    std::vector<uint32_t> list;
    list.reserve(SelectedObjectCount);
    ObjectIteration::FirstSelectedObject();
    while (ObjectIteration::NextSelectedObject())
        list.push_back(MainObjectIndex.Index);
    return list;
}

bool CommonEnabled(TKmd* kmd)
{
    return MapIsOpen && kmd && kmd->Symbols && !kmd->Symbols->SymEditor && !kmd->EditLayout
           && (SingleSelectedObject != 0 || SelectedObjectCount >= 2);
}

// The live objects from first on, selected alone; their indices.
std::vector<uint32_t> SelectFrom(TKmd& kmd, uint32_t first, std::vector<uint32_t> list)
{
    for (uint32_t l = first; l <= kmd.nIndex; ++l)
        list.push_back(l);
    ObjectIteration::DeselectAllObjects();
    std::vector<uint32_t> selected;
    for (const uint32_t l : list)
        if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive() && !ObjectIteration::IsObjectSelected(l)) {
            ObjectIteration::ToggleObjectSelection(l);
            selected.push_back(l);
        }
    return selected;
}

// The undo steps before a conversion: the objects as they were (one, or a
// change-several step of the selection), then the delete step of exactly the
// objects the run deletes. Objects the run keeps stay out of the delete step:
// a redo would delete them.
void StoreStepsBefore(const std::vector<uint32_t>& selected, const std::vector<uint32_t>& deleted)
{
    if (selected.size() == 1) {
        PrepareObjectChange(selected.front(), 0);
        Undo::StoreUndo(Undo::u_Delete, selected.front(), 0, 0);
        return;
    }
    PrepareObjectChange(0, SelectedObjectCount);
    ObjectIteration::DeselectAllObjects();
    for (const uint32_t l : deleted)
        ObjectIteration::ToggleObjectSelection(l);
    Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
    ObjectIteration::DeselectAllObjects();
    for (const uint32_t l : selected)
        ObjectIteration::ToggleObjectSelection(l);
}

// Closes the progress and puts the per-object recording back at every exit.
struct TRunEnd {
    ~TRunEnd()
    {
        Undo::UndoEnabled = true;
        LongWork::CloseProgress();
    }
};

}

namespace ConvertIntoGraphicObject {

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!CommonEnabled(kmd))
        return false;
    if (kmd->Cs && kmd->Cs->IsPreview)
        return false;
    if (kmd->Cs && kmd->Cs->IsCourseSetting
        && (kmd->Cs->IsTemporaryObjectSelected() || kmd->Cs->IsCsSymbolObjectSelected()
            || kmd->Cs->IsCsPreviewObjectSelected()))
        return false;
    return true;
}

std::vector<uint32_t> Command()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !IsFunctionEnabled())
        return {};
    std::vector<uint32_t> result;
    TRunEnd end;
    try {
        const std::vector<uint32_t> selected = SelectedList();
        LongWork::ShowProgressOnStatusBar(QString(), s_ObjDone, int(selected.size()), 1, false);
        const uint32_t n = kmd->nIndex;
        // Objects without a symbol of their own stay as they are.
        std::vector<uint32_t> drawn;
        for (const uint32_t l : selected)
            if (kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && MainObjectIndex.Sym >= 0)
                drawn.push_back(l);
        if (drawn.empty()) {
            ObjectIteration::DeselectAllObjects();
            return {};
        }
        if (selected.size() == 1 && !kmd->GetLMainObject(selected.front()))
            return {};
        StoreStepsBefore(selected, drawn);
        TConversion conversion(GraphSys::odGraphicObjects);
        Undo::UndoEnabled = false;
        int done = 0;
        for (const uint32_t l : drawn) {
            if (kmd->GetObjectIndex(l, false)) {
                conversion.Draw(*kmd, {EntryOf(l)});
                kmd->DeleteObject(l);
            }
            LongWork::Progress(++done, int(drawn.size()));
        }
        Undo::UndoEnabled = true;
        result = SelectFrom(*kmd, n + 1, {});
        kmd->FlushWork();
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ConvertIntoGraphicObject.Command"), QString::fromUtf8(e.what()));
    }
    return result;
}

}

namespace ConvertIntoImageObject {

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    return CommonEnabled(kmd) && !(kmd->Cs && kmd->Cs->IsCourseSetting);
}

std::vector<uint32_t> Command()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !IsFunctionEnabled())
        return {};
    std::vector<uint32_t> result;
    TRunEnd end;
    try {
        const std::vector<uint32_t> selected = SelectedList();
        LongWork::ShowProgressOnStatusBar(QString(), s_ObjDone, int(selected.size()), 1, false);
        const uint32_t n = kmd->nIndex;
        std::vector<uint32_t> graphic;
        std::vector<TRenderEntry> drawn;
        std::vector<uint32_t> toDelete;
        for (const uint32_t l : selected) {
            if (!kmd->GetObjectIndex(l, false) || !MainObjectIndex.IsLive())
                continue;
            if (MainObjectIndex.Sym == symGraphicObject) {
                // A graphic object whose colour number is missing stays graphic.
                TCmyk cmyk;
                if (kmd->GetObject(l, LMain, false) && kmd->GetColorInfo(LMain.Col, cmyk))
                    graphic.push_back(l);
            } else if (MainObjectIndex.Sym >= 0) {
                drawn.push_back(EntryOf(l));
                toDelete.push_back(l);
            }
        }
        std::vector<uint32_t> converted;
        // In place, with its colour's CMYK; a missing colour number keeps it graphic.
        auto toImage = [&](uint32_t l) {
            TCmyk cmyk;
            if (!kmd->GetObject(l, LMain, false) || !kmd->GetColorInfo(LMain.Col, cmyk))
                return false;
            LMain.Sym = symImageObject;
            LMain.Col = GraphSys::CmykAsInt(cmyk);
            kmd->SaveObject(l, true, true);
            converted.push_back(l);
            return true;
        };
        if (selected.size() == 1 && graphic.size() == 1) {
            // One graphic object changes in place: a change-one step keeps it for undo.
            const uint32_t l = graphic.front();
            if (kmd->GetLMainObject(l)) {
                PrepareObjectChange(l, 0);
                toImage(l);
            }
            ObjectIteration::DeselectAllObjects();
            for (const uint32_t c : converted)
                ObjectIteration::ToggleObjectSelection(c);
            return converted;
        }
        if (drawn.empty() && graphic.empty()) {
            ObjectIteration::DeselectAllObjects();
            return {};
        }
        if (selected.size() == 1 && !kmd->GetLMainObject(selected.front()))
            return {};
        // The in-place conversions are in the delete step too: undo takes the
        // appended list away, so the delete step's undo must bring them back.
        std::vector<uint32_t> replaced = toDelete;
        replaced.insert(replaced.end(), graphic.begin(), graphic.end());
        StoreStepsBefore(selected, replaced);
        TConversion conversion(GraphSys::odImageObjects);
        Undo::UndoEnabled = false;
        for (const uint32_t l : graphic)
            toImage(l);
        // Colour by colour over all objects: the bottom colour's objects come first.
        conversion.Draw(*kmd, drawn);
        for (const uint32_t l : toDelete)
            kmd->DeleteObject(l);
        Undo::UndoEnabled = true;
        result = SelectFrom(*kmd, n + 1, converted);
        kmd->FlushWork();
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ConvertIntoImageObject.Command"), QString::fromUtf8(e.what()));
    }
    return result;
}

}

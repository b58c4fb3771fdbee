// ConvertIntoGraphicObject.cpp — conversion of objects into graphic and image
// objects through the object-making devices of the drawing layer.
#include "document/ConvertIntoGraphicObject.h"

#include <exception>
#include <memory>
#include <set>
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
#include "render/Redraw.h"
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
          Hook(GraphSys::AppendObjectHook), OutputMode(::ColorOutputMode), Flatten(GraphSys::MinFlattenTolerance),
          Screen(16, 16, QImage::Format_ARGB32_Premultiplied), Context(&Screen)
    {
        // The colours as they are, whatever view or output the last drawing left.
        ::ColorOutputMode = ::comNormal;
        GraphSys::MinFlattenTolerance = 0;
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
        // What the device makes goes into the document as the device's own
        // append would put it; the objects that made something are noted.
        GraphSys::AppendObjectHook = [this](TZelkObject& o) {
            Yielded.insert(Redraw::CurrentObjectIndex);
            LMain.CopyFrom(o);
            return CurrentKmd && CurrentKmd->AppendObject(0, 0, 1, true, true);
        };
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
        ::ColorOutputMode = OutputMode;
        GraphSys::MinFlattenTolerance = Flatten;
    }
    // Draws the entries colour by colour, bottom colour first; what they make
    // is appended. The renderer reads into objects of its own.
    void Draw(TKmd& kmd, const std::vector<TRenderEntry>& entries)
    {
        if (entries.empty())
            return;
        if (!Document || !Document->Shows(kmd))
            Document = std::make_unique<TKmdRenderDocument>(kmd);
        Redraw::DrawObjectList(*Document, entries, false);
    }
    // The objects among these that made something, in their order.
    std::vector<uint32_t> YieldedOf(const std::vector<uint32_t>& objects) const
    {
        std::vector<uint32_t> list;
        for (const uint32_t l : objects)
            if (Yielded.count(l))
                list.push_back(l);
        return list;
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
    int32_t OutputMode, Flatten;
    QImage Screen;
    Platform::TDeviceContext Context;
    std::unique_ptr<TKmdRenderDocument> Document;
    std::set<uint32_t> Yielded;
};

// The index entry of object l as the renderer reads it.
TRenderEntry EntryOf(TKmd& kmd, uint32_t l)
{
    kmd.GetObjectIndex(l, false);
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

// The undo steps of the objects a conversion replaces, once it knows them:
// for one object an action boundary keeping it and its delete step; for
// several, the delete step of exactly the replaced ones (their copies are in
// the change-several step taken before anything changed). Objects the run
// keeps stay out of it: a redo would delete them.
void StoreReplaced(TKmd& kmd, bool several, const std::vector<uint32_t>& replaced)
{
    if (!several) {
        if (kmd.GetLMainObject(replaced.front())) {
            PrepareObjectChange(replaced.front(), 0);
            Undo::StoreUndo(Undo::u_Delete, replaced.front(), 0, 0);
        }
        return;
    }
    ObjectIteration::DeselectAllObjects();
    for (const uint32_t l : replaced)
        ObjectIteration::ToggleObjectSelection(l);
    Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
}

void DeleteAll(TKmd& kmd, const std::vector<uint32_t>& list)
{
    Undo::UndoEnabled = false;
    for (const uint32_t l : list)
        kmd.DeleteObject(l);
    Undo::UndoEnabled = true;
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
        const bool several = selected.size() > 1;
        if (several)
            PrepareObjectChange(0, SelectedObjectCount);
        std::vector<uint32_t> replaced;
        {
            TConversion conversion(GraphSys::odGraphicObjects);
            Undo::UndoEnabled = false;
            int done = 0;
            for (const uint32_t l : drawn) {
                conversion.Draw(*kmd, {EntryOf(*kmd, l)});
                LongWork::Progress(++done, int(drawn.size()));
            }
            Undo::UndoEnabled = true;
            // An object that drew nothing is kept.
            replaced = conversion.YieldedOf(drawn);
        }
        if (!replaced.empty()) {
            StoreReplaced(*kmd, several, replaced);
            DeleteAll(*kmd, replaced);
        }
        result = SelectFrom(*kmd, n + 1, {});
        kmd->FlushWork();
        if (!result.empty())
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
                drawn.push_back(EntryOf(*kmd, l));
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
        const bool several = selected.size() > 1;
        if (several)
            PrepareObjectChange(0, SelectedObjectCount);
        std::vector<uint32_t> replaced;
        {
            TConversion conversion(GraphSys::odImageObjects);
            Undo::UndoEnabled = false;
            for (const uint32_t l : graphic)
                toImage(l);
            // Colour by colour over all objects: the bottom colour's objects come first.
            conversion.Draw(*kmd, drawn);
            Undo::UndoEnabled = true;
            // An object that drew nothing is kept.
            replaced = conversion.YieldedOf(toDelete);
        }
        // The in-place conversions are in the delete step too: undo takes the
        // appended list away, so the delete step's undo must bring them back.
        std::vector<uint32_t> stepped = replaced;
        stepped.insert(stepped.end(), converted.begin(), converted.end());
        if (!stepped.empty())
            StoreReplaced(*kmd, several, stepped);
        DeleteAll(*kmd, replaced);
        result = SelectFrom(*kmd, n + 1, converted);
        kmd->FlushWork();
        if (!result.empty())
            Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ConvertIntoImageObject.Command"), QString::fromUtf8(e.what()));
    }
    return result;
}

}

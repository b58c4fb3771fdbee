// ConvertIntoGraphicObject.cpp — conversion of objects into graphic and image
// objects through the object-making devices of the drawing layer.
#include "render/ConvertIntoGraphicObject.h"

#include <cmath>
#include <exception>
#include <memory>
#include <set>
#include <utility>
#include <QImage>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "render/DeviceDrawingState.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/ObjectListDrawing.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderEntryOfIndex.h"
#include "settings/Settings.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

// The drawing layer set for the conversion and put back at every exit.
class TConversion {
public:
    explicit TConversion(int32_t device)
        : Hook(GraphSys::AppendObjectHook), OutputMode(::ColorOutputMode), Flatten(GraphSys::MinFlattenTolerance),
          Screen(16, 16, QImage::Format_ARGB32_Premultiplied), Context(&Screen)
    {
        // The colours as they are, whatever view or output the last drawing left.
        ::ColorOutputMode = ::comNormal;
        GraphSys::MinFlattenTolerance = 0;
        GraphSys::SetLineWidthAndIntensity(100, 100, false);
        GraphSys::SetHatchAreas(false);
        SetMapUnitOutput(device, &Context);
        // What the device makes goes into the document as the device's own
        // append would put it; the objects that made something are noted.
        GraphSys::AppendObjectHook = [this](TZelkObject& o) {
            Yielded.insert(Redraw::CurrentObjectIndex);
            LMain.CopyFrom(o);
            if (!CurrentKmd || !CurrentKmd->AppendObject(0, 0, 1, true, true))
                return false;
            if (Made)
                Made(Redraw::CurrentObjectIndex, CurrentKmd->nIndex);
            return true;
        };
    }
    ~TConversion()
    {
        GraphSys::FreeDC();
        GraphSys::AppendObjectHook = Hook;
        Kept.Restore();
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

    // Told of every object appended: the drawn object and the new one.
    std::function<void(uint32_t, uint32_t)> Made;

private:
    // First: taken before the constructor changes anything.
    TDeviceDrawingState Kept;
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
    return RenderEntryOfIndex(l);
}

bool CommonEnabled(TKmd* kmd)
{
    return MapIsOpen && kmd && kmd->Symbols && !kmd->Symbols->SymEditor && !kmd->EditLayout
           && (SingleSelectedObject != 0 || SelectedObjectCount >= 2);
}

// The conversions other than into graphic objects leave course-setting maps alone.
bool PlainMapEnabled(TKmd* kmd)
{
    return CommonEnabled(kmd) && !KmdFeatures::IsCourseSetting(*kmd);
}

// The selected objects, with the progress counting them.
std::vector<uint32_t> SelectedListInProgress()
{
    std::vector<uint32_t> selected = ObjectIteration::SelectedIndexes();
    LongWork::ShowProgressOnStatusBar(QString(), s_ObjDone, int(selected.size()), 1, false);
    return selected;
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

// The objects of the conversion's end selected alone (list and the appended
// ones from first on), with their append step.
std::vector<uint32_t> FinishConversion(TKmd& kmd, uint32_t first, std::vector<uint32_t> list)
{
    std::vector<uint32_t> result = SelectFrom(kmd, first, std::move(list));
    kmd.FlushWork();
    if (!result.empty())
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    return result;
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

// The change step of what a conversion replaces: prepared here for several
// objects (one object's is stored with its replacement); true for several.
bool PrepareReplacing(const std::vector<uint32_t>& selected)
{
    const bool several = selected.size() > 1;
    if (several)
        PrepareObjectChange(0, SelectedObjectCount);
    return several;
}

// A conversion command: nothing without a map or while it is not enabled;
// convert gets the selection (progress shown) and the index count before it,
// and gives the objects to select; a fault is reported under where.
using TConvert = std::function<std::vector<uint32_t>(TKmd& kmd, const std::vector<uint32_t>& selected, uint32_t n)>;
std::vector<uint32_t> RunConversion(bool (*enabled)(), const QString& where, const TConvert& convert)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !enabled())
        return {};
    std::vector<uint32_t> result;
    TRunEnd end;
    try {
        const std::vector<uint32_t> selected = SelectedListInProgress();
        result = convert(*kmd, selected, kmd->nIndex);
    } catch (const std::exception& e) {
        InternalErrorMessage(where, QString::fromUtf8(e.what()));
    }
    return result;
}

}

namespace ConvertIntoGraphicObject {

void DrawIntoGraphicObjects(TKmd& kmd, const std::vector<uint32_t>& objects, int32_t device,
                            const std::function<void(uint32_t, uint32_t)>& made,
                            const std::function<bool(size_t)>& goOn)
{
    TConversion conversion(device);
    conversion.Made = made;
    for (size_t k = 0; k < objects.size(); ++k) {
        if (goOn && !goOn(k))
            break;
        if (kmd.GetObjectIndex(objects[k], false) && MainObjectIndex.IsLive())
            conversion.Draw(kmd, {EntryOf(kmd, objects[k])});
    }
}

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!CommonEnabled(kmd))
        return false;
    if (KmdFeatures::IsCoursePreview(*kmd))
        return false;
    if (KmdFeatures::IsCourseSetting(*kmd) && ConvertHooks::CourseObjectSelectedHook
        && ConvertHooks::CourseObjectSelectedHook(*kmd))
        return false;
    return true;
}

std::vector<uint32_t> Command()
{
    return RunConversion(IsFunctionEnabled, QStringLiteral("ConvertIntoGraphicObject.Command"),
                         [](TKmd& kmd, const std::vector<uint32_t>& selected, uint32_t n) -> std::vector<uint32_t> {
        // Objects without a symbol of their own stay as they are.
        std::vector<uint32_t> drawn;
        for (const uint32_t l : selected)
            if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive() && MainObjectIndex.Sym >= 0)
                drawn.push_back(l);
        if (drawn.empty()) {
            ObjectIteration::DeselectAllObjects();
            return {};
        }
        const bool several = PrepareReplacing(selected);
        std::vector<uint32_t> replaced;
        {
            TConversion conversion(GraphSys::odGraphicObjects);
            Undo::UndoEnabled = false;
            int done = 0;
            for (const uint32_t l : drawn) {
                conversion.Draw(kmd, {EntryOf(kmd, l)});
                ++done;
                LongWork::Progress(done, done);
            }
            Undo::UndoEnabled = true;
            // An object that drew nothing is kept.
            replaced = conversion.YieldedOf(drawn);
        }
        if (!replaced.empty()) {
            StoreReplaced(kmd, several, replaced);
            DeleteAll(kmd, replaced);
        }
        return FinishConversion(kmd, n + 1, {});
    });
}

}

namespace ConvertIntoImageObject {

bool IsFunctionEnabled()
{
    return PlainMapEnabled(CurrentKmd);
}

std::vector<uint32_t> Command()
{
    return RunConversion(IsFunctionEnabled, QStringLiteral("ConvertIntoImageObject.Command"),
                         [](TKmd& kmd, const std::vector<uint32_t>& selected, uint32_t n) -> std::vector<uint32_t> {
        std::vector<uint32_t> graphic;
        std::vector<TRenderEntry> drawn;
        std::vector<uint32_t> toDelete;
        for (const uint32_t l : selected) {
            if (!kmd.GetObjectIndex(l, false) || !MainObjectIndex.IsLive())
                continue;
            if (MainObjectIndex.Sym == symGraphicObject) {
                // A graphic object whose colour number is missing stays graphic.
                TCmyk cmyk;
                if (kmd.GetObject(l, LMain, false) && kmd.GetColorInfo(LMain.Col, cmyk))
                    graphic.push_back(l);
            } else if (MainObjectIndex.Sym >= 0) {
                drawn.push_back(EntryOf(kmd, l));
                toDelete.push_back(l);
            }
        }
        std::vector<uint32_t> converted;
        // In place, with its colour's CMYK; a missing colour number keeps it graphic.
        auto toImage = [&](uint32_t l) {
            TCmyk cmyk;
            if (!kmd.GetObject(l, LMain, false) || !kmd.GetColorInfo(LMain.Col, cmyk))
                return false;
            LMain.Sym = symImageObject;
            LMain.Col = GraphSys::CmykAsInt(cmyk);
            kmd.SaveObject(l, true, true);
            converted.push_back(l);
            return true;
        };
        if (selected.size() == 1 && graphic.size() == 1) {
            // One graphic object changes in place: a change-one step keeps it for undo.
            const uint32_t l = graphic.front();
            if (kmd.GetLMainObject(l)) {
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
        const bool several = PrepareReplacing(selected);
        std::vector<uint32_t> replaced;
        {
            TConversion conversion(GraphSys::odImageObjects);
            Undo::UndoEnabled = false;
            for (const uint32_t l : graphic)
                toImage(l);
            // Colour by colour over all objects: the bottom colour's objects come first.
            conversion.Draw(kmd, drawn);
            Undo::UndoEnabled = true;
            // An object that drew nothing is kept.
            replaced = conversion.YieldedOf(toDelete);
        }
        // The in-place conversions are in the delete step too: undo takes the
        // appended list away, so the delete step's undo must bring them back.
        std::vector<uint32_t> stepped = replaced;
        stepped.insert(stepped.end(), converted.begin(), converted.end());
        if (!stepped.empty())
            StoreReplaced(kmd, several, stepped);
        DeleteAll(kmd, replaced);
        return FinishConversion(kmd, n + 1, converted);
    });
}

}

namespace ConvertIntoLayoutObject {

namespace {

bool LayConvIsText(uint8_t otp) { return otp == otUnformattedText || otp == otFormattedText || otp == otLineText; }

// A line text as an unformatted text: its first point, five coordinates,
// the angle from its first to its last point in tenths of a degree.
void LayConvLineTextToText(TZelkObject& o)
{
    const uint32_t n = o.nItem;
    if (n == 0)
        return;
    const TPoint first = o.Poly[0], last = o.Poly[n - 1];
    const double dx = double(last.x >> 8) - double(first.x >> 8), dy = double(last.y >> 8) - double(first.y >> 8);
    int32_t a = int32_t(std::nearbyint(std::atan2(dy, dx) * 572.9577951308232));
    while (a > 1800)
        a -= 3600;
    while (a < -1800)
        a += 3600;
    o.Otp = otUnformattedText;
    o.Ang = int16_t(a);
    o.CheckSize();
    for (uint32_t i = n; i < 5; ++i)
        o.Poly[i] = o.Poly[n - 1];
    o.nItem = 5;
}

// The element that replaces a text, an unsymbolised, graphic or image object.
bool LayConvAppendCopy(TKmd& target, TZelkObject& o)
{
    LMain.CopyFrom(o);
    return target.AppendObject(0, 0, 1, true, true);
}

// The layout's batch of appended elements, ended however the conversion ends.
class TLayConvBatch {
public:
    explicit TLayConvBatch(TKmd* kmd) : Kmd(kmd)
    {
        if (ConvertHooks::BeginLayoutBatchHook)
            ConvertHooks::BeginLayoutBatchHook(Kmd);
    }
    ~TLayConvBatch()
    {
        if (ConvertHooks::EndLayoutBatchHook)
            ConvertHooks::EndLayoutBatchHook(Kmd);
    }
    TLayConvBatch(const TLayConvBatch&) = delete;
    TLayConvBatch& operator=(const TLayConvBatch&) = delete;

private:
    TKmd* Kmd;
};

}

QString TextPropertiesString(const TBaseSym* sym)
{
    if (!sym || !(sym->IsTextOrMultiTextSymbol() || sym->IsLineTextSymbol()))
        return QStringLiteral("Arial\ta0\ts12.0\tb0\ti0");
    // Text and line text symbols share the layout of these fields.
    const auto* t = static_cast<const TTextSym*>(sym);
    QString s = ShortStringToText(t->FontName, int(sizeof t->FontName));
    SetIntField(s, QLatin1Char('a'), t->Alignment);
    SetFloatField(s, QLatin1Char('s'), t->FontSize / 10.0, 1);
    SetBoolField(s, QLatin1Char('b'), t->Weight == 700);
    SetBoolField(s, QLatin1Char('i'), t->Italic != 0);
    return s;
}

bool IsFunctionEnabled()
{
    return PlainMapEnabled(CurrentKmd);
}

std::vector<uint32_t> Command(TKmd& source)
{
    TKmd* target = CurrentKmd;
    if (!target || !MapIsOpen)
        return {};
    const bool own = &source == target;
    std::vector<uint32_t> result;
    TRunEnd end;
    try {
        std::vector<uint32_t> selected;
        {
            TKmd* before = CurrentKmd;
            // The selection walk reads the document it is given as current.
            if (!own)
                SetCurrentKmd(&source);
            selected = ObjectIteration::SelectedIndexes();
            if (!own)
                SetCurrentKmd(before);
        }
        if (selected.empty())
            return {};
        LongWork::ShowProgressOnStatusBar(s_Converting, s_ObjConverted, int(selected.size()), 1, false);
        const uint32_t n = target->nIndex;
        const bool several = selected.size() > 1;
        if (own) {
            if (several)
                PrepareObjectChange(0, SelectedObjectCount);
            StoreReplaced(*target, several, selected);
        }
        Undo::UndoEnabled = false;
        std::vector<uint32_t> converted;
        {
            TLayConvBatch batch(target);
            TConversion conversion(GraphSys::odLayoutObjects);
            std::vector<TRenderEntry> drawn;
            std::vector<uint32_t> drawnIndices, copies;
            // Images first, then the colours bottom first, then the unsymbolised ones.
            for (int pass = 0; pass < 3; ++pass)
                for (const uint32_t l : selected) {
                    if (!source.GetObjectIndex(l, false) || !MainObjectIndex.IsLive())
                        continue;
                    const int32_t sym = MainObjectIndex.Sym;
                    if ((pass == 0) != (sym == symImageObject) || (pass == 2) != (sym == -1))
                        continue;
                    if (pass == 1 && sym < 0 && sym != symGraphicObject)
                        continue;
                    TZelkObject o;
                    if (!source.GetObject(l, o, false))
                        continue;
                    const TBaseSym* sm = sym > 0 && source.Symbols ? source.Symbols->FindSymbol(sym) : nullptr;
                    if (sym > 0 && LayConvIsText(o.Otp)) {
                        if (!sm)
                            continue;
                        const auto* t = static_cast<const TTextSym*>(sm);
                        TCmyk cmyk;
                        if (!source.GetColorInfo(t->FontColor, cmyk))
                            continue;
                        o.Sym = symLayoutObject;
                        o.Col = GraphSys::CmykAsInt(cmyk);
                        o.ObjectString = TextPropertiesString(sm);
                        if (o.Otp == otLineText)
                            LayConvLineTextToText(o);
                        if (LayConvAppendCopy(*target, o))
                            converted.push_back(l);
                    } else if (sym > 0) {
                        drawn.push_back(EntryOf(source, l));
                        drawnIndices.push_back(l);
                    } else {
                        TCmyk cmyk{};
                        if (sym == symGraphicObject) {
                            if (!source.GetColorInfo(o.Col, cmyk))
                                continue;
                            o.Col = GraphSys::CmykAsInt(cmyk);
                        } else if (sym == -1) {
                            o.Col = Cfg.ColorUnsymbolizedObjects;
                            if (o.Otp == otLine)
                                o.LineWidth = 100;
                        }
                        if (sym != symGraphicObject && LayConvIsText(o.Otp))
                            o.ObjectString = TextPropertiesString(nullptr);
                        o.Sym = symLayoutObject;
                        if (LayConvAppendCopy(*target, o))
                            converted.push_back(l);
                    }
                    LongWork::Progress(int(converted.size() + drawnIndices.size()), int(converted.size() + drawnIndices.size()));
                }
            // Colour by colour over all of them: the bottom colour's elements come first.
            conversion.Draw(source, drawn);
            const std::vector<uint32_t> yielded = conversion.YieldedOf(drawnIndices);
            converted.insert(converted.end(), yielded.begin(), yielded.end());
        }
        for (const uint32_t l : selected)
            source.DeleteObject(l);
        Undo::UndoEnabled = true;
        if (own)
            result = SelectFrom(*target, n + 1, {});
        else {
            ObjectIteration::DeselectAllObjects();
            for (uint32_t l = n + 1; l <= target->nIndex; ++l)
                result.push_back(l);
        }
        if (own && !result.empty())
            Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
        if (own)
            ObjectIteration::DeselectAllObjects();
        source.FlushWork();
        target->FlushWork();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ConvertIntoLayoutObject.Command"), QString::fromUtf8(e.what()));
    }
    return result;
}

}

// ImpMisc.cpp — imported layers and the writers of painted paths and texts.
#include "exchange/ImpMisc.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <zlib.h>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "exchange/ImportSelection.h"
#include "foundation/Compress.h"
#include "geometry/AreaCalc.h"
#include "render/GraphSys.h"

namespace ImpMisc {

// Turns painted paths and texts into map objects: a reader fills GrState and LMain, a Save writer
// finds or makes the layer for the state's attributes, and ImAppend stores the object and notes
// its index. These three variables carry one import from BeginImport to PlaceWritten, so without
// BeginImport the layers and objects of an earlier run would still be listed. The writers address
// layers by their index in ImpSymList, so entries may be appended but not removed while an import
// runs.
std::vector<TImpSymItem> ImpSymList;
TGrState GrState;
std::vector<uint32_t> Written;

namespace {

// The clamp comes before the conversion because turning a double beyond the range of int32_t into
// one is undefined; NaN and infinities give 0. In the default rounding mode ties go to the even
// neighbour, so 2.5 becomes 2.
int32_t ImRound(double v) { return std::isfinite(v) ? int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9))) : 0; }
// The nearest point of the 0.01 mm grid.
int32_t ImGrid(double v) { return ImRound(std::isfinite(v) ? std::clamp(v, -2e9, 2e9) / 256 : 0) * 256; }

TKmd& ImKmd() {
    if (!CurrentKmd)
        throw EAbort();
    return *CurrentKmd;
}

int32_t ImSym() { return ImKmd().EditLayout ? symLayoutObject : symImageObject; }

bool ImListed(const QString& name) {
    for (const TImpSymItem& i : ImpSymList)
        if (i.Name == name)
            return true;
    return false;
}

void ImProgress(int64_t filePos) {
    if (SelectedObjectCount > 0 && Written.size() % 1000 == 0)
        LongWork::Progress(int(Written.size()), int(std::min<int64_t>(filePos, INT32_MAX)));
}

// Appends LMain in the layer of item idx; false when the document refused it.
bool ImAppend(int idx) {
    TKmd& k = ImKmd();
    TImpSymItem& item = ImpSymList[size_t(idx)];
    // The document's number is asked for at the first append into this layer and kept in the item;
    // 0 or less means it was not asked yet.
    if (item.Number <= 0)
        item.Number = int16_t(GetImpLayerNumber(item.Name, true));
    const int16_t layer = item.Number;
    // LMain is reused from object to object, so an id left in it by an earlier one must not travel
    // into the new object.
    LMain._ServerObjectId = -1;
    if (!k.AppendObject(0, layer, isNormal, true, true))
        return false;
    // Read directly after the append, while it still points at the object just stored;
    // PlaceWritten and the PDF import's clean-up both rely on these indexes.
    Written.push_back(MainObjectIndex.Index);
    return true;
}

}  // namespace

void TGrState::copyFrom(const TGrState& s) {
    // The three text values are put aside before the whole state is overwritten, so text collected
    // between a save and its restore survives the restore.
    const bool lineText = LineTextObj;
    const QString text = TextText;
    const int type = TextType;
    *this = s;
    LineTextObj = lineText;
    TextText = text;
    TextType = type;
}

TGrState TGrStStack::GetGrStateStack(int idx) const {
    if (idx < 0 || size_t(idx) >= GrState.size())
        return TGrState();
    return GrState[size_t(idx)];
}

void TGrStStack::SetGrStateStack(int idx, const TGrState& value) {
    if (idx < 0)
        return;
    // Setting level 3 of an empty stack makes levels 0 to 3, the first three in their default
    // state. GrState here is the stack's own member, which hides the global painting state of the
    // same name.
    if (size_t(idx) >= GrState.size())
        GrState.resize(size_t(idx) + 1);
    GrState[size_t(idx)] = value;
}

TCmyk ImpRgbToCmyk(double r, double g, double b) {
    r = std::clamp(std::isfinite(r) ? r : 0, 0.0, 1.0);
    g = std::clamp(std::isfinite(g) ? g : 0, 0.0, 1.0);
    b = std::clamp(std::isfinite(b) ? b : 0, 0.0, 1.0);
    // For r 0.5, g 0.25, b 0 the black is 0.5; the others become 0, 0.5 and 1 of what is left,
    // stored as 0, 128, 255 with black 128.
    const double k = 1 - std::max({r, g, b});
    // Pure black leaves here, since the shares below divide by 1 - k.
    if (k >= 1)
        return TCmyk{0, 0, 0, 255};
    auto part = [k](double v) { return uint8_t(std::nearbyint((1 - v - k) / (1 - k) * 255)); };
    return TCmyk{part(r), part(g), part(b), uint8_t(std::nearbyint(k * 255))};
}

void BeginImport() {
    UserAbort = false;
    LongWork::ForgetAbort();
    ImpSymList.clear();
    Written.clear();
    GrState.setDefault();
}

QString MakeImpLayerName(int otp) {
    const TGrState& s = GrState;
    // Counts up until the name is free: on layer Roads with width 35 the first line layer is
    // "Roads 35 1" and the next "Roads 35 2". The list is finite, so the loop ends.
    for (int n = 1;; ++n) {
        const QString suffix = QStringLiteral(" ") + QString::number(n);
        QString name;
        if (!s.ActLayer.isEmpty()) {
            if (otp == otLine) {
                name = s.ActLayer + QLatin1Char(' ') + QString::number(s.LineWid) + suffix;
                if (s.ActJoin > 0 || s.ActCap > 0)
                    name += QStringLiteral(" j%1 c%2").arg(s.ActJoin).arg(s.ActCap);
            } else {
                name = s.ActLayer + suffix;
            }
        } else if (otp == otLine) {
            name = QStringLiteral("LINE %1 %2 %3").arg(s.LineWid).arg(s.ActJoin).arg(s.ActCap) + suffix;
        } else if (otp == otArea) {
            name = QStringLiteral("AREA") + suffix;
        } else if (otp == otUnformattedText) {
            name = QStringLiteral("TEXT ") + QString::number(ImRound(s.FontSize * 100)) + suffix;
        } else if (otp == otLineText) {
            name = QStringLiteral("LTEXT ") + QString::number(ImRound(s.FontSize * 100)) + suffix;
        } else {
            name = suffix;
        }
        if (!ImListed(name))
            return name;
    }
}

int FindImpSym(int otp) {
    const TGrState& s = GrState;
    int found = -1;
    for (size_t i = 0; i < ImpSymList.size(); ++i) {
        const TImpSym& m = ImpSymList[i].Sym;
        if (m.Layer != s.ActLayer || m.Otp != otp)
            continue;
        // Layers are told apart by the keys of the source and not by the computed colours. Line
        // width, join and cap matter to lines alone, the font to texts alone; areas compare
        // nothing but their fill key.
        const bool same = otp == otLine ? m.Join == s.ActJoin && m.Cap == s.ActCap && m.Color == s.ActLColor
                                              && m.Width == s.ActWidth
                          : otp == otArea ? m.Color == s.ActAColor
                                          : m.Color == s.ActAColor && m.Font == s.ActFont;
        if (same)
            found = int(i);
    }
    if (found >= 0)
        return found;
    TImpSym m;
    m.Otp = otp;
    m.Layer = s.ActLayer;
    if (otp == otLine) {
        m.Join = s.ActJoin;
        m.Cap = s.ActCap;
        m.Color = s.ActLColor;
        m.Width = s.ActWidth;
    } else {
        m.Color = s.ActAColor;
        if (otp != otArea)
            m.Font = s.ActFont;
    }
    // The number 0 leaves the document untouched until ImAppend writes the first object into this
    // layer.
    ImpSymList.push_back({MakeImpLayerName(otp), m, 0});
    return int(ImpSymList.size()) - 1;
}

void SaveImpLine(int64_t filePos) {
    const TGrState& s = GrState;
    // An invisible state returns before LMain is changed, so the path is still in it and the
    // caller has to reset the point count.
    if (!s.Visible)
        return;
    const int idx = FindImpSym(otLine);
    LMain.Sym = ImSym();
    LMain.Otp = otLine;
    LMain.Ang = 0;
    LMain.Col = GraphSys::CmykAsInt(s.LineCol);
    LMain.LineWidth = int16_t(s.LineWid & 0xFFFF);
    LMain.Text.clear();
    // Points are transformed here at the latest; a reader that has already mapped them to the page
    // must hand over an identity TrMatrix.
    LMain.applyMatrix(s.TrMatrix);
    if (!ImAppend(idx))
        throw EAbort();
    ImProgress(filePos);
    LMain.nItem = 0;
}

void SaveImpStroke(int64_t filePos) {
    bool subPaths = false;
    // The search starts at 1 because a flag on the first point only marks where the path begins; a
    // later one means there is more than one sub-path.
    for (uint32_t i = 1; i < LMain.nItem && !subPaths; ++i)
        subPaths = (LMain.Poly[i].y & HoleFlag) != 0;
    if (!GrState.HolesPresent || !subPaths) {
        if (LMain.nItem > 0)
            LMain.Poly[0].y &= ~HoleFlag;
        if (LMain.nItem > 1)
            SaveImpLine(filePos);
        LMain.nItem = 0;
        return;
    }
    if (!GrState.Visible)
        return;
    // Each sub-path (a hole start after the first point) becomes a line of its own.
    const TDPoly path(LMain.Poly.begin(), LMain.Poly.begin() + LMain.nItem);
    const uint32_t n = LMain.nItem;
    // The path was copied first, because LMain is refilled and emptied again for each line.
    LMain.nItem = 0;
    // With flags on points 0 and 3 of five, this writes a line of three points and one of two. A
    // sub-path of a single point is dropped, and the flag is taken off each line's first point.
    for (uint32_t i = 0; i < n; ++i) {
        TPoint p = path[i];
        if (i > 0 && (p.y & HoleFlag) != 0) {
            if (LMain.nItem > 1)
                SaveImpLine(filePos);
            LMain.nItem = 0;
        }
        if (LMain.nItem == 0)
            p.y &= ~HoleFlag;
        LMain.AddPoint(p);
    }
    if (LMain.nItem > 1)
        SaveImpLine(filePos);
    LMain.nItem = 0;
}

void SaveImpArea(int64_t filePos) {
    const TGrState& s = GrState;
    if (!s.Visible || LMain.nItem < 3) {
        LMain.nItem = 0;
        return;
    }
    const int idx = FindImpSym(otArea);
    const int32_t sym = ImSym();
    const int32_t col = GraphSys::CmykAsInt(s.AreaCol);
    TDPoly path(LMain.Poly.begin(), LMain.Poly.begin() + LMain.nItem);
    // The copy is transformed before the rings are sorted, so the append below applies no matrix.
    // The tests for HoleFlag read these transformed points and depend on the flag coming through.
    for (TPoint& p : path)
        p = s.TrMatrix.translatePoint(p);
    const int32_t n = int32_t(LMain.nItem);
    // Serves both as a direct call and as the callback of ClarifyHoles, so it sets up LMain anew
    // each time and relies on nothing left from the ring before.
    auto append = [&](TDPoly& poly, int32_t count) {
        LMain.Init(sym, otArea, 0, 0);
        LMain.Col = col;
        LMain.LineWidth = 0;
        LMain.CopyPolyFromTDPoly(poly, uint32_t(count));
        if (LMain.nItem > 0)
            LMain.Poly[0].y &= ~HoleFlag;
        ImAppend(idx);
    };
    if ((path[0].y & HoleFlag) != 0) {
        path[0].y &= ~HoleFlag;
        // A first ring flagged as a sub-path start means the path may hold holes.
        bool rings = false;
        for (int32_t i = 1; i < n && !rings; ++i)
            rings = (path[size_t(i)].y & HoleFlag) != 0;
        if (rings)
            AreaCalc::ClarifyHoles(path, n, append, 100);
        else
            append(path, n);
    } else {
        append(path, n);
    }
    ImProgress(filePos);
    LMain.Init(sym, otLine, 0, 0);
}

void SaveImpText(int64_t filePos) {
    TGrState& s = GrState;
    if (!s.Visible)
        return;
    const int idx = FindImpSym(otUnformattedText);
    QString text = s.TextText;
    // Replaces the two characters backslash and r, not a carriage return, with a line break.
    text.replace(QStringLiteral("\\r"), QStringLiteral("\r\n"));
    const TMatrix& m = s.TextMatrix;
    // The matrix's e and f are in points, 72 to the inch.
    const TPoint anchor{ImGrid(m.e / 72 * MapUnitsPerInch), ImGrid(m.f / 72 * MapUnitsPerInch)};
    // In tenths of a degree: a of 0 and b of 1 give 900, a quarter turn.
    const int16_t ang = int16_t(ImRound(std::atan2(m.b, m.a) * 1800 / std::numbers::pi));
    const int32_t sym = ImSym();
    if (s.TextType == 1) {
        LMain.NewTextObject(sym, anchor, text);
    } else {
        // Text on a path: the base line runs from the anchor along the text's direction.
        LMain.CheckSize();
        // The largest projection of the old points on the text's direction gives the length of the
        // base line. With a 1, b 0, the anchor at x 0 and the farthest point at x 2560, f is 2560
        // and the line ends there.
        double f = 0;
        for (uint32_t j = 0; j < std::min<uint32_t>(4, LMain.nItem); ++j)
            f = std::max(f, m.a * (double(LMain.Poly[j].x) - anchor.x) + m.b * (double(LMain.Poly[j].y) - anchor.y));
        LMain.Sym = sym;
        LMain.Otp = otFormattedText;
        // The count is raised and the storage checked before points 2 and 3 are written.
        LMain.nItem = 4;
        LMain.CheckSize();
        LMain.Poly[2] = {ImGrid(anchor.x + m.a * f), ImGrid(anchor.y + m.b * f)};
        LMain.Poly[3] = anchor;
        LMain.Text = text;
    }
    LMain.Ang = ang;
    LMain.Col = GraphSys::CmykAsInt(s.AreaCol);
    LMain.LineWidth = 0;
    LMain.applyMatrix(s.TrMatrix);
    if (!ImAppend(idx))
        throw EAbort();
    ImProgress(filePos);
    LMain.Init(sym, otLine, 0, 0);
}

void SaveImpLineText(int64_t filePos) {
    TGrState& s = GrState;
    if (!s.Visible)
        return;
    const int idx = FindImpSym(otLineText);
    if (LMain.nItem == 0)
        return;
    LMain.Sym = ImSym();
    LMain.Otp = otLineText;
    LMain.Ang = 0;
    LMain.Col = GraphSys::CmykAsInt(s.AreaCol);
    LMain.LineWidth = 0;
    // Text along a path runs in one line, so breaks are removed; the work is done on a copy and
    // TextText itself stays for the caller to clear.
    LMain.Text = QString(s.TextText).remove(QStringLiteral("\r\n"));
    LMain.applyMatrix(s.TrMatrix);
    if (!ImAppend(idx))
        throw EAbort();
    ImProgress(filePos);
    LMain.Init(LMain.Sym, otLine, 0, 0);
}

// The objects are selected once just to measure their common extent, deselected while they move,
// and selected again at the end. The calls toggle, so the deselection between them is what makes
// the second round select.
void PlaceWritten(TKmd& kmd) {
    if (Written.empty())
        return;
    // Centred on the view, the page unscaled.
    for (const uint32_t l : Written)
        ObjectIteration::ToggleObjectSelection(l);
    const TPoint o = kmd.View ? kmd.View->Offset : TPoint{};
    const LRect e = SelectionExtent;
    // The mask strips the flag bits from the view's offset. The middle is computed in double,
    // since the sum of two coordinates could overflow int32_t, and snapped to the grid so that
    // shifted points stay on it.
    const int32_t dx = (o.x & CoordinateMask) - ImGrid((double(e.x1) + e.x2) / 2);
    const int32_t dy = (o.y & CoordinateMask) - ImGrid((double(e.y1) + e.y2) / 2);
    ObjectIteration::DeselectAllObjects();
    {
        TKmd::TObjectBatch batch(kmd);
        for (const uint32_t l : Written)
            if (kmd.GetObjectIndex(l, false) && kmd.GetObject(l, LMain, false)) {
                LMain.Shift(dx, dy, false);
                kmd.SaveObject(l, true, true);
            }
    }
    for (const uint32_t l : Written)
        ObjectIteration::ToggleObjectSelection(l);
    LMain.Init(-1, otLine, 0, 0);
    // Undo has to be on again before the step is stored; the PDF import switches it off while it
    // appends.
    Undo::UndoEnabled = true;
    ImportSelection::StoreAppendUndo();
    if (SelectedObjectCount >= 2)
        SingleSelectedObject = 0;
    ImportSelection::KeepSelection(MaxSelected);
}

bool UnPackStream(QByteArray& data, const QString& fileName) {
    QByteArray out;
    if (!Compress::InflateBounded(data, out, Compress::ContentBound(data.size()), fileName))
        return false;
    data = out;
    return true;
}

}  // namespace ImpMisc

// VectorExport.cpp — the state the vector exports share with the drawing layer.
#include "exchange/VectorExport.h"

#include <algorithm>
#include <QFileInfo>

#include "document/WorkState.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "render/GraphSys.h"
#include "render/RenderDocument.h"

namespace VectorExport {

TFileClass* OutputFile = nullptr;
TCmyk VectorColor{0, 0, 0, 255};
bool SvgUnflipped = false;
QStringList PatternNameList;
int32_t BackgroundMapDim = 0;
int32_t BackgroundMapDepth = 0;
int32_t PdfSpotPatternIndex = -1;

QString PatternName(bool isHatch, int32_t symbolNumber, int32_t colourNumber, int32_t angle, int32_t dim,
                    int32_t depth) {
    return QLatin1String(isHatch ? "H" : "P") + FloatToPointStr(symbolNumber / 10.0, 1) + QLatin1Char('c') +
           QString::number(colourNumber) + QLatin1String("ang") + QString::number(angle) + QLatin1String("dim") +
           QString::number(dim) + QLatin1Char('t') + QString::number(depth);
}

}

namespace VectorExport {

namespace {

struct TChain {
    const TChain* Next;
    QString File;
};

QString CanonicalOf(const QString& file) {
    const QString c = QFileInfo(file).canonicalFilePath();
    return c.isEmpty() ? file : c;
}

bool InChain(const TChain* chain, const QString& file) {
    for (const TChain* c = chain; c; c = c->Next)
        if (c->File == file)
            return true;
    return false;
}

bool IsMapFile(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("kmd") || suffix == QLatin1String("ekmd");
}

void Walk(TRenderDocument& D, int32_t depth, int32_t number, int32_t dim, const TChain* chain, bool secondPass,
          const TPassCallback& callback, int32_t& visit) {
    const QString self = CanonicalOf(D.FileName());
    if (InChain(chain, self))
        return;
    const TChain node{chain, self};
    if (!D.BackgroundMapsHidden() && !D.SymbolEditorActive()) {
        const QStringList maps = D.BackgroundMapList();
        for (int32_t i = int32_t(maps.size()) - 1; i >= 0 && !UserAbort; --i) {
            const QString& bm = maps[i];
            if (!GetBoolField(bm, QLatin1Char('s'), true))
                continue;
            const QString file = ExpandToFileFolder(GetFirstField(bm), D.FileName());
            if (!IsMapFile(file) || InChain(&node, CanonicalOf(file)))
                continue;
            TRenderDocument* b = D.OpenBackgroundMapDocument(file);
            if (!b)
                continue;
            BackgroundMapDim = GetIntField(bm, QLatin1Char('d'), 0);
            Walk(*b, depth + 1, i, BackgroundMapDim, &node, secondPass, callback, visit);
            BackgroundMapDim = 0;
            D.ReleaseBackgroundMapDocument(b);
        }
    }
    BackgroundMapDepth = depth;
    BackgroundMapDim = dim;
    TWalkDocument d;
    d.Document = &D;
    d.Depth = depth;
    d.NumberInBackgroundMapList = number;
    d.Dim = dim;
    d.Visit = visit++;
    callback(d, secondPass);
    BackgroundMapDim = 0;
    BackgroundMapDepth = 0;
}

}

void WalkBackgroundMapFiles(TRenderDocument& document, bool secondPass, const TPassCallback& callback) {
    int32_t visit = 0;
    Walk(document, 0, 0, 0, nullptr, secondPass, callback, visit);
}

void RunVectorExportPasses(TRenderDocument& document, const TPassCallback& callback,
                           const std::function<void()>& between) {
    WalkBackgroundMapFiles(document, false, callback);
    if (between && !UserAbort)
        between();
    WalkBackgroundMapFiles(document, true, callback);
}

TCmyk DimCmyk(const TCmyk& cmyk, int32_t dimPercent) {
    TCmyk c = cmyk;
    auto scale = [](uint8_t& b, double f) { b = uint8_t(std::clamp(Calc::RoundToInt32(b * f), 0, 255)); };
    if (dimPercent > 0 && dimPercent <= 100)
        for (uint8_t* b : {&c.cyan, &c.magenta, &c.yellow, &c.black})
            scale(*b, (100 - dimPercent) / 100.0);
    if (GraphSys::IntensityPercent < 100)
        for (uint8_t* b : {&c.cyan, &c.magenta, &c.yellow, &c.black})
            scale(*b, GraphSys::IntensityPercent / 100.0);
    return c;
}

}

namespace VectorExport {

namespace {

void AddOnce(TRasterReasons& r, const QString& text) {
    if (!r.Reasons.contains(text))
        r.Reasons << text;
}

void CheckBackgroundMaps(TRenderDocument& D, const TChain* chain, bool topHidden, TRasterReasons& r) {
    const QString self = CanonicalOf(D.FileName());
    if (InChain(chain, self))
        return;
    const TChain node{chain, self};
    if (!D.BackgroundMapsHidden() && !topHidden) {
        const QStringList maps = D.BackgroundMapList();
        for (int32_t i = int32_t(maps.size()) - 1; i >= 0; --i) {
            const QString& bm = maps[i];
            if (!GetBoolField(bm, QLatin1Char('s'), true))
                continue;
            const QString file = ExpandToFileFolder(GetFirstField(bm), D.FileName());
            if (!IsMapFile(file)) {
                AddOnce(r, s_RasterBackgroundMap);
                continue;
            }
            if (GetBoolField(bm, QLatin1Char('t'), false))
                AddOnce(r, s_TransparentZELKBackgroundMap);
            if (D.ViewMode() == 1)
                AddOnce(r, s_ZelkBackgroundMapInSpot);
            if (D.ViewMode() == 2 || D.ViewMode() == 3)
                AddOnce(r, s_ZelkBackgroundMapInDraftMode);
            if (D.SymbolEditorActive() || !QFileInfo(file).isFile())
                continue;
            if (TRenderDocument* b = D.OpenBackgroundMapDocument(file)) {
                CheckBackgroundMaps(*b, &node, false, r);
                D.ReleaseBackgroundMapDocument(b);
            }
        }
    }
}

bool HasShownLayoutImage(TRenderDocument& D) {
    const TLayout* layout = D.Layout();
    if (!layout || layout->Hide)
        return false;
    for (int i = 0; i < layout->ObjectList.Count(); ++i) {
        const QString ps = layout->ObjectList.Strings(i);
        if (GetBoolField(ps, QLatin1Char('r'), false) && GetBoolField(ps, QLatin1Char('s'), false))
            return true;
    }
    return false;
}

}

TRasterReasons RasterModeExists(TRenderDocument& D, int32_t device, bool spotChoice) {
    TRasterReasons r;
    try {
        const int32_t view = D.ViewMode();
        if (device == GraphSys::odPostScript) {
            bool transparent = false;
            for (int32_t c = 0; c < D.ColorCount() && !transparent; ++c)
                transparent = GetIntField(D.ColorString(c), QLatin1Char('t'), 100) < 100;
            if (transparent && !spotChoice)
                AddOnce(r, s_TransparentMap);
            else if (HasShownLayoutImage(D))
                AddOnce(r, s_LayoutImage);
        }
        if (view == 1 && (device == GraphSys::odPostScript || device == GraphSys::odSvg))
            AddOnce(r, s_MapInSpot);
        if (view == 2 || view == 3)
            AddOnce(r, s_TransparentMap);
        CheckBackgroundMaps(D, nullptr, false, r);
        r.LayoutImagesExist = HasShownLayoutImage(D);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpVector.CheckBackgroundMaps"), QString::fromUtf8(e.what()));
    }
    return r;
}

double RasterDpiForExpScale(int32_t rasterDpi, double mapScale, double outputScale) {
    if (rasterDpi <= 0 || mapScale <= 0 || outputScale <= 0)
        return 0;
    return rasterDpi * mapScale / outputScale;
}

int32_t ExportFormatToDevice(int32_t format) {
    switch (format) {
    case 2: return GraphSys::odPdf;
    case 3: return GraphSys::odPostScript;
    case 4: return GraphSys::odSvg;
    case 6: return GraphSys::odBitmap;
    case 10: return GraphSys::odDxf;
    default: return 0;
    }
}

}

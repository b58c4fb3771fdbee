// A batch run of the model alone, as a script or server would do it: write a
// map file, open it, draw it into a raster with the real drawers, change it,
// save it and open the saved file again. Linked against the model library
// only and started without a display, it proves the model needs no screen
// and no widget.
#include <cstdio>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "platform/PlatformScreen.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "coords/Scale.h"
#include "symbols/Colors.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "wholemap/ModelHooks.h"

namespace {

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const char* what) {
    std::fprintf(stderr, "headless check failed: %s\n", what);
    return 1;
}

// Map units of a millimetre, y up.
TPoint Mm(double x, double y) { return TPoint{int32_t(x * 100), int32_t(y * 100)}; }

TZelkObject Object(int32_t sym, uint8_t otp, std::initializer_list<TPoint> points, const char* text = "") {
    TZelkObject o;
    o.Init(sym, otp, 0, 0);
    for (const TPoint& p : points)
        o.AddPoint(p);
    o.Text = QString::fromUtf8(text);
    return o;
}

// The document takes the record over.
bool AddSymbol(TKmd* kmd, PBaseSym sym) {
    Symbols::CheckSymbol(sym);
    // Read before the append, which hands the record over. A different number coming back means
    // that the symbol was not filed under its own.
    const int32_t number = sym->SymNum;
    if (Symbols::AppendSymbol(kmd, sym) != number)
        return false;
    TSymList& list = kmd->Symbols->SymList;
    // The symbol just appended is the last in the list. Its size goes into oldSymSize before
    // SaveSymbol is called for that index.
    const int i = list.Count() - 1;
    kmd->Symbols->oldSymSize = list.GetSym(i)->Size;
    return Symbols::SaveSymbol(kmd, i, true);
}

// AppendObject is not given the object: it works on the shared LMain, which must therefore be
// filled first.
bool Append(TKmd* kmd, const TZelkObject& o) {
    LMain.CopyFrom(o);
    return kmd->AppendObject(0, 0, 1, true, true);
}

// Dark pixels of raster 0 after a 200 × 200 pixel view of the map, 4 pixels a millimetre.
int DarkPixels(TKmd* kmd) {
    constexpr int W = 200, H = 200;
    // Stands in for the window that would otherwise tell the size of the drawing area.
    ScreenAreaHook = [] { return TScreenArea{QSize(W + 8, H), QSize(W + 8, H)}; };
    AntiAlias = false;
    // 0.04 pixels to a map unit, so 200 pixels show 50 mm. The y scale is negative because map y
    // runs up and raster rows run down; with OffsetY = H, the point at 5, 45 mm falls on pixel 20,
    // 20.
    ZoomX = 4.0 / 100;
    ZoomY = -4.0 / 100;
    OffsetX = 0;
    OffsetY = H;
    GraphSys::OutputDevice = GraphSys::odBitmap;
    GraphSys::OutputDC = nullptr;
    ColorOutputMode = comNormal;
    GraphSys::SetLineWidthAndIntensity(100, 100, false);
    TKmdRenderDocument document(*kmd);
    // Points to a local, so it is reset right after drawing, before either return can leave it
    // dangling. The hook is taken out at the same place.
    CurrentRenderDocument = &document;
    const bool drawn = Redraw::DrawMap(QRect(0, 0, W, H), false, false, 1, nullptr, nullptr, false, -1);
    CurrentRenderDocument = nullptr;
    ScreenAreaHook = nullptr;
    if (!drawn)
        return -1;
    int dark = 0;
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = RasterBuffers[0].Row(y);
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = row + 4 * x;
            // Dark means a mean below 128 over the three channels. Black adds up to 0 and counts;
            // a full yellow of 255, 255, 0 adds up to 510 and does not, so the filled area stays
            // out of the count.
            dark += (p[TRasterBuffer::Red] + p[TRasterBuffer::Green] + p[TRasterBuffer::Blue]) < 3 * 128;
        }
    }
    return dark;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when it is constructed.
    Platform::UseOffscreenPlatformWithoutDisplay();
    QGuiApplication app(argc, argv);
    InstallModelHooks();
    QTemporaryDir folder;
    if (!folder.isValid())
        return Fail("no temporary folder");
    // Temporary files that Qt places from here on go into this folder and vanish with it at the
    // end.
    qputenv("TMPDIR", QFile::encodeName(folder.path()));

    const QString made = folder.filePath(QStringLiteral("made.kmd"));
    const QString saved = folder.filePath(QStringLiteral("saved.kmd"));
    const QString resaved = folder.filePath(QStringLiteral("resaved.kmd"));
    if (!WriteNewMapFile(made, false))
        return Fail("new map file");
    TKmd* kmd = nullptr;
    if (!OpenKmd(made, made, false, false, kmd, true))
        return Fail("open the new map");
    SetCurrentKmd(kmd);
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Yellow"), 2, 0, 0, 100, 0, false, 100));
    PBaseSym area = SymTest::Make(SymTest::AreaSymbol(401000));
    static_cast<TAreaSym*>(area)->FillOn = 1;
    // The number given to Yellow above, not its position 1 in the colour list.
    static_cast<TAreaSym*>(area)->FillColor = 2;
    if (!AddSymbol(kmd, SymTest::Make(SymTest::LineSymbol(101000, 1, 50))) || !AddSymbol(kmd, area) ||
        !AddSymbol(kmd, SymTest::Make(SymTest::TextSymbol(501000, "Arial", 120, 1))))
        return Fail("symbols");
    if (!Append(kmd, Object(101000, otLine, {Mm(5, 45), Mm(45, 5)})) ||
        !Append(kmd, Object(401000, otArea, {Mm(5, 5), Mm(20, 5), Mm(20, 20), Mm(5, 20), Mm(5, 5)})) ||
        !Append(kmd, Object(501000, otUnformattedText, {Mm(30, 40), Mm(30, 40), Mm(30, 40), Mm(30, 40), Mm(30, 40)},
                            "Headless")))
        return Fail("objects");
    // The copy is taken from the work file, so changes still pending must be written to it first.
    kmd->FlushWork();
    if (!kmd->WorkFile.CopyTo(saved))
        return Fail("save");
    // The current map is unset before the release, so that it never points to a map that is gone.
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);

    if (!OpenKmd(saved, saved, false, false, kmd, true))
        return Fail("open the saved map");
    SetCurrentKmd(kmd);
    if (kmd->nIndex != 3)
        return Fail("objects after opening");
    // Must be above zero: -1 tells that drawing failed, 0 that the view stayed blank, and neither
    // could serve to compare with the second count.
    const int before = DarkPixels(kmd);
    if (before <= 0)
        return Fail("nothing drawn");
    if (!Append(kmd, Object(101000, otLine, {Mm(5, 25), Mm(45, 25)})))
        return Fail("change");
    const int after = DarkPixels(kmd);
    if (after <= before)
        return Fail("the change was not drawn");
    kmd->FlushWork();
    if (!kmd->WorkFile.CopyTo(resaved))
        return Fail("save again");
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);

    if (!OpenKmd(resaved, resaved, false, false, kmd, true))
        return Fail("open the map saved again");
    // Read before the release, which ends the map's life.
    const bool four = kmd->nIndex == 4;
    ReleaseMap(kmd);
    if (!four)
        return Fail("objects after saving again");
    // These buffers are global and outlive main, so their memory is given up here while the
    // application object still exists.
    for (TRasterBuffer& b : RasterBuffers)
        b = TRasterBuffer();
    std::printf("headless check passed: %d dark pixels, %d after the change\n", before, after);
    return 0;
}

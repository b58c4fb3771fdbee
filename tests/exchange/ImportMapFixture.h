// ImportMapFixture.h — a map file of our own opened as the current document
// for the DXF and SOSI imports, with every global they touch put back.
#pragma once
#include <gtest/gtest.h>

#include <vector>
#include <QByteArray>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/XmlScriptLog.h"
#include "exchange/ImpDxf.h"
#include "exchange/ImportSosi.h"
#include "foundation/AnsiCodePage.h"
#include "symbols/CrtFile.h"
#include "support/TestSupport.h"

namespace ImportTest {

// Writes the bytes unchanged, since no text mode is set, and replaces an existing file. If opening
// fails, the ASSERT leaves just this function; the calling test runs on with a failure recorded.
inline void WriteImportFile(const QString& name, const QByteArray& b) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// A stored object, read whole.
struct TObj {
    uint8_t Otp;
    int32_t Sym;
    int16_t Ang;
    int16_t Layer;
    // In metres, while the map's own objects hold 1/256 mm.
    double HeightM;
    QString Text;
    // Kept as stored, with the flag bits still in the coordinates; X, Y and XFlags separate the
    // two.
    std::vector<TPoint> Points;
    // Position in mm without flags.
    double X(size_t i) const { return (Points[i].x & CoordinateMask) / 25600.0; }
    // There are 25600 units to a millimetre on paper, so a y of 2560 gives 0.1 mm.
    double Y(size_t i) const { return (Points[i].y & CoordinateMask) / 25600.0; }
    int32_t XFlags(size_t i) const { return Points[i].x & FlagByteMask; }
};

// An empty map at 1:10,000 without real-world coordinates.
class TImportMapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        // All globals are saved before the first ASSERT: GoogleTest calls TearDown even when SetUp
        // fails, and it would otherwise put back empty values.
        SavedCurrent = CurrentKmd;
        SavedOpen = MapIsOpen;
        SavedDxfHook = ImpDxf::DialogHook;
        SavedSosiHook = ImportSosi::DialogHook;
        SavedCodePage = AnsiCodePage::CodePage();
        SavedCrt = CrtFile::CrtLayerTable;
        SavedCrtCount = CrtFile::CrtLayerCount;
        MapName = Folder.File(QStringLiteral("drawing.kmd"));
        ASSERT_TRUE(WriteNewMapFile(MapName, false));
        ASSERT_TRUE(OpenKmd(MapName, MapName, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = false;
        cs.RealWorldOfsX = 0;
        cs.RealWorldOfsY = 0;
        cs.RealWorldAngle = 0;
        // Called last, so that the parameter strings receive the values set above.
        cs.SaveDataInParameterStrings();
    }
    void TearDown() override {
        ImpDxf::DialogHook = SavedDxfHook;
        ImportSosi::DialogHook = SavedSosiHook;
        AnsiCodePage::SetCodePage(SavedCodePage);
        CrtFile::CrtLayerTable = SavedCrt;
        CrtFile::CrtLayerCount = SavedCrtCount;
        // The former map becomes current again before Kmd is released, so CurrentKmd is not left
        // pointing at a released map.
        SetCurrentKmd(SavedCurrent);
        MapIsOpen = SavedOpen;
        ReleaseMap(Kmd);
        // Set to false and not to a saved value, so an import aborted in one test does not stop
        // the next.
        UserAbort = false;
        ZelkTest::ResetBoxes();
    }

    std::vector<TObj> Objects() {
        std::vector<TObj> out;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            if (!Kmd->GetObjectIndex(l, false))
                continue;
            // GetObjectIndex leaves the entry it found in the global MainObjectIndex, so the layer
            // is copied before another call can replace it.
            const int16_t layer = MainObjectIndex.ImpLayer;
            TZelkObject o;
            if (!Kmd->GetObject(l, o, false))
                continue;
            // The height goes from 1/256 mm to metres: 128000 / 256 / 1000 = 0.5.
            TObj t{o.Otp, o.Sym, o.Ang, layer, o.Height / 256.0 / 1000.0, o.Text, {}};
            for (uint32_t i = 0; i < o.nItem; ++i)
                t.Points.push_back(o.Poly[i]);
            out.push_back(t);
        }
        return out;
    }
    void DeleteAll() {
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
    }
    // Gives an empty string for a layer that is not in the list. Otherwise the name is what stands
    // before the first tab of the entry.
    QString LayerName(int16_t n) {
        const int i = GetImpLayerListIndex(n);
        return i < 0 ? QString() : Kmd->ImpLayerList.Strings(i).section(QLatin1Char('\t'), 0, 0);
    }
    QStringList BoxTexts() const {
        QStringList l;
        for (const auto& b : ZelkTest::ShownBoxes())
            l << b.Request.Text;
        return l;
    }

    ZelkTest::TTempFolder Folder;
    QString MapName;
    // Filled by OpenKmd in SetUp and released in TearDown, so tests must not release it
    // themselves.
    TKmd* Kmd = nullptr;

private:
    TKmd* SavedCurrent = nullptr;
    bool SavedOpen = false;
    QByteArray SavedCodePage;
    std::vector<CrtFile::TCrtLayer> SavedCrt;
    int32_t SavedCrtCount = 0;
    std::function<bool(const ImpDxf::TPrepared&, ImpDxf::TSettings&)> SavedDxfHook;
    std::function<bool(const ImportSosi::TPrepared&, ImportSosi::TSettings&)> SavedSosiHook;
};

}

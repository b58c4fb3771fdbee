// GpsImportFixture.h — the GPS import tests' set-up: a map on UTM zone 32N at
// 1:10,000 with a point, a line and an area symbol, an undo ring, the file
// list emptied, and every hook and global put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <QFile>

#include "coords/GpsOffset.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsImportFromFile.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"
#include "symbols/CrtFile.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"

namespace GpsImportTest {

// The map's origin: 47.285° N, 8.508° E lies about 100 mm from it.
constexpr double E0 = 462800, N0 = 5237000;
// Symbol numbers are held in thousandths: 101.0 is 101000.
constexpr int32_t PointSym = 101000, LineSym = 201000, AreaSym = 301000;

// Each test gets its own map in a temporary folder, while the import list, the hooks, Act and the
// current map are global. SetUp therefore brings the globals into a known state, and TearDown
// detaches them before the map and the ring go away.
class TGpsImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        const QString file = Folder.File(QStringLiteral("map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(file, false));
        ASSERT_TRUE(OpenKmd(file, file, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        // AppendSymbol must hand back the number asked for, as the tests refer to the symbols by
        // these constants.
        ASSERT_EQ(Symbols::AppendSymbol(Kmd, SymTest::Make(SymTest::PointSymbol(PointSym, {}))), PointSym);
        ASSERT_EQ(Symbols::AppendSymbol(Kmd, SymTest::Make(SymTest::LineSymbol(LineSym, 1, 10))), LineSym);
        ASSERT_EQ(Symbols::AppendSymbol(Kmd, SymTest::Make(SymTest::AreaSymbol(AreaSym))), AreaSym);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.GridZone = 2032;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        // With no rotation and no local offset, a point's real-world coordinates are the plain UTM
        // values. A test that wants an offset sets it itself.
        cs.RealWorldAngle = 0;
        cs.RealWorldOfsX = int32_t(E0);
        cs.RealWorldOfsY = int32_t(N0);
        cs.RealWorldLocalOfsX = cs.RealWorldLocalOfsY = 0;
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        // Act only points at the ring, which the fixture owns. TearDown sets it to null before
        // Ring is destroyed.
        Act = Ring.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("tmp"))));
        Undo::ClearUndo();
        SavedOffsetHook = GpsOffset::CommandHook;
        SavedWorkMode = WorkMode;
        GpsImportFromFile::FileImport().ClearList();
        // Objects made by a test get indexes from here on. With nothing made, First is above
        // nIndex and the loops below do not run.
        First = Kmd->nIndex + 1;
    }
    void TearDown() override {
        GpsImportFromFile::FileImport().ClearList();
        GpsImportFromFile::FileImport().Creator.clear();
        GpsImportFromFile::FileImport().OribookletIofSpecification.clear();
        GpsOffset::CommandHook = SavedOffsetHook;
        GpsOffset::IsGpsOffsetCancel = false;
        CrtFile::ClearCrtArray();
        WorkMode = SavedWorkMode;
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        // Reading files leaves the import bracket open with undo disabled, so it is switched on
        // again for the next test.
        Undo::UndoEnabled = true;
        Act = nullptr;
        // The map stops being the current one before it is released, so no global is left pointing
        // at it.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }

    // The live objects made since the set-up.
    std::vector<TZelkObject> Made() {
        std::vector<TZelkObject> out;
        for (uint32_t l = First; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            // The order of the conditions matters: GetObjectIndex fills the global
            // MainObjectIndex, which IsLive then reads, and deleted objects are never fetched.
            if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && Kmd->GetObject(l, o, false))
                out.push_back(o);
        }
        return out;
    }
    // The import layers of the objects made, in order (the map keeps none
    // for an object with a symbol).
    QStringList Layers() {
        QStringList out;
        for (uint32_t l = First; l <= Kmd->nIndex; ++l)
            if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive()) {
                const int32_t i = GetImpLayerListIndex(MainObjectIndex.ImpLayer);
                // An object without an import layer gives an empty string instead of being
                // skipped, so the list keeps one entry for each live object.
                out << (i >= 0 ? GetFirstField(Kmd->ImpLayerList.Strings(i)) : QString());
            }
        return out;
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString file = Folder.File(name);
        QFile f(file);
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one. The QFile closes on leaving, so the bytes are on disk before a reader
        // opens the file.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }
    static GpsImportFromFile::TGpsFileImport& List() { return GpsImportFromFile::FileImport(); }
    static QStringList Lines() {
        QStringList out;
        for (const auto& l : List().DataLB)
            out << l.Text;
        return out;
    }
    static int Boxes() { return int(ZelkTest::ShownBoxes().size()); }
    // at() throws when there is no such box, so check Boxes() first.
    static QString BoxText(int i = 0) { return ZelkTest::ShownBoxes().at(size_t(i)).Request.Text; }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring;
    std::function<void()> SavedOffsetHook;
    int32_t SavedWorkMode = 0;
    uint32_t First = 0;
};

}

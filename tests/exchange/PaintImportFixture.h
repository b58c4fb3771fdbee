// PaintImportFixture.h — the PDF and Illustrator imports' tests: a map of our
// own as the current document with an undo ring, every hook and global the
// imports touch put back afterwards.
#pragma once
#include <cstring>
#include <functional>
#include <memory>

#include "exchange/ShapeFixture.h"
#include "document/Act.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ImpMisc.h"
#include "exchange/ImpPdf.h"
#include "symbols/CrtFile.h"

namespace PaintTest {

constexpr double Pt = 650240.0 / 72;   // map units per point

// The nearest point of the 0.01 mm grid, as the import rounds.
inline int32_t U(double pt) { return int32_t(std::nearbyint(pt * Pt / 256)) * 256; }

class TPaintImportFixture : public ShapeTest::TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        SavedHooks = LongWork::Hooks();
        SavedWorkMode = WorkMode;
        SavedDialog = ImpPdf::PageDialogHook;
        Kmd->View->Offset = TPoint{512000 + 77, -256000};
        UndoRing = std::make_unique<TAct>();
        UndoRing->FileLoaded = true;
        SavedAct = Act;
        Act = UndoRing.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
        Undo::ClearUndo();
        ImpMisc::BeginImport();
    }
    void TearDown() override {
        Undo::DeleteUndoFile();
        Undo::UndoEnabled = true;
        Act = SavedAct;
        LongWork::Hooks() = SavedHooks;
        WorkMode = SavedWorkMode;
        ImpPdf::PageDialogHook = SavedDialog;
        ImpPdf::PdfVersion = 13;
        ImpMisc::BeginImport();
        CrtFile::CrtTable.clear();
        ObjectIteration::DeselectAllObjects();
        TShapeFixture::TearDown();
    }
    void Clear() {
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        ImpMisc::BeginImport();
        ZelkTest::ResetBoxes();
    }
    TZelkObject Read(size_t i) {
        uint32_t seen = 0;
        TZelkObject o;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (Kmd->GetObjectIndex(l, false) && seen++ == i) {
                Kmd->GetObject(l, o, false);
                return o;
            }
        return o;
    }
    QStringList Layers() {
        QStringList l;
        for (const auto& o : Objects())
            l << LayerName(o.Layer);
        return l;
    }
    // After an import of a one-object drawing: read, it brought its object and
    // no box (and is undone again); refused, nothing came and one box names
    // the file and the limit.
    void ExpectReadOrRefused(bool read, const QString& fileName, const QString& limit) {
        if (read) {
            EXPECT_EQ(Objects().size(), 1u);
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
            ObjectIteration::DeselectAllObjects();
            Undo::MakeUndo();
        } else {
            EXPECT_TRUE(Objects().empty());
            ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(BoxTexts()[0].contains(fileName) && BoxTexts()[0].contains(limit))
                << BoxTexts()[0].toStdString();
        }
    }
    LongWork::THooks SavedHooks;
    int32_t SavedWorkMode = 0;
    std::function<bool(int, int&)> SavedDialog;
    std::unique_ptr<TAct> UndoRing;
    TAct* SavedAct = nullptr;
};

inline TCmyk Cmyk(int32_t col) {
    TCmyk c;
    std::memcpy(&c, &col, 4);
    return c;
}


}

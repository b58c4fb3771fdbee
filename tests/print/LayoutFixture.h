// LayoutFixture.h — the layout tests' set-up: a map in layout-edit mode in a
// folder of its own, an undo ring, pictures made by ImageMagick, and every
// hook and global of the layout put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "print/Layout.h"
#include "print/LayoutImageObjects.h"
#include "print/LayoutMoveImage.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

namespace LayoutTest {

// Gives a test a new map in a temporary folder, opened as the current document with layout editing
// on, plus an undo ring, and resets the layout's globals afterwards. The helpers work through Kmd
// and Folder, so a derived fixture calls the base SetUp first and the base TearDown last. The
// Append helpers build an object in the global LMain and append it to Kmd, while AddImageString
// writes a string straight to the file and the element list. Stored reads the file and Listed the
// memory, so comparing them shows whether a change was saved.
class TLayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        // Saved before the first ASSERT: TearDown also runs after a failed SetUp and would
        // otherwise put back an empty function.
        SavedWidthQuery = BackgroundMapResol::InputQueryImageWidthHook;
        Kmd = OpenMap(QStringLiteral("map.kmd"));
        ASSERT_NE(Kmd, nullptr);
        SetCurrentKmd(Kmd);
        Kmd->EditLayout = true;   // new pictures are placed without the resolution dialog
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        // Act only borrows the ring; Ring owns it, so TearDown clears Act before the fixture and
        // its ring are destroyed.
        Act = Ring.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("tmp"))));
        Undo::ClearUndo();
    }
    void TearDown() override {
        ObjectIteration::DeselectAllObjects();
        LayoutMoveImage::MoveImageList.clear();
        LayoutMoveImage::MoveImageMode = 0;
        LayoutMoveImage::MoveImageStartPoint = {};
        LayoutMoveImage::MoveImageListOwner = nullptr;
        LayoutImageObjects::Hooks() = {};
        LayoutImageObjects::LayoutImageObjectFolder.clear();
        LayoutObjects::LayoutObjectLoading = false;
        BackgroundMapResol::InputQueryImageWidthHook = SavedWidthQuery;
        EditSys::ImageMarksShown = false;
        EditSys::StretchMarked = false;
        CursorPosMap = {};
        SelectionExtent = LRect();
        Undo::DeleteUndoFile();
        Undo::UndoEnabled = true;
        Undo::UndoRedoRunning = false;
        Act = nullptr;
        // The raster may belong to a document's image cache, so the pointer is dropped before the
        // maps are released.
        CurrentRaster = nullptr;
        SetCurrentKmd(nullptr);
        // Also covers maps that a test opened itself. The loop ends only if ReleaseMap takes the
        // front map off the list; Usage is set to 1 so that one release is enough.
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        ZelkTest::ResetBoxes();
    }

    TKmd* OpenMap(const QString& name) {
        const QString file = Folder.File(name);
        TKmd* kmd = nullptr;
        // If the file can't be written, OpenKmd isn't tried; either failure gives null.
        if (!WriteNewMapFile(file, false) || !OpenKmd(file, file, false, false, kmd, true))
            return nullptr;
        return kmd;
    }
    // A picture of ImageMagick's; empty when ImageMagick is missing.
    QString Picture(const QString& name, int width = 20, int height = 10, const char* colour = "red") {
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (convert.isEmpty())
            return QString();
        const QString file = Folder.File(name);
        // Names such as img/a.png need their folder made before the picture is written.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QProcess p;
        p.start(convert, {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                          QStringLiteral("xc:") + QString::fromLatin1(colour), file});
        // A start that failed and a timeout both end here as false; callers see the empty name.
        if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
            return QString();
        return file;
    }
    // Appends a line object of symbol sym; its object index.
    uint32_t AppendLine(int32_t sym, int32_t x = 0) {
        LMain.Init(sym, otLine, 0, 0);
        // With 25600 units to the millimetre, x counts hundredths: x = 100 gives a line from (1,
        // 0) to (2, 1) mm.
        LMain.AddPoint({x * 256, 0});
        LMain.AddPoint({x * 256 + 25600, 25600});
        EXPECT_TRUE(Kmd->AppendObject(0, 0, 1, true, false));
        return MainObjectIndex.Index;
    }
    uint32_t AppendText(const QString& text) {
        LMain.NewTextObject(symLayoutObject, {0, 0}, text);
        EXPECT_TRUE(Kmd->AppendObject(0, 0, 1, true, false));
        return MainObjectIndex.Index;
    }
    // An image string stored in the file and listed at the end.
    void AddImageString(const QString& s) {
        // The file is written first; the number AppendParString returns is kept with the list
        // entry and ties it to the stored string.
        Kmd->Layout->ObjectsList.AddNum(s, Kmd->AppendParString(s, 27, 0));
    }
    // The strings the map file holds for the layout, in list order.
    QStringList Stored() const {
        TNumStringList list;
        Kmd->LoadPStringList(list, 27);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.Strings(i);
        return out;
    }
    QStringList Listed() const {
        QStringList out;
        for (int i = 0; i < Kmd->Layout->ObjectsList.Count(); ++i)
            out << Kmd->Layout->ObjectsList.Strings(i);
        return out;
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring;
    std::function<bool(int32_t, double&)> SavedWidthQuery;
};

}

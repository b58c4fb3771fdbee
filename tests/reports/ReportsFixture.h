// ReportsFixture.h — a map written by our own map code with a colour table,
// symbols whose colour lists the tests set, and graphic objects.
#pragma once
#include <gtest/gtest.h>

#include <QFile>

#include "course/CsFixture.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"

namespace ReportsTest {

// Gives each test a new map file, opened and made the current map, because much of the tested code
// works on the current map and takes none as argument.
class ReportsMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, true));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        // MapIsOpen is global, so its old value is kept before it is overwritten and TearDown puts
        // it back.
        SavedMapIsOpen = MapIsOpen;
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    }
    void TearDown() override
    {
        MapIsOpen = SavedMapIsOpen;
        // The current map is unset before Kmd is released, so that no global pointer to a released
        // map remains.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // A symbol with exactly the colours listed.
    template <class T = TBaseSym>
    T* Symbol(uint8_t otp, int32_t number, std::initializer_list<int16_t> colors)
    {
        CsTest::AddSymbolTo(Kmd, otp, number);
        // The symbol is looked up in the map and its colour list overwritten: {1} gives nColors =
        // 1 and Colors[0] = 1. The cast below is unchecked, so T must fit otp.
        TBaseSym* sm = Kmd->Symbols->FindSymbol(number);
        sm->nColors = int16_t(colors.size());
        int k = 0;
        for (int16_t c : colors)
            sm->Colors[k++] = c;
        return static_cast<T*>(sm);
    }
    void GraphicObject(int16_t color, int32_t x)
    {
        LMain.Init(symGraphicObject, 2, 0, 0);
        // The colour is set after Init and travels in LMain.Col, as a graphic object has no symbol
        // to take it from.
        LMain.Col = color;
        LMain.AddPoint({x, 0});
        LMain.AddPoint({x + 25600, 0});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
    static QByteArray FileBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    bool SavedMapIsOpen = false;
};

}

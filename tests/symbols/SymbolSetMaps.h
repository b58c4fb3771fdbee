// SymbolSetMaps.h — a map and a template set opened from new files, with
// colours, symbols and objects added by number, for the set-wide commands.
#pragma once
#include <initializer_list>
#include <vector>
#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/Symbols.h"

namespace SetTest {

// Every interface string reads as its own key while it lives.
class KeysAsTexts {
public:
    // The old texts are saved in the order of the key table, because the destructor puts them back
    // by position alone.
    KeysAsTexts()
    {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i) {
            Saved.push_back(*Strings::LanguageKeys[i].Text);
            *Strings::LanguageKeys[i].Text = QLatin1String(Strings::LanguageKeys[i].Key);
        }
    }
    ~KeysAsTexts()
    {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            *Strings::LanguageKeys[i].Text = Saved[size_t(i)];
    }
    // A copy would write the saved texts back a second time when it is destroyed, perhaps over
    // newer ones.
    KeysAsTexts(const KeysAsTexts&) = delete;
    KeysAsTexts& operator=(const KeysAsTexts&) = delete;

private:
    std::vector<QString> Saved;
};

// Gives each test two open maps backed by files of their own: Map, the current one, which is
// converted, and Set, the template. The helpers add content through the same calls the program
// uses and expect them to succeed, so a failed setup is reported where it happens.
class Maps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears message boxes left by earlier tests, so that a test finds only its own.
        ZelkTest::ResetBoxes();
        Map = Open(QStringLiteral("map.kmd"), 10000);
        Set = Open(QStringLiteral("set.kmd"), 10000);
        SetCurrentKmd(Map);
    }
    void TearDown() override
    {
        // The current map is unset first, so that it does not point to a map that has already been
        // released.
        SetCurrentKmd(nullptr);
        ReleaseMap(Set);
        ReleaseMap(Map);
        ZelkTest::ResetBoxes();
    }
    TKmd* Open(const QString& file, double scale)
    {
        const QString name = Folder.File(file);
        TKmd* kmd = nullptr;
        EXPECT_TRUE(WriteNewMapFile(name, false));
        EXPECT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        kmd->ScaleCs->MapScale = scale;
        return kmd;
    }
    static void Colours(TKmd* kmd, std::initializer_list<int> numbers, const QString& prefix = QStringLiteral("C"))
    {
        for (int n : numbers)
            kmd->ColorList.AddNum(MakeColorString(prefix + QString::number(n), n, 0, 0, 0, n, false, 100), 0);
        // Adding to the list changes memory only. This call stores the colours in the map file,
        // where a later reload looks for them.
        kmd->SavePStringList(kmd->ColorList, ColorRecType);
    }
    static std::vector<int> ColourNumbers(TKmd* kmd)
    {
        std::vector<int> v;
        // An entry without a number field gives -1, so it shows in a comparison instead of being
        // skipped.
        for (int i = 0; i < kmd->ColorList.Count(); ++i)
            v.push_back(GetIntField(kmd->ColorList.Strings(i), QLatin1Char('n'), -1));
        return v;
    }
    static PBaseSym Add(TKmd* kmd, const QByteArray& record, const char* description = "")
    {
        PBaseSym sm = SymTest::Make(record);
        sm->SetDescription(QString::fromUtf8(description));
        // The record is checked before it is appended, and the symbol table is rebuilt afterwards
        // so that lookups by number find it. The callers do not free the returned symbol.
        Symbols::CheckSymbol(sm);
        EXPECT_NE(Symbols::AppendSymbol(kmd, sm), 0);
        kmd->BuildSymTable();
        return sm;
    }
    static PBaseSym Line(TKmd* kmd, int32_t n, int16_t colour = 1, int16_t width = 10, const char* description = "")
    {
        return Add(kmd, SymTest::LineSymbol(n, colour, width), description);
    }
    static std::vector<int32_t> Numbers(TKmd* kmd)
    {
        // Keeps the list order, so a comparison also proves where a symbol stands.
        std::vector<int32_t> v;
        for (int i = 0; i < kmd->Symbols->SymList.Count(); ++i)
            v.push_back(kmd->Symbols->SymList.GetSym(i)->SymNum);
        return v;
    }
    // An object of the symbol through the given points (mm); its index.
    static uint32_t Object(TKmd* kmd, int32_t sym, uint8_t otp, std::initializer_list<std::pair<int, int>> points,
                           int16_t angle = 0, int32_t colour = 0)
    {
        // LMain is a global working object: Init starts it afresh, the points are added in map
        // units, and AppendObject stores it and leaves the new index in nIndex.
        LMain.Init(sym, otp, 0, angle);
        LMain.Col = colour;
        for (auto [x, y] : points)
            LMain.AddPoint({x * MapUnitsPerMm, y * MapUnitsPerMm});
        EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
        return kmd->nIndex;
    }
    // Returns a copy of the object as it is now, which later changes to the map do not touch.
    static TZelkObject Read(TKmd* kmd, uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(kmd->GetObject(l, o, false));
        return o;
    }

    // As a member, the folder outlives TearDown, so the files are still there when the maps are
    // released.
    ZelkTest::TTempFolder Folder;
    TKmd* Map = nullptr;
    TKmd* Set = nullptr;
};

}

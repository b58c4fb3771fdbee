// SymbolDlgFixture.h — a map with two colours and the symbols a dialog test
// builds byte by byte; the dialog runs offscreen through the modal answerer.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymbolEditors.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace ZelkTest {

// Stores a record built byte by byte in the map's symbols.
inline void StoreSymbol(TKmd* kmd, const std::vector<uint8_t>& bytes)
{
    PBaseSym sm = AllocSym(int32_t(bytes.size()));
    std::memcpy(sm, bytes.data(), bytes.size());
    Symbols::CheckSymbol(sm);
    ASSERT_NE(Symbols::AppendSymbol(kmd, sm), 0);
}

// Makes the symbol of the number the active one, as the symbol box does.
inline void SelectSymbol(TKmd* kmd, int32_t number)
{
    TSymbols& s = *kmd->Symbols;
    s.BuildSymTable();
    s.SymIndex = s.SymList.GetSymbolIndexBySymbolNumber(number);
    s.ActSym = s.SymList.GetSym(s.SymIndex);
}

class TSymbolDlgFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts the dialogs fill in or the tests look for; put back after.
        for (auto& [text, value] : Texts) {
            Saved.push_back(*text);
            *text = QString::fromLatin1(value);
        }
        ResetBoxes();
        const QString name = Folder.File(QStringLiteral("symbols.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 0, 0, 0, 0, 100, false, 100));
        Kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Blue"), 5, 100, 0, 0, 0, false, 100));
    }
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ResetBoxes();
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        for (size_t i = 0; i < Saved.size(); ++i)
            *Texts[i].first = Saved[i];
    }
    void AddSymbol(const std::vector<uint8_t>& bytes) { StoreSymbol(Kmd, bytes); }
    void Select(int32_t number) { SelectSymbol(Kmd, number); }
    std::vector<uint8_t> Stored(int32_t number)
    {
        const TBaseSym* sm = Kmd->Symbols->FindSymbol(number);
        return sm ? std::vector<uint8_t>(sm->Bytes(), sm->Bytes() + sm->Size) : std::vector<uint8_t>();
    }
    // What the dialog should have stored: the bytes with the derived values
    // the symbol check gives and the file position the saving gave.
    std::vector<uint8_t> Expected(std::vector<uint8_t> want, int32_t storedNumber)
    {
        auto* w = reinterpret_cast<TBaseSym*>(want.data());
        Symbols::CheckSymbol(w);
        if (w->Otp == stAreaSym)
            Symbols::CopyBorderLineInfoToAreaSymbol(Kmd, w);
        if (w->Otp == stTextSym)
            Symbols::CheckTextPointSymbol(Kmd, w);
        if (const TBaseSym* got = Kmd->Symbols->FindSymbol(storedNumber))
            w->FilePos = got->FilePos;
        return want;
    }
    // Runs the dialog of type otp with the answer; true when it stored.
    template <class Dlg> bool Edit(uint8_t otp, bool isNew, std::function<int(Dlg&)> answer)
    {
        Platform::SetModalAnswerer([&](QDialog& d) { return answer(static_cast<Dlg&>(d)); });
        const bool stored = SymbolEditors::Command(otp, isNew);
        Platform::SetModalAnswerer(nullptr);
        return stored;
    }
    // Each button of a row of style buttons shows a picture, each its own.
    static void ExpectPicturesOfTheirOwn(const std::array<QRadioButton*, 3>& row)
    {
        QImage pictures[3];
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_FALSE(row[i]->icon().isNull());
            pictures[i] = row[i]->icon().pixmap(row[i]->iconSize()).toImage();
        }
        EXPECT_NE(pictures[0], pictures[1]);
        EXPECT_NE(pictures[0], pictures[2]);
        EXPECT_NE(pictures[1], pictures[2]);
    }
    static bool Warned(const QWidget* w) { return w->palette().color(QPalette::Base) == QColor(255, 177, 177); }
    // The first message shown holds the text.
    static bool Shown(const QString& text)
    {
        return !ShownBoxes().empty() && ShownBoxes()[0].Request.Text.contains(text);
    }

    TTempFolder Folder;
    TKmd* Kmd = nullptr;

private:
    const std::vector<std::pair<QString*, const char*>> Texts = {
        {&s_DblModeChoices, "Off;Full lines;Left line dashed;Both lines dashed;All dashed"},
        {&s_MustBetween, "[must be between]"},
        {&s_NoNumber, "[no number]"},
        {&s_SymNumRange, "[symbol number range]"},
        {&s_SymNumExists, "[symbol number exists]"},
        {&s_SymNumNotCorr, "[symbol number not correct]"},
        {&s_SymbolNotFound, "[symbol not found]"},
        {&s_BorderSymNotLine, "[border not line]"},
        {&s_TextPointSymNotPoint, "[text point not point]"},
        {&s_FontNotFound, "[font not found]"},
        {&s_BorderlineSymbolUsedInAreaSymbolNotFound, "[border ; of ; missing]"},
    };
    std::vector<QString> Saved;
};

// The offsets at which two records differ ("size" when their lengths do), empty when equal.
inline std::string Differences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    std::string out;
    if (got.size() != want.size())
        out = "size " + std::to_string(got.size()) + " != " + std::to_string(want.size()) + ";";
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        if (got[i] != want[i])
            out += " " + std::to_string(i) + ":" + std::to_string(got[i]) + "!=" + std::to_string(want[i]);
    return out;
}

template <class T> void Put(std::vector<uint8_t>& bytes, int offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}
template <class T> T Get(const std::vector<uint8_t>& bytes, int offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// The fixture of one symbol dialog's tests: the record a test builds and
// opens (Original), the dialog installed for the run and taken out after it.
template <class Dlg, class Sym, uint8_t Otp, void (*Install)(), void (*Uninstall)(), void (*Free)()>
class TSymbolDlgTest : public TSymbolDlgFixture {
protected:
    void TearDown() override
    {
        Uninstall();
        Free();
        TSymbolDlgFixture::TearDown();
    }
    // Selects the symbol the dialog opens on and installs the dialog.
    void Open(int32_t number)
    {
        Number = number;
        Select(number);
        Install();
    }
    bool Edit(bool isNew, std::function<int(Dlg&)> answer)
    {
        return TSymbolDlgFixture::Edit<Dlg>(Otp, isNew, std::move(answer));
    }
    static int Ok(Dlg& d)
    {
        d.OkBtn->click();
        return d.result();
    }
    // The opened symbol as Original again (then changed by change), selected.
    void Restore(std::function<void(Sym&)> change = nullptr)
    {
        PBaseSym sm = Kmd->Symbols->FindSymbol(Number);
        const uint32_t at = sm->FilePos;
        std::memcpy(sm, Original.data(), Original.size());
        sm->FilePos = at;
        if (change)
            change(*static_cast<Sym*>(sm));
        Select(Number);
    }
    // An action on the dialog's controls and the change of the record it makes.
    struct TAction {
        const char* what;
        std::function<void(Dlg&)> act;
        std::function<void(std::vector<uint8_t>&)> want;
    };
    // Each action, on the record as Original, stores exactly its change with OK.
    void ExpectActionsLand(std::initializer_list<TAction> cases)
    {
        for (const TAction& c : cases) {
            SCOPED_TRACE(c.what);
            Restore();
            const std::vector<uint8_t> before = Stored(Number);
            ASSERT_TRUE(Edit(false, [&](Dlg& d) {
                c.act(d);
                return Ok(d);
            }));
            std::vector<uint8_t> want = before;
            c.want(want);
            EXPECT_EQ(Differences(Stored(Number), Expected(want, Number)), "");
        }
    }
    // An action and the one field of the record it sets (size 1, 2 or 4 bytes),
    // with any further change it makes.
    struct TFieldAction {
        const char* what;
        std::function<void(Dlg&)> act;
        int offset;
        int size;
        int value;
        std::function<void(std::vector<uint8_t>&)> also = nullptr;
    };
    // Each action, on the record as it is stored, changes only its field with OK.
    void ExpectFieldsLand(std::initializer_list<TFieldAction> cases)
    {
        for (const TFieldAction& c : cases) {
            SCOPED_TRACE(c.what);
            Select(Number);
            const std::vector<uint8_t> before = Stored(Number);
            ASSERT_TRUE(Edit(false, [&](Dlg& d) {
                c.act(d);
                return Ok(d);
            }));
            std::vector<uint8_t> want = before;
            if (c.size == 1)
                want[size_t(c.offset)] = uint8_t(c.value);
            else if (c.size == 2)
                Put<int16_t>(want, c.offset, int16_t(c.value));
            else
                Put<int32_t>(want, c.offset, c.value);
            if (c.also)
                c.also(want);
            EXPECT_EQ(Differences(Stored(Number), Expected(want, Number)), "");
            // Back to the record as it was for the next case.
            PBaseSym sm = Kmd->Symbols->FindSymbol(Number);
            std::memcpy(sm, before.data(), before.size());
        }
    }
    // A bad value, the action that enters it and the message the check shows.
    struct TRefusal {
        const char* what;
        std::function<void(Dlg&)> act;
        const QString* message;
    };
    // Each bad value keeps the dialog open on OK with its message, and nothing is stored.
    void ExpectRefusedOnOk(std::initializer_list<TRefusal> cases)
    {
        const std::vector<uint8_t> before = Stored(Number);
        for (const TRefusal& c : cases) {
            SCOPED_TRACE(c.what);
            ResetBoxes();
            bool refused = false;
            EXPECT_FALSE(Edit(false, [&](Dlg& d) {
                c.act(d);
                d.OkBtn->click();
                refused = d.result() != Platform::IDOK;
                return int(Platform::IDCANCEL);
            }));
            EXPECT_TRUE(refused);
            EXPECT_TRUE(Shown(*c.message));
            EXPECT_EQ(Stored(Number), before);
        }
    }
    std::vector<uint8_t> Original;
    int32_t Number = 0;
};


}

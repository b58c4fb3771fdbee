// CsFixture.h — a course-setting project written by our own map code for the
// tests of the course-setting model: course symbols built byte by byte, course
// objects, preview objects and text blocks, and a course box that records
// what the model asks of it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "foundation/StringX.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"

namespace CsTest {

using ZelkTest::Mm;

// Millimetres to map units: the cast cuts each product toward zero and CoordinateMask is applied
// after it. Expected values in tests go through Xy as well, so that both sides of a comparison are
// cut and masked alike.
inline TPoint Xy(double x, double y) { return TPoint{int32_t(x * Mm) & CoordinateMask, int32_t(y * Mm) & CoordinateMask}; }

// Records every call of the model, one line each.
class TRecordingBox : public TCsBoxListener {
public:
    // Kept in order of arrival. The two queries and SetPreviewBtnDown add no line, so a test reads
    // Row and PreviewDown for those.
    std::vector<QString> Calls;
    QStringList Codes;
    QList<int32_t> Numbers;
    // What SelectedCsObjectRow answers; -1 until a test or the model sets it. A test may write it
    // directly to play the user's choice.
    int Row = -1;
    bool PreviewDown = false;

    // Each fill replaces the rows of the one before. The line in Calls says only that a fill took
    // place; the contents are read from Codes and Numbers.
    void FillCsObjectRows(const QStringList& codes, const QList<int32_t>& numbers) override
    {
        Codes = codes;
        Numbers = numbers;
        Calls.push_back(QStringLiteral("Fill"));
    }
    int SelectedCsObjectRow() override { return Row; }
    // The row is kept as well as logged, so a later SelectedCsObjectRow gives it back, as a real
    // list box would: row 4 logs "SelectRow 4" and leaves Row at 4.
    void SelectCsObjectInListBox(int row) override
    {
        Row = row;
        Calls.push_back(QStringLiteral("SelectRow %1").arg(row));
    }
    // Leaves Row alone: the code is not looked up in Codes.
    void SelectCsObjectInListBox(const QString& code) override { Calls.push_back(QStringLiteral("SelectCode ") + code); }
    void SaveCourse(const QString& course, bool flag) override
    {
        Calls.push_back(QStringLiteral("SaveCourse %1 %2").arg(course).arg(flag));
    }
    void SetInsertPos(int32_t position) override { Calls.push_back(QStringLiteral("InsertPos %1").arg(position)); }
    void SaveDataToParamaterStrings() override { Calls.push_back(QStringLiteral("SaveData")); }
    void LoadDataFromParameterStrings() override { Calls.push_back(QStringLiteral("LoadData")); }
    void UpdateCourses() override { Calls.push_back(QStringLiteral("UpdateCourses")); }
    void RepaintCoursePaint() override { Calls.push_back(QStringLiteral("Repaint")); }
    bool IsPreviewBtnDown() override { return PreviewDown; }
    void SetPreviewBtnDown(bool down) override { PreviewDown = down; }

    // Compares whole lines, arguments included: "SelectRow" alone does not find "SelectRow 2". It
    // tells nothing about order or how often a call came; walk Calls for that.
    bool Called(const QString& call) const { return std::find(Calls.begin(), Calls.end(), call) != Calls.end(); }
};

// A symbol of kmd's set: type, number, course mode and kind.
inline PBaseSym AddSymbolTo(TKmd* kmd, uint8_t otp, int32_t number, uint8_t csMode = 0, uint8_t csKind = 0,
                            const std::vector<ZelkTest::TSymbolElement>& elements = {})
{
    ZelkTest::TSymbolRecordBuilder b(otp, number);
    for (const auto& e : elements)
        b.Add(e);
    // The bytes belong to b, which ends with this function, so the record is copied into a block
    // from AllocSym before it is handed to the set.
    std::vector<uint8_t>& bytes = b.Finish();
    PBaseSym sm = AllocSym(int32_t(bytes.size()));
    std::memcpy(sm, bytes.data(), bytes.size());
    // Set after the copy, which would overwrite them, and before CheckSymbol, so that the check
    // sees the finished record.
    sm->CsMode = csMode;
    sm->CsObjType = csKind;
    Symbols::CheckSymbol(sm);
    // EXPECT, because ASSERT can only leave a function that returns void.
    EXPECT_EQ(Symbols::AppendSymbol(kmd, sm), number);
    // The table is rebuilt before the search, so that FindSymbol can meet the new symbol. Callers
    // get the pointer found in the set, not sm.
    kmd->BuildSymTable();
    return kmd->Symbols->FindSymbol(number);
}

// The symbol b built, appended to kmd's set as it stands.
inline PBaseSym AppendBuiltSymbol(TKmd* kmd, ZelkTest::TSymbolRecordBuilder& b)
{
    std::vector<uint8_t>& bytes = b.Finish();
    PBaseSym sm = AllocSym(int32_t(bytes.size()));
    std::memcpy(sm, bytes.data(), bytes.size());
    Symbols::CheckSymbol(sm);
    // Read before the symbol is handed over; sm is not touched again after AppendSymbol.
    const int32_t number = sm->SymNum;
    EXPECT_EQ(Symbols::AppendSymbol(kmd, sm), number);
    kmd->BuildSymTable();
    return kmd->Symbols->FindSymbol(number);
}

// A solid line symbol of one colour.
inline PBaseSym AppendPlainLine(TKmd* kmd, int32_t number, int16_t width, int16_t colour)
{
    ZelkTest::TSymbolRecordBuilder b(stLineSym, number);
    // A view into the record inside b: the fields are written in place and must be set before
    // Finish.
    TLineSym& l = b.As<TLineSym>();
    l.LineWidth = width;
    l.LineColor = colour;
    // The colour goes in twice: as the colour of the line and as the one entry of the symbol's
    // colour list, with nColors to match.
    l.nColors = 1;
    l.Colors[0] = colour;
    return AppendBuiltSymbol(kmd, b);
}

// A filled area symbol of one colour, without border.
inline PBaseSym AppendPlainArea(TKmd* kmd, int32_t number, int16_t colour)
{
    ZelkTest::TSymbolRecordBuilder b(stAreaSym, number);
    TAreaSym& a = b.As<TAreaSym>();
    a.FillOn = 1;
    a.FillColor = colour;
    a.nColors = 1;
    a.Colors[0] = colour;
    return AppendBuiltSymbol(kmd, b);
}

// A course-setting map file of its own with one black area symbol on a 4 mm
// square at (x, y), showing the given files as visible background maps.
inline void WriteBackgroundMap(const QString& name, int32_t number, double x, double y, const QStringList& shown)
{
    ASSERT_TRUE(WriteNewMapFile(name, true));
    TKmd* bm = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, true, false, bm, true));
    // The calls below that take no map, such as SaveFileWithName, run with bm as the current map.
    // The caller's map is kept here and put back at the end.
    TKmd* saved = CurrentKmd;
    SetCurrentKmd(bm);
    bm->ScaleCs->MapScale = 15000;
    // Carries the scale from the fields into the parameter strings, which has to happen before the
    // file is saved.
    bm->ScaleCs->SaveDataInParameterStrings();
    const QString black = QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100");
    // The string goes into the map and into the list in one step: the list keeps the number that
    // AppendParString returns beside it.
    bm->ColorList.AddNum(black, bm->AppendParString(black, 9, 0));
    AddSymbolTo(bm, stPointSym, 701000, 1, csStart);
    ZelkTest::TSymbolRecordBuilder b(stAreaSym, number);
    TAreaSym& a = b.As<TAreaSym>();
    a.FillOn = 1;
    a.FillColor = 1;
    a.nColors = 1;
    a.Colors[0] = 1;
    std::vector<uint8_t>& bytes = b.Finish();
    PBaseSym sm = AllocSym(int32_t(bytes.size()));
    std::memcpy(sm, bytes.data(), bytes.size());
    Symbols::CheckSymbol(sm);
    ASSERT_EQ(Symbols::AppendSymbol(bm, sm), number);
    bm->BuildSymTable();
    // LMain is the shared work object: AppendObject takes no object argument and stores what was
    // built here.
    LMain.Init(number, otArea, 0, 0);
    // The first corner is repeated to close the outline: (10, 10) gives (10, 10), (14, 10), (14,
    // 14), (10, 14), (10, 10).
    for (const TPoint& p : {Xy(x, y), Xy(x + 4, y), Xy(x + 4, y + 4), Xy(x, y + 4), Xy(x, y)})
        LMain.AddPoint(p);
    ASSERT_TRUE(bm->AppendObject(0, 0, isNormal, false, false));
    for (const QString& f : shown) {
        const QString record = f + QStringLiteral("\ts1");
        bm->Bm->BackgroundMapList.AddNum(record, bm->AppendParString(record, 8, 0));
    }
    ASSERT_TRUE(Files::SaveFileWithName(name));
    // Put back before bm is released, so that the current map is not one already freed.
    SetCurrentKmd(saved);
    ReleaseMap(bm);
}

// Opens a fresh project for each test and points the program's globals at it: current map,
// MapIsOpen, box listener. TearDown undoes this. A derived fixture calls this SetUp before its own
// work and this TearDown after it.
class CsProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("course.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, true));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        SavedMapIsOpen = MapIsOpen;
        MapIsOpen = true;
        // Borrowed from Kmd and gone with it. Code that swaps Kmd has to swap Cs too.
        Cs = Kmd->Cs.get();
        // Attached after opening, so Calls starts without anything from the opening itself.
        CsBoxListener = &Box;
    }
    void TearDown() override
    {
        // Comes first, while the map is still current and open.
        ObjectIteration::DeselectAllObjects();
        if (UndoFile) {
            Undo::DeleteUndoFile();
            // The global is cleared before Ring frees the object it points to.
            Act = nullptr;
            Ring.reset();
        }
        UndoMain.ClearObjectHeader();
        OldMainObjectIndex = TMainObjectIndex();
        MainObjectIndex = TMainObjectIndex();
        LMain.ClearObjectHeader();
        // Box is a member of this fixture, so the global must let go of it before the fixture
        // ends.
        CsBoxListener = nullptr;
        MapIsOpen = SavedMapIsOpen;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }

    PBaseSym AddSymbol(uint8_t otp, int32_t number, uint8_t csMode = 0, uint8_t csKind = 0,
                       const std::vector<ZelkTest::TSymbolElement>& elements = {})
    {
        return AddSymbolTo(Kmd, otp, number, csMode, csKind, elements);
    }
    // The course symbols of the current numbering: start, a control circle
    // 5 mm across with a 0.35 mm line, finish, a marked route line.
    void AddCourseSymbols()
    {
        // These have course mode 0, unlike the start, control, finish and route symbols below.
        for (int32_t n : {16001, 16002, 16003})
            AddSymbol(stPointSym, n);
        AddSymbol(stTextSym, 704000);
        // Sizes are in hundredths of a millimetre: 600 is a start circle 6 mm across, 400 a finish
        // of 4 mm, each with a 0.35 mm line.
        AddSymbol(stPointSym, 701000, 1, csStart, {{seCircle, 1, 35, 600, ZelkTest::Hundredths({{0, 0}})}});
        AddSymbol(stPointSym, 703000, 1, csControl, {{seCircle, 1, 35, 500, ZelkTest::Hundredths({{0, 0}})}});
        AddSymbol(stPointSym, 706000, 1, csFinish, {{seCircle, 1, 35, 400, ZelkTest::Hundredths({{0, 0}})}});
        AddSymbol(stLineSym, 707000, 1, csMarkedRoute);
    }
    void MakeActive(int32_t number)
    {
        TSymbols& s = *Kmd->Symbols;
        // An unknown number gives a negative index and leaves no active symbol, which a test can
        // use on purpose.
        s.SymIndex = s.SymList.GetSymbolIndexBySymbolNumber(number);
        s.ActSym = s.SymIndex >= 0 ? s.SymList.GetSym(s.SymIndex) : nullptr;
    }

    // A course object of kind letter and code at p (a line from p to q when given).
    uint32_t AddCsObject(const QString& letter, const QString& code, int32_t sym, TPoint p, const TPoint* q = nullptr)
    {
        LMain.Init(sym, q ? otLine : otPoint, 0, 0);
        LMain.AddPoint(p);
        if (q)
            LMain.AddPoint(*q);
        QString s = QStringLiteral("\tY") + letter + QStringLiteral("\ta") + code;
        // The sort string is computed from the finished fields and then becomes the first field.
        // For letter c and code 31 they are "\tYc\ta31".
        SetFirstField(s, TCs::GetSortStringForObjectList(s));
        LMain.ObjectString = s;
        LMain.ObjectStringType = ostCsObject;
        EXPECT_TRUE(Kmd->AppendObject(1, 0, isNormal, false, false));
        // Set by AppendObject. The object is in the map now, but tests call Load to bring it into
        // the lists of Cs.
        return MainObjectIndex.Index;
    }
    uint32_t AddPreviewObject(const QString& s, uint8_t viewType = 3)
    {
        LMain.Init(-2, otPoint, 0, 0);
        LMain.AddPoint(Xy(1, 1));
        LMain.ObjectString = s;
        LMain.ObjectStringType = ostCsPreview;
        EXPECT_TRUE(Kmd->AppendObject(viewType, 0, isNormal, false, false));
        return MainObjectIndex.Index;
    }
    void AddTextBlock(const QString& code)
    {
        QString s = QStringLiteral("\tYt\ta") + code + QStringLiteral("\ttSome text");
        SetFirstField(s, TCs::GetSortStringForObjectList(s));
        Cs->TextBlockList.AddNum(s, Kmd->AppendParString(s, 31, 0));
    }
    // Taken as it stands: the caller supplies the tabs and field letters. No Load is needed, as
    // the string enters the list directly.
    void AddCourse(const QString& s) { Cs->CourseList.AddNum(s, Kmd->AppendParString(s, 2, 0)); }
    void Load() { ASSERT_TRUE(Cs->LoadCourseSettingAndPreviewObjects(QString())); }

    bool IsLive(uint32_t l) { return Kmd->Entry(l)->IsLive(); }
    uint8_t Status(uint32_t l) { return Kmd->Entry(l)->Status; }
    QStringList PreviewStrings() const
    {
        QStringList out;
        for (int i = 0; i < Cs->PreviewList.Count(); ++i)
            out << Cs->PreviewList.Strings(i);
        return out;
    }

    // An undo ring of a window and the process's undo file.
    void StartUndo()
    {
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        Act = Ring.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("tmp"))));
        UndoFile = true;
        // Last, so that the ring starts empty and what the test did before cannot be undone.
        Undo::ClearUndo();
    }

    // Declared first and so destroyed last, after Ring.
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TCs* Cs = nullptr;
    TRecordingBox Box;
    bool SavedMapIsOpen = false;
    std::unique_ptr<TAct> Ring;
    bool UndoFile = false;
};

}

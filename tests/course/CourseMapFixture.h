// CourseMapFixture.h — a course-setting project with course symbols and the
// control-description symbols built byte by byte, and the objects a sheet or
// preview leaves, read back for the tests of course maps.
#pragma once
#include "course/CsFixture.h"

#include <cstring>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CdIofSymbol.h"
#include "course/CsPreview.h"
#include "course/CsVariation.h"
#include "render/KmdRenderDocument.h"
#include "symbols/Config.h"

namespace CsTest {

// A map object read back: symbol, type, points, text, view type, angle.
struct TFound {
    // ViewType comes from the object's index entry; the other values are read from the object
    // itself.
    uint32_t Index = 0;
    int32_t Sym = 0;
    uint8_t Otp = 0, ViewType = 0;
    std::vector<TPoint> Points;
    QString Text, ObjectString;
    int16_t Ang = 0;
};

// SetUp replaces global hooks and settings that live outside the project, and TearDown puts them
// back. A test usually notes Kmd->nIndex, runs a step that draws, and then reads the new objects
// with ObjectsFrom and OfSym.
class CourseMap : public CsProject {
protected:
    void SetUp() override
    {
        // The base class has to run first, because everything below uses the Kmd and Cs it
        // provides.
        CsProject::SetUp();
        // Saved before InstallRenderHooks, so that TearDown restores the hook from before the test
        // and not the one installed here.
        SavedTextHook = CalculateTextExtentHook;
        InstallRenderHooks();
        SavedUndoEnabled = Undo::UndoEnabled;
        Kmd->ScaleCs->MapScale = 10000;
        // A colour goes in only when the list is empty, so a project that already has colours
        // keeps them unchanged.
        if (Kmd->ColorList.Count() == 0)
            Kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Purple"), 1, 0, 100, 0, 0, false, 100));
        // Course symbols (course numbering, older description numbering).
        AddSymbol(stPointSym, 701000, 1, csStart, {{seCircle, 1, 35, 600, ZelkTest::Hundredths({{0, 0}})}});
        AddSymbol(stPointSym, 703000, 1, csControl, {{seCircle, 1, 35, 500, ZelkTest::Hundredths({{0, 0}})}});
        AddSymbol(stPointSym, 706000, 1, csFinish, {{seCircle, 1, 35, 400, ZelkTest::Hundredths({{0, 0}})}});
        AddSymbol(stLineSym, 707000, 1, csMarkedRoute);
        AddLine(705000, 1);
        AddText(704000, 1, 60);
        AddText(704001, 1, 40);
        // Description symbols.
        for (int32_t n : {13003, 13004, 14001, 14002, 14003, 15001, 15002, 15003, 15004, 15005, 1001, 5001})
            AddSymbol(stPointSym, n, 2, 0, {{seCircle, 1, 20, 100, ZelkTest::Hundredths({{0, 0}})}});
        AddLine(16001, 2);
        AddLine(16002, 2);
        // The end value is included, which gives seven text symbols, 17001 to 17007.
        for (int32_t n = 17001; n <= 17007; ++n)
            AddText(n, 2, 80);
        AddSymbol(stAreaSym, 18001, 2);
        Cs->InitIsomSymbolNumbers();
    }
    void TearDown() override
    {
        // The description size is shared state too, so it goes back to 6 whatever size a test has
        // set.
        CdIofSymbol::InitControlDescriptionSize(6);
        CalculateTextExtentHook = SavedTextHook;
        Undo::UndoEnabled = SavedUndoEnabled;
        // The preview and variation values are static and belong to no project. Without these
        // resets, the course, forks and leg lengths of one test would still be there in the next.
        CsPreview::ClearCourseInfo();
        CsPreview::ResolvedCourse.clear();
        // This one starts at 1, unlike the counters around it, which go back to 0.
        CsPreview::FirstControlNumber = 1;
        CsPreview::ForkCount = 0;
        CsPreview::BranchCount.fill(0);
        CsPreview::SelectedBranch.fill(0);
        CsPreview::MaxBranches.fill(0);
        CsPreview::ForkLeg.fill(0);
        CsPreview::ClassesSelected = false;
        CsPreview::CourseLengthText.clear();
        CsPreview::CourseLengthKmText.clear();
        CsPreview::LegLengths.clear();
        CsPreview::FinishLegLength.clear();
        CsPreview::CourseControlCount = 0;
        CsVariation::VariationCheckSumList.clear();
        // The base class closes down last, in the reverse order of SetUp.
        CsProject::TearDown();
    }

    // The fields are written through the builder before Finish. Append then copies the bytes, so
    // the symbol in the project does not depend on the builder b, which ends with this method.
    void AddLine(int32_t number, uint8_t csMode)
    {
        ZelkTest::TSymbolRecordBuilder b(stLineSym, number);
        b.As<TLineSym>().LineWidth = 35;
        b.As<TLineSym>().LineColor = 1;
        std::vector<uint8_t>& bytes = b.Finish();
        Append(bytes, csMode);
    }
    void AddText(int32_t number, uint8_t csMode, int16_t size)
    {
        ZelkTest::TSymbolRecordBuilder b(stTextSym, number);
        TTextSym& t = b.As<TTextSym>();
        TextToShortString(t.FontName, 32, QStringLiteral("Arial"));
        t.FontColor = 1;
        t.FontSize = size;
        t.Weight = 400;
        t.WordSpace = 100;
        t.LineSpace = 100;
        Append(b.Finish(), csMode);
    }
    // Turns a finished record into a symbol of the project: memory of the record's size is
    // allocated, filled, checked and handed to the symbol list, and is not released here.
    void Append(std::vector<uint8_t>& bytes, uint8_t csMode)
    {
        PBaseSym sm = AllocSym(int32_t(bytes.size()));
        std::memcpy(sm, bytes.data(), bytes.size());
        // Set after the copy, because memcpy would otherwise overwrite it with the value from the
        // record.
        sm->CsMode = csMode;
        Symbols::CheckSymbol(sm);
        Symbols::AppendSymbol(Kmd, sm);
        // Rebuilt after each symbol, so the next step can already look up the new number.
        Kmd->BuildSymTable();
    }

    // A course object with extra fields (tab-separated, e.g. "\tt45 text").
    uint32_t Object(const char* letter, const QString& code, int32_t sym, TPoint p, const QString& fields = {},
                    const TPoint* q = nullptr)
    {
        // Without extra fields the object stays as AddCsObject made it. With them it is read back
        // into LMain, changed and saved, so the shared LMain is overwritten.
        const uint32_t n = AddCsObject(QString::fromLatin1(letter), code, sym, p, q);
        if (!fields.isEmpty()) {
            Kmd->GetObject(n, LMain, false);
            QString s = LMain.ObjectString + fields;
            // The sort string is calculated from the text with the new fields already added, and
            // then replaces the first field.
            SetFirstField(s, TCs::GetSortStringForObjectList(s));
            LMain.ObjectString = s;
            Kmd->SaveObject(n, false, false);
        }
        return n;
    }

    // Live objects appended after first, optionally only of one view type.
    std::vector<TFound> ObjectsFrom(uint32_t first, int viewType = -1) const
    {
        // The first index is included, so a caller passes the old nIndex + 1 to get just the new
        // objects.
        std::vector<TFound> out;
        TZelkObject obj(TZelkObject::TGrowOnDemand{16});
        for (uint32_t l = first; l <= Kmd->nIndex; ++l) {
            // A negative viewType accepts every view type.
            const TObjectIndex* e = Kmd->Entry(l);
            if (!e || e->Status != isNormal || (viewType >= 0 && e->ViewType != viewType))
                continue;
            // An object that can't be read is left out without an error, so a count that is too
            // small may also mean a failed read.
            if (!Kmd->GetObject(l, obj, false))
                continue;
            TFound f;
            f.Index = l;
            f.Sym = obj.Sym;
            f.Otp = obj.Otp;
            f.ViewType = e->ViewType;
            f.Text = obj.Text;
            f.ObjectString = obj.ObjectString;
            f.Ang = obj.Ang;
            // The points are copied because obj is filled again for the next object.
            for (uint32_t i = 0; i < obj.nItem; ++i)
                f.Points.push_back(obj.Poly[i]);
            out.push_back(f);
        }
        return out;
    }
    // Returns copies in the order of the input, so positions in the result still follow the object
    // index.
    static std::vector<TFound> OfSym(const std::vector<TFound>& all, int32_t sym)
    {
        std::vector<TFound> out;
        for (const TFound& f : all)
            if (f.Sym == sym)
                out.push_back(f);
        return out;
    }
    // Clears the old course information before setting the new one. The course is a tab-separated
    // row whose first field is the name: "Long", a tab and "Yn" gives "Long" as the name, the
    // single name and the multi name.
    void UseCourse(const QString& course)
    {
        CsPreview::ClearCourseInfo();
        CsPreview::CourseInfo.sCourse = course;
        CsPreview::CourseInfo.sName = GetFirstField(course);
        CsPreview::CourseInfo.sSingle = CsPreview::CourseInfo.sMulti = CsPreview::CourseInfo.sName;
    }
    // Lets tests write rows with a visible separator: "A|Yc" becomes "A", a tab and "Yc". A real
    // bar can't be written this way.
    static QString S(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), QStringLiteral("\t")); }

    decltype(CalculateTextExtentHook) SavedTextHook = nullptr;
    bool SavedUndoEnabled = true;
};

}

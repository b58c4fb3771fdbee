// CsEventFixture.h — an event of start S1, controls 31 to 36, finish F1 and a
// marked route 5, with courses written in a tab shorthand; the resolution and
// statistics state put back after each test.
#pragma once
#include "course/CsFixture.h"
#include "course/CsPreview.h"
#include "course/CsStatistik.h"
#include "course/CsVariation.h"

namespace CsTest {

// An interface string set for one test and put back after it.
struct TSetString {
    QString& Text;
    QString Saved;
    TSetString(QString& text, const char* value) : Text(text), Saved(text) { Text = QString::fromUtf8(value); }
    ~TSetString() { Text = Saved; }
};

class CsEvent : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        AddCourseSymbols();
        AddCsObject(QStringLiteral("s"), QStringLiteral("S1"), 701000, Xy(0, 0));
        for (int i = 0; i < 6; ++i)
            AddCsObject(QStringLiteral("c"), QString::number(31 + i), 703000, Xy(20 * (i + 1), 0));
        AddCsObject(QStringLiteral("f"), QStringLiteral("F1"), 706000, Xy(200, 0));
        const TPoint q = Xy(30, 10);
        AddCsObject(QStringLiteral("m"), QStringLiteral("5"), 707000, Xy(30, 5), &q);
        Load();
        ZelkTest::ResetBoxes();
    }
    void TearDown() override
    {
        using namespace CsPreview;
        ClearCourseInfo();
        ResolvedCourse.clear();
        ForkCount = 0;
        BranchCount.fill(0);
        SelectedBranch.fill(0);
        MaxBranches.fill(0);
        ForkLeg.fill(0);
        FirstControlNumber = 1;
        CsVariation::VariationCheckSumList.clear();
        CsVariation::PermutationDivisor.clear();
        CsStatistik::Clear();
        CsProject::TearDown();
    }
    // "|" stands for a tab.
    static QString S(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }
    void Course(const char* text) { AddCourse(S(text)); }
};

}

// The Insert dialog of the course box, answered in place of the user.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTableWidget>

#include "course/ui/CsInsertVariation.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// Each test works through Run, which puts the test's own function in the place of the user, opens
// the dialog and hands back the edited field string. The recording answerers that TearDown
// reinstalls are the ones that fill ShownBoxes.
class CsInsert : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::ResetBoxes();
    }
    // Runs the dialog; answer sets it up as the user would and says OK or not.
    QString Run(const QString& given, int legs, const std::function<bool(TCsInsertDlg&)>& answer, bool* ok = nullptr)
    {
        Platform::SetModalAnswerer([&](QDialog& d) {
            // The cast is unchecked and relies on Command opening no other kind of dialog while
            // this answerer is in place.
            return answer(static_cast<TCsInsertDlg&>(d)) ? QDialog::Accepted : QDialog::Rejected;
        });
        QString s = given;
        const bool result = Dlg.Command(s, legs);
        if (ok)
            *ok = result;
        return s;
    }
    // A bar stands for the tab before each field, so "|r4|v" becomes tab, r4, tab, v.
    static QString S(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }
    static QStringList Texts(const TCsInsertDlg& d)
    {
        QStringList out;
        for (const QStringList& c : d.Columns())
            out << c.join(QLatin1Char(','));
        return out;
    }

    // One dialog serves all runs of a test, so the cases also show that Command sets it up afresh:
    // a leg moved in one case must not stay moved in the next.
    TCsInsertDlg Dlg;
};

TEST_F(CsInsert, OneLegOffersMarkersOnly)
{
    // Both start as true, so the checks below fail if the answer never ran.
    bool teamEnabled = true, legEnabled = true;
    const QString s = Run(QString(), 1, [&](TCsInsertDlg& d) {
        EXPECT_TRUE(d.CrossingPointB->isChecked());
        teamEnabled = d.TeamB->isEnabled();
        legEnabled = d.LegB->isEnabled() || d.VarB->isEnabled();
        return true;
    });
    EXPECT_EQ(s, S("|k"));
    EXPECT_FALSE(teamEnabled);
    EXPECT_FALSE(legEnabled);

    struct Case {
        // A pointer to member lets one loop press a different button in each case.
        QRadioButton* TCsInsertDlg::*button;
        const char* fields;
    };
    const Case cases[] = {{&TCsInsertDlg::PassageB, "|w"}, {&TCsInsertDlg::MapChangeB, "|g"}};
    for (const Case& c : cases)
        EXPECT_EQ(Run(QString(), 1, [&](TCsInsertDlg& d) { (d.*c.button)->setChecked(true); return true; }),
                  S(c.fields));

    bool ok = true;
    EXPECT_EQ(Run(QStringLiteral("kept"), 1, [](TCsInsertDlg&) { return false; }, &ok), QStringLiteral("kept"));
    EXPECT_FALSE(ok);
}

TEST_F(CsInsert, TeamVariationOfFourLegs)
{
    // The answer changes nothing and says OK only if the team variation is already chosen. Four
    // legs then give r4, one v for each leg and the closing q.
    EXPECT_EQ(Run(QString(), 4, [](TCsInsertDlg& d) { return d.TeamB->isChecked(); }), S("|r4|v|v|v|v|q"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsInsert, MoreThanSevenLegsWarnOfTeamVariations)
{
    // Eight legs are one too many for the preselection, and choosing the team variation by hand
    // brings up one box. The run ends with Cancel, as only the box matters.
    Run(QString(), 8, [](TCsInsertDlg& d) {
        EXPECT_FALSE(d.TeamB->isChecked());
        d.TeamB->click();
        return false;
    });
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("more then 7 variants")));
}

TEST_F(CsInsert, LegVariationFromThePrefilledGrid)
{
    const QString s = Run(S("|l|b1-2|b3|p"), 3, [](TCsInsertDlg& d) {
        EXPECT_FALSE(d.VarB->isEnabled());
        d.LegB->click();
        EXPECT_TRUE(d.VarB->isEnabled());
        return true;
    });
    EXPECT_EQ(s, S("|l|b1-2|b3|p"));
}

TEST_F(CsInsert, DraggedLegsCloseTheirGaps)
{
    struct Case {
        const char* what;
        int column, row, to;
        std::vector<const char*> columns;
        const char* fields;
    };
    // The grid starts as 1,2 then 3 then an empty column. In the second case leg 1 leaves the
    // first column, leg 2 moves up, and leg 1 lands behind 3, written as b3-1. In the third, leg 3
    // goes to the last column, but its old column is now empty, so it slides back.
    const Case cases[] = {
        {"onto the first column", 1, 0, 0, {"1,2,3", "", ""}, "|l|b1-2-3|p"},
        {"a gap moves up", 0, 0, 1, {"2", "3,1", ""}, "|l|b2|b3-1|p"},
        {"an empty column moves right", 1, 0, 2, {"1,2", "3", ""}, "|l|b1-2|b3|p"},
        {"an empty cell drags nothing", 2, 0, 0, {"1,2", "3", ""}, "|l|b1-2|b3|p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList columns;
        const QString s = Run(S("|l|b1-2|b3|p"), 3, [&](TCsInsertDlg& d) {
            d.LegB->click();
            d.VarBMouseDown(c.column, c.row);
            d.VarBMouseUp(c.to);
            columns = Texts(d);
            return true;
        });
        QStringList want;
        for (const char* w : c.columns)
            want << QLatin1String(w);
        EXPECT_EQ(columns, want);
        EXPECT_EQ(s, S(c.fields));
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}

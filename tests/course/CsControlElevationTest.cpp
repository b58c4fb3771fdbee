// Control heights from a 3 x 3 elevation model and set by hand.
#include "course/CsFixture.h"

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsControlElevation.h"
#include "terrain/Dem.h"

using namespace CsTest;
using CsControlElevation::TRow;

namespace {

// Expected heights of the model pass through the same formatting as the program's. Heights set by
// hand are written out in the tests, because their form with a point is itself under test.
QString Metres(double m) { return FloatToFixedStr(m, 2); }

// At 1:10,000 a millimetre is 10 m: the model's nodes lie 1 mm apart east of
// the map's origin, 100, 110 and 120 m high from west to east.
class CsElevation : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        AddCourseSymbols();
        AddSymbol(stPointSym, 704100, 1, 4);   // a description object's symbol
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
    }
    // The grid is in centimetres: cells of 1000 are 10 m, and 10000 to 12000 are 100 to 120 m. Its
    // first row lies 10 m north of the origin, so objects at y = 0 are on the middle row. It is
    // kept out of SetUp because one test needs the project without a model.
    void LoadModel()
    {
        std::vector<uint32_t> h(9);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                h[size_t(r) * 3 + size_t(c)] = uint32_t(10000 + 1000 * c);
        ASSERT_TRUE(Kmd->Dem->SetGrid(60000000, 20001000, 1000, 3, 3, std::move(h)));
    }
    void TearDown() override
    {
        Kmd->Dem->Reset();
        CsProject::TearDown();
    }
    // A marked route has two points, its start p and its end q.
    uint32_t Route(const char* code, TPoint p, TPoint q) { return AddCsObject(QStringLiteral("m"), QString::fromUtf8(code), 707000, p, &q); }
    // Takes one field of each row in row order, so a single comparison covers the values, their
    // order and the number of rows.
    QStringList Column(const std::vector<TRow>& rows, QString TRow::*field)
    {
        QStringList out;
        for (const TRow& r : rows)
            out << r.*field;
        return out;
    }
    // Returns a reference into rows, so the caller's vector has to stay alive and unchanged while
    // it is used.
    const TRow& RowOf(const std::vector<TRow>& rows, const char* code)
    {
        for (const TRow& r : rows)
            if (r.Code == QString::fromUtf8(code))
                return r;
        // A reference has to be returned even when the code is not found; the static empty row
        // stays valid, and the failure is recorded beside it.
        static const TRow none;
        ADD_FAILURE() << code;
        return none;
    }
    // Gives the fields u and v as one text. An absent field reads "no u" or "no v", which tells it
    // apart from one that is there but empty.
    QString Stored(const char* code)
    {
        QString s;
        EXPECT_TRUE(Cs->GetObject(QString::fromUtf8(code), s));
        return (HasField(s, u'u') ? GetStrField(s, u'u') : QStringLiteral("no u")) + QStringLiteral(" ")
               + (HasField(s, u'v') ? GetStrField(s, u'v') : QStringLiteral("no v"));
    }
};

TEST_F(CsElevation, WithoutAModelHeightsAreDashesUnlessSetByHand)
{
    AddCsObject(QStringLiteral("s"), QStringLiteral("S1"), 701000, Xy(0, 0));
    const uint32_t c31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(1, 0));
    AddCsObject(QStringLiteral("f"), QStringLiteral("F1"), 706000, Xy(2, 0));
    AddCsObject(QStringLiteral("d"), QStringLiteral("A"), 704100, Xy(5, 5));
    AddTextBlock(QStringLiteral("7"));
    Load();
    ASSERT_TRUE(Kmd->GetObject(c31, LMain, false));
    // The height goes into the object's own string in the map, so the project has to be loaded
    // again before Rows can see it.
    LMain.ObjectString += QStringLiteral("\tu250.00\tv1");
    Kmd->SaveObject(c31, false, false);
    Load();
    const std::vector<TRow> rows = CsControlElevation::Rows(*Cs);
    // The description object and the text block get no row, although both are in the map.
    EXPECT_EQ(Column(rows, &TRow::Code), QStringList({"S1", "31", "F1"}));
    EXPECT_EQ(Column(rows, &TRow::Dem), QStringList({"-", "-", "-"}));
    EXPECT_EQ(Column(rows, &TRow::Used), QStringList({"-", "250.00", "-"}));
    // Even control 31 shows a dash here: its height by hand has no model height to be compared
    // with.
    EXPECT_EQ(Column(rows, &TRow::Difference), QStringList({"-", "-", "-"}));
}

TEST_F(CsElevation, ModelHeightsInCentimetresAndMarkedRoutesByTheirEnds)
{
    AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(0, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("32"), 703000, Xy(0.5, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("33"), 703000, Xy(10, 0));
    Route("5", Xy(10, 0), Xy(2, 0));   // starts outside the model
    Route("6", Xy(0, 0), Xy(2, 0));
    Route("7", Xy(2, 0), Xy(10, 0));   // ends outside
    Load();
    LoadModel();
    const std::vector<TRow> rows = CsControlElevation::Rows(*Cs);
    EXPECT_EQ(RowOf(rows, "31").Dem, Metres(100));
    // 0.5 mm is 5 m, halfway between the nodes of 100 m and 110 m, so the height is interpolated.
    // Control 33 at 100 m east is beyond the model's 20 m and gets 0.
    EXPECT_EQ(RowOf(rows, "32").Dem, Metres(105));
    EXPECT_EQ(RowOf(rows, "33").Dem, Metres(0));
    // A route takes the mean of its two ends, 110 m for 100 and 120. An end outside the model is
    // left out and not counted as 0, which would give 60 here.
    EXPECT_EQ(RowOf(rows, "5").Dem, Metres(120));
    EXPECT_EQ(RowOf(rows, "6").Dem, Metres(110));
    EXPECT_EQ(RowOf(rows, "7").Dem, Metres(120));
    EXPECT_EQ(RowOf(rows, "31").Used, Metres(100));
    EXPECT_EQ(RowOf(rows, "31").Difference, Metres(0));
}

TEST_F(CsElevation, HandHeightsAreStoredWithAPointAndTwoDecimals)
{
    AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(0, 0));
    Load();
    LoadModel();
    std::vector<TRow> rows = CsControlElevation::Rows(*Cs);
    // A reference, so that StoreUsed changes the row in the vector, as its new texts are checked
    // after each call.
    TRow& row = rows[0];
    struct Case {
        const char* typed;
        bool stored;
        const char* field;
        QString used;
        QString difference;
    };
    const Case cases[] = {
        {"123,5", true, "123.50 1", QStringLiteral("123.50"), Metres(23.5)},
        {" 98.765 ", true, "98.77 1", QStringLiteral("98.77"), Metres(-1.23)},
        // Sea level is a height: 0 is kept, only "-" or nothing clears.
        {"0", true, "0.00 1", QStringLiteral("0.00"), Metres(-100)},
        {"-", true, "no u no v", Metres(100), Metres(0)},
        {"7", true, "7.00 1", QStringLiteral("7.00"), Metres(-93)},
        {"", true, "no u no v", Metres(100), Metres(0)},
        {"12a", false, "no u no v", Metres(100), Metres(0)},
    };
    // The cases run on the same row and build on each other: "-" and the empty text each clear a
    // height stored just before, and "12a" must leave the cleared state as it is. Comma and point
    // are both accepted. The difference is height by hand less model height, 98.77 - 100 = -1.23.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CsControlElevation::StoreUsed(*Cs, row, QString::fromUtf8(c.typed)), c.stored);
        EXPECT_EQ(Stored("31"), QString::fromUtf8(c.field));
        EXPECT_EQ(row.Used, c.used);
        EXPECT_EQ(row.Difference, c.difference);
    }
    CsControlElevation::StoreUsed(*Cs, row, QStringLiteral("0"));
    // Loading again shows that the 0 was kept in the project and not just in the row, and that it
    // still wins over the model's 100 m.
    Load();
    EXPECT_EQ(CsControlElevation::Rows(*Cs)[0].Used, QStringLiteral("0.00"));
}

}

// Course canvases: the XML they are stored in, the refusals of the reader,
// applying a canvas to the document and the description parameters.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "background/BackgroundMapSys.h"
#include "course/Canvases.h"
#include "document/ScreenWinState.h"
#include "print/Print.h"
#include "CsFixture.h"

namespace {

// Fixture with two courses, so that course index 0 is Men A and 1 is Women A, and three stored
// export rectangles. ScreenWinRect and the print scale live outside the project: without saving
// them here and putting them back in TearDown, a canvas applied in one test would leak into the
// next.
class CanvasesModel : public CsTest::CsProject {
protected:
    void SetUp() override {
        CsProject::SetUp();
        Kept = ScreenWinRect;
        KeptScale = PrintState().PrintScale;
        Kmd->ScaleCs->MapScale = 15000;
        AddCourse(QStringLiteral("Men A"));
        AddCourse(QStringLiteral("Women A"));
        // The name North is stored twice with different edges, so a lookup by name has to choose.
        // South is given in map units of 25600 to the millimetre: 2560000 is 100 mm and 5120000 is
        // 200 mm.
        Kmd->PrintAndExportRectangleList.Add(QStringLiteral("North\tl100\tb200\tr300\tt400"));
        Kmd->PrintAndExportRectangleList.Add(QStringLiteral("North\tl1\tb2\tr3\tt4"));
        Kmd->PrintAndExportRectangleList.Add(QStringLiteral("South\tl2560000\tb0\tr5120000\tt2560000"));
        // Borrowed pointer: Cs keeps the ownership, so C must not be deleted or used after the
        // project is torn down.
        C = Cs->Canvases.get();
    }
    void TearDown() override {
        ScreenWinRect = Kept;
        PrintState().PrintScale = KeptScale;
        CsProject::TearDown();
    }
    // Puts a canvas straight into the list without touching the XML text. The list holds owning
    // pointers, so the returned reference survives later calls of Add, but not a clear of the
    // list.
    TCanvas& Add(const QString& name, const QString& rect, int32_t scale, QStringList courses) {
        auto c = std::make_unique<TCanvas>();
        c->Name = name;
        c->ExportRectangleName = rect;
        c->Scale = scale;
        c->CdSymbolsSize = 6;
        c->CdMaxLength = 25;
        c->CoursesClasses = courses;
        C->List.push_back(std::move(c));
        return *C->List.back();
    }
    LRect Kept;
    double KeptScale = 0;
    TCanvases* C = nullptr;
};

}

TEST_F(CanvasesModel, XmlIsWrittenLineByLineAndReadBack) {
    // The ampersand here and the angle brackets in the canvas name below must come out as
    // entities, or the text would not be well-formed.
    C->ExportFolder = QStringLiteral("/tmp/out & more");
    C->Activate = true;
    // Symbol numbers are kept in thousandths and written with a point: 101000 becomes 101.000 and
    // 1009 becomes 1.009, with the zeros kept.
    C->UsedSymbols = {101000, 1009};
    C->UsedBackgroundMaps = {QStringLiteral("forest.kmd")};
    TCanvas& a = Add(QStringLiteral("Forest & <Park>"), QStringLiteral("South"), 10000, {QStringLiteral("Men A")});
    // The size is written with one decimal, so 6.24 is stored as 6.2 and the copy read back has
    // 6.2, not the value set here.
    a.CdSymbolsSize = 6.24;
    a.BackgroundMaps = {{QStringLiteral("forest.kmd"), true}};
    a.SymbolStatus = {{QStringLiteral("101000"), false}, {QStringLiteral("1009"), true}};
    C->WriteXml(true);
    // The rectangle is written next to its name in millimetres with two decimals: South's right
    // edge 5120000 / 25600 gives 200.00. Line ends are CR LF, and the comparison is exact, so the
    // order of the elements counts too.
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\"?>\r\n<ZelkScript>\r\n<CsCanvas>\r\n<ExportFolder>/tmp/out &amp; more</ExportFolder>\r\n"
        "<Activate>true</Activate>\r\n<IsCourses>true</IsCourses>\r\n<UsedSymbols>\r\n<Symbol>101.000</Symbol>\r\n"
        "<Symbol>1.009</Symbol>\r\n</UsedSymbols>\r\n<UsedBackgroundMaps>\r\n<BackgroundMap>forest.kmd</BackgroundMap>\r\n"
        "</UsedBackgroundMaps>\r\n<Canvas>\r\n<Name>Forest &amp; &lt;Park&gt;</Name>\r\n"
        "<ExportRectangleName>South</ExportRectangleName>\r\n<ExportRectangle>\r\n<L>100.00</L>\r\n<B>0.00</B>\r\n"
        "<R>200.00</R>\r\n<T>100.00</T>\r\n</ExportRectangle>\r\n<ExportScale>10000</ExportScale>\r\n"
        "<CdSymbolsSize>6.2</CdSymbolsSize>\r\n<CdMaxLength>25</CdMaxLength>\r\n<BackgroundMaps>\r\n"
        "<BackgroundMap visible=\"true\">forest.kmd</BackgroundMap>\r\n</BackgroundMaps>\r\n<Symbols>\r\n"
        "<Symbol visible=\"false\">101.000</Symbol>\r\n<Symbol visible=\"true\">1.009</Symbol>\r\n</Symbols>\r\n"
        "<Courses>\r\n<Course>Men A</Course>\r\n</Courses>\r\n</Canvas>\r\n</CsCanvas>\r\n</ZelkScript>\r\n");
    EXPECT_EQ(C->ParameterString, expected);

    // An independent check of well-formedness that runs only where xmllint is installed; elsewhere
    // the test goes on without it.
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        QFile f(Folder.File(QStringLiteral("canvases.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(expected.toUtf8());
        // Closing flushes the buffer; xmllint is another process and would otherwise find an empty
        // or cut file.
        f.close();
        EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), f.fileName()}), 0);
    }

    // A second, empty model gets nothing but the text, so whatever it holds afterwards has come
    // through the XML.
    TCanvases back(Kmd);
    back.ParameterString = C->ParameterString;
    ASSERT_TRUE(back.ParseXml());
    EXPECT_EQ(back.ExportFolder, C->ExportFolder);
    EXPECT_TRUE(back.Activate);
    EXPECT_EQ(back.UsedSymbols, C->UsedSymbols);
    EXPECT_EQ(back.UsedBackgroundMaps, C->UsedBackgroundMaps);
    ASSERT_EQ(back.List.size(), 1u);
    const TCanvas& b = *back.List[0];
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.Scale, 10000);
    EXPECT_DOUBLE_EQ(b.CdSymbolsSize, 6.2);
    EXPECT_EQ(b.CdMaxLength, 25);
    EXPECT_EQ(b.BackgroundMaps, a.BackgroundMaps);
    EXPECT_EQ(b.SymbolStatus, a.SymbolStatus);
    EXPECT_EQ(b.CoursesClasses, a.CoursesClasses);
}

TEST_F(CanvasesModel, ReadingDefaultsClassesAndRectangles) {
    // Input that differs from what the writer makes: another root name, blanks around the name, a
    // decimal comma, a size of zero, no CdMaxLength, and Classes although IsCourses says true.
    C->ParameterString = QStringLiteral(
        "<Script><CsCanvas><IsCourses>true</IsCourses><Canvas><Name> A </Name><ExportRectangleName>East</ExportRectangleName>"
        "<ExportRectangle><L>10</L><B>20,5</B><R>30</R><T>40</T></ExportRectangle><CdSymbolsSize>0</CdSymbolsSize>"
        "<Classes><Class>H21</Class></Classes></Canvas></CsCanvas></Script>");
    ASSERT_TRUE(C->ParseXml());
    ASSERT_EQ(C->List.size(), 1u);
    EXPECT_EQ(C->List[0]->Name, QStringLiteral("A"));
    // A size of 0 is replaced by 6, and the missing maximum length becomes 50.
    EXPECT_DOUBLE_EQ(C->List[0]->CdSymbolsSize, 6);
    EXPECT_EQ(C->List[0]->CdMaxLength, 50);
    // The Classes element outweighs the IsCourses flag read before it.
    EXPECT_FALSE(C->IsCourses);
    LRect r;
    ASSERT_TRUE(Canvases::FindExportRectangle(*Kmd, QStringLiteral("East"), r));
    // East was unknown to the project, so reading adds it. The order is left, bottom, right, top,
    // and 20,5 mm becomes 20.5 * 25600 = 524800.
    EXPECT_EQ(r, (LRect{256000, 524800, 768000, 1024000}));
    TNumStringList stored;
    // Strings of type 29 are loaded from the file again: the three of SetUp and East make 4, so
    // the new rectangle is stored and not just held in memory.
    Kmd->LoadPStringList(stored, 29);
    EXPECT_EQ(stored.Count(), 4);

    // Without canvases only the frame is kept.
    C->List.clear();
    C->WriteXml(false);
    EXPECT_EQ(C->ParameterString, QStringLiteral("<?xml version=\"1.0\"?>\r\n<ZelkScript>\r\n</ZelkScript>\r\n"));
}

TEST_F(CanvasesModel, ABadTextLeavesTheModelAsItWas) {
    Add(QStringLiteral("Kept"), QStringLiteral("South"), 10000, {});
    // Three ways to fail: a document type with nested entities (10 * 10 * 10 = 1000 letters when
    // expanded), a symbol that is no number, and a text that ends too early. The last two hold a
    // complete canvas X before the error, so a reader that filled the list as it went would be
    // caught.
    const char* bad[] = {
        ("<?xml version=\"1.0\"?><!DOCTYPE z [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><ZelkScript><CsCanvas><Canvas><Name>&c;</Name></Canvas>"
         "</CsCanvas></ZelkScript>"),
        ("<ZelkScript><CsCanvas><Canvas><Name>X</Name></Canvas><UsedSymbols><Symbol>big</Symbol></UsedSymbols>"
         "</CsCanvas></ZelkScript>"),
        "<ZelkScript><CsCanvas><Canvas><Name>X</Name></Canvas>",
    };
    for (const char* text : bad) {
        C->ParameterString = QString::fromUtf8(text);
        QString why;
        EXPECT_FALSE(C->ParseXml(&why)) << text;
        EXPECT_FALSE(why.isEmpty());
        ASSERT_EQ(C->List.size(), 1u);
        EXPECT_EQ(C->List[0]->Name, QStringLiteral("Kept"));
    }
}

TEST_F(CanvasesModel, SetCanvasAppliesTheFirstMatchingCanvas) {
    C->Activate = true;
    QString bm = QStringLiteral("forest.kmd\ts1");
    Kmd->Bm->BackgroundMapList.AddNum(bm, Kmd->AppendParString(bm, 8, 0));
    AddSymbol(stPointSym, 111000);
    // The course is called Men A; the lower case shows that names are matched without regard to
    // case.
    TCanvas& north = Add(QStringLiteral("N"), QStringLiteral("North"), 10000, {QStringLiteral("men a")});
    north.BackgroundMaps = {{QStringLiteral("forest.kmd"), false}};
    // No symbol 999000 is added here; an entry for an absent symbol must not stop the others from
    // being applied.
    north.SymbolStatus = {{QStringLiteral("111000"), false}, {QStringLiteral("999000"), true}};
    // This canvas lists Men A as well, but it stands second, so course 0 gets North. Course index
    // -1 finds it through AllControlsName.
    Add(QStringLiteral("S"), QStringLiteral("South"), 7500, {QStringLiteral("Men A"), AllControlsName});

    C->SetCanvas(0);
    EXPECT_EQ(C->SelectedCourseClassNameInCsBox, QStringLiteral("Men A"));
    EXPECT_EQ(C->SelectedExportRectangleName, QStringLiteral("North"));
    EXPECT_EQ(ScreenWinRect, (LRect{1, 2, 3, 4}));   // the last rectangle of that name
    EXPECT_EQ(PrintState().PrintScale, 10000);
    EXPECT_EQ(GetStrField(Kmd->Bm->BackgroundMapList.Strings(0), u's'), QStringLiteral("0"));
    // Only the low four bits are compared; the symbol switched off by the canvas has the value 2
    // there.
    EXPECT_EQ(Kmd->Symbols->FindSymbol(111000)->Status & 15, 2);
    LRect red;
    EXPECT_TRUE(C->RedCanvasExtent(red));

    C->SetCanvas(-1);
    EXPECT_EQ(C->SelectedExportRectangleName, QStringLiteral("South"));
    // Index 1 is Women A, which no canvas lists. Without a match the earlier selection is cleared
    // instead of staying on South.
    for (int32_t none : {-2, -3, 1}) {
        C->SetCanvas(none);
        EXPECT_TRUE(C->SelectedCourseClassNameInCsBox.isEmpty()) << none;
        EXPECT_TRUE(C->SelectedExportRectangleName.isEmpty()) << none;
        EXPECT_FALSE(C->RedCanvasExtent(red));
    }
    C->SetCanvas(0);
    // Once Activate is off, SetCanvas returns without clearing, so North stays selected even for
    // -2, while the red extent is no longer reported.
    C->Activate = false;
    C->SetCanvas(-2);
    EXPECT_EQ(C->SelectedExportRectangleName, QStringLiteral("North"));
    EXPECT_FALSE(C->RedCanvasExtent(red));
}

TEST_F(CanvasesModel, DescriptionSizeIsScaledToTheExport) {
    // 6 * 10000 / 15000 = 4: the size on the map is reduced so that the export at the larger scale
    // shows it at 6 again.
    EXPECT_DOUBLE_EQ(Canvases::CdSizeOnMap(6, 15000, 10000), 4.0);
    Cs->OptionsPs = QStringLiteral("\ts6.00\ti20\te Event");
    C->Activate = true;
    Add(QStringLiteral("N"), QStringLiteral("North"), 10000, {QStringLiteral("Men A")});
    C->SetCanvas(0);
    // The result is a changed copy: the size is scaled, i is replaced by the canvas's CdMaxLength
    // of 25, and other fields such as e keep their text with its leading blank. OptionsPs itself
    // must stay as it is.
    const QString s = C->SetControlDescriptionParameter(0);
    EXPECT_EQ(GetStrField(s, u's'), QStringLiteral("4.00"));
    EXPECT_EQ(GetIntField(s, u'i', 0), 25);
    EXPECT_EQ(GetStrField(s, u'e'), QStringLiteral(" Event"));
    EXPECT_EQ(Cs->OptionsPs, QStringLiteral("\ts6.00\ti20\te Event"));
    // The canvas is looked up for the course passed in: N is still applied here, yet -2 gets the
    // plain options.
    EXPECT_EQ(C->SetControlDescriptionParameter(-2), Cs->OptionsPs);
}

// The canvases' script command: a PDF course map per listed course through
// the export panel's course-map export, every name checked first.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsCanvasExport.h"
#include "course/CsCourseSelect.h"
#include "course/CsEventFixture.h"
#include "document/ScreenWinState.h"
#include "exchange/ExpCourseMaps.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPdf.h"
#include "print/Print.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace {

// Runs the canvas script command on a small event with two courses and checks the files, messages
// and export state it leaves. Script and Canvas build the XML, the command exports through the
// installed course-map hooks and the PDF writer, and the status hook records a line per file and
// answers whether to go on. Hooks, writers, scales, rectangle and folder are program-wide, so the
// fixture saves them before changing them and puts them back at the end.
class CanvasExport : public CsEvent {
protected:
    void SetUp() override {
        CsEvent::SetUp();
        SavedPanel = ExpCourseMaps::Hooks();
        SavedWriters = ExpGlobal::Writers();
        SavedDispatch = ExpGlobal::DispatchHooks();
        SavedRect = ScreenWinRect;
        SavedScale = PrintState().PrintScale;
        SavedOutput = GraphSys::OutputScale;
        SavedFolder = ExportFolder;
        ExportFolder.clear();
        Kmd->ScaleCs->MapScale = 15000;
        Course("Men A|sS1|c31|c32|fF1");
        Course("Women A|sS1|c33|fF1");
        // Loading comes after the courses are added, so that the project read from the map
        // contains them.
        Load();
        Kmd->PrintAndExportRectangleList.Add(QStringLiteral("Whole\tl-256000\tb-256000\tr5376000\tt512000"));
        CsCourseSelect::InstallExportPanelHooks([] { return false; });
        ExpPdf::InstallPdfWriter();
        ExpGlobal::DispatchHooks().SetExportFolder = [](const QString&) {};
        // Set after the panel hooks are installed, so the installation cannot replace it. It
        // captures this fixture, so TearDown has to put the saved hooks back before the object is
        // gone.
        ExpCourseMaps::Hooks().AddExportStatus = [this](const QString& line) {
            Status << line;
            return StatusAnswer;
        };
        // The output folder lies inside the test's own folder, which the folder check at the end
        // of the file accepts for an export.
        Out = Folder.File(QStringLiteral("out"));
        QDir().mkpath(Out);
    }
    void TearDown() override {
        ExpCourseMaps::Hooks() = SavedPanel;
        ExpGlobal::Writers() = SavedWriters;
        ExpGlobal::DispatchHooks() = SavedDispatch;
        ScreenWinRect = SavedRect;
        PrintState().PrintScale = SavedScale;
        GraphSys::OutputScale = SavedOutput;
        ExportFolder = SavedFolder;
        CsEvent::TearDown();
    }
    QString Script(const QString& folder, const QString& canvases) {
        return QStringLiteral("<ZelkScript><CsCanvas><ExportFolder>") + folder + QStringLiteral("</ExportFolder>") + canvases
               + QStringLiteral("</CsCanvas></ZelkScript>");
    }
    // The inner text goes in last and may hold courses, classes, symbols or background maps. The
    // three values are filled in by one call, so a percent sign with a digit in one of them is not
    // expanded again.
    static QString Canvas(const char* name, const char* rect, const char* inner) {
        return QStringLiteral("<Canvas><Name>%1</Name><ExportRectangleName>%2</ExportRectangleName>"
                              "<ExportScale>10000</ExportScale><CdSymbolsSize>6</CdSymbolsSize><CdMaxLength>20</CdMaxLength>%3</Canvas>")
            .arg(QLatin1String(name), QLatin1String(rect), QLatin1String(inner));
    }
    // Sorted by name, so the tests can compare against a fixed order whatever order the files were
    // written in.
    QStringList Files() const { return QDir(Out).entryList(QDir::Files, QDir::Name); }

    ExpCourseMaps::THooks SavedPanel;
    std::map<int32_t, ExpGlobal::TWriter> SavedWriters;
    ExpGlobal::TDispatchHooks SavedDispatch;
    LRect SavedRect;
    double SavedScale = 0, SavedOutput = 0;
    QString SavedFolder, Out;
    QStringList Status;
    bool StatusAnswer = true;
};

}

TEST_F(CanvasExport, EachListedCourseBecomesAPdfOfItsCanvas) {
    const QString script = Script(Out, Canvas("Forest", "Whole", "<Courses><Course>Men A</Course><Course>All controls</Course></Courses>"));
    ASSERT_TRUE(CsExportXml::CommandXmlText(script));
    // "All controls" is not one of the courses added in SetUp, yet it can be listed and gives the
    // file part "All".
    EXPECT_EQ(Files(), (QStringList{"course.Forest.All.pdf", "course.Forest.Men A.pdf"}));
    EXPECT_EQ(Status.size(), 2);
    // The rectangle named in the canvas is looked up in the map's list and becomes the export
    // area, with the same four numbers as the entry "Whole".
    EXPECT_EQ(ScreenWinRect, (LRect{-256000, -256000, 5376000, 512000}));
    EXPECT_FALSE(CsPreview::ClassesSelected);
    for (const QString& f : Files()) {
        const QString path = QDir(Out).filePath(f);
        for (const char* tool : {"pdfinfo", "qpdf"}) {
            // A tool that is not installed is skipped, so the PDF check is only as strict as the
            // machine allows.
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                continue;
            // qpdf needs an option to check a file, while pdfinfo takes just the path. Both must
            // end with exit code 0.
            const QStringList args = tool[0] == 'q' ? QStringList{QStringLiteral("--check"), path} : QStringList{path};
            EXPECT_EQ(QProcess::execute(QLatin1String(tool), args), 0) << tool << " " << f.toStdString();
        }
    }
}

TEST_F(CanvasExport, MissingNamesAreReportedBeforeAnyFile) {
    auto shown = [] {
        QString all;
        for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
            all += b.Request.Text + QLatin1Char('\n');
        return all;
    };
    struct Case { const char* what; QString canvases; const char* message; };
    // Each canvas has one thing wrong and is otherwise complete. In the "course" case Men A
    // exists, but no file may appear for it because Men B is missing. The symbol number is
    // reported without its dot, 101.000 as 101000.
    const Case cases[] = {
        {"no course", Canvas("F", "Whole", ""), "CsExportXml.CommandXml: No courses found!"},
        {"course", Canvas("F", "Whole", "<Courses><Course>Men A</Course><Course>Men B</Course></Courses>"),
         "CsExportXml.CommandXml: Course 'Men B' not found!"},
        {"class", Canvas("F", "Whole", "<Courses><Course>Men A</Course></Courses><Classes><Class>H21</Class></Classes>"),
         "CsExportXml.CommandXml: Class 'Men A' not found!"},
        {"rectangle", Canvas("F", "Nowhere", "<Courses><Course>Men A</Course></Courses>"),
         "CsExportXml.CommandXml: Extent 'Nowhere' in 'F' not found!"},
        {"background map", Canvas("F", "Whole", "<BackgroundMaps><BackgroundMap visible=\"true\">x.kmd</BackgroundMap>"
                                                "</BackgroundMaps><Courses><Course>Men A</Course></Courses>"),
         "CsExportXml.CommandXml: Background map 'x.kmd' not found!"},
        {"symbol", Canvas("F", "Whole", "<Symbols><Symbol visible=\"true\">101.000</Symbol></Symbols>"
                                        "<Courses><Course>Men A</Course></Courses>"),
         "CsExportXml.CommandXml: Symbol '101000' not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the boxes of the case before, whose message could otherwise satisfy this check.
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(CsExportXml::CommandXmlText(Script(Out, c.canvases)));
        EXPECT_TRUE(shown().contains(QString::fromUtf8(c.message))) << shown().toStdString();
        EXPECT_TRUE(Files().isEmpty());
    }
}

TEST_F(CanvasExport, AbortEndsTheRunAfterOneFile) {
    // The status hook now answers false. The first file is already written by then and stays, the
    // second course is not exported, and the command reports failure.
    StatusAnswer = false;
    const QString script = Script(Out, Canvas("F", "Whole", "<Courses><Course>Men A</Course><Course>Women A</Course></Courses>"));
    EXPECT_FALSE(CsExportXml::CommandXmlText(script));
    EXPECT_EQ(Files(), QStringList{"course.F.Men A.pdf"});
}

TEST_F(CanvasExport, FolderAndFileNamesAreKeptSafe) {
    // Slash and colon in the canvas name become underscores, so the name cannot add a folder
    // level, and the extension comes out in lower case.
    EXPECT_EQ(CsExportXml::CanvasFileName(QStringLiteral("/x/Event.KMD"), QStringLiteral("a/b:c")),
              QStringLiteral("/x/Event.a_b_c.kmd"));
    EXPECT_EQ(CsExportXml::CanvasFileName(QStringLiteral("/x/Event.kmd"), QStringLiteral("Forest")),
              QStringLiteral("/x/Event.Forest.kmd"));
    QString why;
    EXPECT_FALSE(CsExportXml::PrepareExportFolder(*Kmd, QStringLiteral("relative/out"), why));
    // This path would still end up beside the output folder, inside the test's folder, so it is
    // the ".." itself that is refused.
    EXPECT_FALSE(CsExportXml::PrepareExportFolder(*Kmd, Out + QStringLiteral("/../elsewhere"), why));
    const QString outside = QDir::tempPath() + QStringLiteral("/zelk-canvas-never-made");
    EXPECT_FALSE(CsExportXml::PrepareExportFolder(*Kmd, outside, why));
    // A refused folder must not be created on the way.
    EXPECT_FALSE(QFileInfo::exists(outside));
    // Neither "maps" nor "pdf" exists yet, so an accepted path has both levels created.
    const QString inside = Folder.File(QStringLiteral("maps/pdf"));
    EXPECT_TRUE(CsExportXml::PrepareExportFolder(*Kmd, inside, why)) << why.toStdString();
    EXPECT_TRUE(QFileInfo(inside).isDir());
}

/*
 * Starts the built program as a separate process on small XML scripts and checks what it leaves
 * behind: the exit code, the standard error text, the log file and the maps, models or tiles it
 * wrote. A fixture gives each test a scratch folder for inputs and outputs and a private home for
 * the program. The usual path is to build the XML text, write it to disk, run it, then compare the
 * log lines between header and footer. Some tests start the process themselves to change its
 * environment, overlap several runs or kill one midway. Where the log is not proof enough, the
 * written maps are opened again in the test process and their objects counted.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <memory>
#include <vector>

#include "coords/ScaleAndCooSystem.h"
#include "document/Kmd.h"
#include "document/Files.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"
#include "terrain/DemWizardFixture.h"

// Scripts written by the test and run by the built program without a
// display, as a server job would run them.
namespace {

// What one run left behind. Test Finished before relying on ExitCode: -1 stands for a process that
// crashed or was killed, and the number says nothing of a program that never ended by itself.
// LogFile stays empty when the program printed no log path, and LogBytes and Log are then empty
// too.
struct TScriptRun {
    bool Finished = false;
    int ExitCode = -1;
    QString Errors;
    QString LogFile;
    QByteArray LogBytes;
    QStringList Log;   // lines without the byte-order mark and line ends
};

// GoogleTest builds a new fixture for every test, so no file passes from one test to the next.
// Within one test, however, runs made with Run share Home: settings, logs and work files of the
// first are there for the second, and some tests depend on that.
class XmlScriptRun : public ::testing::Test {
protected:
    ZelkTest::TTempFolder Home;
    ZelkTest::TTempFolder Dir;

    // Opening with WriteOnly truncates, so a name used twice in one test keeps just the last text.
    // The file is closed before the path is returned because another process reads it next, and
    // bytes still in the buffer would be absent there.
    QString Write(const QString& name, const QByteArray& xml) {
        const QString path = Dir.File(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();
        return path;
    }

    // The scripts are well-formed XML for a standard checker too.
    void ExpectWellFormed(const QString& path) {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // On a machine without xmllint this check passes silently. It is an extra check on the
        // scripts themselves, and the tests must not fail for want of the tool.
        if (xmllint.isEmpty())
            return;
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), path});
        // An ASSERT in a helper leaves just the helper: the failure is recorded, but the calling
        // test goes on to its next line.
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }

    // A home of its own: settings, work files and the log stay apart.
    static QProcessEnvironment EnvironmentIn(const QString& home) {
        // Starts from the inherited environment so that search paths and library paths still reach
        // the program, then overrides what would tie it to the user's desktop and folders.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* sub : {"config", "data", "cache", "runtime", "tmp"})
            QDir(home).mkpath(QString::fromLatin1(sub));
        // The XDG rules want the runtime folder open to its owner alone. Qt checks this and
        // complains on standard error when the mode is wider, and that text would end up in the
        // output the tests read.
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        // Temporary files go below the home as well, so what a run leaves there can be found and
        // compared; the test that kills runs looks for work copies under home/tmp.
        env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        return env;
    }

    // Runs one script to its end and collects everything a test may ask about. It makes no
    // assertion of its own, so a program that hangs or does not start shows up as Finished being
    // false, and the caller decides what that means. Options in extra come before the script's
    // path on the command line.
    TScriptRun Run(const QString& script, const QStringList& extra = {}) {
        QProcess p;
        p.setProcessEnvironment(EnvironmentIn(Home.Path()));
        p.start(QStringLiteral(ZELK_PROGRAM), extra + QStringList{script});
        TScriptRun r;
        r.Finished = p.waitForStarted(ZelkTest::WaitMs) && p.waitForFinished(ZelkTest::WaitMs);
        // Covers both a program that did not start and one that ran past the time limit. The
        // second wait lets QProcess take note of the kill, so the exit status read below is a
        // crash and not a stale normal exit.
        if (!r.Finished) {
            p.kill();
            p.waitForFinished(ZelkTest::WaitMs);
        }
        r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Errors = QString::fromUtf8(p.readAllStandardError());
        // The log's path is taken from what the program prints, not worked out by the test. The
        // prefix "Log file: " is 10 characters long, hence mid(10); if several lines carry it, the
        // last one counts.
        for (const QString& line : r.Errors.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Log file: ")))
                r.LogFile = line.mid(10).trimmed();
        QFile log(r.LogFile);
        if (!r.LogFile.isEmpty() && log.open(QIODevice::ReadOnly)) {
            r.LogBytes = log.readAll();
            // The mark is removed from a copy, so LogBytes still holds the file exactly as written
            // and a test can check the mark and the line ends there.
            QByteArray body = r.LogBytes;
            if (body.startsWith("\xEF\xBB\xBF"))
                body.remove(0, 3);
            r.Log = QString::fromUtf8(body).split(QStringLiteral("\r\n"));
            // A log that ends with a line end splits into one empty piece too many: "a\r\nb\r\n"
            // gives "a", "b" and "". Just that one piece is dropped, so an empty line the program
            // really wrote before it stays in the list.
            if (!r.Log.isEmpty() && r.Log.last().isEmpty())
                r.Log.removeLast();
        }
        return r;
    }

    // Makes a new map file for a script to open or use as a template. A name with a folder in it,
    // such as "in/map.kmd", needs that folder to exist already, so callers make it first.
    QString Map(const QString& name) {
        const QString path = Dir.File(name);
        EXPECT_TRUE(WriteNewMapFile(path, false));
        return path;
    }

    // The lines between the header and the footer.
    static QStringList Body(const TScriptRun& r) {
        // The header takes 6 lines and the footer 2, an empty one and the END line. A log of 10
        // lines therefore gives mid(6, 2), the lines with index 6 and 7. A log shorter than 8
        // lines gives an empty list, just like a script that logged nothing, so a test that
        // expects no lines must check the log's size as well.
        return r.Log.size() >= 8 ? r.Log.mid(6, r.Log.size() - 8) : QStringList();
    }
};

// Wraps body in an XML declaration and a root element. The body goes in as it stands, without
// escaping, because it is markup itself; a path or text put into it must not hold characters such
// as & or <. The result is UTF-8 to agree with the declaration.
QByteArray Script(const QString& body, const char* root = "ZelkScript") {
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + QLatin1String(root) +
            QStringLiteral(">\n") + body + QStringLiteral("\n</") + QLatin1String(root) + QStringLiteral(">\n"))
        .toUtf8();
}

// Builds a value the way the expected log lines show it: in single quotes, with quotes inside
// doubled, so it's becomes 'it''s'.
QString Quoted(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}  // namespace

// The web browser (its module, the web engine and the OpenGL it draws with)
// is loaded when a page is first asked for: a whole run that shows none
// never loads it.
TEST_F(XmlScriptRun, ARunThatShowsNoPageLoadsNoWebBrowser) {
    // The process is started by hand here, not through Run, because the environment needs one more
    // variable than EnvironmentIn gives.
    const QString script = Write(QStringLiteral("nopage.xml"), Script(QString()));
    QProcessEnvironment env = EnvironmentIn(Home.Path());
    // The dynamic loader names every library it loads, at start or later.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELK_PROGRAM), {script});
    ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs) && p.waitForFinished(ZelkTest::WaitMs));
    const QByteArray loaded = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0);
    // Guards the loop below, which checks that names are absent. If the loader printed nothing,
    // each name would be absent and the test would pass without having looked at anything; a
    // library the program surely loads shows that the list is there.
    ASSERT_TRUE(loaded.contains("libQt6Widgets")) << "no list of the libraries loaded";
    for (const char* library : {"libQt6WebEngineCore", "libzelk_web_view", "_dri.so"}) {
        SCOPED_TRACE(library);
        EXPECT_FALSE(loaded.contains(library));
    }
}

TEST_F(XmlScriptRun, EmptyScriptLogsHeaderAndFooterAndEndsWithZero) {
    const QString script = Write(QStringLiteral("empty.xml"), Script(QString()));
    ExpectWellFormed(script);
    const TScriptRun r = Run(script);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
    ASSERT_TRUE(r.LogFile.endsWith(QLatin1String("/empty_log.txt"))) << r.Errors.toStdString();
    EXPECT_TRUE(r.LogBytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(r.LogBytes.endsWith("\r\n"));
    // With the CR LF pairs taken out, a line feed that remains must have stood alone, so this
    // proves the line ends are not mixed.
    EXPECT_FALSE(QString::fromUtf8(r.LogBytes).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')));
    // An empty script gives 6 header lines and 2 footer lines and nothing between them. Body
    // relies on these two numbers, so a change to the log's frame has to be made there too. The
    // size is asserted, not just expected, because the lines are read by index next.
    ASSERT_EQ(r.Log.size(), 8) << r.Log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.Log[0], QStringLiteral("Logfile from XML file: ") + script);
    EXPECT_TRUE(r.Log[1].startsWith(QLatin1String("Date: ")));
    EXPECT_TRUE(r.Log[2].startsWith(QLatin1String("Time: ")));
    EXPECT_EQ(r.Log[3], QString());
    // The rows of stars bring the START and END lines to the same width: 15 characters of text and
    // 53 stars here, 13 and 55 in the footer, 68 in both.
    EXPECT_EQ(r.Log[4], QStringLiteral("START LOG FILE ") + QString(53, QLatin1Char('*')));
    EXPECT_TRUE(r.Log[5].startsWith(QLatin1String("  XML file executed with: ZELK ")));
    EXPECT_EQ(r.Log[6], QString());
    EXPECT_EQ(r.Log[7], QStringLiteral("END LOG FILE ") + QString(55, QLatin1Char('*')));
}

// Each script's body lines, and the exit code the run ends with.
TEST_F(XmlScriptRun, CommandsLogTheirLinesAndTheRunEndsWithItsCode) {
    const QString map = Map(QStringLiteral("forest.kmd"));
    // This file is never made, and neither is the folder "nowhere": they stand for inputs that do
    // not exist. The folder "made" is the output of commands that must fail, and its absence is
    // checked after each case.
    const QString missing = Dir.File(QStringLiteral("gone.kmd"));
    // The spaces around the path belong to the test: the expected log line shows the path without
    // them, so a file name is trimmed. A switch is not, as the case with ' true' shows.
    const QString open = QStringLiteral("<File.Open><File> ") + map + QStringLiteral(" </File></File.Open>");
    const QString nowhere = Dir.File(QStringLiteral("nowhere"));
    const QString made = Dir.File(QStringLiteral("made"));
    // One script and its whole outcome. The lines are compared as a complete list, so an extra
    // line fails a case just as a lost one does.
    struct Case {
        const char* what;
        const char* root;
        QString body;
        QStringList lines;
        int exitCode;
    };
    // Two outcomes run through the table. A WARNING leaves the exit code at 0 and the script goes
    // on; a command that fails ends with 4. Where a failing command is followed by ZelkVersion
    // with the text x, that element is a probe: had the script gone on, the line "  XML file
    // created with: x" would appear. Its absence from the expected lines proves that the script
    // stopped.
    const Case cases[] = {
        {"lower-case root", "zelkscript", QStringLiteral("<ZelkVersion>ZELK test</ZelkVersion>"),
         {QStringLiteral("  XML file created with: ZELK test")}, 0},
        {"command names keep their case", "ZelkScript", QStringLiteral("<File.open/><!-- skipped -->"),
         {QStringLiteral("WARNING: Invalid node name 'File.open'")}, 0},
        {"switch TRUE is not true", "ZelkScript",
         open + QStringLiteral("<File.Save><Enabled>TRUE</Enabled></File.Save>"
                               "<File.Close><Enabled> true</Enabled></File.Close>"),
         {QStringLiteral("  File.Open: ") + Quoted(map), QStringLiteral("WARNING-File.Save.Enabled: invalid value 'TRUE'"),
          QStringLiteral("WARNING-File.Close.Enabled: invalid value ' true'")},
         0},
        {"single quotes are doubled", "ZelkScript", QStringLiteral("<File.Exit><Enabled>it's</Enabled></File.Exit>"),
         {QStringLiteral("WARNING-File.Exit.Enabled: invalid value 'it''s'")}, 0},
        {"missing children", "ZelkScript", QStringLiteral("<File.Open/><File.Save/><File.SaveAs/>"),
         {QStringLiteral("WARNING-File.Open: child 'File' not found"),
          QStringLiteral("WARNING-File.Save: child 'Enabled' not found"),
          QStringLiteral("WARNING-File.SaveAs.File: child 'File' not found")},
         0},
        {"a missing map ends the script", "ZelkScript",
         QStringLiteral("<File.Open><File>") + missing + QStringLiteral("</File></File.Open><ZelkVersion>x</ZelkVersion>"),
         {QStringLiteral("  File.Open: ") + Quoted(missing),
          QStringLiteral("ERROR: File.Open: File ") + Quoted(missing) + QStringLiteral(" does not exist!")},
         4},
        {"a save without a map fails", "ZelkScript", QStringLiteral("<File.Save><Enabled>true</Enabled></File.Save>"),
         {QStringLiteral("ERROR: File.Save: can not save file ''")}, 4},
        {"a point-cloud command without a map fails", "ZelkScript",
         QStringLiteral("<Dem.CreateVegetationBaseMap><InputFolder>a</InputFolder></Dem.CreateVegetationBaseMap>"),
         {QStringLiteral("ERROR: Dem.CreateVegetationBaseMap: no map is open"),
          QStringLiteral("  Dem.CreateVegetationBaseMap: false")},
         4},
        {"an elevation import without a map fails", "ZelkScript",
         QStringLiteral("<Dem.DemImport><CreateKmdDem><Enabled>true</Enabled></CreateKmdDem></Dem.DemImport>"),
         {QStringLiteral("ERROR: Dem.DemImport: no map is open"), QStringLiteral("  Dem.DemImport: false")}, 4},
        {"a tile-folder export without a map fails", "ZelkScript",
         QStringLiteral("<File.ExportWmts><ExportPath>/x</ExportPath></File.ExportWmts>"),
         {QStringLiteral("  File.ExportWmts: false")}, 4},
        {"map-only commands need a map", "ZelkScript", QStringLiteral("<File.Import.Kmd/><CsCanvas/>"),
         {QStringLiteral("WARNING: Invalid node name 'File.Import.Kmd'"), QStringLiteral("WARNING: Invalid node name 'CsCanvas'")},
         0},
        {"a missing folder stops the script", "ZelkScript",
         open + QStringLiteral("<File.Import.Kmd><Directory>") + Dir.File(QStringLiteral("nowhere")) +
             QStringLiteral("</Directory></File.Import.Kmd><ZelkVersion>x</ZelkVersion>"),
         {QStringLiteral("  File.Open: ") + Quoted(map)}, 4},
        {"a tile size that is no integer stops the script", "ZelkScript",
         QStringLiteral("<Dem.MergeTiles><InputFolder>a</InputFolder><OutputFolder>b</OutputFolder>"
                        "<TileSize>12a</TileSize></Dem.MergeTiles><ZelkVersion>x</ZelkVersion>"),
         {}, 4},
        {"another root runs nothing and fails", "OtherScript", QStringLiteral("<ZelkVersion>x</ZelkVersion>"),
         {QStringLiteral("ERROR: The script's root element is 'OtherScript', not 'ZelkScript', so no command was run.")},
         4},
        {"tiles matched from a missing folder", "ZelkScript",
         QStringLiteral("<Dem.MatchTiles><InputFolder>") + nowhere + QStringLiteral("</InputFolder><OutputFolder>") +
             made + QStringLiteral("</OutputFolder></Dem.MatchTiles>"),
         {QStringLiteral("ERROR: Dem.MatchTiles: The input folder ") + Quoted(nowhere) + QStringLiteral(" does not exist.")},
         4},
        {"tiles merged from a missing folder", "ZelkScript",
         QStringLiteral("<Dem.MergeTiles><InputFolder>") + nowhere + QStringLiteral("</InputFolder><OutputFolder>") +
             made + QStringLiteral("</OutputFolder></Dem.MergeTiles>"),
         {QStringLiteral("ERROR: Dem.MergeTiles: The input folder ") + Quoted(nowhere) + QStringLiteral(" does not exist.")},
         4},
        {"tiles merged without an output folder", "ZelkScript",
         QStringLiteral("<Dem.MergeTiles><InputFolder>") + Dir.Path() + QStringLiteral("</InputFolder></Dem.MergeTiles>"),
         {QStringLiteral("ERROR-Dem.MergeTiles: child 'OutputFolder' not found")}, 4},
        {"models smoothed from a missing folder", "ZelkScript",
         QStringLiteral("<Dem.Smooth><TemplateFile>") + map + QStringLiteral("</TemplateFile><InputFolder>") + nowhere +
             QStringLiteral("</InputFolder><OutputFolder>") + made +
             QStringLiteral("</OutputFolder><FilterRadius>2</FilterRadius></Dem.Smooth>"),
         {QStringLiteral("ERROR: Dem.Smooth: The input folder ") + Quoted(nowhere) + QStringLiteral(" does not exist."),
          QStringLiteral("  Dem.Smooth: false")},
         4},
        {"models smoothed without a radius", "ZelkScript",
         QStringLiteral("<Dem.Smooth><TemplateFile>") + map + QStringLiteral("</TemplateFile><InputFolder>") +
             Dir.Path() + QStringLiteral("</InputFolder><OutputFolder>") + made + QStringLiteral("</OutputFolder></Dem.Smooth>"),
         {QStringLiteral("ERROR: Dem.Smooth: FilterRadius must be a whole number of cells, 0 or more."),
          QStringLiteral("  Dem.Smooth: false")},
         4},
        {"raster tiles merged from a missing folder", "ZelkScript",
         QStringLiteral("<Dem.MergeRasterMapTiles><Enabled>true</Enabled><InputFolder>") + nowhere +
             QStringLiteral("</InputFolder><OutputFolder>") + made + QStringLiteral("</OutputFolder></Dem.MergeRasterMapTiles>"),
         {QStringLiteral("ERROR: Dem.MergeRasterMapTiles: The input folder ") + Quoted(nowhere) +
              QStringLiteral(" does not exist."),
          QStringLiteral("  Dem.MergeRasterMapTiles: false")},
         4},
        {"points imported from a missing file", "ZelkScript",
         open + QStringLiteral("<Dem.DemImport><XyzImport><File>") + Dir.File(QStringLiteral("gone.xyz")) +
             QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled></CreateKmdDem></Dem.DemImport>"),
         {QStringLiteral("  File.Open: ") + Quoted(map),
          QStringLiteral("ERROR: Dem.DemImport: the input file does not exist: ") + Dir.File(QStringLiteral("gone.xyz")),
          QStringLiteral("  Dem.DemImport: false")},
         4},
        {"commands after exit still run", "ZelkScript",
         QStringLiteral("<File.Exit><Enabled>true</Enabled></File.Exit><ZelkVersion>after</ZelkVersion>"),
         {QStringLiteral("  File.Exit"), QStringLiteral("  XML file created with: after")}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a script name of its own, case1.xml, case2.xml and so on. The log is
        // named after the script, as empty_log.txt is for empty.xml, and all cases share one home,
        // so a repeated name could let a case read the log of an earlier one.
        const QString script = Write(QStringLiteral("case%1.xml").arg(++n), Script(c.body, c.root));
        ExpectWellFormed(script);
        const TScriptRun r = Run(script);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, c.exitCode) << r.Errors.toStdString();
        EXPECT_EQ(Body(r), c.lines) << r.Log.join(QLatin1Char('\n')).toStdString();
        // Needed besides the comparison above: a case that expects no lines would also match a log
        // that is cut short or absent, because Body is empty for both. It also keeps last() from
        // being called on an empty list.
        ASSERT_GE(r.Log.size(), 8);
        EXPECT_EQ(r.Log.last(), QStringLiteral("END LOG FILE ") + QString(55, QLatin1Char('*')));
        // A refused command makes no output folder.
        EXPECT_FALSE(QFileInfo::exists(made));
    }
}

// The reasons of a refused elevation import and the warnings of the analysis
// are lines of the log, each a sentence with its file: two groups of points
// 58 km apart, at a cell of 1 m, would need a model of billions of nodes.
TEST_F(XmlScriptRun, ARefusedElevationImportLogsItsWarningAndItsReason) {
    const QString map = Map(QStringLiteral("forest.kmd"));
    QByteArray points;
    // Each group is a block of 20 by 10 points 1 m apart, and the second lies 58,000 m further
    // along both axes. One grid over both would span 58,020 by 58,010 nodes, about 3.4 billion,
    // although there are just 400 points.
    for (int group = 0; group < 2; ++group)
        for (int k = 0; k < 200; ++k)
            points += QByteArray::number(600000 + group * 58000 + k % 20) + ".00 " +
                      QByteArray::number(200000 + group * 58000 + k / 20) + ".00 405.00\n";
    const QString xyz = Dir.File(QStringLiteral("two_clusters.xyz"));
    QFile f(xyz);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(points);
    f.close();
    // Cellsize100 is given in hundredths of a metre, so 100 asks for a cell of 1 m. With a much
    // larger cell the model would be small enough to make and nothing would be refused.
    const TScriptRun r = Run(Write(
        QStringLiteral("clusters.xml"),
        Script(QStringLiteral("<File.Open><File>") + map + QStringLiteral("</File></File.Open><Dem.DemImport><XyzImport><File>") +
               xyz +
               QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled><Cellsize100>100</Cellsize100>"
                              "</CreateKmdDem></Dem.DemImport>"))));
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 4);
    const QString log = r.Log.join(QLatin1Char('\n'));
    // The pattern wants a colon right after the word, so lines of the form WARNING-Command.Child
    // are not counted here.
    const QStringList warnings = r.Log.filter(QRegularExpression(QStringLiteral("^WARNING: ")));
    ASSERT_EQ(warnings.size(), 1) << log.toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("two groups 58.0 km apart (200 of 400 points in the larger one)")))
        << log.toStdString();
    const QStringList errors = r.Log.filter(QRegularExpression(QStringLiteral("^ERROR: ")));
    // Two errors are expected, in this order: first the reason, with the model file that was not
    // made, then the command's own line with the input file. The count is asserted before the
    // lines are read by index.
    ASSERT_EQ(errors.size(), 2) << log.toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("leave out the points far from the others; no model was made. ") +
                                   Dir.File(QStringLiteral("two_clusters_DTM.kmdDem"))))
        << log.toStdString();
    EXPECT_EQ(errors[1], QStringLiteral("ERROR: Dem.DemImport: no model made of ") + xyz);
    EXPECT_TRUE(r.Log.contains(QStringLiteral("  Dem.DemImport: false")));
}

TEST_F(XmlScriptRun, SaveAsABareNameSavesBesideTheScriptAndCloseKeepsTheMap) {
    const QString map = Map(QStringLiteral("forest.kmd"));
    // Covers two kinds of target: a bare file name, and a full path whose folders "new" and
    // "deeper" are not made by the test, so the save has to make them.
    const QString script = Write(QStringLiteral("save.xml"),
                                 Script(QStringLiteral("<File.Open><File>") + map +
                                        QStringLiteral("</File></File.Open>"
                                                       "<File.SaveAs><File>copy.kmd</File></File.SaveAs>"
                                                       "<File.SaveAs><File>") +
                                        Dir.File(QStringLiteral("new/deeper/third.kmd")) +
                                        QStringLiteral("</File></File.SaveAs>"
                                                       "<File.Close><Enabled>true</Enabled></File.Close>")));
    ExpectWellFormed(script);
    const TScriptRun r = Run(script);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
    // The log must show the full path although the script gave just copy.kmd. The script lies in
    // Dir, so that is the folder a bare name is resolved against; the working folder of the test
    // process plays no part.
    const QString copy = QFileInfo(Dir.File(QStringLiteral("copy.kmd"))).absoluteFilePath();
    const QString third = Dir.File(QStringLiteral("new/deeper/third.kmd"));
    EXPECT_EQ(Body(r), QStringList({QStringLiteral("  File.Open: ") + Quoted(map),
                                    QStringLiteral("  File.SaveAs: ") + Quoted(copy),
                                    QStringLiteral("  File.SaveAs: ") + Quoted(third), QStringLiteral("  File.Close")}));
    EXPECT_TRUE(QFileInfo(copy).isFile());
    EXPECT_TRUE(QFileInfo(third).isFile());
    // Closing deletes the work copy, never a map.
    EXPECT_TRUE(QFileInfo(map).isFile());
}

TEST_F(XmlScriptRun, FailedSaveAsIsAnErrorAndUnreadableScriptsEndWithFive) {
    const QString map = Map(QStringLiteral("forest.kmd"));
    // A folder stands where the map should go.
    QDir().mkpath(Dir.File(QStringLiteral("taken.kmd")));
    const QString taken = Dir.File(QStringLiteral("taken.kmd"));
    const QString script = Write(QStringLiteral("fail.xml"),
                                 Script(QStringLiteral("<File.Open><File>") + map + QStringLiteral("</File></File.Open>") +
                                        QStringLiteral("<File.SaveAs><File>") + taken +
                                        QStringLiteral("</File></File.SaveAs>")));
    const TScriptRun failed = Run(script);
    ASSERT_TRUE(failed.Finished);
    EXPECT_EQ(failed.ExitCode, 4) << failed.Errors.toStdString();
    // The box that said why is an ERROR line before the command's own.
    const QStringList body = Body(failed);
    // Three lines: the open that worked, the reason for the failure, and the command's own error.
    // The size is asserted first because body is read by index.
    ASSERT_EQ(body.size(), 3) << body.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(body[0], QStringLiteral("  File.Open: ") + Quoted(map));
    EXPECT_TRUE(body[1].startsWith(QLatin1String("ERROR: ")) && body[1].contains(taken)) << body[1].toStdString();
    EXPECT_EQ(body[2], QStringLiteral("ERROR: File.SaveAs: can not save file ") + Quoted(taken));

    // A badly written script is the user's mistake: the report names the line, not an internal error.
    const QString broken =
        Write(QStringLiteral("broken.xml"), QByteArrayLiteral("<ZelkScript>\n  <File.Open></ZelkScript>\n"));
    const TScriptRun unreadable = Run(broken);
    ASSERT_TRUE(unreadable.Finished);
    EXPECT_EQ(unreadable.ExitCode, 5);
    EXPECT_TRUE(unreadable.Errors.contains(QLatin1String("Malformed XML")));
    EXPECT_TRUE(unreadable.Errors.contains(QLatin1String("Line 2, column"))) << unreadable.Errors.toStdString();
    EXPECT_FALSE(unreadable.Errors.contains(QLatin1String("Internal error"))) << unreadable.Errors.toStdString();
    // A script that cannot be parsed ends before a log is announced: no "Log file: " line was
    // printed, so the path stayed empty. Standard error is the one place where the user can read
    // the reason.
    EXPECT_TRUE(unreadable.LogFile.isEmpty());
    // Nested past the limit: refused before the document is built.
    const QString deep = Write(QStringLiteral("deep.xml"), "<ZelkScript>" + QByteArray("<a>").repeated(100000)
                                                              + QByteArray("</a>").repeated(100000) + "</ZelkScript>");
    const TScriptRun tooDeep = Run(deep);
    ASSERT_TRUE(tooDeep.Finished);
    EXPECT_EQ(tooDeep.ExitCode, 5);
    EXPECT_TRUE(tooDeep.Errors.contains(QLatin1String("deeper than 256 levels"))) << tooDeep.Errors.toStdString();

    // The log's place is taken by a folder: it cannot be written.
    const QString script2 = Write(QStringLiteral("nolog.xml"), Script(QString()));
    // The first run serves just to learn where the log goes. The file is then replaced by a folder
    // of the same name, and the second run, with the same script and the same home, meets it
    // there. Another script name or a new home would give another log path and the folder would
    // not be in the way.
    const TScriptRun first = Run(script2);
    ASSERT_FALSE(first.LogFile.isEmpty());
    ASSERT_TRUE(QFile::remove(first.LogFile));
    ASSERT_TRUE(QDir().mkpath(first.LogFile));
    const TScriptRun noLog = Run(script2);
    ASSERT_TRUE(noLog.Finished);
    EXPECT_EQ(noLog.ExitCode, 5) << noLog.Errors.toStdString();
}

TEST_F(XmlScriptRun, ExternalEntitiesAreNotRead) {
    // The file exists and can be read, so a parser that followed the entity would put its text
    // into the ZelkVersion value, which the program writes to the log.
    const QString secret = Dir.File(QStringLiteral("secret.txt"));
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SECRET");
    f.close();
    const QString script = Write(QStringLiteral("entity.xml"),
                                 (QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE ZelkScript [<!ENTITY e SYSTEM \"file://") +
                                  secret + QStringLiteral("\">]>\n<ZelkScript><ZelkVersion>&e;</ZelkVersion></ZelkScript>\n"))
                                     .toUtf8());
    const TScriptRun r = Run(script);
    ASSERT_TRUE(r.Finished);
    // Both places where the text could surface are searched. The exit code is left unchecked on
    // purpose of scope: this test holds whether the script is refused or the entity is merely left
    // out.
    EXPECT_FALSE(QString::fromUtf8(r.LogBytes).contains(QLatin1String("SECRET")));
    EXPECT_FALSE(r.Errors.contains(QLatin1String("SECRET")));
}

TEST_F(XmlScriptRun, TileFolderExportRunsHeadless) {
    const QString map = Map(QStringLiteral("forest.kmd"));
    const QString out = Dir.File(QStringLiteral("tiles"));
    // An extent of 512 by 256 units at a pixel size of 1 is 512 by 256 pixels, which makes two
    // tiles of 256 side by side at zoom 1. At zoom 0 the same area has half the size and fits into
    // one tile.
    const QString script = Write(
        QStringLiteral("wmts.xml"),
        Script(QStringLiteral("<File.Open><File>") + map +
               QStringLiteral("</File></File.Open><File.ExportWmts><ExportPath>") + out +
               QStringLiteral("</ExportPath><TileExtent><EastingMin>0</EastingMin><EastingMax>512</EastingMax>"
                              "<NorthingMin>0</NorthingMin><NorthingMax>256</NorthingMax></TileExtent>"
                              "<MinZoom>0</MinZoom><MaxZoom>1</MaxZoom><PixelSize>1</PixelSize><TileSize>256</TileSize>"
                              "</File.ExportWmts>")));
    ExpectWellFormed(script);
    const TScriptRun r = Run(script);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
    // An export that works adds no line of its own; just a failed one logs "  File.ExportWmts:
    // false". The files have to prove that it ran.
    EXPECT_EQ(Body(r), QStringList{QStringLiteral("  File.Open: ") + Quoted(map)});
    for (const char* f : {"index.html", "WMTSCapabilities.xml", "1/0/0.png", "1/0/1.png", "0/0/0.png"})
        EXPECT_TRUE(QFileInfo::exists(out + QLatin1Char('/') + QLatin1String(f))) << f;
    // Tile paths read zoom, row, column: 1/0/1.png is the second column of the one row, and
    // 1/1/0.png would be a second row that the extent does not reach.
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/1/1/0.png")));
}

TEST_F(XmlScriptRun, ElevationTilesRunAtOnceWriteWhatSerialRunsWrite) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(ZelkTest::WriteConeXyz(Dir.File(QStringLiteral("t1.xyz"))));
    // The four inputs have the same points under different names. Models are named after their
    // input, so four runs that share a folder still write four files.
    for (const char* t : {"t2", "t3", "t4"})
        ASSERT_TRUE(QFile::copy(Dir.File(QStringLiteral("t1.xyz")), Dir.File(QLatin1String(t) + QStringLiteral(".xyz"))));
    // One map per output folder; one script and one process per tile.
    const auto scriptsFor = [this](const QString& folder) {
        QDir().mkpath(Dir.File(folder));
        const QString map = Map(folder + QStringLiteral("/map.kmd"));
        QStringList scripts;
        for (int t = 1; t <= 4; ++t)
            scripts << Write(folder + QStringLiteral("/t%1.xml").arg(t),
                             Script(QStringLiteral("<File.Open><File>") + map +
                                    QStringLiteral("</File></File.Open><Dem.DemImport><XyzImport><File>") +
                                    Dir.File(QStringLiteral("t%1.xyz").arg(t)) +
                                    QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled>"
                                                   "<Cellsize100>100</Cellsize100></CreateKmdDem></Dem.DemImport>")));
        return scripts;
    };
    const QStringList serial = scriptsFor(QStringLiteral("serial"));
    // The reference: one process at a time, all in the fixture's home.
    for (const QString& s : serial) {
        const TScriptRun r = Run(s);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << r.Log.join(QLatin1Char('\n')).toStdString();
    }
    const QStringList atOnce = scriptsFor(QStringLiteral("atonce"));
    // QProcess can be neither copied nor moved, so the vector holds pointers. Each process gets a
    // home of its own, which leaves the map and the output folder as the things the runs share.
    std::vector<std::unique_ptr<QProcess>> runs;
    std::vector<std::unique_ptr<ZelkTest::TTempFolder>> homes;
    // All four are started before the first is waited for. A wait inside this loop would turn the
    // test into a second serial run.
    for (const QString& s : atOnce) {
        homes.push_back(std::make_unique<ZelkTest::TTempFolder>());
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessEnvironment(EnvironmentIn(homes.back()->Path()));
        runs.back()->start(QStringLiteral(ZELK_PROGRAM), {s});
    }
    for (auto& p : runs) {
        ASSERT_TRUE(p->waitForFinished(ZelkTest::WaitMs));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }
    for (int t = 1; t <= 4; ++t) {
        // The models lie beside the open map, in serial or atonce, and not beside the point files
        // one folder up.
        const QString name = QStringLiteral("/t%1_DTM.kmdDem").arg(t);
        QFile a(Dir.File(QStringLiteral("serial") + name)), b(Dir.File(QStringLiteral("atonce") + name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << name.toStdString();
        // Without a lower bound on the size, two empty files would count as equal and the
        // comparison below would prove nothing.
        EXPECT_GT(a.size(), 1000);
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }
}

// The lines of one symbol in a saved map: how many, and how many closed.
struct TContourCount {
    int Lines = 0, Closed = 0;
};
// Opens a saved map in the test process and counts its line objects with the given symbol. A map
// that does not open gives 0 and 0, so a caller that expects lines fails on the numbers.
TContourCount ContoursIn(const QString& path, int32_t symbol) {
    TContourCount n;
    TKmd* kmd = nullptr;
    if (!OpenKmd(path, path, false, false, kmd, true))
        return n;
    TZelkObject o;
    // Entries are numbered from 1 up to and including nIndex.
    for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
        // Passes over deleted entries, objects that cannot be read and other symbols. Objects with
        // fewer than two points are left out as well: a single point is its own first and last
        // point and would count as a closed line.
        const TObjectIndex* e = kmd->Entry(l);
        if (!e || !e->IsLive() || !kmd->GetObject(l, o, false) || o.Sym != symbol || o.nItem < 2)
            continue;
        ++n.Lines;
        const TPoint& a = o.Poly[0];
        const TPoint& b = o.Poly[o.nItem - 1];
        // Just the bits under CoordinateMask are compared. Two points at the same place may differ
        // in the remaining bits, and comparing whole values would then call a closed ring open.
        if ((a.x & CoordinateMask) == (b.x & CoordinateMask) && (a.y & CoordinateMask) == (b.y & CoordinateMask))
            ++n.Closed;
    }
    ReleaseMap(kmd);
    return n;
}

TEST_F(XmlScriptRun, ContourMapsPerTileAndNoneForAnEmptyOne) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    QDir().mkpath(Dir.File(QStringLiteral("in")));
    ASSERT_TRUE(ZelkTest::WriteConeXyz(Dir.File(QStringLiteral("cone.xyz"))));
    const QString map = Map(QStringLiteral("in/map.kmd"));
    const QString templ = Map(QStringLiteral("template.kmd"));
    // Both cases below import again, because each run is a process of its own. The model is
    // written into "in", beside the map, and this is also the input folder of the contour command.
    const QString import = QStringLiteral("<File.Open><File>") + map +
                           QStringLiteral("</File></File.Open><Dem.DemImport><XyzImport><File>") +
                           Dir.File(QStringLiteral("cone.xyz")) +
                           QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled>"
                                          "<Cellsize100>100</Cellsize100></CreateKmdDem></Dem.DemImport>");
    struct Case {
        const char* enabled;
        const char* output;
        bool mapWritten;
    };
    // The same command switched on and switched off. Switched off it must still end with 0, but
    // write no map.
    for (const Case& c : {Case{"true", "out", true}, Case{"false", "empty", false}}) {
        SCOPED_TRACE(c.output);
        // The output folder is given with a slash at its end here and without one in the test of
        // the shipped template, so both spellings are covered.
        const QString out = Dir.File(QLatin1String(c.output)) + QLatin1Char('/');
        const QString script = Write(
            QLatin1String(c.output) + QStringLiteral(".xml"),
            Script(import + QStringLiteral("<Dem.CreateContourLines><Enabled>") + QLatin1String(c.enabled) +
                   QStringLiteral("</Enabled><TemplateFile>") + templ + QStringLiteral("</TemplateFile><InputFolder>") +
                   Dir.File(QStringLiteral("in")) + QStringLiteral("</InputFolder><OutputFolder>") + out +
                   QStringLiteral("</OutputFolder><TileSizeCropping>20</TileSizeCropping>"
                                  "<CreateNotSmoothedContours>true</CreateNotSmoothedContours>"
                                  "<EquidistanceOriginal>250</EquidistanceOriginal>"
                                  "<EquidistanceLevel1>250</EquidistanceLevel1>"
                                  "<SymbolNumberLevel1>101000</SymbolNumberLevel1></Dem.CreateContourLines>")));
        const TScriptRun r = Run(script);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << r.Log.join(QLatin1Char('\n')).toStdString();
        // The size of a file that does not exist is 0, so this one comparison catches both a map
        // that was not written and one that was written empty.
        EXPECT_EQ(QFileInfo(out + QStringLiteral("cone_DTM.kmd")).size() > 0, c.mapWritten)
            << r.Log.join(QLatin1Char('\n')).toStdString();
        // One file exactly: nothing from the work on the single tiles may stay beside the result.
        // For a folder that does not exist the list is empty, so the switched-off case holds
        // whether or not the folder was made.
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), c.mapWritten ? 1 : 0);
        if (!c.mapWritten)
            continue;
        // Every 2.5 m (250 cm) from 497.5 m down to 480 m on the cone, cut
        // into 20 m tiles and merged again: the five rings inside the square
        // whole; 485 m touches its edges at their middles, and it and the two
        // levels beyond are one arc at each corner.
        const TContourCount n = ContoursIn(out + QStringLiteral("cone_DTM.kmd"), 101000);
        EXPECT_EQ(n.Closed, 5);
        // From 497.5 down to 480 there are eight levels. Five are whole rings; the other three
        // give four corner arcs each, so 5 + 3 * 4 = 17 lines.
        EXPECT_EQ(n.Lines, 17);
    }
    // A template that does not open stops the command.
    const TScriptRun r = Run(Write(QStringLiteral("notemplate.xml"),
                                   Script(import + QStringLiteral("<Dem.CreateContourLines><Enabled>true</Enabled>"
                                                                  "<TemplateFile>") +
                                          Dir.File(QStringLiteral("none.kmd")) +
                                          QStringLiteral("</TemplateFile><InputFolder>") + Dir.File(QStringLiteral("in")) +
                                          QStringLiteral("</InputFolder><OutputFolder>") + Dir.File(QStringLiteral("x/")) +
                                          QStringLiteral("</OutputFolder></Dem.CreateContourLines>"))));
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_TRUE(r.Log.contains(QStringLiteral("  Dem.CreateContourLines: false")));
}

// A cone of 41 x 41 points of 1 m at real UTM coordinates (400 km / 5,100 km).
void WriteRealWorldCone(const QString& path) {
    QByteArray text;
    for (int r = 40; r >= 0; --r)
        for (int c = 0; c <= 40; ++c)
            text += QByteArray::number(400000 + c) + ".00 " + QByteArray::number(5100000 + r) + ".00 " +
                    QByteArray::number(300 - 0.5 * std::hypot(r - 20, c - 20), 'f', 2) + '\n';
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The shipped contour template has no real-world coordinates: the script puts
// it on the model, writes the tile's map and ends with 0; a template placed
// elsewhere is refused with its ERROR line and the run ends with 4.
TEST_F(XmlScriptRun, ShippedContourTemplateIsPlacedOnAModelAtRealCoordinates) {
    const QString shipped = Platform::ProgramDataFolder() + QStringLiteral("/Templates/Template DEM Contour Lines.kmd");
    if (!QFileInfo::exists(shipped))
        GTEST_SKIP() << "the shipped templates are not built";
    QDir().mkpath(Dir.File(QStringLiteral("in")));
    WriteRealWorldCone(Dir.File(QStringLiteral("cone.xyz")));
    const QString map = Map(QStringLiteral("in/map.kmd"));
    // Imports the cone with a cell of 1 m and leaves its model in "in". The refusal at the end of
    // the test uses that model again.
    const QString import = QStringLiteral("<File.Open><File>") + map +
                           QStringLiteral("</File></File.Open><Dem.DemImport><XyzImport><File>") +
                           Dir.File(QStringLiteral("cone.xyz")) +
                           QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled>"
                                          "<Cellsize100>100</Cellsize100></CreateKmdDem></Dem.DemImport>");
    // Builds the contour command for any template and output folder, so that the accepted and the
    // refused run differ in nothing else of this command.
    const auto contours = [&](const QString& templ, const QString& out) {
        return QStringLiteral("<Dem.CreateContourLines><Enabled>true</Enabled><TemplateFile>") + templ +
               QStringLiteral("</TemplateFile><InputFolder>") + Dir.File(QStringLiteral("in")) +
               QStringLiteral("</InputFolder><OutputFolder>") + out +
               QStringLiteral("</OutputFolder><CreateNotSmoothedContours>true</CreateNotSmoothedContours>"
                              "<EquidistanceOriginal>250</EquidistanceOriginal>"
                              "<EquidistanceLevel1>250</EquidistanceLevel1>"
                              "<SymbolNumberLevel1>101000</SymbolNumberLevel1></Dem.CreateContourLines>");
    };
    const QString out = Dir.File(QStringLiteral("out"));
    const TScriptRun r = Run(Write(QStringLiteral("shipped.xml"), Script(import + contours(shipped, out))));
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << r.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(QFileInfo(out + QStringLiteral("/cone_DTM.kmd")).size(), 0) << r.Log.join(QLatin1Char('\n')).toStdString();
    // Compares the whole list of files, so a placed copy of the template or a work file left in
    // the output folder fails the test.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("cone_DTM.kmd")});
    // The program must work on the template without moving or deleting it: the file is shared by
    // all who use the installation.
    EXPECT_TRUE(QFileInfo(shipped).isFile());

    // A template with real-world coordinates 1,000 km away from the model.
    const QString far = Map(QStringLiteral("far.kmd"));
    {
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(far, far, false, false, kmd, true));
        // The map is made current for the save and taken back before it is released; otherwise the
        // current map would point to one that is gone.
        SetCurrentKmd(kmd);
        kmd->ScaleCs->IsRealWorldCord = true;
        kmd->ScaleCs->MapScale = 1000;
        // The model starts at 400,000 m east and 5,100,000 m north. An offset of 1,400,000 m east
        // with the same northing puts the template 1,000,000 m, or 1,000 km, to the east of it.
        kmd->ScaleCs->RealWorldOfsX = 1400000;
        kmd->ScaleCs->RealWorldOfsY = 5100000;
        // Comes after the fields are set and before the save. The order matters: the strings are
        // filled from the fields as they are at this moment.
        kmd->ScaleCs->SaveDataInParameterStrings();
        EXPECT_TRUE(Files::SaveFileWithName(far));
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    }
    // This script has neither an open nor an import. It works on the model the first run left in
    // "in", so the two runs cannot change places.
    const TScriptRun refused = Run(Write(QStringLiteral("far.xml"), Script(contours(far, Dir.File(QStringLiteral("far"))))));
    ASSERT_TRUE(refused.Finished);
    EXPECT_EQ(refused.ExitCode, 4) << refused.Log.join(QLatin1Char('\n')).toStdString();
    // The refusal must name the template's file, so that the user learns which of the inputs is at
    // fault.
    EXPECT_TRUE(refused.Log.filter(QStringLiteral("ERROR")).join(QString()).contains(QStringLiteral("far.kmd")))
        << refused.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QDir(Dir.File(QStringLiteral("far"))).entryList(QDir::Files).isEmpty());
}

// Every file and folder under root, by its path below root (folders end in "/").
QStringList ScriptRunFilesBelow(const QString& root) {
    QStringList names;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        names << QDir(root).relativeFilePath(path) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
    }
    names.sort();
    return names;
}

// An elevation import from an archive and its contour maps, killed at several
// moments: no tile's map is left that looks finished without its contours,
// and after one more run to the end neither the folders nor the program's
// own home hold a file a run to the end on a clean slate does not leave.
TEST_F(XmlScriptRun, KilledElevationRunsLeaveNoFileThatLooksFinished) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    WriteRealWorldCone(Dir.File(QStringLiteral("cone.xyz")));
    // Packs the points into an archive, so that a killed import may also be caught while it
    // unpacks.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import zipfile,sys\n"
                                                "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED) as z:\n"
                                                "  z.write(sys.argv[2],'cone.xyz')\n"),
                                 Dir.File(QStringLiteral("cone.zip")), Dir.File(QStringLiteral("cone.xyz"))}),
              0);
    const QString templ = Map(QStringLiteral("template.kmd"));
    // A folder with its map, its home and its script.
    const auto prepare = [&](const QString& name) {
        const QString root = Dir.File(name);
        QDir().mkpath(root + QStringLiteral("/in"));
        QDir().mkpath(root + QStringLiteral("/home"));
        const QString map = Map(name + QStringLiteral("/in/map.kmd"));
        const QString body =
            QStringLiteral("<File.Open><File>") + map + QStringLiteral("</File></File.Open><Dem.DemImport><XyzImport><File>") +
            Dir.File(QStringLiteral("cone.zip")) +
            QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled><Cellsize100>100</Cellsize100>"
                           "</CreateKmdDem></Dem.DemImport>"
                           "<Dem.CreateContourLines><Enabled>true</Enabled><TemplateFile>") +
            templ + QStringLiteral("</TemplateFile><InputFolder>") + root + QStringLiteral("/in</InputFolder><OutputFolder>") +
            root + QStringLiteral("/out</OutputFolder><CreateNotSmoothedContours>true</CreateNotSmoothedContours>"
                                  "<EquidistanceOriginal>250</EquidistanceOriginal><EquidistanceLevel1>250"
                                  "</EquidistanceLevel1><SymbolNumberLevel1>101000</SymbolNumberLevel1>"
                                  "</Dem.CreateContourLines>");
        QDir().mkpath(root + QStringLiteral("/script"));
        return Write(name + QStringLiteral("/script/run.xml"), Script(body));
    };
    // The home lies inside the compared folder, so files left in the settings, cache or temporary
    // folders show up in the comparison too.
    const auto start = [&](QProcess& p, const QString& name, const QString& script) {
        p.setProcessEnvironment(EnvironmentIn(Dir.File(name + QStringLiteral("/home"))));
        p.start(QStringLiteral(ZELK_PROGRAM), {script});
        return p.waitForStarted(ZelkTest::WaitMs);
    };
    QElapsedTimer clock;
    clock.start();
    {
        QProcess clean;
        ASSERT_TRUE(start(clean, QStringLiteral("clean"), prepare(QStringLiteral("clean"))));
        ASSERT_TRUE(clean.waitForFinished(ZelkTest::WaitMs));
        ASSERT_EQ(clean.exitCode(), 0) << clean.readAllStandardError().constData();
    }
    // Measures an undisturbed run on this very machine. The moments of the kills are fractions of
    // it, so they fall inside the work on fast and slow machines alike: if it took 2,000 ms, the
    // kills come after 400, 1,000 and 1,600 ms.
    const qint64 whole = clock.elapsed();
    const QString killed = prepare(QStringLiteral("kill"));
    const QString tile = Dir.File(QStringLiteral("kill/out/cone_DTM.kmd"));
    // The folder is not reset between the rounds, so a later run also starts on what the earlier
    // killed ones left. A run that ends before its moment is not killed and is checked like the
    // others.
    for (const double at : {0.2, 0.5, 0.8}) {
        SCOPED_TRACE(at);
        QProcess p;
        ASSERT_TRUE(start(p, QStringLiteral("kill"), killed));
        if (!p.waitForFinished(int(whole * at))) {
            p.kill();
            // The process has to be gone before its files are looked at, or it could still be
            // writing while the map is opened.
            ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        }
        // Having no map at all is a good outcome of a kill. What must not exist is a map under the
        // final name that will not open or has no objects.
        if (!QFileInfo::exists(tile))
            continue;
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(tile, tile, false, false, kmd, true));
        EXPECT_GT(kmd->nIndex, 0u) << "an empty map under the tile's name";
        ReleaseMap(kmd);
    }
    {
        // One run to the end on top of the leftovers. It must succeed despite them and clear them
        // away, which the comparison at the end checks.
        QProcess last;
        ASSERT_TRUE(start(last, QStringLiteral("kill"), killed));
        ASSERT_TRUE(last.waitForFinished(ZelkTest::WaitMs));
        ASSERT_EQ(last.exitCode(), 0) << last.readAllStandardError().constData();
    }
    // The work copies of the documents (and their folder) stay for the next
    // start to offer: they are the user's work, not the import's.
    const auto besideWork = [](QStringList names) {
        const QRegularExpression work(QStringLiteral("^home/tmp/zelk-[0-9]+/"));
        names.removeIf([&](const QString& f) { return work.match(f).hasMatch(); });
        return names;
    };
    EXPECT_EQ(besideWork(ScriptRunFilesBelow(Dir.File(QStringLiteral("kill")))), besideWork(ScriptRunFilesBelow(Dir.File(QStringLiteral("clean")))));
}

// Another map and a GeoPackage table come in by script, without a dialog,
// and are saved with the map.
TEST_F(XmlScriptRun, ImportsOfAMapAndAGeoPackageRunHeadless) {
    QProcess fixtures;
    // Here python3 is looked up on the search path. The wait returns false if it could not be
    // started, so a machine without the tools skips the test and does not fail it.
    fixtures.start(QStringLiteral("python3"), {ZelkTest::FixturesFolder() + QStringLiteral("/gpkg/make-gpkg.py"), Dir.Path()});
    if (!fixtures.waitForFinished(ZelkTest::WaitMs) || fixtures.exitCode() != 0)
        GTEST_SKIP() << "the GeoPackage fixtures need python3 and ogr2ogr (gdal-bin)";
    const QString map = Map(QStringLiteral("forest.kmd"));
    const QString other = Map(QStringLiteral("other.kmd"));
    const QString out = Dir.File(QStringLiteral("out.kmd"));
    const QString body =
        QStringLiteral("<File.Open><File>") + map + QStringLiteral("</File></File.Open>") +
        QStringLiteral("<File.Import.Kmd><File>") + other +
        QStringLiteral("</File><SymbolOption>2</SymbolOption></File.Import.Kmd>") +
        QStringLiteral("<File.Import.GeoPackage><GpkgFilename>") + Dir.File(QStringLiteral("main.gpkg")) +
        QStringLiteral("</GpkgFilename><TableName>lines</TableName><Layer>objekttyp</Layer></File.Import.GeoPackage>") +
        QStringLiteral("<File.SaveAs><File>") + out + QStringLiteral("</File></File.SaveAs>");
    // One script does it all: open, two imports, then a save under a new name. The save comes last
    // because just what is in the saved file is examined.
    const TScriptRun r = Run(Write(QStringLiteral("import.xml"), Script(body)));
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << r.Log.join(QLatin1Char('\n')).toStdString();
    // Four commands but three lines: the GeoPackage import logs nothing when it works, so its
    // effect is checked in the saved map below.
    EXPECT_EQ(Body(r), (QStringList{QStringLiteral("  File.Open: ") + Quoted(map), QStringLiteral("  File.Import.Kmd"),
                                    QStringLiteral("  File.SaveAs: ") + Quoted(out)}))
        << r.Log.join(QLatin1Char('\n')).toStdString();
    TKmd* saved = nullptr;
    // Reads the file again from disk, which shows that the imported objects and the layer were
    // saved and not merely held by the program while it ran.
    ASSERT_TRUE(OpenKmd(out, out, true, true, saved, true));
    uint32_t live = 0;
    for (uint32_t l = 1; l <= saved->nIndex; ++l)
        live += saved->GetObjectIndex(l, false) ? 1 : 0;
    EXPECT_EQ(live, 2u);
    EXPECT_EQ(saved->ImpLayerList.Count(), 1);
    ReleaseMap(saved);
}

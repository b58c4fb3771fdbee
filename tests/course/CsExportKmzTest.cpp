// The KMZ course export: Doc.kml as laid out, read back by xmllint, ogrinfo
// and PROJ's cs2cs, and the archive checked by unzip and bsdtar.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsCourseSelect.h"
#include "course/CsEventFixture.h"
#include "course/CsExportKmz.h"
#include "exchange/ExpCourseMaps.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPng.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace {

// Runs a tool and gives what it printed; empty when it is not installed.
QString KmzRun(const QString& tool, const QStringList& args, const QByteArray& input = {}, bool* ok = nullptr)
{
    // An empty result can also come from a tool that prints nothing on success, so callers that
    // use one, such as xmllint, need another way to tell it from a missing program.
    const QString path = QStandardPaths::findExecutable(tool);
    if (ok)
        *ok = false;
    if (path.isEmpty())
        return {};
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, args);
    p.waitForStarted(ZelkTest::WaitMs);
    p.write(input);
    // Tools such as cs2cs read standard input until it ends, so the channel is closed before the
    // wait; left open, the tool would not finish and the wait would run to its limit.
    p.closeWriteChannel();
    p.waitForFinished(ZelkTest::WaitMs);
    if (ok)
        *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAll());
}

// Gives the first capture group of each match in text order, so the pattern must contain a group.
// The expected lists below therefore check order and repeats as well as content.
QStringList KmzMatches(const QString& text, const QString& pattern)
{
    QStringList out;
    const QRegularExpression re(pattern);
    for (auto m = re.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// Places the project at a known spot on the earth and shields later tests from the global state
// changed here: scale, default locale, export rectangle and hooks. The first three are saved in
// SetUp before they are overwritten; the hooks are copied by the member initialisers when the
// fixture object is made, which gtest does anew for each test. Choose answers the selection form
// for runs through Command, while List builds a selection for direct calls to KmlLines.
class CsExportKmzTest : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        SavedScale = *Kmd->ScaleCs;
        TScaleAndCooSystem& s = *Kmd->ScaleCs;
        s.MapScale = 10000;
        s.IsRealWorldCord = true;
        s.GridZone = 2032;   // UTM zone 32, WGS84
        // An easting of 440000 m lies 60 km west of the zone's central meridian at 9 degrees east,
        // so longitudes come out near 8.2 and latitudes near 47.5. Both are positive, which the
        // number pattern in the corner check relies on.
        s.RealWorldOfsX = 440000;
        s.RealWorldOfsY = 5260000;
        SavedLocale = QLocale();
        // The default locale is fixed so that text formatted through QLocale does not vary with
        // the machine.
        QLocale::setDefault(QLocale::c());
        SavedRect = ExpGlobal::ExportRectangle;
        // Lower left corner, then upper right. KmlLines gets this rectangle as an argument, while
        // the export hook reads it from the global.
        ExpGlobal::ExportRectangle = LRect{Xy(-10, -20).x, Xy(-10, -20).y, Xy(210, 30).x, Xy(210, 30).y};
    }
    void TearDown() override
    {
        ExpGlobal::ExportRectangle = SavedRect;
        CsCourseSelect::Hooks() = SavedSelect;
        ExpCourseMaps::Hooks() = SavedMaps;
        ExpGlobal::DispatchHooks() = SavedDispatch;
        CsExportKmz::Uninstall();
        QLocale::setDefault(SavedLocale);
        *Kmd->ScaleCs = SavedScale;
        CsEvent::TearDown();
    }
    // The selection form answers with the entries of these names checked.
    void Choose(const QStringList& names)
    {
        // The names are captured by value because the hook outlives this call. Entries not named
        // are unchecked, and true stands for a form that was accepted.
        CsCourseSelect::Hooks().ShowModal = [names](CsCourseSelect::TCourseSelectState& s) {
            for (TCsListEntry& e : s.ListPanel)
                e.Selected = names.contains(e.Text);
            return true;
        };
    }
    TCsListBox List(const QStringList& chosen)
    {
        TCsListBox list;
        FillListBoxWithCoursesOrClasses(list, Cs->CourseList, false, -1, -1);
        for (TCsListEntry& e : list)
            e.Selected = chosen.contains(e.Text);
        return list;
    }
    // The WGS84 longitude and latitude cs2cs gives for a map point.
    QStringList Cs2cs(const TPoint& p)
    {
        // Three decimals keep the grid coordinates to a millimetre. Without cs2cs the output is
        // empty and the split gives one empty string, so the caller checks for at least two parts.
        const TFPoint grid = Zelk2RealWorld(*Kmd->ScaleCs, p);
        const QString out = KmzRun(
            QStringLiteral("cs2cs"),
            {QStringLiteral("-f"), QStringLiteral("%.10f"), QStringLiteral("+proj=utm"), QStringLiteral("+zone=32"),
             QStringLiteral("+datum=WGS84"), QStringLiteral("+to"), QStringLiteral("+proj=longlat"),
             QStringLiteral("+datum=WGS84")},
            QByteArray::number(grid.x, 'f', 3) + ' ' + QByteArray::number(grid.y, 'f', 3) + '\n');
        return out.simplified().split(u' ');
    }
    TScaleAndCooSystem SavedScale;
    QLocale SavedLocale;
    LRect SavedRect{};
    CsCourseSelect::THooks SavedSelect = CsCourseSelect::Hooks();
    ExpCourseMaps::THooks SavedMaps = ExpCourseMaps::Hooks();
    ExpGlobal::TDispatchHooks SavedDispatch = ExpGlobal::DispatchHooks();
};

TEST_F(CsExportKmzTest, DocumentAsLaidOutWithEscapedTexts)
{
    Cs->OptionsPs = S("|eNight & Day");
    // Control 31 is visited twice and has to be numbered 1 and 3; m5 takes no number and gets no
    // placemark. The slash in the name must turn into an underscore in the image file name.
    Course("A/B|sS1|c31|c32|m5|c31|fF1");
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1");
    // Two classes share A/B and one runs the relay, so D21 must not appear among the class values,
    // and the class with angle brackets must come out escaped.
    Cs->ClassList.AddNum(S("H21|cA/B"), 0);
    Cs->ClassList.AddNum(S("D21|cR"), 0);
    Cs->ClassList.AddNum(S("H<35>|cA/B"), 0);
    // The time is passed in, so the output is repeatable and can be compared as exact text.
    const QStringList lines = CsExportKmz::KmlLines(*Kmd, QStringLiteral("/x/forest.kmz"), List({"A/B", "R"}),
                                                    ExpGlobal::ExportRectangle, QStringLiteral("2026-01-02T03:04:05Z"));
    ASSERT_GT(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String(
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
        "xmlns:atom=\"http://www.w3.org/2005/Atom\" xmlns:cs=\"")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("createTime=\"2026-01-02T03:04:05Z\" creator=\"ZELK ")
                                  + GetZelkVersion() + QLatin1String("\">")));
    const QStringList head = {"      <Folder>", "        <name>Night &amp; Day</name>", "        <Folder>",
                              "          <name>" + s_Map + " (A/B)</name>", "          <GroundOverlay id=\"PNG\">",
                              "            <name>PNG</name>", "            <Icon>",
                              "              <href>files/A_B.png</href>", "            </Icon>",
                              "            <gx:LatLonQuad>", "              <coordinates>"};
    EXPECT_EQ(lines.mid(2, head.size()), head);
    EXPECT_EQ(lines.last(), QStringLiteral("</kml>"));
    const QString text = lines.join(u'\n');
    // A placemark as tabled; its end tag two blanks out.
    EXPECT_TRUE(text.contains(QStringLiteral("              <Placemark id=\"31\">\n"
                                             "              <name>1(31)</name>\n"
                                             "              <ExtendedData>\n"
                                             "                <Data name=\"cs:object-type\">\n"
                                             "                  <value>Control</value>\n"
                                             "                </Data>\n"
                                             "                <Data name=\"cs:control-code\">\n"
                                             "                  <value>31</value>\n"
                                             "                </Data>\n"
                                             "              </ExtendedData>\n"
                                             "              <Point>\n")))
        << text.toStdString();
    // The pattern wants digits or nothing directly before the bracket, which leaves out the folder
    // names ending in (A/B) and (R). Start and finish carry no number, and the relay's 33 and 34
    // would show up here if it wrote placemarks.
    EXPECT_EQ(KmzMatches(text, QStringLiteral("<name>(\\d*\\(\\w+\\))</name>")),
              (QStringList{"(S1)", "1(31)", "2(32)", "3(31)", "(F1)"}));
    EXPECT_EQ(KmzMatches(text, QStringLiteral("<Data name=\"class\">\n +<value>([^<]*)</value>")),
              (QStringList{"H21", "H&lt;35&gt;"}));
    // The relay keeps an empty folder: its name line, then its end.
    EXPECT_TRUE(text.contains(QStringLiteral("          <name>") + s_Map + QStringLiteral(" (R)</name>\n        </Folder>")));
    EXPECT_EQ(text.count(QStringLiteral("<GroundOverlay")), 1);

    // Corners: lower left, lower right, upper right, upper left, ten decimals, as cs2cs gives them.
    const int at = int(lines.indexOf(QStringLiteral("              <coordinates>")));
    // The search finds the first line that matches with its indentation, which is the overlay's
    // block; the four corners follow on one line.
    const QString corners = lines[at + 1];
    EXPECT_TRUE(corners.startsWith(QLatin1String("                ")));
    const QStringList pairs = corners.trimmed().split(u' ');
    ASSERT_EQ(pairs.size(), 4);
    const LRect& r = ExpGlobal::ExportRectangle;
    const TPoint order[4] = {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{10},\\d+\\.\\d{10}$")).match(pairs[i]).hasMatch())
            << pairs[i].toStdString();
        const QStringList want = Cs2cs(order[i]);
        if (want.size() >= 2) {
            // 1e-7 degrees is about one centimetre of latitude.
            EXPECT_NEAR(pairs[i].section(u',', 0, 0).toDouble(), want[0].toDouble(), 1e-7);
            EXPECT_NEAR(pairs[i].section(u',', 1, 1).toDouble(), want[1].toDouble(), 1e-7);
        }
    }
    // Building the document raises no message for the relay; the test of Command below is where
    // the report is expected.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsExportKmzTest, ArchiveOfImagesAndDocumentWithReport)
{
    Course("A/B|sS1|c31|c32|fF1");
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1");
    Course("G|sS1|c31|g|c32|fF1");
    CsExportKmz::Install();
    Choose({"A/B", "R", "G"});
    const QString kmz = Folder.File(QStringLiteral("out.kmz"));
    ExpGlobal::DispatchHooks().SaveFileDialog = [kmz](const QString& title, const QString& filter,
                                                      const QString& mask, QString& name) {
        EXPECT_EQ(title, s_KmzFormat);
        EXPECT_EQ(filter, QStringLiteral("KMZ (*.kmz)"));
        EXPECT_EQ(mask, QStringLiteral("*.kmz"));
        name = kmz;
        return true;
    };
    QStringList images;
    // Takes the place of the map export but calls the writer from the table, so the archive
    // receives a real image at a low resolution. Each call is recorded, which shows later that
    // just one of the three courses reached this step.
    ExpCourseMaps::Hooks().Export = [&images](QString& file, bool showDialog) {
        EXPECT_FALSE(showDialog);
        images << QFileInfo(file).fileName();
        ExpGlobal::TWriterArgs a;
        a.Code = ExpGlobal::efCsKmz;
        a.Rect = ExpGlobal::ExportRectangle;
        a.FileName = file;
        a.Resolution = 50;
        a.Progress = false;
        return ExpGlobal::Writers()[ExpGlobal::efCsKmz](a);
    };
    // Succeeds although two of the three chosen courses cannot be exported: R and G are reported
    // and A/B is still written.
    ASSERT_TRUE(CsExportKmz::Command());
    EXPECT_EQ(images, QStringList{"A_B.png"});
    // Both complaints share one box, a line for each course. The size is asserted first because
    // element 0 is read next.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              QStringLiteral("R: Relay and One-Man Relay not yet supported!\nG: Map change/flip not yet supported!"));
    ASSERT_TRUE(QFile::exists(kmz));
    bool ok = false;
    QString out = KmzRun(QStringLiteral("unzip"), {QStringLiteral("-t"), kmz}, {}, &ok);
    if (!out.isEmpty()) {
        EXPECT_TRUE(ok) << out.toStdString();
    }
    out = KmzRun(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), kmz}, {}, &ok);
    if (!out.isEmpty()) {
        // An archive may list the folder itself as an entry, so that one is dropped, and sorting
        // frees the check from the order of storage.
        QStringList entries = out.split(u'\n', Qt::SkipEmptyParts);
        entries.removeAll(QStringLiteral("files/"));
        entries.sort();
        EXPECT_EQ(entries, (QStringList{"Doc.kml", "files/A_B.png"}));
    }
    const QString unpacked = Folder.File(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    // With bsdtar missing, ok stays false and the checks on the unpacked files are skipped.
    KmzRun(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), kmz, QStringLiteral("-C"), unpacked}, {}, &ok);
    if (ok) {
        const QString doc = unpacked + QStringLiteral("/Doc.kml");
        out = KmzRun(QStringLiteral("xmllint"), {QStringLiteral("--noout"), doc}, {}, &ok);
        if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).size()) {
            EXPECT_TRUE(ok) << out.toStdString();
        }
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF<?xml"));
        const QString info = KmzRun(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), doc});
        if (!info.isEmpty()) {
            // GDAL's drivers may list a nested folder's features twice; the first run counts.
            QStringList names = KmzMatches(info, QStringLiteral("Name \\(String\\) = (\\S+)"));
            // The overlay's own name is PNG; it is removed to leave the point features.
            names.removeAll(QStringLiteral("PNG"));
            EXPECT_EQ(names.mid(0, 4), (QStringList{"(S1)", "1(31)", "2(32)", "(F1)"}))
                << info.toStdString();
        }
        QImage png(unpacked + QStringLiteral("/files/A_B.png"));
        EXPECT_FALSE(png.isNull());
    }
    // The work folder went with the run.
    EXPECT_TRUE(QDir(Platform::TempFolder()).entryList({QStringLiteral("CsKmzExport-*")}, QDir::Dirs).isEmpty());
}

TEST_F(CsExportKmzTest, CancelledSelectionOrFileNameWritesNothing)
{
    Course("A|sS1|c31|fF1");
    const QString kmz = Folder.File(QStringLiteral("none.kmz"));
    // The name is filled in although the answer is false, so the refusal has to be taken from the
    // return value and not from an empty name.
    ExpGlobal::DispatchHooks().SaveFileDialog = [kmz](const QString&, const QString&, const QString&, QString& n) {
        n = kmz;
        return false;
    };
    EXPECT_FALSE(CsExportKmz::Command());   // no form: cancelled
    Choose({"A"});
    EXPECT_FALSE(CsExportKmz::Command());   // file dialog cancelled
    EXPECT_FALSE(QFile::exists(kmz));
}

}

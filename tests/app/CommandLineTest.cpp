/*
 * Checks how start-up arguments become a file name, a view centre and a scale, and how dropped
 * files are sent on by their extension. The argument tests feed lists to TCommandLine::Parse and
 * compare its fields. The drop tests replace the global dispatcher and the drop targets with
 * recorders that write into one string list, so a single comparison covers which handlers ran and
 * in what order. These replacements and MapIsOpen are global state, so the fixture puts them back
 * after a test.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/FileCommands.h"
#include "shell/Commands.h"
#include "app/DragAndDropFiles.h"
#include "document/Files.h"
#include "document/WorkState.h"
#include "support/TestSupport.h"

// A map named in bytes that are not UTF-8 is noted by those bytes, so the
// start-up can say why it cannot be opened; a UTF-8 name is not.
TEST(CommandLine, ANameNotInUtf8IsNotedByItsBytes) {
    struct Case {
        const char* Arg;
        const char* Noted;
    };
    // Byte E9 followed by a full stop is no valid UTF-8 sequence, so the note spells it as a
    // backslash and xE9. The pair C3 A9 is a valid two-byte character, and that name leaves the
    // note empty.
    const Case cases[] = {{"/m/karte-\xe9.kmd", "/m/karte-\\xE9.kmd"},
                          {"/m/karte-\xc3\xa9.kmd", ""},
                          {"/m/plain.kmd", ""}};
    for (const Case& k : cases) {
        const char* argv[] = {"zelk", "-s", "4000", k.Arg};
        QStringList args;
        for (const char* a : argv)
            args << QString::fromLocal8Bit(a);
        TCommandLine c;
        c.Parse(args);
        // The raw argv is needed beside the parsed list because decoding as UTF-8 puts a
        // replacement character where a byte is invalid, and the byte can't be got back from it.
        c.NoteNameNotUtf8(4, argv);
        EXPECT_EQ(c.FileNameNotUtf8, QString::fromUtf8(k.Noted)) << k.Arg;
    }
    const QString text = FileCommands::FileNameNotUtf8Text(QStringLiteral("/m/karte-\\xE9.kmd"));
    EXPECT_TRUE(text.contains(QStringLiteral("\"/m/karte-\\xE9.kmd\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not in UTF-8")));
}

TEST(CommandLine, ArgumentsGiveFileCentreAndScale) {
    struct Case {
        const char* what;
        QStringList args;
        const char* file;
        bool xy;
        int x, y;
        bool scale;
        int s;
    };
    const Case cases[] = {
        {"centre, scale and a name with blanks", {"zelk", "-c", "1000,2000", "-s", "5000", "/maps/my map.kmd"},
         "/maps/my map.kmd", true, 1000, 2000, true, 5000},
        {"options anywhere", {"zelk", "/maps/a.kmd", "-s", "5000", "-c", "1,2"}, "/maps/a.kmd", true, 1, 2, true, 5000},
        {"only the centre", {"zelk", "-c", "1000,2000", "/maps/a.kmd"}, "/maps/a.kmd", true, 1000, 2000, false, 0},
        {"-c last reads nothing", {"zelk", "/maps/a.kmd", "-c"}, "/maps/a.kmd", false, 0, 0, false, 0},
        {"no comma", {"zelk", "-c", "1000", "/maps/a.kmd"}, "/maps/a.kmd", false, 0, 0, false, 0},
        {"a bad second number", {"zelk", "-c", "7,x"}, "", false, 7, 0, false, 0},
        {"hexadecimal forms", {"zelk", "-c", "0x10,$20", "-s", "0x100"}, "", true, 16, 32, true, 256},
        {"not a scale", {"zelk", "-s", "big", "/maps/a.kmd"}, "/maps/a.kmd", false, 0, 0, false, 0},
        {"new instance is skipped", {"zelk", "/maps/a.kmd", "/NewInstance"}, "/maps/a.kmd", false, 0, 0, false, 0},
        {"the last name wins, kept untrimmed", {"zelk", "a.kmd", " b.xml"}, " b.xml", false, 0, 0, false, 0},
        {"blank arguments are dropped", {"zelk", "a.kmd", "  "}, "a.kmd", false, 0, 0, false, 0},
        {"options are no names", {"zelk", "-c", "-s"}, "", false, 0, 0, false, 0},
        {"nothing", {"zelk"}, "", false, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCommandLine line;
        line.Parse(c.args);
        EXPECT_EQ(line.FileName, QString::fromUtf8(c.file));
        EXPECT_EQ(line.ViewPortXyFound, c.xy);
        EXPECT_EQ(line.ViewPortScaleFound, c.scale);
        // X is compared even without a complete pair when the row expects a value: "7,x" leaves 7
        // in ViewPortX although the second number fails and ViewPortXyFound stays false.
        if (c.xy || c.x) {
            EXPECT_EQ(line.ViewPortX, c.x);
        }
        if (c.xy) {
            EXPECT_EQ(line.ViewPortY, c.y);
        }
        if (c.scale) {
            EXPECT_EQ(line.ViewPortScale, c.s);
        }
    }
    TCommandLine script;
    // Parse keeps the blanks around a name and NamesScript still accepts it, but the extension
    // must be in lower case. The object is parsed twice, so the second name has to replace the
    // first.
    script.Parse({QStringLiteral("zelk"), QStringLiteral(" /jobs/run.xml ")});
    EXPECT_TRUE(CommandLine::NamesScript(script));
    script.Parse({QStringLiteral("zelk"), QStringLiteral("/jobs/run.XML")});
    EXPECT_FALSE(CommandLine::NamesScript(script));
}

namespace {

// Records the working bracket and every target the drop reaches.
class TRecordingDispatcher : public TToolDispatcher {
public:
    QStringList* Calls;
    explicit TRecordingDispatcher(QStringList* calls) : Calls(calls) {}
    void InitWorkMode() override { *Calls << QStringLiteral("InitWorkMode"); }
    void SetWorking() override { *Calls << QStringLiteral("SetWorking"); }
    void ReleaseWorking() override { *Calls << QStringLiteral("ReleaseWorking"); }
};

// Fixture that points the drop handling at recorders. Calls is declared before Fake, which holds
// its address, so the list outlives the dispatcher that writes to it.
class DropTest : public ::testing::Test {
protected:
    QStringList Calls;
    TRecordingDispatcher Fake{&Calls};
    // Read while the fixture is built, before a row changes the global.
    bool SavedMapIsOpen = MapIsOpen;
    bool OpenResult = true;
    TToolDispatcher* Previous = nullptr;

    void SetUp() override {
        Previous = &Dispatcher();
        SetDispatcher(&Fake);
        DragAndDropFiles::TTargets& t = DragAndDropFiles::Targets();
        // OpenResult is read when the target is called, not when the lambda is made, so a row can
        // still choose whether the map opens.
        t.OpenMapFile = [this](const QString& f) {
            Calls << QStringLiteral("Open ") + f;
            return OpenResult;
        };
        t.RunXmlScript = [this](const QString& f) { Calls << QStringLiteral("Script ") + f; };
        t.DemWizard = [this](const QStringList& f, int panel) {
            Calls << QStringLiteral("DemWizard %1 ").arg(panel) + f.join(QLatin1Char(','));
        };
        t.ImportShape = [this](const QStringList& f) { Calls << QStringLiteral("Shape ") + f.join(QLatin1Char(',')); };
        t.LoadKmdDem = [this](const QString& f) { Calls << QStringLiteral("Dem ") + f; };
        t.LoadKmdLas = [this](const QString& f) { Calls << QStringLiteral("Las ") + f; };
        t.ImportGpkg = [this](const QString& f) { Calls << QStringLiteral("Gpkg ") + f; };
        t.RedrawScreen = [this] { Calls << QStringLiteral("Redraw"); };
    }
    // The lambdas capture this fixture and the dispatcher pointer leads to its member, so both
    // must be replaced before the fixture is destroyed.
    void TearDown() override {
        SetDispatcher(Previous);
        DragAndDropFiles::ResetTargets();
        MapIsOpen = SavedMapIsOpen;
    }
};

}  // namespace

TEST_F(DropTest, FilesGoWhereTheirExtensionSays) {
    struct Case {
        const char* what;
        bool mapOpen;
        bool opens;
        QStringList files;
        QStringList calls;
    };
    // In the first row the two XYZ files reach the wizard together, after the map has opened. In
    // the last row the other types run one by one in drop order, while s.shp and t.shp are
    // collected into one call at the end.
    const Case cases[] = {
        {"a map and two XYZ files", false, true, {"/m/a.kmd", "/m/1.xyz", "/m/2.XYZ"},
         {"Open /m/a.kmd", "InitWorkMode", "SetWorking", "DemWizard 0 /m/1.xyz,/m/2.XYZ", "ReleaseWorking"}},
        {"a map that does not open", false, false, {"/m/a.KMD"}, {"Open /m/a.KMD", "ReleaseWorking"}},
        {"a script", false, true, {"/m/run.xml"}, {"SetWorking", "Script /m/run.xml", "ReleaseWorking"}},
        {"an elevation model without a map stops the drop", false, true, {"/m/1.xyz", "/m/d.kmdDem", "/m/a.kmd"}, {}},
        {"Shape files without a map are ignored", false, true, {"/m/s.shp", "/m/n.png"}, {}},
        {"with a map", true, true, {"/m/s.shp", "/m/d.kmdDem", "/m/p.KMDLAS", "/m/g.gpkg", "/m/t.shp"},
         {"SetWorking", "Dem /m/d.kmdDem", "Redraw", "ReleaseWorking", "SetWorking", "Las /m/p.KMDLAS", "Redraw",
          "ReleaseWorking", "Gpkg /m/g.gpkg", "ReleaseWorking", "SetWorking", "Shape /m/s.shp,/m/t.shp",
          "ReleaseWorking"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share the list, so leftovers would count as calls of the next row.
        Calls.clear();
        MapIsOpen = c.mapOpen;
        OpenResult = c.opens;
        DragAndDropFiles::Command(c.files);
        EXPECT_EQ(Calls, c.calls);
    }
}

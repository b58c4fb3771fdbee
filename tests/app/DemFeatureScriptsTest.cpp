/*
 * Runs feature extraction, the web elevation model and an elevation import through the built
 * program and checks what is left in the saved map. A test first prepares a georeferenced map and
 * input heights in a temporary folder, then hands a script body to a child process and gets back
 * its exit code and log. After a successful run it opens the map in its own process, so it sees
 * what the child wrote to disk and not a state in memory.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <QFile>
#include <QProcess>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "foundation/StringX.h"
#include "terrain/Dem.h"

// The feature extraction and the web elevation model as script commands of
// the built program without a display.
namespace {

class DemFeatureScripts : public ::testing::Test {
protected:
    ZelkTest::TTempFolder Dir;

    // A georeferenced map at 1:1,000 (1000 m east, 1000 m north at its origin).
    QString FeatureScriptMap()
    {
        const QString name = Dir.File(QStringLiteral("knolls.kmd"));
        TKmd* kmd = nullptr;
        EXPECT_TRUE(WriteNewMapFile(name, false));
        EXPECT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        // EXPECT_TRUE reports a failure without leaving the function, so a map that did not open
        // has to be caught here before it is used.
        if (!kmd)
            return name;
        // SaveFileWithName gets a name but no map, so the map is made the current one first. The
        // scale and origin go into the parameter strings after they are set and before the save.
        SetCurrentKmd(kmd);
        kmd->ScaleCs->IsRealWorldCord = true;
        kmd->ScaleCs->MapScale = 1000;
        kmd->ScaleCs->RealWorldOfsX = 1000;
        kmd->ScaleCs->RealWorldOfsY = 1000;
        kmd->ScaleCs->SaveDataInParameterStrings();
        EXPECT_TRUE(Files::SaveFileWithName(name));
        // Cleared before the release so that the current map never points to a released one.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        return name;
    }
    // A knoll 90 cm above the 100 m contour on ground at 99.90 m, 1 m cells.
    QString FeatureScriptKnoll()
    {
        std::vector<uint32_t> h;
        for (int r = 0; r < 21; ++r)
            for (int c = 0; c < 21; ++c) {
                // Heights are in centimetres. The cone peaks at the middle cell with 9990 + 100 =
                // 10090, falls to 10061 one cell away and to 10004 at three cells; from 3.5 cells
                // on the ground stays at 9990.
                const double d = std::hypot(c - 10.0, r - 10.0);
                h.push_back(uint32_t(std::lround(9990 + (d < 3.5 ? 100 * (1 - d / 3.5) : 0))));
            }
        TDem dem(nullptr);
        // Corner and cell size are in centimetres as well: 1000 m east, 2000 m north, 1 m cells.
        // The vector is moved in, so the heights are read from dem afterwards.
        EXPECT_TRUE(dem.SetGrid(100000, 200000, 100, 21, 21, std::move(h)));
        const QString file = Dir.File(QStringLiteral("knoll.kmdDem"));
        EXPECT_EQ(DemFile::Write(file, dem.Header, dem.Heights), QString());
        return file;
    }
    // The program on the script with a home of its own; its exit code, the
    // standard error and the script's log in output.
    int RunFeatureScript(const QString& body, QString& output)
    {
        const QString script = Dir.File(QStringLiteral("features.xml"));
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return -1;
        f.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelkScript>\n") + body +
                 QStringLiteral("\n</ZelkScript>\n"))
                    .toUtf8());
        // Closed here so that the text is on disk before the child process opens it.
        f.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZELK"), QStringLiteral(ZELK_PROGRAM));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The argument after the command of bash -c becomes $0, here the script path. The
        // program's exit code is kept in e at once, since the next command would overwrite it. The
        // log's path comes from the "Log file: " line of the standard error. The log and any
        // leftover temporary maps, listed as "LEFT: ", must be printed before the home is deleted.
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("h=$(mktemp -d) && mkdir -p \"$h/c\" \"$h/d\" \"$h/r\" \"$h/t\" && chmod 700 \"$h/r\" && "
                                "HOME=\"$h\" XDG_CONFIG_HOME=\"$h/c\" XDG_DATA_HOME=\"$h/d\" XDG_CACHE_HOME=\"$h/d\" "
                                "XDG_RUNTIME_DIR=\"$h/r\" TMPDIR=\"$h/t\" \"$ZELK\" \"$0\" 2>\"$h/err\"; e=$?; "
                                "cat \"$h/err\"; l=$(sed -n 's/^Log file: //p' \"$h/err\"); [ -n \"$l\" ] && cat \"$l\"; "
                                "for f in \"$h/t\"/*/zelk_*.kmd \"$h/t\"/*/zelk_*.tmp; do [ -e \"$f\" ] && echo \"LEFT: $f\"; done; "
                                "rm -rf \"$h\"; exit $e"),
                 script});
        // A run may take two minutes. After that the shell is killed and output keeps its former
        // content.
        if (!p.waitForStarted(ZelkTest::WaitMs) || !p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(ZelkTest::WaitMs);
            return -1;
        }
        output = QString::fromUtf8(p.readAll());
        // A program killed by a signal comes back through the shell as 128 plus the signal number;
        // -1 here means that the shell itself did not end normally.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(DemFeatureScripts, KnollsFromTheScriptAreSavedAndBadStepsFail)
{
    const QString map = FeatureScriptMap();
    const QString knoll = FeatureScriptKnoll();
    const QString open = QStringLiteral("<File.Open><File>") + map + QStringLiteral("</File></File.Open>");
    QString log;
    ASSERT_EQ(RunFeatureScript(open + QStringLiteral("<Dem.ExtractFeatures><DtmFile>") + knoll +
                                   QStringLiteral("</DtmFile><DtmTpiSmoothedFile>") + knoll +
                                   QStringLiteral("</DtmTpiSmoothedFile>"
                                                  "<ExtractLandformFeatures>true</ExtractLandformFeatures>"
                                                  "<SmallRisingSymbol>109.000</SmallRisingSymbol>"
                                                  "<SmallDepressionSymbol>111</SmallDepressionSymbol>"
                                                  "</Dem.ExtractFeatures>"
                                                  "<File.Save><Enabled>true</Enabled></File.Save>"),
                               log),
              0)
        << log.toStdString();
    // No temporary map is left behind.
    EXPECT_FALSE(log.contains(QLatin1String("LEFT: "))) << log.toStdString();
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(map, map, false, false, kmd, true));
    std::vector<int32_t> symbols;
    TZelkObject o;
    for (uint32_t l = 1; l <= kmd->nIndex; ++l)
        if (const TObjectIndex* e = kmd->Entry(l); e && e->IsLive() && kmd->GetObject(l, o, false))
            symbols.push_back(o.Sym);
    // Symbol 109.000 is stored as 109 * 1000 + 0 = 109000. The one knoll must give exactly one
    // object, and the depression symbol 111 must not appear.
    EXPECT_EQ(symbols, std::vector<int32_t>({109000}));
    // The settings stay with the map.
    EXPECT_TRUE(kmd->Dem->ExtractFeaturesPs.contains(QLatin1String("\tk109000"))) << kmd->Dem->ExtractFeaturesPs.toStdString();
    ReleaseMap(kmd);

    // The run goes on after a failed step: the log must name the missing model of the first step
    // and the missing bounds of the second, and the exit code is 4 for the run as a whole.
    EXPECT_EQ(RunFeatureScript(open + QStringLiteral("<Dem.ExtractFeatures><ExtractVegetationFeatures>true"
                                                     "</ExtractVegetationFeatures></Dem.ExtractFeatures>"
                                                     "<Dem.WebElevationModel><Step>20</Step></Dem.WebElevationModel>"),
                               log),
              4);
    EXPECT_TRUE(log.contains(QLatin1String("Dem.ExtractFeatures: no vegetation-height model (DiffFile)")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("  Dem.ExtractFeatures: false")));
    EXPECT_TRUE(log.contains(QLatin1String("Dem.WebElevationModel: EastingMin, EastingMax")));
    EXPECT_TRUE(log.contains(QLatin1String("  Dem.WebElevationModel: false")));
}

// A model imported by the script on the open map comes back with the saved map.
TEST_F(DemFeatureScripts, AScriptedImportIsLoadedAgainWithTheSavedMap)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    const QString map = FeatureScriptMap();
    const QString xyz = Dir.File(QStringLiteral("cone.xyz"));
    // The cone's top is 500 m at 1010, 1010 and it falls 0.5 m per metre, so a corner lies at 500
    // - 0.5 * 14.14 = 492.93. Points are 1 m apart, which matches the Cellsize100 of 100 in the
    // script.
    const QString cone = QStringLiteral(
        "import math,sys\n"
        "with open(sys.argv[1],'w') as f:\n"
        "  for r in range(20,-1,-1):\n"
        "    for c in range(21):\n"
        "      f.write('%.2f %.2f %.2f\\n' % (1000+c, 1000+r, 500-0.5*math.hypot(r-10,c-10)))\n");
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), cone, xyz}), 0);
    QString log;
    ASSERT_EQ(RunFeatureScript(QStringLiteral("<File.Open><File>") + map +
                                   QStringLiteral("</File></File.Open><Dem.DemImport><XyzImport><File>") + xyz +
                                   QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled>"
                                                  "<Cellsize100>100</Cellsize100></CreateKmdDem></Dem.DemImport>"
                                                  "<File.Save><Enabled>true</Enabled></File.Save>"),
                               log),
              0)
        << log.toStdString();
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(map, map, false, false, kmd, true));
    ASSERT_TRUE(kmd->Dem);
    // The map keeps a reference to the imported model: the first field is the path of the file
    // made from cone.xyz, and the field marked l must be true.
    const QString stored = kmd->Dem->ParameterString;
    EXPECT_EQ(GetFirstField(stored), Dir.File(QStringLiteral("cone_DTM.kmdDem"))) << stored.toStdString() << log.toStdString();
    EXPECT_TRUE(GetBoolField(stored, QLatin1Char('l'), false)) << stored.toStdString();
    ReleaseMap(kmd);
}

}  // namespace

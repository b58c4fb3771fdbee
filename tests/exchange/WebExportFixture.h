// WebExportFixture.h — a map in a real grid for the GPS and globe exports:
// symbols with colours and descriptions, objects appended and selected, the
// outside readers (ogrinfo, cs2cs) as oracles, and the selection and
// coordinate state put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "ExportFixture.h"
#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "document/ObjectIteration.h"
#include "document/SubsetTestSupport.h"
#include "support/MapPoints.h"
#include "symbols/Config.h"
#include "support/TestSupport.h"

namespace ExportTest {

using ZelkTest::P;

// Builds on the base export fixture a map with a known UTM grid, two colours and one symbol each
// of line, area, point and text type, so that GPS and globe exports can be compared with known
// input. Tests append objects with Add, read the exported file with ReadLines, hide unstable
// coordinates with Masked and compare with ExpectLines. Coordinates can be checked against cs2cs
// through Run and the Proj helpers. The scale and coordinate system and the object selection are
// global state, so TearDown puts them back before the base fixture is taken down.
class TWebExportFixture : public TExportFixture {
protected:
    static constexpr int32_t LineSym = 102000, AreaSym = 103000, PointSym = 501000, TextSym = 401000;

    void SetUp() override {
        TExportFixture::SetUp();
        // Copied before UseGrid changes the map's grid, and after the base SetUp, so TearDown
        // restores exactly what the base fixture had left.
        SavedCs = CurrentScaleCs();
        TheCooTransformation().OldGridZone = 0;
        // The grid key is looked up from the EPSG code instead of being written down; a failed
        // lookup ends SetUp here, before a symbol exists.
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32632, Utm32));
        UseGrid(Utm32, 440000, 5260000);
        int32_t n = 1;
        ASSERT_TRUE(Kmd->AddColorTop(QStringLiteral("Blue\tn1\tc100\tm50"), n));
        n = 2;
        ASSERT_TRUE(Kmd->AddColorTop(QStringLiteral("Yellow\tn2\ty100\tt50"), n));
        PBaseSym line = NewSymbolRecord(stLineSym);
        line->SymNum = LineSym;
        static_cast<TLineSym*>(line)->LineWidth = 35;
        // Refers to the colour added above as number 1, Blue; the area symbol below uses number 2,
        // Yellow.
        static_cast<TLineSym*>(line)->LineColor = 1;
        Describe(line, u"Path");
        ASSERT_TRUE(ZelkTest::AddSymbol(Kmd, line));
        PBaseSym area = NewSymbolRecord(stAreaSym);
        area->SymNum = AreaSym;
        static_cast<TAreaSym*>(area)->FillOn = 1;
        static_cast<TAreaSym*>(area)->FillColor = 2;
        Describe(area, u"Field");
        ASSERT_TRUE(ZelkTest::AddSymbol(Kmd, area));
        PBaseSym point = NewSymbolRecord(stPointSym);
        point->SymNum = PointSym;
        Describe(point, u"Tree & bush");
        ASSERT_TRUE(ZelkTest::AddSymbol(Kmd, point));
        PBaseSym text = NewSymbolRecord(stTextSym);
        text->SymNum = TextSym;
        ASSERT_TRUE(ZelkTest::AddSymbol(Kmd, text));
    }
    void TearDown() override {
        // The selection goes first, while the map that holds the selected objects is still there;
        // the base TearDown comes last.
        ObjectIteration::ClearObjectSelection();
        SingleSelectedObject = 0;
        CurrentScaleCs() = SavedCs;
        TheCooTransformation().OldGridZone = 0;
        TExportFixture::TearDown();
    }
    void UseGrid(int32_t key, int32_t east, int32_t north) {
        // Key 0 switches real-world coordinates off, any other key switches them on; the offsets
        // are written in both cases and the angle is always 0.
        Kmd->ScaleCs->IsRealWorldCord = key != 0;
        Kmd->ScaleCs->GridZone = key;
        Kmd->ScaleCs->RealWorldOfsX = east;
        Kmd->ScaleCs->RealWorldOfsY = north;
        Kmd->ScaleCs->RealWorldAngle = 0;
    }
    static void Describe(PBaseSym s, const char16_t* text) {
        // Copies at most 64 units and stops after the terminating zero, so a text needs fewer than
        // 64 units to end up terminated.
        for (int i = 0; i < 64; ++i) {
            s->Description[i] = text[i];
            if (!text[i])
                break;
        }
    }
    // Appends and selects an object; its index.
    uint32_t Add(int32_t sym, uint8_t otp, const std::vector<TPoint>& pts, const QString& text = QString(),
                 bool select = true) {
        // LMain is a shared work object: Init must come before the points, and points and text
        // must be in place before AppendObject takes them over.
        LMain.Init(sym, otp, 0, 0);
        for (TPoint p : pts)
            LMain.AddPoint(p);
        LMain.Text = text;
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        if (select)
            ObjectIteration::ToggleObjectSelection(Kmd->nIndex);
        // A failed append is reported but does not stop the helper, so the index is only
        // meaningful when the expectation above held.
        return Kmd->nIndex;
    }
    static QStringList ReadLines(const QString& file, QByteArray* raw = nullptr) {
        QFile f(file);
        // A file that cannot be opened gives an empty list, as an empty file does, and leaves raw
        // untouched.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        if (raw)
            *raw = bytes;
        QString text = QString::fromUtf8(bytes);
        // The byte order mark is dropped from the text only; raw still has it for tests that look
        // at the bytes.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // Splits at CR LF alone, so a bare LF stays inside its line. "a\r\nb\r\n" splits into "a",
        // "b" and an empty end piece, which is then removed, leaving two lines.
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Every number with eight or nine decimals as "#".
    static QStringList Masked(QStringList lines) {
        // 47.12345678 becomes "#", while 47.1234567 with seven decimals and a number with ten
        // stay, because the word boundary must follow the eighth or ninth decimal.
        static const QRegularExpression number(QStringLiteral("-?\\d+\\.\\d{8,9}\\b"));
        for (QString& l : lines)
            l.replace(number, QStringLiteral("#"));
        return lines;
    }
    // Line by line, so a failure names the first lines that differ.
    static void ExpectLines(const QStringList& actual, const QStringList& expected) {
        // Runs to the longer list; value() gives an empty string past the end, so a missing line
        // shows up as a difference unless its counterpart is empty too.
        for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i)
            if (actual.value(i) != expected.value(i)) {
                ADD_FAILURE() << "line " << i << ": " << actual.value(i).toStdString() << " | expected "
                              << expected.value(i).toStdString();
                return;
            }
    }
    static bool Have(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }
    static QString Run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray(),
                       int* exitCode = nullptr) {
        QProcess p;
        p.start(program, args);
        // If the program does not start, the result is a null string and exitCode keeps the
        // caller's value.
        if (!p.waitForStarted(ZelkTest::WaitMs))
            return QString();
        p.write(input);
        // Closing the channel gives the program its end of input; a filter such as cs2cs would
        // otherwise go on waiting for more.
        p.closeWriteChannel();
        p.waitForFinished(ZelkTest::WaitMs);
        if (exitCode)
            *exitCode = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // PROJ's WGS84 of a grid position; grid is the PROJ definition.
    static void ProjWgs84(const QString& grid, double e, double n, double& lat, double& lon) {
        QStringList args = {QStringLiteral("-f"), QStringLiteral("%.10f")};
        // QProcess passes arguments without a shell, so the grid definition has to be split into
        // one argument for each parameter.
        args << grid.split(QLatin1Char(' ')) << QStringLiteral("+to") << QStringLiteral("+proj=longlat")
             << QStringLiteral("+datum=WGS84");
        const QString out = Run(QStringLiteral("cs2cs"), args,
                                QStringLiteral("%1 %2\n").arg(e, 0, 'f', 4).arg(n, 0, 'f', 4).toLatin1());
        const QStringList f = out.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // cs2cs prints longitude before latitude here. With no output both values become 0, so a
        // failed run appears as a wrong position and not as an error.
        lon = f.value(0).toDouble();
        lat = f.value(1).toDouble();
    }
    static void ProjUtm32(double e, double n, double& lat, double& lon) {
        ProjWgs84(QStringLiteral("+proj=utm +zone=32 +datum=WGS84"), e, n, lat, lon);
    }

    int32_t Utm32 = 0;
    TScaleAndCooSystem SavedCs;
};

}

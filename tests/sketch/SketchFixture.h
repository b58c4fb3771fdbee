// A map with its sketch layer for the sketch tests: a new map file opened as
// the current document with an undo ring, stroke builders, reopening, and a
// recorder of the silent log.
#pragma once
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "coords/Scale.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "languages/Strings.h"
#include "sketch/SketchLayerSys.h"
#include "support/TestSupport.h"

namespace SketchTest {

// What goes to the silent log while it lives.
class TSilentLog {
public:
    TSilentLog() { Previous = qInstallMessageHandler(&TSilentLog::Keep); Lines().clear(); }
    ~TSilentLog() { qInstallMessageHandler(Previous); }
    static QStringList& Lines() { static QStringList lines; return lines; }
    bool Has(const QString& part) const
    {
        for (const QString& l : Lines())
            if (l.contains(part))
                return true;
        return false;
    }

private:
    static void Keep(QtMsgType, const QMessageLogContext& c, const QString& text)
    {
        if (c.category && QLatin1String(c.category) == QLatin1String("zelk.silent"))
            Lines() << text;
    }
    QtMessageHandler Previous = nullptr;
};

// The advice texts of the symbol-type check, given their English wording
// while it lives (the test programs load no language).
class TAdviceTexts {
public:
    TAdviceTexts()
    {
        const std::pair<QString*, const char*> texts[] = {
            {&s_IncompatibleSymbolTypeSelected, "Incompatible symbol type selected"},
            {&s_SelectPointSymbol, "Select point symbol"},
            {&s_SelectLineSymbol, "Select line symbol"},
            {&s_SelectPointOrLineSymbol, "Select point or line symbol"},
            {&s_SelectLineOrAreaSymbol, "Select line or area symbol"},
            {&s_SelectPointLineOrAreaSymbol, "Select point line or area symbol"}};
        for (const auto& [text, english] : texts) {
            Kept.emplace_back(text, *text);
            *text = QString::fromLatin1(english);
        }
    }
    ~TAdviceTexts()
    {
        for (const auto& [text, old] : Kept)
            *text = old;
    }

private:
    std::vector<std::pair<QString*, QString>> Kept;
};

class TSketchMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedZoomX = ZoomX;
        SavedZoomY = ZoomY;
        ZoomX = 1.0 / 8192;    // one pixel: 32 map units of 256
        ZoomY = -1.0 / 8192;
        Name = Folder.File(QStringLiteral("sketch.kmd"));
        ASSERT_TRUE(WriteNewMapFile(Name, false));
        ASSERT_TRUE(OpenKmd(Name, Name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        Act = Ring.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
        Undo::ClearUndo();
    }
    void TearDown() override
    {
        Undo::DeleteUndoFile();
        Undo::UndoEnabled = true;
        Undo::UndoRedoRunning = false;
        Act = nullptr;
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        SetCurrentKmd(nullptr);
        ZoomX = SavedZoomX;
        ZoomY = SavedZoomY;
    }
    TSketchLayer& S() { return *Kmd->SketchLayer; }
    TSketchFeatureList& List(size_t layer = 0) { return *S().SketchLayers.at(layer).SketchFeaturesList; }

    // A stroke through the points (map units, flags as given) in the current layer.
    void Stroke(const std::vector<TPoint>& points, uint32_t width = 50, uint32_t color = 0x0000FF)
    {
        S().CheckLayer();
        S().InitCurrentFeature();
        S().currentFeature.width = width;
        S().currentFeature.color = color;
        for (const TPoint& p : points)
            S().AppendPoint(p);
        S().AppendFeature();
    }
    // A stroke of n points along a line from (x, y).
    void Line(int32_t n, int32_t x, int32_t y, int32_t step = 25600)
    {
        std::vector<TPoint> points;
        for (int32_t i = 0; i < n; ++i)
            points.push_back({x + i * step, y + (i % 3) * 2560});
        Stroke(points);
    }
    // The map saved and opened again as another document.
    TKmd* Reopen(const QString& copyName = QStringLiteral("copy.kmd"), bool fullWrite = true)
    {
        if (fullWrite)
            S().SaveToFile();
        Kmd->FlushWork();
        const QString copy = Folder.File(copyName);
        QFile::remove(copy);
        EXPECT_TRUE(Kmd->WorkFile.CopyTo(copy));
        TKmd* other = nullptr;
        EXPECT_TRUE(OpenKmd(copy, copy, false, false, other, true));
        SetCurrentKmd(Kmd);
        return other;
    }
    // The bytes of a file.
    static QByteArray Bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray WorkBytes()
    {
        Kmd->FlushWork();
        return Bytes(Kmd->WorkFile.FileName());
    }
    template <class T>
    static T At(const QByteArray& bytes, uint32_t pos)
    {
        T v{};
        std::memcpy(&v, bytes.constData() + pos, sizeof v);
        return v;
    }

    ZelkTest::TTempFolder Folder;
    QString Name;
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring;
    double SavedZoomX = 0, SavedZoomY = 0;
};

}  // namespace SketchTest

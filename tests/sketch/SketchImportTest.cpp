// Sketch import from another map file: each stroke once, newer copies in
// place, layer to layer, the refusals, a source that stays untouched, and the
// whole import as one undo action.
#include "SketchFixture.h"

#include "coords/ScaleAndCooSystemSys.h"

namespace {

using SketchTest::TSketchMap;
using ZelkTest::Mm;

// Kmd plays both parts in turn: a test draws into it, SaveSource copies its work file out, and
// NewTarget puts a fresh map in its place. After that S(), List() and Count() speak of the target,
// so whatever a test needs from the source must be read before.
class SketchImport : public TSketchMap {
protected:
    // The fixture's map becomes the source: its sketch so far is written to
    // file name; then a new empty map is the current document.
    QString SaveSource(const QString& name = QStringLiteral("source.kmd"))
    {
        // Numbering starts at 1000 on each call, so a stroke that keeps its place in the lists
        // gets the same date in first.kmd and second.kmd. The replacement test depends on that.
        DistinctDates(1000);
        S().SaveToFile();
        // The copy below is made from the work file, so the sketch has to be written and flushed
        // first.
        Kmd->FlushWork();
        const QString file = Folder.File(name);
        QFile::remove(file);
        // EXPECT, because gtest's ASSERT needs a function that returns void and this one returns
        // the path.
        EXPECT_TRUE(Kmd->WorkFile.CopyTo(file));
        return file;
    }
    void NewTarget(const QString& name = QStringLiteral("target.kmd"))
    {
        const QString file = Folder.File(name);
        ASSERT_TRUE(WriteNewMapFile(file, false));
        TKmd* target = nullptr;
        ASSERT_TRUE(OpenKmd(file, file, false, false, target, true));
        Kmd = target;
        SetCurrentKmd(Kmd);
        // The target starts with an empty undo ring, so the MakeUndo calls of a test meet the
        // steps of its imports only.
        Undo::ClearUndo();
    }
    void Georeference(int32_t x, int32_t y)
    {
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->RealWorldOfsX = x;
        Kmd->ScaleCs->RealWorldOfsY = y;
        Kmd->ScaleCs->SaveDataInParameterStrings();
        // Cleared so that a later look at FileChanged tells of the import alone; the refusal test
        // expects it to stay false.
        Kmd->FileChanged = false;
    }
    // Strokes drawn within one instant share their creation date; the
    // import would take them for one stroke.
    void DistinctDates(int64_t base)
    {
        // The count runs on across the layers: three strokes in layer 0 and one in layer 1 get
        // base to base + 3.
        for (TSketchLayerRecord& l : S().SketchLayers)
            for (TSketchFeature& f : *l.SketchFeaturesList)
                f.creationDate = base++;
    }
    std::vector<TPoint> Points(const TSketchFeature& f) { return {f.sketchpoints.begin(), f.sketchpoints.begin() + f.nPoints}; }
    size_t Count() const
    {
        // A deleted stroke can stay in its list with status skDeleted, so adding up the list sizes
        // would count too many.
        size_t n = 0;
        for (const TSketchLayerRecord& l : Kmd->SketchLayer->SketchLayers)
            n += size_t(std::count_if(l.SketchFeaturesList->begin(), l.SketchFeaturesList->end(),
                                      [](const TSketchFeature& f) { return f.Status == skNormal || f.Status == skHidden; }));
        return n;
    }
};

TEST_F(SketchImport, LayersGoToTheirPlacesAndAStrokeComesOnce)
{
    Line(3, 10 * Mm, 10 * Mm);
    Line(4, 10 * Mm, 20 * Mm);
    List()[1].Status = skHidden;
    Line(2, 10 * Mm, 30 * Mm);
    // Index 2 is the two-point stroke just drawn. It must not come along, so layer 0 offers two
    // strokes, one normal and one hidden.
    S().DeleteFeature(2);
    ASSERT_TRUE(S().AddLayer(QStringLiteral("Second")));
    Line(5, 10 * Mm, 40 * Mm);
    const QString source = SaveSource();
    NewTarget();
    S().CheckLayer();   // one layer of its own, current
    Line(2, 50 * Mm, 50 * Mm);
    // Dates from 5000 up keep the target's own stroke apart from those of the source, which begin
    // at 1000.
    DistinctDates(5000);
    ASSERT_TRUE(S().ImportFromFile(source));
    ASSERT_EQ(S().SketchLayers.size(), 2u);
    EXPECT_EQ(S().SketchLayers[1].name, QStringLiteral("Second"));
    // Layer 0 of the source into layer 0 here, layer 1 into the new layer 1.
    ASSERT_EQ(List(0).size(), 3u);
    // Index 0 is the target's own stroke; the imported ones follow it in the order of the source.
    EXPECT_EQ(List(0)[1].nPoints, 3u);
    EXPECT_EQ(List(0)[2].Status, skHidden);
    ASSERT_EQ(List(1).size(), 1u);
    EXPECT_EQ(List(1)[0].nPoints, 5u);
    EXPECT_EQ(S().currentLayerId, 1);
    EXPECT_TRUE(Kmd->FileChanged);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    ASSERT_TRUE(S().ImportFromFile(source));
    // Still three strokes in layer 0 and one in layer 1: dates that are already present add
    // nothing.
    EXPECT_EQ(Count(), 4u);
    // What was imported is in the work file.
    TKmd* again = Reopen();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->SketchLayer->SketchLayers.size(), 2u);
    EXPECT_EQ(again->SketchLayer->SketchLayers[0].SketchFeaturesList->size(), 3u);
    EXPECT_EQ(again->SketchLayer->SketchLayers[1].SketchFeaturesList->size(), 1u);
}

TEST_F(SketchImport, ANewerCopyReplacesTheOlderInPlace)
{
    Line(3, 10 * Mm, 10 * Mm);
    Line(3, 10 * Mm, 20 * Mm);
    const QString first = SaveSource(QStringLiteral("first.kmd"));
    // The same stroke changed later on the device: same creation date, newer modification.
    TSketchFeature changed = List()[0];
    changed.sketchpoints = {{11 * Mm, 11 * Mm}, {12 * Mm, 12 * Mm}, {13 * Mm, 11 * Mm}, {14 * Mm, 12 * Mm}};
    changed.nPoints = 4;
    changed.modificationDate += 1000;
    // The points were replaced, so the extent has to follow before the stroke is stored.
    changed.UpdateRect();
    S().SaveModifiedFeature(0, changed, false);
    // Set on the listed stroke itself, so the second file carries the newer date whatever date the
    // save left there.
    List()[0].modificationDate = changed.modificationDate;
    S().SaveModifiedFeatures();
    const QString second = SaveSource(QStringLiteral("second.kmd"));
    NewTarget();
    ASSERT_TRUE(S().ImportFromFile(first));
    ASSERT_EQ(List().size(), 2u);
    ASSERT_TRUE(S().ImportFromFile(second));
    ASSERT_EQ(List().size(), 2u);
    EXPECT_EQ(Points(List()[0]), Points(changed));
    // The older again changes nothing.
    ASSERT_TRUE(S().ImportFromFile(first));
    EXPECT_EQ(Points(List()[0]), Points(changed));
    TKmd* again = Reopen();
    ASSERT_TRUE(again);
    const TSketchFeatureList& reread = *again->SketchLayer->SketchLayers.at(0).SketchFeaturesList;
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(Points(reread[0]), Points(changed));

    // One undo takes the whole import back: the older stroke returns.
    SetCurrentKmd(Kmd);
    Undo::ClearUndo();
    NewTarget(QStringLiteral("third.kmd"));
    ASSERT_TRUE(S().ImportFromFile(first));
    ASSERT_TRUE(S().ImportFromFile(second));
    // Takes back the second import only: stroke 0 has 3 points again instead of 4. The next undo
    // removes both strokes of the first import.
    Undo::MakeUndo();
    EXPECT_EQ(List()[0].nPoints, 3u);
    Undo::MakeUndo();
    EXPECT_EQ(Count(), 0u);
    Undo::MakeRedo();
    EXPECT_EQ(Count(), 2u);
}

TEST_F(SketchImport, AnOpenSourceStaysAsItIsWhileItsCopyIsAligned)
{
    Georeference(1000, 2000);
    Line(3, 10 * Mm, 10 * Mm);
    const QString source = SaveSource();
    TKmd* open = nullptr;
    // With the source open as a document of its own, a shift applied to its strokes instead of to
    // a copy would show up in open.
    ASSERT_TRUE(OpenKmd(source, source, false, false, open, true));
    const std::vector<TPoint> before = Points(open->SketchLayer->SketchLayers.at(0).SketchFeaturesList->at(0));
    const QByteArray bytes = Bytes(source);
    NewTarget();
    Georeference(1000, 1000);   // 1,000 m south: the strokes move north
    ASSERT_TRUE(S().ImportFromFile(source));
    ASSERT_EQ(List().size(), 1u);
    // The offsets differ by 2000 - 1000 = 1000 m, which is what the imported y values must gain in
    // map units.
    const int32_t dy = RealWorldDistance2Zelk(1000.0);
    EXPECT_EQ(List()[0].sketchpoints[0].y, before[0].y + dy);
    EXPECT_EQ(Points(open->SketchLayer->SketchLayers.at(0).SketchFeaturesList->at(0)), before);
    EXPECT_FALSE(open->FileChanged);
    EXPECT_EQ(Bytes(source), bytes);
}

TEST_F(SketchImport, AnotherScaleAnUngeoreferencedOrDamagedSourceIsRefused)
{
    Line(3, 10 * Mm, 10 * Mm);
    const QString plain = SaveSource(QStringLiteral("plain.kmd"));
    Kmd->ScaleCs->MapScale = 4000;
    Kmd->ScaleCs->SaveDataInParameterStrings();
    const QString otherScale = SaveSource(QStringLiteral("scale.kmd"));
    QByteArray cut = Bytes(plain);
    cut.truncate(cut.size() / 3);
    const QString truncated = Folder.File(QStringLiteral("cut.kmd"));
    {
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cut);
    }
    NewTarget();
    struct TCase {
        QString File;
        QString Message;
    };
    Georeference(500, 500);
    // The first source is not geo-referenced either, so its message shows that the scale is
    // checked before the geo-reference. An empty Message accepts any text, as long as exactly one
    // box appears.
    for (const TCase& c : {TCase{otherScale, QStringLiteral("Import file has another map scale")},
                           TCase{plain, QStringLiteral("Import file is not geo-referenced")},
                           TCase{truncated, QString()}}) {
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(S().ImportFromFile(c.File)) << c.File.toStdString();
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u) << c.File.toStdString();
        if (!c.Message.isEmpty()) {
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(c.Message));
        }
        EXPECT_TRUE(S().SketchLayers.empty());
        EXPECT_FALSE(Kmd->FileChanged);
    }
}

TEST_F(SketchImport, AGeoreferencedSourceGeoreferencesThePlainMapAndShowsAHiddenSketch)
{
    Georeference(1000, 2000);
    Line(3, 10 * Mm, 10 * Mm);
    const QString source = SaveSource();
    NewTarget();
    // The argument is not the wanted state: on a shown sketch this call hides it, and the import
    // has to show it again.
    S().ToggleHideShow(false);
    ASSERT_TRUE(S().ImportFromFile(source));
    EXPECT_TRUE(Kmd->ScaleCs->IsRealWorldCord);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 1000);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsY, 2000);
    EXPECT_FALSE(S().isHidden);
}

}  // namespace

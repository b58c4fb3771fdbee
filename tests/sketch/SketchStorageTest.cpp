// The sketch area of the map file: its layout after the first stroke, a
// round trip of two layers, layer names, the header's version and pen width,
// damaged areas, the position check and the compact copy.
#include <QDir>

#include "platform/PlatformFolders.h"
#include "SketchFixture.h"

namespace {

using SketchTest::TSilentLog;
using SketchTest::TSketchMap;

// Adds nothing to the fixture; TEST_F takes the suite's name from the class. The tests draw
// through the model, then read or alter the bytes of the work file at the positions the model
// keeps.
class SketchStorage : public TSketchMap {};

TEST_F(SketchStorage, FirstStrokesLieAsTheLayoutSaysAndTheNextBlockOpensAtThe257th)
{
    // The area is appended, so the end of the file before the first stroke is where its header
    // will lie.
    const uint32_t H = Kmd->WorkFile.Size();
    Line(3, 0, 0);
    ASSERT_EQ(S().SketchLayers.size(), 1u);
    EXPECT_EQ(S().SketchLayers[0].name, QStringLiteral("Sketch-1"));
    EXPECT_EQ(Kmd->FileHeader.SketchLayerHeaderPosition, H);
    EXPECT_EQ(S().SketchLayers[0].pFilePosition, H + 22);
    // The header takes 22 bytes, the layer block 572 - 22 = 550 and the feature block 2632 - 572 =
    // 2060, that is 12 bytes and 256 entries of 8. The first stroke follows directly.
    EXPECT_EQ(S().SketchLayers[0].pFirstFeatureBlock, H + 572);
    EXPECT_EQ(List()[0].fileposition, H + 2632);
    // A head of 56 bytes and 8 for each point: 80 bytes for three points.
    EXPECT_EQ(List()[0].sizeInFile, 56u + 3 * 8);
    // With the stroke already drawn, these 255 fill the first block to its 256 entries.
    for (int i = 1; i < 256; ++i)
        Line(2, i * 256, 0);
    const uint32_t before = Kmd->WorkFile.Size();
    Line(4, 0, 51200);
    const QByteArray bytes = WorkBytes();
    const auto first = At<TKmdSketchFeatureBlock>(bytes, H + 572);
    EXPECT_EQ(first.nFeatureInfos, 256u);
    // The 257th stroke puts its new block at the old end of the file, and the full block must
    // point there. The stroke itself comes after the block's 2060 bytes.
    EXPECT_EQ(first.nextFeaturesBlock, before);
    const auto second = At<TKmdSketchFeatureBlock>(bytes, before);
    EXPECT_EQ(second.BlockId, 1u);
    EXPECT_EQ(second.nFeatureInfos, 1u);
    EXPECT_EQ(second.SketchFeatureInfoBlock[0].Position, before + 2060);
    EXPECT_EQ(List()[256].fileposition, before + 2060);
}

TEST_F(SketchStorage, TwoLayersOfThreeHundredStrokesComeBackByteForByte)
{
    // 260 strokes need a second feature block, so the loader has to follow the chain; the 40 of
    // the other layer fit into one.
    for (int i = 0; i < 260; ++i)
        Line(1 + i % 7, i * 5120, -i * 2560);
    ASSERT_TRUE(S().AddLayer(QStringLiteral("Second")));
    for (int i = 0; i < 40; ++i)
        Line(2 + i % 5, -i * 5120, i * 2560);
    S().ToggleHideShow(false);
    S().SetColor(0x123456);
    S().SetPenWidth(900);
    TKmd* other = Reopen();
    ASSERT_NE(other, nullptr);
    TSketchLayer& t = *other->SketchLayer;
    ASSERT_EQ(t.SketchLayers.size(), 2u);
    EXPECT_TRUE(t.isHidden);
    EXPECT_EQ(t.currentColor, 0x123456);
    EXPECT_EQ(t.currentPenWidth100, 900);
    EXPECT_EQ(t.currentLayerId, 2);
    for (size_t l = 0; l < 2; ++l) {
        const TSketchLayerRecord& a = S().SketchLayers[l];
        const TSketchLayerRecord& b = t.SketchLayers[l];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.layerId, b.layerId);
        EXPECT_EQ(a.creationDate, b.creationDate);
        ASSERT_EQ(a.SketchFeaturesList->size(), b.SketchFeaturesList->size());
        for (size_t j = 0; j < a.SketchFeaturesList->size(); ++j) {
            const TSketchFeature& x = (*a.SketchFeaturesList)[j];
            const TSketchFeature& y = (*b.SketchFeaturesList)[j];
            ASSERT_EQ(x.sketchpoints, y.sketchpoints) << l << "/" << j;
            EXPECT_EQ(x.rc.x1, y.rc.x1);
            EXPECT_EQ(x.Status, y.Status);
            EXPECT_EQ(x.modificationDate, y.modificationDate);
            EXPECT_EQ(x.fileposition, y.fileposition);
            // A loaded stroke counts as unchanged, or the next save would write it again without
            // need.
            EXPECT_FALSE(y.modified);
        }
    }
    // A full write of the loaded area puts every byte where it was.
    const uint32_t H = Kmd->FileHeader.SketchLayerHeaderPosition;
    // Compared from the start of the sketch area on; what lies before it is not part of this
    // check.
    const QByteArray original = WorkBytes().mid(H);
    other->SketchLayer->SaveToFile();
    // The file is read by its name below, so pending writes must reach it first.
    other->FlushWork();
    EXPECT_EQ(Bytes(other->WorkFile.FileName()).mid(H), original);
}

TEST_F(SketchStorage, LayerNamesArePaddedWithSpacesAndTrimmedWhenRead)
{
    struct Case {
        const char* what;
        QString name, read;
    };
    const QString full(256, QLatin1Char('N'));
    const Case cases[] = {
        {"256 characters fill the field", full, full},
        {"a short name", QStringLiteral("Trail"), QStringLiteral("Trail")},
        {"leading spaces go", QStringLiteral("   Path 2"), QStringLiteral("Path 2")},
        {"a longer name is cut", full + QStringLiteral("XYZ"), full},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(S().AddLayer(c.name));
        Line(2, 0, 0);
    }
    TKmd* other = Reopen();
    ASSERT_NE(other, nullptr);
    const QByteArray bytes = WorkBytes();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(other->SketchLayer->SketchLayers.at(i).name, cases[i].read);
        // The raw block is checked as well, since trimming on load would hide how the name was
        // padded.
        const auto block = At<TSketchLayerBlock>(bytes, S().SketchLayers[i].pFilePosition);
        // The field holds 256 characters. A shorter name such as Trail ends in spaces, so its last
        // character is one; the full name and the cut one end in N.
        const bool padded = cases[i].name.size() < 256;
        EXPECT_EQ(block.layerName[255] == u' ', padded);
    }
}

TEST_F(SketchStorage, HeaderVersionAndPenWidthAsStored)
{
    struct Case {
        const char* what;
        uint8_t version;
        uint32_t width;
        size_t layers;
        int32_t pen;
    };
    // Small stored widths are whole pixels and load times 100, so 7 gives 700. From 150 up a value
    // is taken as it is, and 120, between the two, becomes 500. That is also the width a map has
    // when its area is not read.
    const Case cases[] = {
        {"whole pixels of an old file", 1, 7, 1, 700},
        {"three pixels", 1, 3, 1, 300},
        {"below 150 is raised", 1, 120, 1, 500},
        {"300 stays", 1, 300, 1, 300},
        {"version 2 is not read", 2, 300, 0, 500},
    };
    Line(3, 0, 0);
    S().SaveToFile();
    const uint32_t H = Kmd->FileHeader.SketchLayerHeaderPosition;
    const QByteArray original = WorkBytes();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = original;
        bytes[H + 1] = char(c.version);
        // The version is the byte at H + 1 and the width the four bytes from H + 2, copied with
        // memcpy because that place need not be aligned.
        std::memcpy(bytes.data() + H + 2, &c.width, 4);
        const QString file = Folder.File(QStringLiteral("pen%1.kmd").arg(n++));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TKmd* other = nullptr;
        ASSERT_TRUE(OpenKmd(file, file, false, false, other, true));
        EXPECT_EQ(other->SketchLayer->SketchLayers.size(), c.layers);
        EXPECT_EQ(other->SketchLayer->currentPenWidth100, c.pen);
        if (c.version == 2) {
            // Saving without layers unhooks the area; the first stroke writes a new one.
            other->SketchLayer->SaveToFile();
            EXPECT_EQ(other->FileHeader.SketchLayerHeaderPosition, 0u);
            SetCurrentKmd(other);
            // Taken after the save that unhooked the area, so the new header is expected at the
            // end of the file and not where the old area was.
            const uint32_t end = other->WorkFile.Size();
            other->SketchLayer->CheckLayer();
            other->SketchLayer->InitCurrentFeature();
            other->SketchLayer->AppendPoint({0, 0});
            other->SketchLayer->AppendFeature();
            EXPECT_EQ(other->FileHeader.SketchLayerHeaderPosition, end);
            // Kmd becomes the current map again before the next case opens its file.
            SetCurrentKmd(Kmd);
        }
    }
}

TEST_F(SketchStorage, DamagedAreasLoadWhatIsSoundAndSayWhyInTheSilentLog)
{
    for (int i = 0; i < 3; ++i)
        Line(3, i * 25600, 0);
    ASSERT_TRUE(S().AddLayer(QStringLiteral("B")));
    for (int i = 0; i < 2; ++i)
        Line(2, 0, i * 25600);
    S().SaveToFile();
    const QByteArray original = WorkBytes();
    const uint32_t size = uint32_t(original.size());
    // Copies of the records keep the block positions at hand for the cases, which overwrite bytes
    // relative to them.
    const TSketchLayerRecord a = S().SketchLayers[0], b = S().SketchLayers[1];
    const uint32_t lastStroke = List(1).back().fileposition;
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        // The number of entries is also the number of layers expected, so {3} means that the
        // second layer is not loaded at all.
        std::vector<size_t> strokes;   // per layer loaded
        const char* log;
    };
    auto put32 = [](QByteArray& bytes, uint32_t pos, uint32_t v) { std::memcpy(bytes.data() + pos, &v, 4); };
    // The next pointer stands at offset 0 of both block kinds, the layer id at 4 of a layer block,
    // the entry count at 8 of a feature block, and the point count at 40 of a stroke. The cut at
    // 30 bytes falls inside the 56-byte head of the last stroke.
    const Case cases[] = {
        {"a block claiming 300 entries is empty", [&](QByteArray& x) { put32(x, a.pFirstFeatureBlock + 8, 300); },
         {0, 2}, "Invalid SketchFeatureBlock (nFeatureInfos)"},
        {"a next block past the file ends the chain",
         [&](QByteArray& x) { put32(x, a.pFirstFeatureBlock, size + 5000); }, {3, 2},
         "Invalid SketchFeatureBlock (nextFeaturesBlock)"},
        {"a feature block pointing at itself is read once",
         [&](QByteArray& x) { put32(x, b.pFirstFeatureBlock, b.pFirstFeatureBlock); }, {3, 2},
         "Invalid SketchFeatureBlock (nextFeaturesBlock)"},
        {"a layer chain leading back stops", [&](QByteArray& x) { put32(x, b.pFilePosition, a.pFilePosition); },
         {3, 2}, "Invalid SketchLayerBlock"},
        {"a layer id above 256 ends the load", [&](QByteArray& x) { put32(x, b.pFilePosition + 4, 257); }, {3},
         "Invalid SketchLayerBlock"},
        {"a huge point count skips that stroke",
         [&](QByteArray& x) { put32(x, List()[1].fileposition + 40, 0x7FFFFFFF); }, {2, 2}, "claims"},
        {"a file cut inside the last stroke loses it", [&](QByteArray& x) { x.truncate(qsizetype(lastStroke + 30)); },
         {3, 1}, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so no case sees the damage of another.
        QByteArray bytes = original;
        c.damage(bytes);
        const QString file = Folder.File(QStringLiteral("bad%1.kmd").arg(n++));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The log has to exist before the map is opened, since the messages arise during loading.
        TSilentLog log;
        TKmd* other = nullptr;
        // Damage in the sketch area must not keep the map itself from opening.
        ASSERT_TRUE(OpenKmd(file, file, false, false, other, true));
        const auto& layers = other->SketchLayer->SketchLayers;
        ASSERT_EQ(layers.size(), c.strokes.size());
        for (size_t l = 0; l < layers.size(); ++l)
            EXPECT_EQ(layers[l].SketchFeaturesList->size(), c.strokes[l]) << l;
        // A null log means that the case demands no message.
        if (c.log) {
            EXPECT_TRUE(log.Has(QString::fromLatin1(c.log))) << TSilentLog::Lines().join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(SketchStorage, AFailedPositionCheckKeepsAFewPrivateBackupsAndSkipsTheWrite)
{
    Line(2, 0, 0);
    TSketchFile& file = *S().FileAccess;
    TSketchWorkFileIo io(Kmd->WorkFile);
    file.ComputeMinimumPosition();
    // Ten bytes past the lowest header position is too early for a layer block, because the
    // 22-byte header has to fit in before it.
    const uint32_t bad = file.SketchHeaderMinimumPosition + 10;
    const QDir temp(Platform::TempFolder());
    // Each of the five attempts must be refused with its own box, while the number of backup files
    // stops at MaxSketchBackupCopies.
    for (int i = 0; i < 5; ++i) {
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(file.CheckWriteFilePosition(io, bad, skwLayerBlock));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(text.contains(QStringLiteral("Position less than SketchLayerMimimum"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Type:2")));
    }
    const QStringList backups = temp.entryList({QStringLiteral("sketch-backup-2*.kmd")}, QDir::Files);
    ASSERT_EQ(backups.size(), MaxSketchBackupCopies);
    EXPECT_TRUE(backups.contains(QStringLiteral("sketch-backup-2.kmd")));
    const QFileInfo info(temp.filePath(backups[0]));
    // The mask leaves just the read rights of group and others, and neither may be set on a
    // backup.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_EQ(Bytes(info.filePath()).size(), qsizetype(Kmd->WorkFile.Size()));
    // Removed here so that a file found by the next check could only come from the encrypted
    // attempt.
    for (const QString& f : backups)
        QFile::remove(temp.filePath(f));
    // None of an encrypted map.
    Kmd->FileHeader.CryptInfoPosition = 60;
    EXPECT_FALSE(file.CheckWriteFilePosition(io, bad, skwLayerBlock));
    EXPECT_TRUE(temp.entryList({QStringLiteral("sketch-backup-*")}, QDir::Files).isEmpty());
    Kmd->FileHeader.CryptInfoPosition = 0;
}

TEST_F(SketchStorage, TheCompactCopyLeavesOutDeletedStrokesAndLayers)
{
    Line(3, 0, 0);
    Line(2, 25600, 0);
    ASSERT_TRUE(S().AddLayer(QStringLiteral("gone")));
    Line(2, 0, 0);
    ASSERT_TRUE(S().AddLayer(QStringLiteral("hidden")));
    Line(2, 0, 0);
    S().SetLayer(1);
    // RemoveFeature works on the current layer, so SetLayer comes first each time. Layer 1 keeps
    // its two-point stroke, while layer 2 loses its only one and must vanish from the copy.
    S().RemoveFeature(0);
    S().SetLayer(2);
    S().RemoveFeature(0);
    S().SetLayer(3);
    TSketchFeature h;
    // The status is changed in a copy and handed to SaveModifiedFeature, so the list still holds
    // the old state when the save begins.
    TSketchLayer::CopyFeature(List(2)[0], h);
    h.Status = skHidden;
    S().SaveModifiedFeature(0, h, false);
    // The new file holds what the map holds before its sketch area.
    const uint32_t H = Kmd->FileHeader.SketchLayerHeaderPosition;
    // The copy starts with the bytes before H, so the new sketch area begins at the same position
    // as the old one.
    TSketchMemoryIo dest(WorkBytes().left(qsizetype(H)));
    ASSERT_TRUE(S().OptimizeAndSaveToFile(dest));
    // The layers in memory follow the copy: gone is dropped and hidden moves up to index 1.
    ASSERT_EQ(S().SketchLayers.size(), 2u);
    EXPECT_EQ(S().SketchLayers[1].name, QStringLiteral("hidden"));
    EXPECT_EQ(Kmd->FileHeader.SketchLayerHeaderPosition, H);
    EXPECT_EQ(S().SketchLayers[0].pFilePosition, H + 22);
    EXPECT_EQ(S().SketchLayers[0].pFirstFeatureBlock, H + 572);
    // The remaining stroke moves up into the place right behind the feature block, where the
    // removed one could have lain.
    EXPECT_EQ(List(0)[0].fileposition, H + 2632);
    EXPECT_EQ(List(0).size(), 1u);
    // The file header at the start of the copy must name the new area too, or a reader would not
    // find it.
    TFileHeader written;
    written.FromBytes(dest.Bytes);
    EXPECT_EQ(written.SketchLayerHeaderPosition, H);
    // What a reader of the copy finds.
    TSketchLayer& s = S();
    // Emptied first, so that everything checked below comes from dest and not from the layers
    // still in memory.
    s.InitializeLayers();
    TSketchFile reader(Kmd);
    ASSERT_TRUE(reader.LoadFromFile(dest));
    ASSERT_EQ(s.SketchLayers.size(), 2u);
    EXPECT_EQ(s.SketchLayers[1].SketchFeaturesList->at(0).Status, skHidden);
}

TEST_F(SketchStorage, AppendsGoToTheLayerThatIsCurrent)
{
    Line(2, 0, 0);
    ASSERT_TRUE(S().AddLayer(QStringLiteral("two")));
    Line(3, 0, 0);
    // Going back to the first layer makes the strokes alternate: layer 1 gets those of 2 and 4
    // points, layer 2 those of 3 and 5. An append that kept the last layer's block would put the
    // 4-point stroke in the wrong one.
    S().SetLayer(1);
    Line(4, 0, 0);
    S().SetLayer(2);
    Line(5, 0, 0);
    // No full write in between: the appends alone must be right.
    TKmd* other = Reopen(QStringLiteral("appends.kmd"), false);
    ASSERT_NE(other, nullptr);
    const auto& layers = other->SketchLayer->SketchLayers;
    ASSERT_EQ(layers.size(), 2u);
    ASSERT_EQ(layers[0].SketchFeaturesList->size(), 2u);
    ASSERT_EQ(layers[1].SketchFeaturesList->size(), 2u);
    EXPECT_EQ(layers[0].SketchFeaturesList->at(1).nPoints, 4u);
    EXPECT_EQ(layers[1].SketchFeaturesList->at(1).nPoints, 5u);
}

TEST_F(SketchStorage, ARewriteWithoutItsEntryWritesTheWholeArea)
{
    Line(2, 0, 0);
    Line(3, 0, 0);
    // The entry of stroke 1 is lost from its block.
    const uint32_t block = S().SketchLayers[0].pFirstFeatureBlock;
    const uint32_t one = 1;
    // The entry count at offset 8 drops from 2 to 1. The stroke's bytes stay in the file, but its
    // block no longer lists it.
    ASSERT_TRUE(Kmd->WorkFile.WriteAt(block + 8, &one, 4));
    TSilentLog log;
    TSketchFeature f;
    TSketchLayer::CopyFeature(List()[1], f);
    f.sketchpoints.push_back({512000, 0});
    // nPoints has to grow along with the vector, since it says how many of the points are valid.
    ++f.nPoints;
    S().SaveModifiedFeature(1, f, false);
    // The save looks for the stroke's entry in the block, finds none, logs it and falls back to
    // writing the whole area.
    S().SaveModifiedFeatures();
    EXPECT_TRUE(log.Has(QStringLiteral("Feature not updated in SketchFeatureInfoBlock")));
    // Reopened without another full write, so both strokes and the fourth point must come from
    // that fallback.
    TKmd* other = Reopen(QStringLiteral("copy.kmd"), false);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->SketchLayer->SketchLayers[0].SketchFeaturesList->size(), 2u);
    EXPECT_EQ(other->SketchLayer->SketchLayers[0].SketchFeaturesList->at(1).nPoints, 4u);
}

}  // namespace

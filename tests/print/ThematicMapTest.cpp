// The thematic map model: theme identifiers and styles, the object list, and
// the stored form read from and written back to the map file.
#include "LayoutFixture.h"

#include "document/Files.h"
#include "document/Kmd.h"
#include "print/Layers.h"
#include "print/ThematicMap.h"

namespace {

using LayoutTest::TLayoutFixture;

// Checks the thematic map model in three stages: static helpers and hand-filled objects without a
// map, then a model stored in a real map, then the layer list. Model and layers are kept as
// tab-separated strings whose first field is a name and whose later fields begin with a key
// letter, so many checks compare strings directly. The fixture tests share the map's parameter
// strings: the model is written into them, the map is saved and reopened, and the strings are
// compared again. Table-driven tests use non-fatal checks, so one bad row does not hide the next.
TEST(ThematicMapModel, IdentifierFromDisplayName)
{
    // The rows fix the rules one by one: ö becomes oe and ß becomes sz, accents are dropped,
    // leading digits and spaces go, and a leading capital Ü leaves no letter. The 50-letter name
    // is cut to 40 characters, 26 of the first alphabet and 14 of the second.
    const struct {
        const char* Name;
        const char* Ident;
    } cases[] = {
        {"Bevölkerung 2020", "bevoelkerung2020"},
        {"2020 Data", "data"},
        {"Übersicht", "bersicht"},
        {"  Straße à Genève ", "straszeageneve"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWX", "abcdefghijklmnopqrstuvwxyzabcdefghijklmn"},
        {"", ""},
    };
    // Both columns are decoded as UTF-8 because the names hold letters outside ASCII; the raw name
    // is printed when a row fails.
    for (const auto& c : cases)
        EXPECT_EQ(TThematicMap::GetThemeIdentByName(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Ident)) << c.Name;
}

// A theme lives in two lists at once, Themes with its data and ThemeList with its identifier. They
// have to stay in step, so the entry is put in both by hand here and RemoveTheme must clear both.
TEST(ThematicMapModel, ThemeStyleAndRemoval)
{
    // No map is needed, since lookup and removal work on the lists alone.
    TThematicMap tm(nullptr);
    TMapTheme t;
    t.IdentName = QStringLiteral("pop");
    t.VisualizationProperties.SetDefaultProperties();
    t.VisualizationProperties.StrokeMaxWidth = 33;
    tm.Themes.push_back(t);
    tm.ThemeList.AddNum(QStringLiteral("pop"), -1);

    TThemeVisualizationProperties style;
    style.MinSize = 7;
    // The two kinds of failure differ: an empty identifier leaves the caller's style as it was,
    // while an unknown one overwrites it with a default-constructed style. Callers must not count
    // on their old values after a false result.
    EXPECT_FALSE(tm.GetThemeStyle(QString(), style));
    EXPECT_EQ(style.MinSize, 7);   // kept
    EXPECT_FALSE(tm.GetThemeStyle(QStringLiteral("none"), style));
    EXPECT_EQ(style.MinSize, TThemeVisualizationProperties().MinSize);
    ASSERT_TRUE(tm.GetThemeStyle(QStringLiteral("pop"), style));
    // The theme's StrokeMaxWidth comes out as StrokeWidth in the style, hence the 33.
    EXPECT_EQ(style.StrokeWidth, 33);
    EXPECT_EQ(style.BarWidth, 500);
    EXPECT_EQ(tm.ActTheme, 0);

    // Removing the last theme leaves no valid index, so ActTheme falls from 0 to -1.
    tm.RemoveTheme(0);
    EXPECT_TRUE(tm.Themes.empty());
    EXPECT_EQ(tm.ThemeList.Count(), 0);
    EXPECT_EQ(tm.ActTheme, -1);
}

// The defaults depend on the theme: a chart gets one fill colour for each visualized attribute, a
// choropleth gets a fixed set of three. The same properties object is used for both calls, so the
// second also shows that the seven chart colours are replaced and not added to.
TEST(ThematicMapModel, DefaultsByRepresentation)
{
    TMapTheme theme;
    theme.VisualizeAttributes = {"a", "b", "c", "d", "e", "f", "g"};
    theme.GroupCount = 1;
    TThemeVisualizationProperties p;
    p.SetDefaultProperties();
    p.SetDefaultProperties(rftPoint, vmCharts, 34, &theme);
    EXPECT_EQ(p.MinSize, 50);
    EXPECT_EQ(p.ThresholdSubdivideChart, 100);
    // Five colours fitted to seven attributes: C = round(5 × 255 / 7), round(6 × 255 / 7).
    ASSERT_EQ(p.FillColor.size(), 7);
    // Indexes 5 and 6 are the first beyond the five colours; 5 × 255 / 7 is 182.1 and 6 × 255 / 7
    // is 218.6, rounded to 182 and 219.
    EXPECT_EQ(p.FillColor[5], "C=182 M=0 Y=0 K=0");
    EXPECT_EQ(p.FillColor[6], "C=219 M=0 Y=0 K=0");
    p.SetDefaultProperties(rftArea, vmChoropleths, 31, &theme);
    EXPECT_EQ(p.FillColor, (QStringList{"C=214 M=84 Y=0 K=0", "C=0 M=214 Y=214 K=0", "C=0 M=0 Y=0 K=0"}));
}

// A missing field and an unusable one give the same result: without f, with f0 and with f-3 the
// group count is 1, and only f4 is taken as it stands. A missing c gives the ratio 0.0001 and a
// missing T gives opacity 0.
TEST(ThematicMapStoredForm, FieldDefaults)
{
    const struct {
        const char* Theme;
        const char* Visualization;
        int GroupCount;
        double Ratio;
        int Opacity;
    } cases[] = {
        {"t", "\tat", 1, 0.0001, 0},
        {"t\tf0", "\tat\tc0.5000000000\tT40", 1, 0.5, 40},
        {"t\tf-3", "\tat", 1, 0.0001, 0},
        {"t\tf4", "\tat", 4, 0.0001, 0},
    };
    for (const auto& c : cases) {
        // Each row starts from a new theme, so no value can be left over from the row before.
        TMapTheme t;
        TThematicMap::ReadThemeString(QString::fromLatin1(c.Theme), t);
        TThematicMap::ReadVisualizationString(QString::fromLatin1(c.Visualization), t);
        EXPECT_EQ(t.GroupCount, c.GroupCount) << c.Theme;
        EXPECT_DOUBLE_EQ(t.VisualizationProperties.RepresentationRatio, c.Ratio) << c.Visualization;
        EXPECT_EQ(t.VisualizationProperties.Opacity, c.Opacity) << c.Visualization;
        // No row has a field for these two, so they show the values a theme has after reading
        // short strings.
        EXPECT_EQ(t.ChartProportionality, 2);
        EXPECT_EQ(t.VisualizationProperties.PointRadius, 50);
    }
}

// Class limits are stored as one list of bounds: n + 1 bounds in C make n classes, and D holds one
// colour for each class. Here 0|10|20|50 becomes 0 to 10, 10 to 20 and 20 to 50, so neighbouring
// classes share a bound.
TEST(ThematicMapStoredForm, ClassesFromBoundsAndBack)
{
    TMapTheme t;
    t.IdentName = QStringLiteral("density");
    t.Classify = clYes;
    t.RepresentationFeature = rftArea;
    const QString v = QStringLiteral("\tadensity\tC0.000000|10.000000|20.000000|50.000000"
                                     "\tDC=10 M=0 Y=0 K=0|C=20 M=0 Y=0 K=0|C=30 M=0 Y=0 K=0");
    TThematicMap::ReadVisualizationString(v, t);
    const auto& cl = t.VisualizationProperties.Classification;
    ASSERT_EQ(cl.size(), 3u);
    const double from[] = {0, 10, 20}, to[] = {10, 20, 50};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(cl[k].Name, QStringLiteral("Class %1").arg(k + 1));
        EXPECT_EQ(cl[k].FromValue, from[k]);
        EXPECT_EQ(cl[k].ToValue, to[k]);
        // Colour parts are kept as the percentages in the string, 10, 20 and 30, without scaling.
        EXPECT_EQ(cl[k].Color.cyan, 10 * (k + 1));
    }
    // The value range is taken from the outermost bounds, 0 and 50.
    EXPECT_EQ(t.MinValue, 0);
    EXPECT_EQ(t.MaxValue, 50);
    QString back;
    TThematicMap::WriteVisualizationString(back, t);
    // Only the C and D fields are compared, because the writer may add fields the input string did
    // not have.
    EXPECT_EQ(GetStrField(back, QLatin1Char('C')), GetStrField(v, QLatin1Char('C')));
    EXPECT_EQ(GetStrField(back, QLatin1Char('D')), GetStrField(v, QLatin1Char('D')));

    // One bound encloses no class. The copy starts with three classes, so an empty list also
    // proves that reading drops the old ones.
    TMapTheme single = t;
    TThematicMap::ReadVisualizationString(QStringLiteral("\tadensity\tC5.000000\tD1"), single);
    EXPECT_TRUE(single.VisualizationProperties.Classification.empty());
}

// StoreModel puts a model into the map's parameter strings; StoredList and Singles read those
// strings back as raw text, so a change in the written form shows even when the model would read
// it correctly.
class ThematicMapFile : public TLayoutFixture {
protected:
    // Strings our own writer makes for a two-theme map.
    void StoreModel(TThematicMap& tm) {
        tm.MapTitle = QStringLiteral("Population");
        tm.SetDefaultAdditionalFeatureStyles();
        // Set after the default styles, so that filling in the defaults cannot undo it.
        tm.MapTitleStyle.isBold = true;
        tm.AdditionalInformationText = QStringLiteral("Source: census");
        tm.Width = 2100;
        for (const char* name : {"Pop 2020", "Density"}) {
            TMapTheme t;
            t.Name = QString::fromLatin1(name);
            t.IdentName = TThematicMap::GetThemeIdentByName(t.Name);
            t.VisualizationProperties.SetDefaultProperties();
            t.VisualizeAttributes = {"men", "women"};
            t.GroupNames = {"all"};
            t.RepresentationFeature = rftPoint;
            // Both themes get the same two classes but only "Density" is classified, so both
            // settings pass through the file.
            t.Classify = t.Name == "Density" ? clYes : clNo;
            t.VisualizationProperties.Classification = {{"Class 1", 0, 5, {}, 100}, {"Class 2", 5, 9, {}, 200}};
            t.MinValue = 0;
            t.MaxValue = 9;
            tm.Themes.push_back(t);
        }
        // The second theme is made active, so that a lost value would not look like a plain first
        // index.
        tm.ActTheme = 1;
        tm.SaveDataInParameterStrings(-1, -1);
    }
    QStringList StoredList(int recType) const {
        TNumStringList list;
        Kmd->LoadPStringList(list, recType);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.Strings(i);
        return out;
    }
    // The order of the types fixes the order of the result; the first string is the one for the
    // map title.
    QStringList Singles() const {
        QStringList out;
        for (int t : {1079, 1080, 1081}) {
            QString s;
            Kmd->LoadPString(s, t);
            out << s;
        }
        return out;
    }
};

TEST_F(ThematicMapFile, OpeningLoadsTheModelAndSavingWritesItBackUnchanged)
{
    StoreModel(*Kmd->ThematicMap);
    // Taken before the map is closed, as the reference for the strings written after reopening.
    const QStringList themes = StoredList(32), visuals = StoredList(33), singles = Singles();
    ASSERT_EQ(themes.size(), 2);
    const bool open = MapIsOpen;
    MapIsOpen = true;
    const bool saved = Files::SaveFile(false);
    // Restored before the assertion, so a failed save does not leave the global flag changed for
    // later tests.
    MapIsOpen = open;
    ASSERT_TRUE(saved);
    // The current map is cleared before the release, so that nothing keeps pointing at the map
    // being closed.
    SetCurrentKmd(nullptr);
    Kmd->Usage = 1;
    ReleaseMap(Kmd);
    const QString file = Folder.File(QStringLiteral("map.kmd"));
    // OpenKmd fills this pointer; if it fails, the fixture finds null and not the released map.
    Kmd = nullptr;
    ASSERT_TRUE(OpenKmd(file, file, false, false, Kmd, true));
    SetCurrentKmd(Kmd);

    // The model belongs to the map, so the reference may only be taken after reopening.
    TThematicMap& tm = *Kmd->ThematicMap;
    EXPECT_TRUE(Kmd->IsThematicMap);
    ASSERT_EQ(tm.Themes.size(), 2u);
    EXPECT_EQ(tm.Themes[0].IdentName, "pop2020");
    EXPECT_EQ(tm.Themes[1].VisualizationProperties.Classification.size(), 2u);
    EXPECT_EQ(tm.Themes[1].VisualizationProperties.Classification[1].Size, 200);
    EXPECT_EQ(tm.ActTheme, 1);
    EXPECT_EQ(tm.MapTitle, "Population");
    EXPECT_TRUE(tm.MapTitleStyle.isBold);
    EXPECT_EQ(tm.MapTitleStyle.Size, 24.0);
    EXPECT_EQ(tm.Legend.TitleStyle.Font, "Arial");

    // Writing the loaded model again must reproduce the same text, so a map does not change by
    // being opened and saved.
    tm.SaveDataInParameterStrings(-1, -1);
    EXPECT_EQ(StoredList(32), themes);
    EXPECT_EQ(StoredList(33), visuals);
    EXPECT_EQ(Singles(), singles);
    // The first written field order of a new map-title string.
    EXPECT_TRUE(singles[0].startsWith(QStringLiteral("Population\taC=0 M=0 Y=0 K=255\tb100\tcArial\td24.0\te1\tf0\tg1\th0\ti1\tw2100")))
        << singles[0].toStdString();
}

// The object list mirrors the map's thematic objects. An entry is the object's own string with v1
// and the object index under n added, and it is kept both in memory and in the stored strings of
// type 34.
TEST_F(ThematicMapFile, ObjectListFollowsThematicObjects)
{
    // Builds the object in the global LMain, which Init empties of the previous one, and returns
    // the index that AppendObject leaves in MainObjectIndex.
    auto append = [this](int layerType, uint8_t viewType) {
        LMain.Init(symThematicObject, otArea, 0, 0);
        LMain.AddPoint({0, 0});
        LMain.AddPoint({25600, 0});
        LMain.AddPoint({25600, 25600});
        LMain.ObjectString = QStringLiteral("region\tapop\tb%1").arg(layerType);
        EXPECT_TRUE(Kmd->AppendObject(viewType, 0, 1, true, false));
        return MainObjectIndex.Index;
    };
    const uint32_t a = append(1, 0);
    append(2, 4);   // temporary: no entry
    append(7, 0);   // no thematic layer type: no entry
    TThematicMap& tm = *Kmd->ThematicMap;
    ASSERT_EQ(tm.ObjectsList.Count(), 1);
    EXPECT_EQ(tm.ObjectsList.Strings(0), QStringLiteral("region\tapop\tb1\tv1\tn%1").arg(a));
    // Both globals are loaded with the object first, then it is added a second time: an object
    // already listed must not get a second entry.
    Kmd->GetObjectIndex(a, true);
    Kmd->GetLMainObject(a);
    tm.AddObjectToObjectsList(a);
    EXPECT_EQ(tm.ObjectsList.Count(), 1);
    EXPECT_EQ(StoredList(34).size(), 1);

    // Deleting the object takes its entry out of both places, without a separate call on the
    // model.
    Kmd->DeleteObject(a);
    EXPECT_EQ(tm.ObjectsList.Count(), 0);
    EXPECT_TRUE(StoredList(34).isEmpty());
}

// ---- Layers ------------------------------------------------------------------

QStringList FirstFields(const TLayers& layers)
{
    QStringList out;
    for (int i = 0; i < layers.LayerList.Count(); ++i)
        out << GetFirstField(layers.LayerList.Strings(i));
    return out;
}

TEST(ThematicLayers, MovingColourLayers)
{
    // The steps run on one list, each starting from the result of the step before. From T, 1, 2,
    // 3, moving 3 by -2 gives T, 3, 1, 2. A move that would pass the end or the thematic layer T
    // changes nothing at all, not even part of the way.
    const struct {
        int Number, Offset;
        QStringList After;
    } steps[] = {
        {3, -2, {"T", "3", "1", "2"}},
        {1, 1, {"T", "3", "2", "1"}},
        {1, 2, {"T", "3", "2", "1"}},    // nothing below it
        {3, -1, {"T", "3", "2", "1"}},   // already the first colour layer
        {2, 0, {"T", "3", "2", "1"}},
    };
    TLayers layers(nullptr);
    for (const char* s : {"T\ta1", "1\ta5", "2\ta5", "3\ta5"})
        layers.LayerList.AddNum(QString::fromLatin1(s), 0);
    for (const auto& s : steps) {
        layers.MoveColorInLayerList(s.Number, s.Offset);
        EXPECT_EQ(FirstFields(layers), s.After) << s.Number << " by " << s.Offset;
    }
}

// AddLayer returns the position of the layer. Type and name together identify it: "pop" with
// another second argument finds the entry at 0, while "pop" as a geometry layer is a new entry at
// 1.
TEST(ThematicLayers, AddingLayers)
{
    TLayers layers(nullptr);
    EXPECT_EQ(layers.AddLayer("pop", "db", ltThmThematicLayer, -1), 0);
    EXPECT_EQ(layers.AddLayer("pop", "other", ltThmThematicLayer, -1), 0);
    EXPECT_EQ(layers.LayerList.Count(), 1);
    EXPECT_EQ(layers.AddLayer("pop", "geo", ltThmGeometryLayer, -1), 1);
    EXPECT_EQ(layers.LayerList.Strings(1), "pop\ta2\tbgeo\tv1\tcC=0 M=0 Y=50 K=0\tdC=0 M=0 Y=0 K=150\te10\to100");
    // Without a colour layer nothing is added; a new top colour goes before the first.
    layers.AddColorInLayerList(-1, 9, "Blue", false);
    EXPECT_EQ(layers.LayerList.Count(), 2);
    layers.AddLayer("4", "Black", ltColorLayer, -1);
    layers.AddColorInLayerList(-1, 9, "Blue", false);
    // With a colour number as the first argument the new colour goes directly after that one, so 5
    // follows 4.
    layers.AddColorInLayerList(4, 5, "Red", false);
    EXPECT_EQ(FirstFields(layers), (QStringList{"pop", "pop", "9", "4", "5"}));
    EXPECT_EQ(layers.LayerList.Strings(2), "9\ta5\tbBlue\tv1");
    EXPECT_EQ(layers.ColorLayerCount(), 3);
    EXPECT_TRUE(layers.LayerExists(ltThmGeometryLayer, "pop"));
    EXPECT_FALSE(layers.LayerExists(ltThmGeometryLayer, "other"));

    layers.LayerList.AddNum("plain", 0);   // type 0 counts among both
    layers.RemoveAllColorLayers();
    // "plain" has no type field and goes along with the three colours; the second removal below
    // takes it along with the two "pop" layers.
    EXPECT_EQ(FirstFields(layers), (QStringList{"pop", "pop"}));
    layers.LayerList.AddNum("plain", 0);
    layers.AddLayer("4", "Black", ltColorLayer, -1);
    layers.RemoveAllThematicLayers();
    EXPECT_EQ(FirstFields(layers), (QStringList{"4"}));
}

// An object's a and b fields are matched with a layer's name and type. For theme "pop", the layer
// with v0 and p1 gives 3 and the one with v1 and p1 gives 1; a theme without a layer gives 0. Only
// status 0 makes an object selectable.
TEST(ThematicLayers, StatusOfThematicObjects)
{
    TLayers layers(nullptr);
    for (const char* s : {"pop\ta1\tv0\tp1", "pop\ta2\tv1\tp1", "title\ta4\tv0", "4\ta5"})
        layers.LayerList.AddNum(QString::fromLatin1(s), 0);
    const struct {
        const char* Object;
        int Status;
    } cases[] = {
        {"x\tapop\tb1", 3}, {"x\tapop\tb2", 1}, {"x\tb4\tm2", 2}, {"x\tb4\tm9", 0}, {"x\tb4", 3}, {"x\taother\tb1", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layers.GetStatus(QString::fromLatin1(c.Object)), c.Status) << c.Object;
        EXPECT_EQ(layers.IsSelectable(QString::fromLatin1(c.Object)), c.Status == 0);
    }
}

}

// File > New without its dialog: which templates each map type lists, the
// list files in their encodings, and the construction of the new map from a
// template, a failed one leaving everything as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/Files.h"
#include "document/NewFile.h"
#include "document/View.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformLocale.h"
#include "reports/Db.h"
#include "settings/Settings.h"
#include "NewFileTemplates.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

// Gives each test an empty symbol folder and fixed number separators, and puts the global settings
// back afterwards. Templates go into Folder, which the program sees as its symbol folder. A test
// that closes its new map itself must also set the current map to null, because TearDown closes
// whatever is current and not Previous.
class NewFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBoxes();
        SavedFolder = Cfg.DefaultSymbolFolder;
        SavedFormat = Platform::FormatSettings();
        // Fixes the separators so that "10,000" reads as ten thousand under every locale.
        Platform::FormatSettings() = {QLatin1Char('.'), QLatin1Char(',')};
        Cfg.DefaultSymbolFolder = Folder.Path();
    }
    void TearDown() override
    {
        // The hooks may hold lambdas that refer to locals of the finished test body, so they go
        // before the maps are closed.
        NewFile::Hooks() = {};
        // A map made by the test is closed as a document; Previous was opened directly and is
        // released separately below.
        if (CurrentKmd && CurrentKmd != Previous) {
            TKmd* made = CurrentKmd;
            Files::CloseDocument(made);
        }
        SetCurrentKmd(nullptr);
        if (Previous)
            ReleaseMap(Previous);
        MapIsOpen = false;
        Cfg.DefaultSymbolFolder = SavedFolder;
        Platform::FormatSettings() = SavedFormat;
        ResetBoxes();
    }
    QString Template(const QString& name, const TTemplateShape& shape = {})
    {
        const QString path = Folder.File(name);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(WriteTemplate(path, shape));
        return path;
    }
    static QStringList TempFiles() { return QDir(Platform::TempFolder()).entryList(QDir::Files, QDir::Name); }
    // A map open before File > New.
    void OpenPrevious()
    {
        // Kept in the other folder, so it does not turn up among the templates.
        const QString name = Other.File(QStringLiteral("previous.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Previous, true));
        SetCurrentKmd(Previous);
        MapIsOpen = true;
    }

    TTempFolder Folder;
    TTempFolder Other;
    // Stays null unless the test calls OpenPrevious; TearDown releases it.
    TKmd* Previous = nullptr;
    QString SavedFolder;
    Platform::TFormatSettings SavedFormat;
};

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST_F(NewFileTest, EachMapTypeListsItsTemplates)
{
    Template(QStringLiteral("City.kmd"));
    Template(QStringLiteral("Forest Sprint.kmd"));
    Template(QStringLiteral("Park.kmd"));
    // These two names differ in case alone, so the test needs a file system that tells them apart.
    // Just the exact spelling counts as the empty symbol set; the lower-case one is listed as a
    // topographic template.
    Template(QStringLiteral("Empty Symbol Set.kmd"));
    Template(QStringLiteral("empty symbol set.kmd"));
    Template(QStringLiteral("Course2018.kmd"), {.CourseSetting = true});
    // An old version is still offered, and file type 1 puts it with the course setting templates.
    // The next two, with a later version and a foreign mark, appear in no list.
    PatchHeader(Template(QStringLiteral("Course9.kmd")), ZelkFileMark, 1, 9);
    PatchHeader(Template(QStringLiteral("Future.kmd")), ZelkFileMark, 0, 2019);
    PatchHeader(Template(QStringLiteral("Alien.kmd")), 0x1234, 0, 2018);
    // Too short for a header, and below it a folder with a map's name: neither may be listed.
    WriteBytes(Folder.File(QStringLiteral("Short.kmd")), QByteArray("\x1c\x0e", 2));
    QDir(Folder.Path()).mkdir(QStringLiteral("Folder.kmd"));
    // The list files spell the names in another case than the files on disk. They still match,
    // which moves Forest Sprint and Park out of the topographic list.
    WriteBytes(Folder.File(QStringLiteral("RuzadidazazoMapList.Default.txt")), "FOREST SPRINT.kmd\r\n");
    WriteBytes(Folder.File(QStringLiteral("ThematicMapList.Default.txt")), "park.KMD\n");

    const QString folder = NewFile::SymbolFolder();
    EXPECT_EQ(folder, Folder.Path() + QLatin1Char('/'));
    const QStringList ruz = NewFile::LoadRuzadidazazoMapList(folder);
    const QStringList thematic = NewFile::LoadThematicMapList(folder);
    // The last row passes 4, which is out of range and falls back to the topographic type.
    // Park.kmd stands in no row, since no row asks for the thematic type.
    const struct {
        int32_t Type;
        QStringList Names;
    } cases[] = {
        {NewFile::mtTopographic, {"City.kmd", "empty symbol set.kmd"}},
        {NewFile::mtRuzadidazazo, {"Forest Sprint.kmd"}},
        {NewFile::mtCourseSetting, {"Course2018.kmd", "Course9.kmd"}},
        {NewFile::mtEmptySymbolSet, {"Empty Symbol Set.kmd"}},
        {NewFile::ValidMapType(4), {"City.kmd", "empty symbol set.kmd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(NewFile::ListTemplates(folder, c.Type, ruz, thematic), c.Names);
    }
    // Out-of-range types become 0, while 3 is the highest kept.
    EXPECT_EQ(NewFile::ValidMapType(-1), 0);
    EXPECT_EQ(NewFile::ValidMapType(3), 3);
}

TEST_F(NewFileTest, PinnedTemplatesTakeTheirPlaces)
{
    const QStringList names = {"Alpha.kmd", "Ruzadidazazo Map ISOM 2017 10 000.kmd",
                               "Ruzadidazazo Map ISOM 2017 15 000.kmd", "Ruzadidazazo Map ISSprOM 2019 4000.kmd",
                               "zulu.kmd"};
    // Only names and headers matter here, so the templates carry no symbols.
    for (const QString& n : names)
        Template(n, {.Symbols = 0});
    // All five names are passed as the list, so each one belongs to this map type and only the
    // order is in question. The 15 000, 10 000 and ISSprOM maps come first in that order; the rest
    // follow alphabetically, although Alpha would lead a plain sort.
    const QStringList listed = NewFile::ListTemplates(Folder.Path() + QLatin1Char('/'), NewFile::mtRuzadidazazo,
                                                      names, {});
    EXPECT_EQ(listed, QStringList({"Ruzadidazazo Map ISOM 2017 15 000.kmd", "Ruzadidazazo Map ISOM 2017 10 000.kmd",
                                   "Ruzadidazazo Map ISSprOM 2019 4000.kmd", "Alpha.kmd", "zulu.kmd"}));
}

TEST_F(NewFileTest, ListFilesAreReadInTheirEncoding)
{
    // The ä tells the encodings apart: two bytes in UTF-8, the single byte E4 in Windows-1252.
    const QString name = QStringLiteral("Tyhjä Symbolijoukko.kmd");
    const QByteArray utf8 = name.toUtf8();
    QByteArray utf16le("\xff\xfe", 2), utf16be("\xfe\xff", 2);
    // Each UTF-16 unit is split by hand: ä, 00E4, becomes E4 00 in the little-endian text and 00
    // E4 in the big-endian one.
    for (QChar c : name + QStringLiteral("\r\n")) {
        utf16le += char(c.unicode() & 0xff);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xff);
    }
    // The plain UTF-8 case also has blanks and a control character around the name and an empty
    // line after it, none of which may reach the result. In the Windows-1252 case E4 is followed
    // by a space, which is not valid UTF-8, so the text has to be read as the single-byte
    // encoding.
    const struct {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        {"UTF-8 with mark", "\xef\xbb\xbf" + utf8 + "\n"},
        {"UTF-8", " \t" + utf8 + "\x01 \r\n\r\n"},
        {"UTF-16LE", utf16le},
        {"UTF-16BE", utf16be},
        {"Windows-1252", QByteArray("Tyhj\xe4 Symbolijoukko.kmd\n")},
    };
    const QString path = Folder.File(QStringLiteral("list.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteBytes(path, c.Bytes);
        EXPECT_EQ(NewFile::ReadListFile(path), QStringList{name});
    }
    // A missing list file counts as an empty list, not as an error.
    EXPECT_TRUE(NewFile::ReadListFile(Folder.File(QStringLiteral("missing.txt"))).isEmpty());
}

TEST_F(NewFileTest, TheSymbolFolderFallsBackToTheProgramsOwn)
{
    QString program = Platform::ProgramDataFolder();
    if (!program.endsWith(QLatin1Char('/')))
        program += QLatin1Char('/');
    // This folder is never created, so the setting names a place that does not exist; the empty
    // setting below must give the same result.
    Cfg.DefaultSymbolFolder = Folder.File(QStringLiteral("gone"));
    EXPECT_EQ(NewFile::SymbolFolder(), program + QStringLiteral("Symbol/"));
    Cfg.DefaultSymbolFolder.clear();
    EXPECT_EQ(NewFile::SymbolFolder(), program + QStringLiteral("Symbol/"));
}

TEST_F(NewFileTest, ANewMapTakesTheTemplatesSetButNoObjects)
{
    const QString path = Template(QStringLiteral("T.kmd"), {.Symbols = 3});
    // The template's bytes are kept to show at the end that making a map from it does not write to
    // it.
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    OpenPrevious();
    NewFile::TNewFileOptions o;
    o.UseScaleText = true;
    // Overrides the template's own 15000.
    o.ScaleText = QStringLiteral("10,000");
    ASSERT_TRUE(NewFile::CreateNewFile(path, o));
    ASSERT_NE(CurrentKmd, Previous);
    TKmd& kmd = *CurrentKmd;
    EXPECT_TRUE(MapIsOpen);
    // The new map has no name yet and counts as changed, so it does not pass for the template
    // file.
    EXPECT_TRUE(kmd.FileName.isEmpty());
    EXPECT_TRUE(kmd.FileChanged);
    EXPECT_EQ(kmd.FileHeader.Version, CurrentZelkFileVersion);
    EXPECT_EQ(kmd.nIndex, 0u);
    EXPECT_EQ(kmd.ScaleCs->MapScale, 10000);
    ASSERT_EQ(kmd.Symbols->SymList.Count(), 3);
    // The third symbol: (101 + 2) * 1000.
    EXPECT_EQ(kmd.Symbols->SymList.GetSym(2)->SymNum, 103000);
    EXPECT_EQ(static_cast<TLineSym*>(kmd.Symbols->SymList.GetSym(0))->LineWidth, 100);
    EXPECT_EQ(kmd.ColorList.Count(), 1);
    EXPECT_EQ(kmd.View->DraftPercMap, 100);
    EXPECT_EQ(kmd.View->DraftPercMapOnlyFavorites, 50);
    EXPECT_FALSE(kmd.Cs->IsCourseSetting);
    const QByteArray after = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(after, before);
}

TEST_F(NewFileTest, ScalingSymbolsMultipliesTheirDimensionsByTheScaleRatio)
{
    // Stands in for the symbol set's enlargement: the line width alone.
    std::vector<double> factors;
    // The factor is the template's scale over the new one, 15000 / 10000 = 1.5, which takes a
    // width of 100 to 150. Recording each factor also counts the calls.
    NewFile::Hooks().EnlargeSymbol = [&](TBaseSym*& s, double factor) {
        factors.push_back(factor);
        auto* line = static_cast<TLineSym*>(s);
        line->LineWidth = int16_t(std::lround(line->LineWidth * factor));
        return true;
    };
    const QString path = Template(QStringLiteral("T.kmd"), {.Scale = 15000, .Symbols = 2});
    // Two calls mean one per symbol. In the last case the scale stays 15000, so the hook is not
    // called even though scaling is asked for.
    const struct {
        const char* Scale;
        bool ScaleSymbols;
        int16_t Width;
        size_t Calls;
    } cases[] = {
        {"10000", true, 150, 2},
        {"10000", false, 100, 0},
        {"15,000", true, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scale);
        // The hook fills this same vector in every round.
        factors.clear();
        NewFile::TNewFileOptions o;
        o.UseScaleText = true;
        o.ScaleText = QString::fromLatin1(c.Scale);
        o.ScaleSymbols = c.ScaleSymbols;
        ASSERT_TRUE(NewFile::CreateNewFile(path, o));
        TKmd* kmd = CurrentKmd;
        // Read back from the work file, as saving would write them.
        ASSERT_TRUE(kmd->Symbols->ReloadAllSymbols());
        for (int i = 0; i < kmd->Symbols->SymList.Count(); ++i)
            EXPECT_EQ(static_cast<TLineSym*>(kmd->Symbols->SymList.GetSym(i))->LineWidth, c.Width);
        EXPECT_EQ(factors.size(), c.Calls);
        for (double f : factors)
            EXPECT_DOUBLE_EQ(f, 1.5);
        // Closing and clearing here lets the next round start without a map and keeps TearDown
        // from closing this one again.
        Files::CloseDocument(kmd);
        SetCurrentKmd(nullptr);
    }
}

TEST_F(NewFileTest, ACourseSettingTemplateGivesAProjectWithoutTheEventTitle)
{
    // Fields are separated by tabs and named by their first letter. The first string has no field
    // a and must end up with 1; the second must keep its 3. The title in field e goes in both.
    const struct {
        const char* Options;
        const char* FieldA;
    } cases[] = {
        {"\te" "Club night\to1\tq1", "1"},
        {"\ta3\teRace", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Options);
        const QString path = Template(QStringLiteral("C.kmd"),
                                      {.CourseSetting = true, .CourseOptions = QString::fromLatin1(c.Options),
                                       .DisplayPar = QStringLiteral("\tt1\tg4\tp120\tv300\ts9")});
        ASSERT_TRUE(NewFile::CreateNewFile(path, {}));
        TKmd* kmd = CurrentKmd;
        EXPECT_TRUE(kmd->Cs->IsCourseSetting);
        EXPECT_EQ(kmd->FileHeader.FileType & 1, 1);
        EXPECT_FALSE(HasField(kmd->Cs->OptionsPs, QLatin1Char('e')));
        EXPECT_EQ(GetStrField(kmd->Cs->OptionsPs, QLatin1Char('a')), QString::fromLatin1(c.FieldA));
        EXPECT_FALSE(kmd->Cs->IsAutoControlDescription);
        // Of the display parameters g and v survive and s is dropped; g also sets the symbol tree
        // group.
        EXPECT_EQ(GetIntField(kmd->DisplayPar, QLatin1Char('g'), 0), 4);
        EXPECT_EQ(GetIntField(kmd->DisplayPar, QLatin1Char('v'), 0), 300);
        EXPECT_FALSE(HasField(kmd->DisplayPar, QLatin1Char('s')));
        EXPECT_EQ(kmd->Symbols->SymTreeGroup, 4);
        Files::CloseDocument(kmd);
        SetCurrentKmd(nullptr);
    }
}

TEST_F(NewFileTest, TheOverridesComeAfterTheSymbolScaling)
{
    int calls = 0;
    // Only counts; the result is true on every call.
    NewFile::Hooks().EnlargeSymbol = [&](TBaseSym*&, double) { return ++calls > 0; };
    const QString path = Template(QStringLiteral("T.kmd"));
    NewFile::TNewFileOptions o;
    // Scaling is requested, but no scale text is given, so the scale is still the template's 15000
    // when symbols would be scaled. The 4000 comes later. Applied earlier, it would give a factor
    // of 3.75 and a call for each of the two symbols.
    o.ScaleSymbols = true;
    o.Xml = {.isMapScale = true, .isEasting = true, .isNorthing = true, .isAngle = true,
             .MapScale = 4000, .Easting = 600000, .Northing = 200000, .Angle = 1.5};
    ASSERT_TRUE(NewFile::CreateNewFile(path, o));
    const TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    EXPECT_EQ(cs.MapScale, 4000);
    // Nothing in the options sets this directly; it follows from the overrides.
    EXPECT_TRUE(cs.IsRealWorldCord);
    EXPECT_EQ(cs.RealWorldOfsX, 600000);
    EXPECT_EQ(cs.RealWorldOfsY, 200000);
    EXPECT_DOUBLE_EQ(cs.RealWorldAngle, 1.5);
    EXPECT_EQ(calls, 0);
}

TEST_F(NewFileTest, AFailedCreationLeavesThePreviousMapAndNoFile)
{
    const QString path = Template(QStringLiteral("T.kmd"));
    OpenPrevious();
    // Listed after the previous map is open, so files that map keeps there do not count as
    // leftovers.
    const QStringList before = TempFiles();
    for (int step : {2, 4, 6, 12, 18}) {
        SCOPED_TRACE(step);
        ResetBoxes();
        // The hook is called with the number of the step about to run, so throwing there stops the
        // creation with the earlier steps done. The exception must not escape: the call returns
        // false, the previous map is current again, temporary files are gone and one message names
        // the function.
        NewFile::Hooks().BeforeStep = [step](int n) {
            if (n == step)
                throw std::runtime_error("injected");
        };
        EXPECT_FALSE(NewFile::CreateNewFile(path, {}));
        EXPECT_EQ(CurrentKmd, Previous);
        EXPECT_TRUE(MapIsOpen);
        EXPECT_EQ(TempFiles(), before);
        EXPECT_TRUE(QFile::exists(path));
        // Fatal, because the next line reads the first box.
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(QLatin1String("CreateNewFile")));
    }
    // With the hook gone, the missing template is the sole cause of the failure below.
    NewFile::Hooks().BeforeStep = nullptr;
    ResetBoxes();
    EXPECT_FALSE(NewFile::CreateNewFile(Folder.File(QStringLiteral("missing.kmd")), {}));
    EXPECT_EQ(CurrentKmd, Previous);
    EXPECT_EQ(TempFiles(), before);
}

TEST_F(NewFileTest, TheShippedEmptySymbolSetMakesAMapOnAFreshInstall)
{
    // With no folder set, the program's own symbol folder is used, so this test depends on the
    // installed template and not on one written here.
    Cfg.DefaultSymbolFolder.clear();
    const QString folder = NewFile::SymbolFolder();
    const QStringList names = NewFile::ListTemplates(folder, NewFile::mtEmptySymbolSet, {}, {});
    // Fatal, since names[0] is used next.
    ASSERT_EQ(names, QStringList{QStringLiteral("Empty Symbol Set.kmd")});
    ASSERT_TRUE(NewFile::CreateNewFile(folder + names[0], {}));
    EXPECT_EQ(CurrentKmd->ScaleCs->MapScale, 15000);
    EXPECT_GT(CurrentKmd->ColorList.Count(), 0);
    // The set is empty of symbols only; it still brings colors.
    EXPECT_EQ(CurrentKmd->Symbols->SymList.Count(), 0);
    EXPECT_TRUE(ShownBoxes().empty());
}

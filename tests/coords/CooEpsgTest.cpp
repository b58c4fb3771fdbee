/*
 * Checks how the EPSG list is read from a semicolon-separated text file into the global
 * EpsgDatabase. The fixture redirects ZELK_DATA_DIR to a temporary folder, a test writes its own
 * list there, and ImportEpsgDatabase then fills the database from the file that EpsgFileName
 * gives. The last test undoes the redirection to read the real list.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "coords/CooEpsg.h"
#include "support/TestSupport.h"

using namespace CooEpsg;

namespace {

// Points the program's data at a folder of the test's own and puts the
// previous folder and the list back afterwards.
class EpsgList : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept apart from the value, since a variable that was unset has to be removed again, not
        // set to an empty string.
        HadDataDir = qEnvironmentVariableIsSet("ZELK_DATA_DIR");
        OldDataDir = qgetenv("ZELK_DATA_DIR");
        qputenv("ZELK_DATA_DIR", QFile::encodeName(Folder.Path()));
        ZelkTest::ResetBoxes();
    }
    void TearDown() override {
        if (HadDataDir)
            qputenv("ZELK_DATA_DIR", OldDataDir);
        else
            qunsetenv("ZELK_DATA_DIR");
        EpsgDatabase.Clear();
    }
    // WriteOnly truncates, so each call replaces the list. The file is closed on return, which
    // flushes the bytes before the import reads them. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void WriteList(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(Folder.Path() + "/System/CooSys"));
        QFile file(EpsgFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ZelkTest::TTempFolder Folder;
    bool HadDataDir = false;
    QByteArray OldDataDir;
};

}

TEST_F(EpsgList, KeepsLinesOfThreeFieldsWithACode) {
    // The heading has three fields but no number as its code, so it is dropped like "x25832".
    // Codes are read despite spaces around them, while the line is stored unchanged. Lines may end
    // in CR LF, LF, a lone CR or the end of the file.
    WriteList("Code;Name;Area\r\n"
              "2056;CH1903+ / LV95;Liechtenstein; Switzerland\r\n"   // four fields
              "21781;CH1903 / LV03\r\n"                              // two fields
              "  3857 ;WGS 84 / Pseudo-Mercator;World\r\n"
              "27700;OSGB36 / British National Grid;\r\n"            // empty third field
              "x25832;ETRS89 / UTM zone 32N;Europe\r\n"
              "\r\n"
              "3857;again;World\n"
              "-5;negative;none\r"
              "31467;DHDN / 3-degree Gauss-Kruger zone 3;Germany");
    ImportEpsgDatabase();
    struct Case { int32_t code; const char* line; };
    // File order is kept and a repeated code stays, so 3857 appears twice.
    const Case expected[] = {
        {3857, "  3857 ;WGS 84 / Pseudo-Mercator;World"},
        {27700, "27700;OSGB36 / British National Grid;"},
        {3857, "3857;again;World"},
        {-5, "-5;negative;none"},
        {31467, "31467;DHDN / 3-degree Gauss-Kruger zone 3;Germany"},
    };
    // Has to stop the test on a mismatch, as the loop would otherwise index past the end of
    // expected.
    ASSERT_EQ(EpsgDatabase.Count(), int(std::size(expected)));
    for (int i = 0; i < EpsgDatabase.Count(); ++i) {
        EXPECT_EQ(EpsgDatabase.GetNum(i), expected[i].code) << i;
        EXPECT_EQ(EpsgDatabase.Strings(i), QString::fromUtf8(expected[i].line)) << i;
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(EpsgList, ReadsUtf8WithItsMarkAndThousandsSeparators) {
    // Taken from the current locale so that the test holds wherever it runs; with a comma the
    // first code is written "2,154" and must read as 2154.
    const QString group = QLocale().groupSeparator();
    WriteList("\xEF\xBB\xBF" + ("2" + group + "154;RGF93 v1 / Lambert-93;France").toUtf8() + "\r\n"
              + QString::fromUtf8("4171;RGF93 v1;Réunion").toUtf8());
    ImportEpsgDatabase();
    ASSERT_EQ(EpsgDatabase.Count(), 2);
    EXPECT_EQ(EpsgDatabase.GetNum(0), 2154);
    EXPECT_EQ(EpsgDatabase.Strings(1), QString::fromUtf8("4171;RGF93 v1;Réunion"));
}

TEST_F(EpsgList, EmptyFileIsSilentAndMissingFileIsReportedOnce) {
    WriteList("");
    // A leftover entry shows that an import empties the list first, even when the file has nothing
    // to add.
    EpsgDatabase.AddNum("old;line;kept?", 1);
    ImportEpsgDatabase();
    EXPECT_EQ(EpsgDatabase.Count(), 0);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    ASSERT_TRUE(QFile::remove(EpsgFileName()));
    ImportEpsgDatabase();
    EXPECT_EQ(EpsgDatabase.Count(), 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("CooSys.ImportEpsgDatabase: Epsg file not found"));
}

TEST_F(EpsgList, ShippedListReadsWithoutAReport) {
    // Puts back the environment from before SetUp; TearDown repeats this without harm.
    if (HadDataDir)
        qputenv("ZELK_DATA_DIR", OldDataDir);
    else
        qunsetenv("ZELK_DATA_DIR");
    ImportEpsgDatabase();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // A lower bound, so the list can grow without breaking the test.
    EXPECT_GT(EpsgDatabase.Count(), 5000);
    QString line;
    ASSERT_TRUE(EpsgDatabase.GetStringByNumber(2056, line));
    EXPECT_TRUE(line.startsWith("2056;CH1903+ / LV95;")) << line.toStdString();
}

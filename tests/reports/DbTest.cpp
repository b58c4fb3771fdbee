// The database link: its records pass through every writer untouched, its
// document object and connection answer as their callers rely on, and the
// code page of a dBase table comes from its ".cpg" file.
#include <gtest/gtest.h>

#include <QFile>

#include "document/Convert11.h"
#include "document/Convert12.h"
#include "document/Convert9.h"
#include "reports/DBase.h"
#include "reports/Db.h"
#include "reports/DbActDb.h"
#include "reports/ReportsFixture.h"

using namespace ReportsTest;

namespace {

class DbTest : public ReportsMap {
protected:
    void TearDown() override
    {
        for (TKmd* kmd : Opened)
            ReleaseMap(kmd);
        ReportsMap::TearDown();
    }
    TKmd* Reopen(const QString& file)
    {
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(file, file, true, false, kmd, true)) << file.toStdString();
        if (kmd)
            Opened.push_back(kmd);
        return kmd;
    }
    static QString Record(TKmd* kmd, int32_t type)
    {
        QString s;
        kmd->LoadPString(s, type);
        return s;
    }
    static QStringList Datasets(TKmd* kmd)
    {
        TNumStringList list;
        kmd->LoadPStringList(list, 4);
        QStringList texts;
        for (int i = 0; i < list.Count(); ++i)
            texts << list.Strings(i);
        return texts;
    }
    std::vector<TKmd*> Opened;
};

TEST_F(DbTest, LinkRecordsSurviveEveryWriter)
{
    const QStringList datasets = {QStringLiteral("roads\tcDriver={SQLite};db=roads.sqlite\ttroads\tkid"),
                                  QStringLiteral("Wälder\tcwoods.dbf\ttwoods")};
    TNumStringList list;
    for (const QString& d : datasets)
        list.AddNum(d, 0);
    ASSERT_TRUE(Kmd->SavePStringList(list, 4));
    Kmd->Db->ParameterString = QStringLiteral("link\ta1");
    Kmd->Db->CreateObjectPs = QStringLiteral("create\tsroads");
    Kmd->Db->OptionsPs = QStringLiteral("options\td1\tc0");
    ASSERT_TRUE(Kmd->SaveAllParameterStrings());
    ASSERT_TRUE(Files::SaveFile(false));

    struct Writer {
        const char* name;
        bool (*write)(const QString&);
    };
    const Writer writers[] = {
        {"current", [](const QString& f) { return Files::SaveFileWithName(f); }},
        {"12", [](const QString& f) { return Convert12::MakeZelk12File(12, f); }},
        {"11", [](const QString& f) { return Convert11::MakeZelk11File(11, f); }},
        {"10", [](const QString& f) { return Convert9::MakeZelk9_10File(10, f); }},
        {"9", [](const QString& f) { return Convert9::MakeZelk9_10File(9, f); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        TKmd* opened = Reopen(Kmd->FileName);
        ASSERT_NE(opened, nullptr);
        SetCurrentKmd(opened);
        // Read into nothing: no dataset, no link.
        EXPECT_EQ(opened->Db->DatasetList.Count(), 0);
        EXPECT_FALSE(opened->Db->IsDatabase);
        EXPECT_EQ(opened->Db->ParameterString, "link\ta1");
        const QString file = Folder.File(QStringLiteral("v%1.kmd").arg(QString::fromLatin1(w.name)));
        ASSERT_TRUE(w.write(file));
        SetCurrentKmd(Kmd);
        TKmd* written = Reopen(file);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(Datasets(written), datasets);
        EXPECT_EQ(Record(written, 1034), "link\ta1");
        EXPECT_EQ(Record(written, 1040), "create\tsroads");
        EXPECT_EQ(Record(written, 1060), "options\td1\tc0");
        EXPECT_FALSE(written->Db->IsDatabase);
    }
}

TEST_F(DbTest, TheDocumentsLinkAnswersAsTabled)
{
    TDb& db = *Kmd->Db;
    EXPECT_EQ(db.o, Kmd);
    ASSERT_NE(db.ActDb, nullptr);
    EXPECT_EQ(db.ActDb->o, Kmd);
    EXPECT_EQ(DbActDb::CurrentMapConnection(), db.ActDb.get());
    // The options flip in memory only.
    db.OptionsPs = QStringLiteral("options\td1");
    db.DeleteRecordWhenDeletingObject = !db.DeleteRecordWhenDeletingObject;
    db.SaveDataInOptionsParamaterStrings();
    EXPECT_EQ(db.OptionsPs, "options\td1");
    EXPECT_FALSE(db.LoadOdbcDataSources());
    EXPECT_FALSE(db.LoadDatasetFromParameterStrings(QStringLiteral("roads")));

    // An object keeps its record link through delete and merge questions;
    // clearing the link writes the object back without it.
    LMain.Init(-1, otLine, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({25600, 0});
    LMain.DatabaseString = QStringLiteral("roads\tk17");
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    const uint32_t l = Kmd->nIndex;
    EXPECT_FALSE(db.GetObject(l));
    db.DeleteObjectParameterString(l);
    TZelkObject object;
    ASSERT_TRUE(Kmd->GetObject(l, object, false));
    EXPECT_TRUE(object.DatabaseString.isEmpty());
    Kmd->DeleteObject(l);
    db.DeleteObjectParameterString(l);   // not live: nothing happens
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST(DbActDbTest, TheThreeQuestions)
{
    struct Case {
        int type;
        const char* source;
        const char* table;
        bool odbc, postgres, schema;
    };
    const Case cases[] = {
        {1, "PostgreSQL35W", "public.roads", true, true, true},
        {1, "postgresql", "roads", true, false, false},
        {0, "PostgreSQL", "a.b", false, false, true},
        {2, "", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TActDb db;
        db.ConnectionType = c.type;
        db.DataSource = QString::fromLatin1(c.source);
        EXPECT_EQ(db.IsConnectionTypeOdbc(), c.odbc);
        EXPECT_EQ(db.IsConnectionOdbcAndDataSourcePostgreSql(), c.postgres);
        EXPECT_EQ(db.IsTableNameWithSchema(QString::fromLatin1(c.table)), c.schema);
    }
}

TEST(DBaseTest, CodePageFromTheCpgFile)
{
    struct Case {
        const char* what;
        const char* cpg;   // nullptr: no file
        uint16_t codePage;
    };
    const Case cases[] = {
        {"exact", "UTF-8", 65001},
        {"with blanks and a line end", " UTF-8 \r\nmore", 65001},
        {"lower case", "utf-8", 0},
        {"empty", "", 0},
        {"another", "1252", 0},
        {"missing", nullptr, 0},
    };
    ZelkTest::TTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dbf = folder.File(QStringLiteral("t.dbf"));
        const QString cpg = folder.File(QStringLiteral("t.cpg"));
        QFile::remove(cpg);
        if (c.cpg) {
            QFile f(cpg);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.cpg);
        }
        EXPECT_EQ(DBaseGetCodePageFromFile(dbf), c.codePage);
    }
}

}

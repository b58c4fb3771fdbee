// Transfer projects of the sketch app: their storage in the map file, the
// name checks and the folders, the cloud drive's root among them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "background/BackgroundMapSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "online/ZelkMobileDataTransferAPI.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace {

// Checks how transfer projects are stored in a map, named, turned into JSON and given folders.
// Each test works on a new map file in a temporary folder, opened as Kmd, and the storage tests
// pass projects through the map's parameter strings and back. Messages to the user are captured as
// boxes, which Boxes joins into one text. The boxes and the global CloudDriveFolder are shared
// with other tests, so SetUp and TearDown reset the former and save and restore the latter.
class TransferProjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, true));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SavedDrive = CloudDriveFolder;
    }
    void TearDown() override
    {
        CloudDriveFolder = SavedDrive;
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    void BackgroundMaps(const QStringList& names)
    {
        Kmd->Bm->BackgroundMapList.Clear();
        // The stored number is the position plus one, while the selection in a project counts from
        // 0.
        for (int i = 0; i < names.size(); ++i)
            Kmd->Bm->BackgroundMapList.AddNum(names[i] + MakeStrField(u's', QStringLiteral("1")), i + 1);
    }
    static QString Boxes()
    {
        QString all;
        // Each box ends in a line feed, so a single box reads as its message plus one line feed,
        // and a second box would make the comparison fail.
        for (const auto& b : ZelkTest::ShownBoxes())
            all += b.Request.Text + u'\n';
        return all;
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    QString SavedDrive;
};

TEST_F(TransferProjects, StoredAsTypedFieldsAndReadBack)
{
    // The middle name contains the character that separates the parts of the B field.
    BackgroundMaps({QStringLiteral("a.tif"), QStringLiteral("b|c.jpg"), QStringLiteral("d.kmd")});
    TZelkAppTransferProjectList list;
    TZelkDataTransferProject p;
    p.Id = QStringLiteral("x1");
    p.Name = QStringLiteral("Forest");
    p.FileStorageDays = 7;
    p.ExpSettings.IsPartOfMap = true;
    p.ExpSettings.PartOfMapRect = LRect{-256, 512, 1024, 2048};
    p.ExpSettings.iMapAsPngResolution = 1016;
    // Positions in the list above, stored together with the names: {0, 2} becomes
    // B0|a.tif|2|d.kmd. The name lets loading notice that a position now holds another map.
    p.ExpSettings.SelectedBackgroundMapsIndexList = {0, 2};
    p.ImpSettings.GpsLogSymNum = 101000;
    list.AppendProject(p);
    TZelkDataTransferProject local;   // no id, no name, no dates: fields left out
    list.AppendProject(local);
    list.SaveDataInParameterStrings(*Kmd);
    const TNumStringList& stored = Kmd->MobileDataTransferApiProjects;
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.Strings(0), QStringLiteral("x1\tnForest\tf7\tv0\tp1\tP-256|512|1024|2048\tr1016\tB0|a.tif|2|d.kmd\tg0\tG101000"));
    EXPECT_FALSE(stored.Strings(1).contains(QStringLiteral("\tn"))) << "empty fields are not written";
    // Stored in the map file as type 58.
    TNumStringList fromFile;
    // Read from the file rather than from memory, which shows that saving the list also wrote it
    // to the map file.
    ASSERT_TRUE(Kmd->LoadPStringList(fromFile, 58));
    EXPECT_EQ(fromFile.Count(), 2);

    TZelkAppTransferProjectList back;
    back.LoadDataFromParameterStrings(*Kmd);
    ASSERT_EQ(back.Projects.size(), 2u);
    const TZelkDataTransferProject& q = back.Projects[0];
    EXPECT_EQ(q.Id, "x1");
    EXPECT_EQ(q.Name, "Forest");
    EXPECT_EQ(q.FileStorageDays, 7);
    EXPECT_TRUE(q.ExpSettings.IsPartOfMap);
    EXPECT_EQ(q.ExpSettings.PartOfMapRect, (LRect{-256, 512, 1024, 2048}));
    EXPECT_EQ(q.ExpSettings.iMapAsPngResolution, 1016);
    EXPECT_EQ(q.ExpSettings.SelectedBackgroundMapsIndexList, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(q.ImpSettings.GpsLogSymNum, 101000);
    EXPECT_TRUE(Boxes().isEmpty());

    // A removed background map drops its pair; the one that moved up no
    // longer matches its index either.
    BackgroundMaps({QStringLiteral("b|c.jpg"), QStringLiteral("d.kmd")});
    back.LoadDataFromParameterStrings(*Kmd);
    EXPECT_TRUE(back.Projects[0].ExpSettings.SelectedBackgroundMapsIndexList.empty());
    // Both stored pairs fit again, and a different name at the unselected position 1 does not
    // matter. Loading with pairs dropped had left the stored strings as they were.
    BackgroundMaps({QStringLiteral("a.tif"), QStringLiteral("x.tif"), QStringLiteral("d.kmd")});
    back.LoadDataFromParameterStrings(*Kmd);
    EXPECT_EQ(back.Projects[0].ExpSettings.SelectedBackgroundMapsIndexList, (std::vector<int32_t>{0, 2}));
}

TEST_F(TransferProjects, ABadIntegerInTheRectangleStopsLoading)
{
    TNumStringList& stored = Kmd->MobileDataTransferApiProjects;
    stored.Clear();
    stored.Add(QStringLiteral("a\tnFirst\tP1|2|3|4"));
    // The x cannot be read as an integer. Loading ends here: the project before it stays in the
    // list, and the valid one after it is not reached.
    stored.Add(QStringLiteral("b\tnSecond\tP1|x|3|4"));
    stored.Add(QStringLiteral("c\tnThird"));
    TZelkAppTransferProjectList list;
    list.LoadDataFromParameterStrings(*Kmd);
    ASSERT_EQ(list.Projects.size(), 1u);
    EXPECT_EQ(list.Projects[0].Name, "First");
    EXPECT_TRUE(Boxes().contains(QStringLiteral("TZelkAppTransferProjectList.LoadDataFromParameterStrings")));
}

TEST_F(TransferProjects, NameChecksAndDeletion)
{
    TZelkAppTransferProjectList list;
    TZelkDataTransferProject p;
    p.Init();
    EXPECT_EQ(p.FileStorageDays, 7);
    EXPECT_EQ(p.StatusToString(), "local (no data)");
    p.Name = QStringLiteral("Forest");
    list.AppendProject(p);
    struct Case { const char* name; bool ok; QString message; };
    // Each refused name trips one check. FOREST differs from the existing name only in case, so
    // names are compared without regard to it.
    const Case cases[] = {
        {"ab", false, s_NameIsTooShort},
        {"FOREST", false, s_ProjectNameAlreadyExists},
        {"a/b", false, s_ProjectNameCannotContainCharactersProhibitedInFilenames},
        {"Forest 2", true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelkTest::ResetBoxes();
        const QString n = QString::fromUtf8(c.name);
        // The && stops at the first failed check, so one message at most is shown for a name, and
        // the later checks may rely on the earlier ones.
        EXPECT_EQ(list.CheckNameMinLength(n) && list.CheckNameNotAlreadyExists(n) && list.CheckFilenameCompatibility(n),
                  c.ok);
        EXPECT_EQ(Boxes(), c.ok ? QString() : c.message + u'\n');
    }
    list.DeleteProject(1);   // the list's length: nothing changes
    EXPECT_EQ(list.Projects.size(), 1u);
    list.DeleteProject(0);
    EXPECT_TRUE(list.Projects.empty());
}

TEST_F(TransferProjects, JsonMembersInOrder)
{
    TZelkDataTransferProject p;
    p.Id = QStringLiteral("7");
    // The quotation marks have to be escaped in the JSON text and come back unescaped.
    p.Name = QStringLiteral("Say \"hi\"");
    p.CreationDate = QStringLiteral("2026-12-19");
    p.CreationUser = QStringLiteral("ann");
    p.FileStorageDays = 7;
    EXPECT_EQ(p.ToJsonString(), QStringLiteral("{\"id\":\"7\", \"name\":\"Say \\\"hi\\\"\", \"creationdate\":\"2026-12-19\", "
                                               "\"creationuser\":\"ann\", \"filestoragedays\":\"7\"}"));
    TZelkDataTransferProject q;
    // The days were written as the string "7" and are read back as the number 7.
    q.FromJsonString(p.ToJsonString());
    EXPECT_EQ(q.Name, p.Name);
    EXPECT_EQ(q.FileStorageDays, 7);
}

TEST_F(TransferProjects, FoldersAndTheCloudDriveRoot)
{
    TZelkDataTransferProject p;
    p.Name = QStringLiteral("Forest");
    const QString root = ZelkMobileDataTransferAPI::LocalRoot();
    ASSERT_FALSE(root.isEmpty());
    // In Qt's permission flags 0x0070 covers the group and 0x0007 all others; none of these bits
    // may be set.
    EXPECT_EQ(QFile::permissions(root) & 0x0077, 0) << "private to this user";
    EXPECT_EQ(p.GetLocalProjectExportPath(), root + QStringLiteral("_DesktopToApp/Forest/"));
    EXPECT_TRUE(QFileInfo(p.GetLocalProjectImportPath()).isDir());

    const QString drive = Folder.File(QStringLiteral("drive"));
    ASSERT_TRUE(QDir().mkpath(drive + QStringLiteral("/_DesktopToApp/Other/back")));
    struct Case { QString setting; QString root; };
    // The setting may name the drive itself, with or without a slash, or a folder at or below one
    // of the two transfer folders; the root is then the part above that folder. A folder that does
    // not exist and an empty setting give no root.
    const Case cases[] = {
        {drive, drive + u'/'},
        {drive + u'/', drive + u'/'},
        {drive + QStringLiteral("/_DesktopToApp/Other"), drive + u'/'},
        {drive + QStringLiteral("/_DesktopToApp/Other/back"), drive + u'/'},
        {drive + QStringLiteral("/_AppToDesktop"), drive + u'/'},
        {drive + QStringLiteral("/missing"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        CloudDriveFolder = c.setting;
        EXPECT_EQ(p.GetCloudDriveRoot(), c.root);
    }
    // The setting points into another project's folder. The path is still formed from the root, so
    // Forest lies beside Other and not inside it, and the call creates its back folder as well.
    CloudDriveFolder = drive + QStringLiteral("/_DesktopToApp/Other");
    EXPECT_EQ(p.GetCloudDriveProjectExportPath(), drive + QStringLiteral("/_DesktopToApp/Forest/"));
    EXPECT_TRUE(QFileInfo(drive + QStringLiteral("/_DesktopToApp/Forest/back")).isDir());
    CloudDriveFolder = drive + QStringLiteral("/missing");
    // Without a root the result is empty, not a path relative to the current folder.
    EXPECT_TRUE(p.GetCloudDriveProjectImportPath().isEmpty());
}

}

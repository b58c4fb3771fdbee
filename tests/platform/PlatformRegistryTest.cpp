/*
 * Exercises the registry store on an ini file in a temporary folder that the fixture sets up for
 * each test. The tests write through short-lived TRegistry objects, whose closing hands the values
 * on, and read them back through new objects or straight from the file's bytes. A
 * TRegistryWriteBatch changes when the file is written, so the batch tests compare what the keys
 * answer with what the file holds at that moment. The removal of leftover writes is tied to the
 * same lock file that writers hold.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

using namespace Platform;

namespace {
// GoogleTest makes a new fixture object for each test, so Folder is new each time as well.
// TearDown runs before the members are destroyed, so the store is moved off the file while the
// folder still exists.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFile(Folder.File(QStringLiteral("registry.ini"))); }
    void TearDown() override { SetRegistryFile(QString()); }
    ZelkTest::TTempFolder Folder;
};
// Four levels deep, so one OpenKey that creates it also has to create its parents.
const QString kKey = QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo\\Settings");
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAcrossReopening) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("Language"), QStringLiteral("English"));
        // The text looks just like the file's form of the integer 1, and the name contains a
        // slash. Both must come back unchanged, and the value must still count as a string.
        reg.WriteString(QStringLiteral("Looks/Typed"), QStringLiteral("dword:00000001"));
        // A negative number, so the sign has to survive the way integers are stored; the name has
        // a space in it too.
        reg.WriteInteger(QStringLiteral("Select tolerance"), -40);
        reg.WriteBool(QStringLiteral("ShowInfoMessage"), true);
        reg.WriteFloat(QStringLiteral("Zoom"), 2.5);
        // The length 3 is needed: without it the array would end at the first zero byte and be
        // empty.
        reg.WriteBinaryData(QStringLiteral("Bytes"), QByteArray("\x00\x01\xff", 3));
    }
    TRegistry reg;
    // The writing object ended with the block above, so these values come from the store and not
    // from its memory.
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Language")), QStringLiteral("English"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Looks/Typed")), QStringLiteral("dword:00000001"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Select tolerance")), -40);
    EXPECT_EQ(reg.ReadBool(QStringLiteral("ShowInfoMessage")), true);
    EXPECT_EQ(reg.ReadFloat(QStringLiteral("Zoom")), 2.5);
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Bytes")), QByteArray("\x00\x01\xff", 3));
    // A value read as another type is refused, not converted.
    EXPECT_FALSE(reg.ReadInteger(QStringLiteral("Language")).has_value());
    EXPECT_FALSE(reg.ReadString(QStringLiteral("Select tolerance")).has_value());
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Looks/Typed")), TRegType::String);
    // Six names were written above, and the refused reads must not have added or removed one.
    EXPECT_EQ(reg.GetValueNames().size(), 6);
}

TEST_F(RegistryTest, KeysExistOnlyOnceCreatedAndGoWhenDeleted) {
    TRegistry reg;
    // With false a missing key is not created, so the same path opens only after the call with
    // true below.
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.CloseKey();
    // A parent that was never opened itself exists because the deeper key was created.
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\Zelk")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo"), false));
    // Children are listed by their own name, without the path that leads to them.
    EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Settings")});
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey(kKey));
    EXPECT_FALSE(reg.KeyExists(kKey));
}

// A write of the settings killed midway leaves its sibling "registry.ini.XXXXXX";
// the next start takes it, but not while a write holds the writers' lock, and
// nothing else of the folder.
TEST_F(RegistryTest, LeftoversOfKilledWritesGoUnlessAWriteIsAtWork) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("Language"), QStringLiteral("English"));
    }
    const QStringList leftovers = {QStringLiteral("registry.ini.EFBFAm"), QStringLiteral("registry.ini.a1B2c3")};
    // Six letters after the dot do not make a leftover: "backup" and "Backup" have six as well and
    // must stay. A wider pattern in the removal would delete copies that a user made.
    const QStringList kept = {QStringLiteral("registry.ini"), QStringLiteral("registry.ini.backup"), QStringLiteral("registry.ini.Backup"),
                              QStringLiteral("other.ini.EFBFAm"), QStringLiteral("registry.ini.EFBFAm.txt")};
    const auto write = [&] {
        // mid(1) leaves out registry.ini, the first of the kept names. Writing "x" over it would
        // destroy the settings that the end of the test reads.
        for (const QString& n : leftovers + kept.mid(1)) {
            QFile f(Folder.File(n));
            // ASSERT_TRUE leaves only the lambda, which therefore has to return void; the test
            // itself would go on.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    };
    // Keeps the order of the names it is given, so its result can be compared with the whole list.
    const auto present = [&](const QStringList& names) {
        QStringList out;
        for (const QString& n : names)
            if (QFileInfo::exists(Folder.File(n)))
                out << n;
        return out;
    };
    write();
    {
        // Stands for a writer at work. The removal must return 0 and touch nothing while it is
        // held; the lock is released at the end of this block, and the next call then takes both
        // leftovers.
        QLockFile atWork(Folder.File(QStringLiteral("registry.ini.lock")));
        ASSERT_TRUE(atWork.lock());
        EXPECT_EQ(RemoveLeftoverRegistryWrites(), 0);
        EXPECT_EQ(present(leftovers), leftovers);
    }
    EXPECT_EQ(RemoveLeftoverRegistryWrites(), 2);
    EXPECT_EQ(present(leftovers), QStringList());
    EXPECT_EQ(present(kept), kept);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Language")), QStringLiteral("English"));
}

namespace {
// What the file itself holds, read past the program's own settings cache.
QByteArray RegistryBytes(const ZelkTest::TTempFolder& folder)
{
    QFile f(folder.File(QStringLiteral("registry.ini")));
    // A file that cannot be opened gives empty bytes, so a check for text that should be present
    // fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

// A key closed outside a batch is in the file at once; inside one (nested
// too) nothing reaches the file before the outermost batch ends, and then
// every key's values do, in one whole file; the keys read their values back
// meanwhile. A key opened after the batch writes on its own again.
TEST_F(RegistryTest, AWriteBatchWritesTheFileOnceWholeAtItsEnd) {
    // reg ends with each call, so one call is a complete open, write and close.
    const auto write = [](const QString& key, const QString& name, int32_t value) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey + QLatin1Char('\\') + key, true));
        reg.WriteInteger(name, value);
    };
    write(QStringLiteral("Before"), QStringLiteral("A"), 1);
    EXPECT_TRUE(RegistryBytes(Folder).contains("Before\\A=dword:00000001"));
    {
        TRegistryWriteBatch batch;
        write(QStringLiteral("Startup"), QStringLiteral("B"), 2);
        {
            // The file is looked at after this inner batch has ended: a batch that wrote at its
            // own end would already show Docking there.
            TRegistryWriteBatch inner;
            write(QStringLiteral("Docking"), QStringLiteral("C"), 3);
        }
        write(QStringLiteral("Before"), QStringLiteral("A"), 4);
        const QByteArray during = RegistryBytes(Folder);
        EXPECT_FALSE(during.contains("Startup\\B="));
        EXPECT_FALSE(during.contains("Docking\\C="));
        // The file still has 1 although 4 was written just before. This also proves that the file
        // was read, as the two checks above would pass on empty bytes too.
        EXPECT_TRUE(during.contains("Before\\A=dword:00000001"));
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(kKey + QStringLiteral("\\Docking")));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("C")), 3);
        EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("C")});
    }
    const QByteArray after = RegistryBytes(Folder);
    EXPECT_TRUE(after.contains("Startup\\B=dword:00000002"));
    EXPECT_TRUE(after.contains("Docking\\C=dword:00000003"));
    EXPECT_TRUE(after.contains("Before\\A=dword:00000004"));
    write(QStringLiteral("After"), QStringLiteral("D"), 5);
    EXPECT_TRUE(RegistryBytes(Folder).contains("After\\D=dword:00000005"));
}

// Keys open at the same time keep their own places in a batch's one store.
TEST_F(RegistryTest, KeysOpenTogetherInABatchKeepTheirOwnPaths) {
    TRegistryWriteBatch batch;
    // Declared after the batch, so both keys close before it ends.
    TRegistry first, second;
    ASSERT_TRUE(first.OpenKey(kKey + QStringLiteral("\\One"), true));
    ASSERT_TRUE(second.OpenKey(kKey + QStringLiteral("\\Two"), true));
    first.WriteString(QStringLiteral("Name"), QStringLiteral("one"));
    // The same value name under both keys: if the paths were mixed up, first would read "two"
    // below.
    second.WriteString(QStringLiteral("Name"), QStringLiteral("two"));
    // Asking about another key's path must not move first away from its own, which the reads and
    // CurrentPath then confirm.
    EXPECT_TRUE(first.KeyExists(kKey + QStringLiteral("\\Two")));
    EXPECT_EQ(first.ReadString(QStringLiteral("Name")), QStringLiteral("one"));
    EXPECT_EQ(second.ReadString(QStringLiteral("Name")), QStringLiteral("two"));
    EXPECT_EQ(first.CurrentPath(), kKey + QStringLiteral("\\One"));
}

/*
 * Checks what the Files functions read from map files on disk, and how the current document
 * changes places with a temporary one made from a template. Each test makes its files in a
 * temporary folder, either by saving an opened map or by laying out the bytes of an old version in
 * TMapBytes. Results come back through reference arguments, so a return value of true alone does
 * not show that something was found. The template tests also share the global CurrentKmd, which
 * has to be handed back in order: temporary map first, then the saved one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <sys/stat.h>

#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/MapBytes.h"
#include "support/TestSupport.h"

namespace {

TEST(FilesTest, ReadsStringsOfAFileThatIsNotOpen)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder folder;
    const QString name = folder.Path() + QStringLiteral("/other.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    kmd->AppendParString(QStringLiteral("first guides"), 1059, 0);
    // Two records of type 1059 tell the two readers apart: GetParStringFromFile must end with the
    // last one, "second guides", while the list reader counts both.
    kmd->AppendParString(QStringLiteral("second guides"), 1059, 0);
    // The scale is the value behind the tab and the letter m, so "scale\tm15000" has to come back
    // as "15000" without the leading word.
    kmd->AppendParString(QStringLiteral("scale\tm15000"), 1039, 0);
    kmd->AppendParString(QStringLiteral("line one\nline two"), 1061, 0);
    // The strings were appended to the open map, so its work file is copied over the named file
    // first. Only then is the map released, and the reads below work from disk alone.
    ASSERT_TRUE(kmd->WorkFile.CopyTo(name));
    ReleaseMap(kmd);

    QString value = QStringLiteral("unchanged");
    ASSERT_TRUE(Files::GetParStringFromFile(name, 1059, value));
    EXPECT_EQ(value, QStringLiteral("second guides"));
    TNumStringList list;
    ASSERT_TRUE(Files::GetParStringListFromFile(name, 1059, list));
    EXPECT_EQ(list.Count(), 2);
    QStringList info, translation;
    QString scale;
    ASSERT_TRUE(Files::GetFileInfo(name, info, translation, scale));
    EXPECT_EQ(scale, QStringLiteral("15000"));
    EXPECT_EQ(info, QStringList({QStringLiteral("line one"), QStringLiteral("line two")}));

    // Another version: nothing read, still true.
    ZelkTest::TMapBytes old(3612, 10);
    QFile f(folder.Path() + QStringLiteral("/v10.kmd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old.Bytes);
    f.close();
    // Set again because the first read replaced it. A value left alone can then be told from one
    // that was read as empty.
    value = QStringLiteral("unchanged");
    EXPECT_TRUE(Files::GetParStringFromFile(f.fileName(), 1059, value));
    EXPECT_EQ(value, QStringLiteral("unchanged"));
}

// A string record and its entry at place p of the string index block at block.
void PutString(ZelkTest::TMapBytes& m, uint32_t block, int p, int32_t type, const QByteArray& bytes, uint32_t len)
{
    // The position Append returns becomes the first field of the index entry, which ties the entry
    // to its bytes.
    const uint32_t at = m.Append(qsizetype(len));
    // Copies no more than fits in len. A shorter text, such as the 4 bytes of "Caf\xe9" in a slot
    // of 16, leaves the rest of the slot as Append made it.
    std::memcpy(m.Bytes.data() + at, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), len)));
    // Entries start 4 bytes into the block and take 16 bytes each, so place 2 lies at block + 36.
    // Position, length and type go to offsets 0, 4 and 8 of the entry.
    const qsizetype e = block + 4 + 16 * p;
    m.Put32(e, at);
    m.Put32(e + 4, len);
    m.Put32s(e + 8, type);
}

// A FIFO or a device named like a map is refused at once, not waited on.
TEST(FilesTest, WhatIsNoRegularFileIsNotRead)
{
    ZelkTest::TTempFolder folder;
    const QString fifo = folder.Path() + QStringLiteral("/pipe.kmd");
    // Opening a FIFO for reading normally blocks until a writer comes, and nothing here ever
    // writes. A plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& name : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(name.toStdString());
        ZelkTest::ResetBoxes();
        QString value;
        EXPECT_FALSE(Files::GetParStringFromFile(name, 1059, value));
        QStringList info, translation;
        QString scale;
        EXPECT_FALSE(Files::GetFileInfo(name, info, translation, scale));
    }
    ZelkTest::ResetBoxes();
}

TEST(FilesTest, OlderVersionsGiveTheirInformationTextAndScale)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder folder;
    struct Case {
        const char* What;
        ZelkTest::TMapBytes Map;
        QStringList Info;
        QString Scale;
    };
    std::vector<Case> cases;
    {
        // Versions 6 to 8: the text whose position and length the header holds.
        ZelkTest::TMapBytes m(3612, 8);
        const uint32_t at = m.Append(16);
        // The 13 bytes are 8 of UTF-8 text, a zero byte and "junk". The expected text stops before
        // the zero although the length in the header covers the rest.
        std::memcpy(m.Bytes.data() + at, "Notes \xc3\xa4\0junk", 13);
        m.Put32(24, at);
        m.Put32(28, 13);
        // The case keeps its own copy of m, so the changes to offset 28 below make new cases
        // without touching this one.
        cases.push_back({"version 8", m, {QStringLiteral("Notes \u00e4")}, QString()});
        m.Put32(28, 0);
        cases.push_back({"version 8 without text", m, {}, QString()});
        m.Put32(28, 40000);
        cases.push_back({"version 8, length out of range", m, {}, QString()});
    }
    {
        // Versions 9 and 10: ANSI records of type 11, the scale from type 1039.
        ZelkTest::TMapBytes m(3612, 10);
        const uint32_t block = m.AddStringIndexBlock();
        PutString(m, block, 0, 11, QByteArray("Caf\xe9"), 16);
        PutString(m, block, 1, 11, QByteArray(300, 'x'), 300);   // too long for its slot: skipped
        PutString(m, block, 2, 1039, QByteArray("\tm10000"), 16);
        PutString(m, block, 3, 1039, QByteArray("\tm5000"), 16); // not the first of its block
        PutString(m, block, 4, 11, QByteArray(200, 'y'), 200);    // the last byte gives way to the end
        cases.push_back({"version 10", m, {QStringLiteral("Caf\u00e9"), QString(199, QLatin1Char('y'))},
                         QStringLiteral("10000")});
    }
    // A version with nothing to read still counts as success: GetFileInfo must return true and
    // leave the information and scale empty.
    cases.push_back({"version 5", ZelkTest::TMapBytes(3612, 5), {}, QString()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString name = folder.Path() + QStringLiteral("/old.kmd");
        ASSERT_TRUE(c.Map.WriteTo(name));
        // Declared inside the loop so that a case which reads nothing cannot pass on the results
        // of the case before it.
        QStringList info, translation;
        QString scale;
        ASSERT_TRUE(Files::GetFileInfo(name, info, translation, scale));
        EXPECT_EQ(info, c.Info);
        EXPECT_EQ(scale, c.Scale);
        EXPECT_TRUE(translation.isEmpty());
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    QString scale;
    EXPECT_FALSE(Files::GetFileInfo(folder.Path() + QStringLiteral("/missing.kmd"), scale));
}

TEST(FilesTest, TemporaryDocumentFromAMissingTemplateFails)
{
    TKmd* saved = nullptr;
    TKmd* temp = nullptr;
    QString tempName;
    EXPECT_FALSE(Files::CreateTempKmdFile(QStringLiteral("/nonexistent/template.kmd"), tempName, saved, temp));
    EXPECT_EQ(temp, nullptr);
    // After the failure the current document must be the one saved names, not a half-made
    // temporary map.
    EXPECT_EQ(CurrentKmd, saved);
}

}

namespace {

TEST(FilesTest, TemporaryDocumentFromATemplateAndBack)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder folder;
    const QString templ = folder.Path() + QStringLiteral("/template.kmd");
    ASSERT_TRUE(WriteNewMapFile(templ, false));
    TKmd* saved = nullptr;
    const QString main = folder.Path() + QStringLiteral("/main.kmd");
    ASSERT_TRUE(WriteNewMapFile(main, false));
    ASSERT_TRUE(OpenKmd(main, main, false, false, saved, true));
    // Set on the open map in memory and not saved. The temporary map must show the same scale,
    // although it is made from the template file.
    saved->ScaleCs->MapScale = 4000;
    TKmd* temp = nullptr;
    QString tempName;
    ASSERT_TRUE(Files::CreateTempKmdFile(templ, tempName, saved, temp));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CurrentKmd, temp);
    EXPECT_TRUE(QFile::exists(tempName));
    EXPECT_EQ(temp->ScaleCs->MapScale, 4000);
    // Undoes CreateTempKmdFile as a pair: the saved map is current again and the temporary file is
    // gone from disk.
    ASSERT_TRUE(Files::ResetToSaveKmdAndDeleteTempKmdFile(tempName, saved, temp));
    EXPECT_EQ(CurrentKmd, saved);
    EXPECT_FALSE(QFile::exists(tempName));
    // Cleared before the release, so that CurrentKmd does not keep pointing at a map that has been
    // let go.
    SetCurrentKmd(nullptr);
    ReleaseMap(saved);
}

}

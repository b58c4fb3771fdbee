// OldMapTestSupport.h — opening fixtures of older map versions and the
// symbol records they hold, shared by the readers' tests.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/OldMapWriter.h"
#include "foundation/AnsiCodePage.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace ZelkTest {

inline QStringList TempWorkFiles()
{
    return QDir(Platform::TempFolder()).entryList({QStringLiteral("zelk_temp*.~cd")}, QDir::Files, QDir::Name);
}

class OldMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBoxes();
        SavedDamageText = s_MapFileDamaged;
        s_MapFileDamaged = QStringLiteral("damaged: objects ; symbols ; strings ; blocks ;.");
        for (const QString& name : TempWorkFiles())
            QFile::remove(Platform::TempFolder() + QLatin1Char('/') + name);
    }
    void TearDown() override
    {
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        SetCurrentKmd(nullptr);
        AnsiCodePage::SetCodePage(AnsiCodePage::DefaultCodePage);
        s_MapFileDamaged = SavedDamageText;
        ResetBoxes();
    }

    // The one report of what reading left out, as its counts: "objects 1
    // symbols 0 strings 0 blocks 0", or empty when none was shown.
    static QString DamageReport()
    {
        QString counts;
        for (const TShownBox& b : ShownBoxes())
            if (b.Request.Text.startsWith(QStringLiteral("damaged: "))) {
                EXPECT_TRUE(counts.isEmpty()) << "a second report";
                counts = b.Request.Text.mid(9, b.Request.Text.indexOf(QLatin1Char('.')) - 9);
            }
        return counts;
    }

    // Writes the fixture and opens it; null when the opening failed.
    TKmd* Open(TOldMapWriter& writer, const QString& name = QStringLiteral("old.kmd"))
    {
        const QString file = Folder.File(name);
        EXPECT_TRUE(writer.WriteTo(file));
        TKmd* kmd = nullptr;
        if (!OpenKmd(file, file, false, false, kmd, true))
            return nullptr;
        SetCurrentKmd(kmd);
        return kmd;
    }

    // Boxes shown whose text or detail holds the piece.
    static int BoxesWith(const QString& piece)
    {
        int n = 0;
        for (const TShownBox& b : ShownBoxes())
            n += b.Request.Text.contains(piece) ? 1 : 0;
        return n;
    }

    // The error boxes shown (the question whether to convert is none).
    static std::vector<QString> ErrorBoxes()
    {
        std::vector<QString> texts;
        for (const TShownBox& b : ShownBoxes())
            if ((b.Request.Style & 0xF0) == Platform::MB_ICONERROR)
                texts.push_back(b.Request.Text);
        return texts;
    }

    TTempFolder Folder;
    QString SavedDamageText;
};

// A point symbol record with one dot element of the given colour.
inline QByteArray PointSymbol(int version, int32_t symNum, int16_t color, const QString& description)
{
    const int32_t head = version <= 10 ? 572 : 796;
    TOldSymbolBytes s(version, stPointSym, symNum, head + 4 + 3 * 8);
    s.Put16(head, 3);                   // DataSize
    const qsizetype e = head + 4;
    s.Put16(e, 4);                      // dot
    s.Put16(e + 4, color);
    s.Put16(e + 8, 150);                // diameter
    s.Put16(e + 10, 1);                 // one coordinate
    s.SetDescription(description);
    s.SetIcon(7);
    return s.B;
}

}

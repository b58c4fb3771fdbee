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

    // The objects the one report says were lost: Counted, the exact count it
    // gives (-1 when it gives none it can be read from), and FirstUncounted,
    // the first object number it says went uncounted with a lost index block
    // (1: every object; 0: none went uncounted).
    struct TObjectLoss {
        int Counted = -1;
        uint32_t FirstUncounted = 0;
    };
    static TObjectLoss ObjectLoss()
    {
        TObjectLoss loss;
        const QString report = DamageReport();
        if (!report.startsWith(QLatin1String("objects ")))
            return loss;
        QString count = report.mid(8, report.indexOf(QLatin1String(" symbols ")) - 8);
        bool uncounted = false;
        for (const QLatin1String tail : {QLatin1String(" and all later"), QLatin1String("all later"), QLatin1String("all")})
            if (count.endsWith(tail)) {
                count.chop(tail.size());
                uncounted = true;
                break;
            }
        bool ok = false;
        loss.Counted = count.isEmpty() && uncounted ? 0 : count.toInt(&ok);
        if (!ok && !(count.isEmpty() && uncounted))
            loss.Counted = -1;
        for (const TShownBox& b : ShownBoxes()) {
            if (!b.Request.Text.startsWith(QStringLiteral("damaged: ")))
                continue;
            const QString& text = b.Request.Text;
            if (text.contains(QLatin1String("Every object of the map was listed in the lost index blocks")))
                loss.FirstUncounted = 1;
            const QLatin1String from("Every object from number ");
            const qsizetype at = text.indexOf(from);
            if (at >= 0)
                loss.FirstUncounted = text.mid(at + from.size(), text.indexOf(QLatin1String(" on"), at) - at - from.size()).toUInt();
        }
        // The count and the line agree on whether objects went uncounted.
        if (uncounted != (loss.FirstUncounted != 0))
            loss.Counted = -1;
        return loss;
    }

    // The report of a map of `total` objects, all live and numbered 1 to
    // total, of which `read` opened: every object counted exactly when none
    // went uncounted, else the objects before the uncounted ones all counted
    // and no more counted than were lost.
    static void ExpectTrueObjectLoss(uint32_t total, uint32_t read)
    {
        const TObjectLoss loss = ObjectLoss();
        ASSERT_GE(loss.Counted, 0) << DamageReport().toStdString();
        if (loss.FirstUncounted == 0) {
            EXPECT_EQ(read + uint32_t(loss.Counted), total) << DamageReport().toStdString();
            return;
        }
        EXPECT_LE(loss.FirstUncounted, total) << DamageReport().toStdString();
        EXPECT_LE(read + uint32_t(loss.Counted), total) << DamageReport().toStdString();
        EXPECT_GE(read + uint32_t(loss.Counted), loss.FirstUncounted - 1) << DamageReport().toStdString();
        EXPECT_LE(read, loss.FirstUncounted - 1) << DamageReport().toStdString();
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

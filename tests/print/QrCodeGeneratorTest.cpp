// QR codes: the module matrix, its map objects and its bitmap, read back by zbarimg.
#include "LayoutFixture.h"

#include <QImage>
#include <QPainter>

#include "document/View.h"
#include "print/QrCodeGenerator.h"
#include "render/GraphSys.h"
#include "support/TestSupport.h"

namespace {

using LayoutTest::TLayoutFixture;

// What zbarimg reads from a picture; empty when it reads nothing or is missing.
QString QrReadBack(const QString& file)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        return QStringLiteral("(zbarimg missing)");
    QProcess p;
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    p.waitForFinished(ZelkTest::WaitMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(QrCode, EncodingsAndModuleSizes)
{
    QrCode::TMatrix m;
    QString error;
    ASSERT_TRUE(QrCode::Encode(QStringLiteral("ZELK"), QrCode::ecAuto, 4, m, error));
    EXPECT_EQ(m.Size, 29);   // version 1: 21 modules and the quiet zones
    for (int i = 0; i < m.Size; ++i)
        EXPECT_FALSE(m.At(0, i) || m.At(i, 0) || m.At(3, i) || m.At(m.Size - 1, i));
    EXPECT_TRUE(m.At(4, 4));   // the finder pattern's corner
    // 25 / 21 mm a module; a size with decimals is taken as typed.
    EXPECT_EQ(QrCode::ModuleSize(25, 29, 4), 119 * 256);
    EXPECT_EQ(QrCode::ModuleSize(25.5, 29, 4), 121 * 256);
    EXPECT_EQ(QrCode::ModuleSize(25, 29, 0), 86 * 256);
    EXPECT_EQ(QrCode::ModuleSize(25, 8, 4), 0);

    EXPECT_FALSE(QrCode::Encode(QString(), QrCode::ecAuto, 4, m, error));
    EXPECT_FALSE(QrCode::Encode(QStringLiteral("12a"), QrCode::ecNumeric, 4, m, error));
    EXPECT_TRUE(QrCode::Encode(QStringLiteral("0123456789"), QrCode::ecNumeric, 0, m, error));
    EXPECT_EQ(m.Size, 21);
    EXPECT_EQ(QrCode::EncodedBytes(QStringLiteral("ä"), QrCode::ecUtf8Bom), QByteArray("\xEF\xBB\xBF\xC3\xA4"));
    EXPECT_EQ(QrCode::EncodedBytes(QStringLiteral("ä"), QrCode::ecLatin1), QByteArray("\xE4"));
}

TEST(QrCode, BitmapOfATextReadsBack)
{
    ZelkTest::TTempFolder folder;
    const QString file = folder.File(QStringLiteral("code.bmp"));
    ASSERT_TRUE(QrCode::GetQrCodeByText(QStringLiteral("zelk:1234567890"), file));
    const QImage image(file);
    EXPECT_EQ(image.width(), 4 * 29);   // ceil(50 / 15) pixels a module
    EXPECT_EQ(QrReadBack(file), QStringLiteral("zelk:1234567890"));
    EXPECT_FALSE(QrCode::GetQrCodeByText(QString(), file));
    EXPECT_FALSE(QFile::exists(file));
}

class QrCodeMap : public TLayoutFixture {};

TEST_F(QrCodeMap, ObjectsAreCentredGroupedAndReadBack)
{
    Kmd->View->Offset = TPoint{50 * 25600, 30 * 25600};
    QrCode::TMatrix m;
    QString error;
    ASSERT_TRUE(QrCode::Encode(QStringLiteral("https://zelk.example/map"), QrCode::ecAuto, 4, m, error));
    const TCmyk blue{255, 128, 0, 0};
    const std::vector<uint32_t> made = QrCode::AddToMap(*Kmd, QStringLiteral("map"), m, 4, 25, blue);
    ASSERT_GT(made.size(), 1u);
    int dark = 0;
    for (int i = 0; i < m.Size; ++i)
        for (int j = 0; j < m.Size; ++j)
            dark += m.At(i, j);
    EXPECT_EQ(int(made.size()), dark + 1);
    // The background square: H modules wide, one module left of the view centre.
    TZelkObject back;
    ASSERT_TRUE(Kmd->GetObject(made.front(), back, false));
    EXPECT_EQ(back.Sym, symImageObject);
    EXPECT_EQ(back.Col, 0);
    const int32_t module = QrCode::ModuleSize(25, m.Size, 4);
    const int32_t g = module * m.Size;
    EXPECT_EQ(back.Poly[0].x - back.Poly[2].x, g);
    EXPECT_EQ((int64_t(back.Poly[0].x) + back.Poly[2].x) / 2, 50 * 25600 - module);
    // Every object in one group; the modules in the chosen colour.
    for (const uint32_t l : made) {
        ASSERT_TRUE(Kmd->GetObjectIndex(l, false));
        EXPECT_GT(MainObjectIndex.Group, 0);
    }
    TZelkObject o;
    ASSERT_TRUE(Kmd->GetObject(made.back(), o, false));
    EXPECT_EQ(o.Col, GraphSys::CmykAsInt(blue));

    // The objects painted square by square make a code a reader reads.
    const double pixel = module / 4.0;
    QImage image(int(std::lround(g / pixel)) + 8, int(std::lround(g / pixel)) + 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (size_t k = 1; k < made.size(); ++k) {
        ASSERT_TRUE(Kmd->GetObject(made[k], o, false));
        const double x = (o.Poly[2].x - back.Poly[2].x) / pixel + 4, y = (back.Poly[0].y - o.Poly[0].y) / pixel + 4;
        painter.fillRect(QRectF(x, y, module / pixel, module / pixel), Qt::black);
    }
    painter.end();
    ZelkTest::TTempFolder folder;
    const QString file = folder.File(QStringLiteral("map.png"));
    ASSERT_TRUE(image.save(file));
    EXPECT_EQ(QrReadBack(file), QStringLiteral("https://zelk.example/map"));
}

}

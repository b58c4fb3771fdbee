// ImportDxfSosiDlgTest.cpp — the DXF and SOSI imports' dialogs driven as a
// user would, with a map file of our own.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "exchange/ImportMapFixture.h"
#include "exchange/ui/ImpDxfDlg.h"
#include "exchange/ui/ImportSosiDlg.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"

using namespace ImportTest;

namespace {

// Installs both dialogs, so that ImpDxf::Command and ImportSosi::Command open them, and takes them
// out again after each test. The tests write a small drawing with known coordinates, work the
// dialog in a modal answerer and then compare the imported object and the map's offset with values
// that can be worked out by hand.
class ImportDxfSosiDlg : public TImportMapFixture {
protected:
    void SetUp() override {
        TImportMapFixture::SetUp();
        InstallImpDxfDlg();
        InstallImportSosiDlg();
    }
    void TearDown() override {
        UninstallImpDxfDlg();
        UninstallImportSosiDlg();
        ZelkTest::InstallRecordingAnswerers();
        TImportMapFixture::TearDown();
    }
    // Stores the bytes as they are in the test's folder and returns the full path, ready to be
    // passed to Command.
    QString Write(const char* name, const QByteArray& bytes) {
        const QString f = Folder.File(QString::fromLatin1(name));
        WriteImportFile(f, bytes);
        return f;
    }
};

// A point at (600100, 200050) with the header extent around it.
QByteArray IdsDrawing() {
    // A DXF file is made of pairs of lines, a group code and its value; codes 10 and 20 carry X
    // and Y. The dialog proposes its size and offsets from $EXTMIN and $EXTMAX, so the header
    // matters here as much as the point.
    return "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$EXTMIN\r\n 10\r\n600000\r\n 20\r\n200000\r\n"
           "  9\r\n$EXTMAX\r\n 10\r\n601000\r\n 20\r\n201000\r\n  0\r\nENDSEC\r\n"
           "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  8\r\nP\r\n 10\r\n600100\r\n 20\r\n200050\r\n"
           "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

}  // namespace

TEST_F(ImportDxfSosiDlg, TheDxfDialogProposesChecksAndPlaces) {
    QString hor, ofs;
    bool otherEnabled = true;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImpDxfDlg&>(d);
        // The proposals are read first, as the clicks further down change the same fields.
        hor = dlg.HorSizeB->text();
        ofs = dlg.HorOfsB->text();
        otherEnabled = dlg.OtherCordB->isEnabled();
        EXPECT_TRUE(dlg.NewOfsB->isChecked());
        // GIS millimetres round the offsets to whole millions.
        dlg.GisMmB->click();
        // The middle of the extent, 600500, is nearer to one million than to zero.
        EXPECT_EQ(dlg.HorOfsB->text(), "1000000");
        dlg.GisMB->click();
        // The unit buttons can rewrite the offset fields, as the check above shows, so the offsets
        // are typed only after the last unit click.
        dlg.HorOfsB->setText("600000");
        dlg.VerOfsB->setText("200000");
        // An angle the dialog does not accept: OK gives one message box and the entries stay.
        // After the correction to 0 the second OK closes the dialog.
        dlg.AngleB->setText("400");
        dlg.OkBtn->click();
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);   // refused, the dialog stays
        dlg.AngleB->setText("0");
        dlg.OkBtn->click();
        return d.result();
    });
    EXPECT_TRUE(ImpDxf::Command({Write("a.dxf", IdsDrawing())}));
    EXPECT_EQ(hor, "600000..601000");
    EXPECT_EQ(ofs, "600000");   // 600.5 km, a half to the even thousand
    EXPECT_FALSE(otherEnabled);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 1u);
    // 600100 less the offset 600000 is 100 m, and 200050 less 200000 is 50 m. At 1:10,000 that is
    // 10 mm and 5 mm on the map.
    EXPECT_NEAR(objs[0].X(0), 10, 1e-6);
    EXPECT_NEAR(objs[0].Y(0), 5, 1e-6);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 600000);

    // The map has an offset now: it is proposed, and Cancel imports nothing.
    bool existing = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImpDxfDlg&>(d);
        // With the existing offset chosen, the field for a new one must be disabled as well.
        existing = dlg.ExistingOfsB->isChecked() && !dlg.HorOfsB->isEnabled();
        dlg.CancelBtn->click();
        return d.result();
    });
    EXPECT_FALSE(ImpDxf::Command({Write("b.dxf", IdsDrawing())}));
    EXPECT_TRUE(existing);
    // Still the one point from the first import.
    EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(ImportDxfSosiDlg, TheSosiDialogShowsTheExtentAndSetsTheMapsOffset) {
    QString extent, easting;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImportSosiDlg&>(d);
        extent = dlg.ExtentEastingB->text();
        easting = dlg.EastingOffsetB->text();
        // Clears the conversion table's name, so that the import runs without one.
        dlg.RemoveCrtFileBtn->click();
        EXPECT_TRUE(dlg.CrtFilenameB->text().isEmpty());
        dlg.OkBtn->click();
        return d.result();
    });
    // The text is UTF-8, with the Norwegian letters written as byte escapes. The literal is split
    // before "DE" because a hex escape takes every hex digit that follows, and D and E are such
    // digits. SOSI gives north before east here, both in the origin and in the point.
    const QByteArray text = ".HODE\r\n..TEGNSETT UTF-8\r\n..TRANSPAR\r\n...ORIGO-N\xC3\x98 6600000 590000\r\n...ENHET 1\r\n"
                            "..OMR\xC3\x85" "DE\r\n...MIN-N\xC3\x98 6600000 590000\r\n...MAX-N\xC3\x98 6601000 591000\r\n"
                            ".PUNKT 1:\r\n..OBJTYPE Stein\r\n..N\xC3\x98\r\n100 200\r\n.SLUTT\r\n";
    EXPECT_TRUE(ImportSosi::Command({Write("a.sos", text)}));
    EXPECT_EQ(extent, "590000..591000");
    EXPECT_EQ(easting, "590000");
    const TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    EXPECT_TRUE(cs.IsRealWorldCord);
    // The lower corner of the extent, 590000 east and 6600000 north, becomes the map's offset. The
    // origin has the same values, so the point's own 100 and 200 remain as its distances from the
    // offset.
    EXPECT_EQ(cs.RealWorldOfsX, 590000);
    EXPECT_EQ(cs.RealWorldOfsY, 6600000);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 1u);
    // 200 m east and 100 m north at 1:10,000.
    EXPECT_NEAR(objs[0].X(0), 20, 1e-6);
    EXPECT_NEAR(objs[0].Y(0), 10, 1e-6);
}

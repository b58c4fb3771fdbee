/*
 * Runs the coordinate system chooser from opening to OK or Cancel, with an answerer in place of
 * the modal loop. The answerer looks at the controls and acts on them; the tests then compare the
 * key that was stored, the user-defined parameter string and the recorded message boxes.
 * CooSystem::Command stores the choice in the current map settings, while
 * CommandGetNewCoordinateSystem hands it to the caller through a key. The dialog, the settings,
 * the reference position and the grid tables are shared state, so the fixture saves or rebuilds
 * them around a test.
 */
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "document/Files.h"
#include "foundation/StringX.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "support/TestSupport.h"

namespace {

// The chooser is made once; each test sets the state it starts from and
// puts back what it and the dialog changed.
class Chooser : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        // The saved copies have to be taken before the lines below overwrite the globals.
        SavedCs = CurrentScaleCs();
        SavedWgs = CooSystem::GpsRefPtWgs;
        SavedMapIsOpen = MapIsOpen;
        SavedGridZone = CooSystem::GridZone;
        CooSystem::GpsRefPtWgs = TGpsPoint();
        MapIsOpen = true;
        CurrentScaleCs().LoadFromParameterString(QString());
        // The user-defined string is cleared separately from loading empty settings, so that a
        // grid stored by an earlier test cannot show up in the boxes.
        CurrentScaleCs().UserDefinedCoordinateSystemPs.clear();
        InstallCooSystemDlg();
        // The dialog object outlives a test, so its own key and GPS choice need a known start as
        // well.
        CooSystemDlg().GridZone = 1000;
        CooSystemDlg().UseGps = false;
    }
    void TearDown() override {
        // The answerer may hold references to locals of the finished test, so it is replaced
        // before anything else is undone.
        ZelkTest::InstallRecordingAnswerers();
        UninstallCooSystemDlg();
        Platform::SetOpenHandler({});
        CurrentScaleCs() = SavedCs;
        CooSystem::GpsRefPtWgs = SavedWgs;
        MapIsOpen = SavedMapIsOpen;
        CooSystem::GridZone = SavedGridZone;
        // Loading a projection file changes the ellipsoid row of the user-defined grid even when
        // the dialog is cancelled, so the tables are built anew.
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    // Runs the chooser with an answerer that looks and acts, then presses OK.
    void Answer(std::function<void(TCooSystemDlg&)> act) {
        // act is captured by value because Answer returns before the dialog runs and its parameter
        // would be gone by then.
        Platform::SetModalAnswerer([act](QDialog& d) {
            d.show();
            act(CooSystemDlg());
            CooSystemDlg().OkBtn->click();
            // A refused OK leaves the dialog visible; Cancel then ends it, so a refusal comes back
            // to the test as a cancelled dialog.
            if (d.isVisible())
                CooSystemDlg().CancelBtn->click();
            return d.result();
        });
    }
    static QStringList Boxes() {
        QStringList texts;
        for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
            texts << b.Request.Text;
        return texts;
    }
    TScaleAndCooSystem SavedCs;
    TGpsPoint SavedWgs;
    bool SavedMapIsOpen = false;
    int32_t SavedGridZone = 1000;
};

}

TEST_F(Chooser, OpensOnTheDefaultKeyAndStoresTheChoice) {
    struct Case { const char* what; double lon, lat; int32_t expect; const char* family; };
    // Without a position, longitude 0 gives 180 / 6 + 1 = zone 31. Longitude 7.0 lies on the edge
    // of the Swiss box, which does not count as inside, so it gives zone 32. A family of nullptr
    // skips the check of the family and the UTM controls.
    const Case cases[] = {
        {"no position yet", 0, 0, 2031, "UTM / WGS 84"},
        {"inside the Swiss box", 8.5, 47.0, 14001, nullptr},
        {"on the box's edge", 7.0, 47.0, 2032, "UTM / WGS 84"},
        {"south of the equator", -75.5, -33.2, -2018, "UTM / WGS 84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 1000 stands for no coordinate system, so the dialog has to derive a default from the
        // position; the case before has stored its own key.
        CurrentScaleCs().GridZone = 1000;
        CooSystem::GpsRefPtWgs = TGpsPoint{c.lon, c.lat, 0};
        QString shownKey, shownFamily;
        bool utmParts = false;
        // The controls are read while the dialog is shown, because isVisible() is false for
        // children of a hidden window.
        Answer([&](TCooSystemDlg& dlg) {
            shownKey = dlg.ZelkIdE->text();
            shownFamily = dlg.GridCB->currentText();
            utmParts = dlg.FindBtn->isVisible() && dlg.ZoneCB->isVisible();
        });
        CooSystem::Command(false);
        EXPECT_EQ(shownKey, QString::number(c.expect));
        if (c.family) {
            EXPECT_EQ(shownFamily, QString::fromLatin1(c.family));
            EXPECT_TRUE(utmParts);
        }
        EXPECT_EQ(CurrentScaleCs().GridZone, c.expect);
        EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    }
    // A key of the caller is where it starts; 1000 starts from the map's key.
    CurrentScaleCs().GridZone = 2032;
    // The key is both input and output: 1000 goes in, the map's 2032 is shown, and OK writes 2032
    // back.
    int32_t key = 1000;
    QString shown;
    Answer([&](TCooSystemDlg& dlg) { shown = dlg.ZelkIdE->text(); });
    EXPECT_TRUE(CooSystem::CommandGetNewCoordinateSystem(key));
    EXPECT_EQ(shown, QStringLiteral("2032"));
    EXPECT_EQ(key, 2032);
}

TEST_F(Chooser, UtmFamilyOpensOnTheReferenceZone) {
    CooSystem::GpsRefPtWgs = TGpsPoint{-75.5, -33.2, 0};
    // Starting from a grid outside the UTM family shows the change of controls: the button for
    // finding a zone is hidden at first and appears with the family.
    int32_t key = 14001;
    Answer([](TCooSystemDlg& dlg) {
        EXPECT_FALSE(dlg.FindBtn->isVisible());
        dlg.GridCB->setCurrentIndex(dlg.GridCB->findText(QStringLiteral("UTM / WGS 84")));
        dlg.GridCBChange();
        // The zone comes from the reference position, not from the key before: 75.5 west is zone
        // 18 and the southern latitude makes the key negative.
        EXPECT_EQ(dlg.ZoneCB->currentData().toInt(), -2018);
        EXPECT_TRUE(dlg.FindBtn->isVisible());
        EXPECT_EQ(dlg.ZelkIdE->text(), QStringLiteral("-2018"));
    });
    EXPECT_TRUE(CooSystem::CommandGetNewCoordinateSystem(key));
    EXPECT_EQ(key, -2018);
    // Only the caller gets it: the map keeps its key.
    EXPECT_EQ(CurrentScaleCs().GridZone, 1000);
}

TEST_F(Chooser, EpsgSearch) {
    struct Case { const char* typed; int32_t expect; const char* message; };
    // Spaces around the code are ignored, so " 21781 " finds grid 14001. A code that is no number
    // or is not in the table leaves the selection at the default 2031, which OK then stores.
    const Case cases[] = {
        {" 21781 ", 14001, nullptr},
        {"abc", 2031, "CooSystemDlg.FindEpsgCodeEClickBtn\r\nInvalid EPGS Code ! ( abc)"},
        {"1", 2031, "CooSystemDlg.FindEpsgCodeEClickBtn\r\nEPGS Code ! ( 1) not found !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ZelkTest::ResetBoxes();
        CurrentScaleCs().GridZone = 1000;
        bool stayedOpen = false;
        Answer([&](TCooSystemDlg& dlg) {
            dlg.FindEpsgCodeE->setText(QString::fromLatin1(c.typed));
            // Return in this box starts the search. It must not press the dialog's OK as well,
            // which is what stayedOpen checks.
            QTest::keyClick(dlg.FindEpsgCodeE, Qt::Key_Return);
            stayedOpen = dlg.isVisible();
        });
        CooSystem::Command(false);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(CurrentScaleCs().GridZone, c.expect);
        const QStringList boxes = Boxes();
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1);
            // Only the end of the text is compared, since other text may come before the place and
            // the message.
            EXPECT_TRUE(boxes[0].endsWith(QString::fromLatin1(c.message))) << boxes[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.isEmpty());
        }
    }
}

TEST_F(Chooser, RefusalsOnOk) {
    // With GPS a map needs a coordinate system; without, Remove stores none.
    CurrentScaleCs().GridZone = 2032;
    // Remove leaves the dialog without a grid, and Answer then presses OK. With true, for GPS, OK
    // is refused, so the map keeps 2032; with false below, 1000 is stored.
    Answer([](TCooSystemDlg& dlg) { dlg.RemoveBtn->click(); });
    CooSystem::Command(true);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].endsWith(QStringLiteral("CooSystemDlg.FormCloseQuery\r\nUndefined grid")));
    EXPECT_EQ(CurrentScaleCs().GridZone, 2032);
    ZelkTest::ResetBoxes();
    Answer([](TCooSystemDlg& dlg) {
        dlg.RemoveBtn->click();
        EXPECT_TRUE(dlg.EpsgB->text().isEmpty());
    });
    CooSystem::Command(false);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(CurrentScaleCs().GridZone, 1000);

    // The user-defined grid needs a datum and a projection; the conic one neither.
    int32_t key = 60000;
    Answer([](TCooSystemDlg& dlg) {
        EXPECT_TRUE(dlg.CoordinateSystemParameterGb->isVisible());
        // Row 0 of the datum list counts as no datum, and index -1 means that no projection is
        // selected, so both requirements are missing at once.
        dlg.DatumCB->setCurrentIndex(0);
        EXPECT_EQ(dlg.ProjectionCB->currentIndex(), -1);
    });
    EXPECT_FALSE(CooSystem::CommandGetNewCoordinateSystem(key));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].endsWith(QStringLiteral("FormCloseQuery\r\nNo projection and no map datum")));
    ZelkTest::ResetBoxes();
    key = 55000;
    Answer([](TCooSystemDlg& dlg) {
        EXPECT_TRUE(dlg.DatumCB->isVisible());
        // A text that is no number is refused with a single box, and the call returns false.
        dlg.AzimuthB->setText(QStringLiteral("east"));
    });
    EXPECT_FALSE(CooSystem::CommandGetNewCoordinateSystem(key));
    EXPECT_EQ(Boxes().size(), 1);   // the box that holds no number
    ZelkTest::ResetBoxes();
    // Does nothing but let OK be pressed. The dialog fills its boxes again on opening, so the
    // "east" typed before is gone and the key is accepted.
    Answer([](TCooSystemDlg&) {});
    EXPECT_TRUE(CooSystem::CommandGetNewCoordinateSystem(key));
    EXPECT_EQ(key, 55000);
    EXPECT_TRUE(Boxes().isEmpty());
    // d is the datum field of the parameter string; it must not be written for a grid that needs
    // no datum.
    EXPECT_FALSE(HasField(CurrentScaleCs().UserDefinedCoordinateSystemPs, QLatin1Char('d')));
}

TEST_F(Chooser, UserDefinedGridConfirmedUnchangedStoresTheSame) {
    // The string must survive the way through the boxes and back character for character, so the
    // number of decimals and the order of the fields matter. Here d is the datum, l the location
    // and z the azimuth, as the checks on the boxes show.
    const QString stored = QStringLiteral(
        "\td38\te5\tc15.00000000\to15.00000000\ta0.00000000\ts0.00000000\tp0.00000000\tlHere\tg0"
        "\tiGRS_1980\tx6378137.0000\tt298.25722210\tr12\tm500000.00\tn0.00\tf0.999600\tz33.25");
    CurrentScaleCs().UserDefinedCoordinateSystemPs = stored;
    CurrentScaleCs().GridZone = 60000;
    Answer([](TCooSystemDlg& dlg) {
        EXPECT_EQ(dlg.AzimuthB->text(), QStringLiteral("33.25"));
        EXPECT_EQ(dlg.DatumCB->currentData().toInt(), 38);
        EXPECT_EQ(dlg.ProjectionCB->currentText(), QStringLiteral("Transverse Mercator"));
        EXPECT_EQ(dlg.LocationUserDefinedB->text(), QStringLiteral("Here"));
    });
    CooSystem::Command(false);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    EXPECT_EQ(CurrentScaleCs().GridZone, 60000);
    EXPECT_EQ(CurrentScaleCs().UserDefinedCoordinateSystemPs, stored);
    // OK also brings the row of the grid table up to date, so conversions with key 60000 use the
    // projection just confirmed.
    EXPECT_EQ(CooSys::GetGrid(60000).ProjectionId, TProjectionId::TRANSVERSE_MERCATOR);
}

TEST_F(Chooser, ProjectionFileIntoTheBoxes) {
    CurrentScaleCs().GridZone = 60000;
    const QString file = ZelkTest::FixturesFolder() + QStringLiteral("/coords/lambert93.prj");
    QString suggested;
    // One answerer for the chooser and the file dialog it opens.
    Platform::SetModalAnswerer([&](QDialog& d) {
        // The file dialog opens from within the chooser's answerer and calls this same lambda
        // again. The type of the dialog tells the two calls apart; the inner one picks the file
        // and returns before click() below does.
        if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
            // value(0) gives an empty string for an empty list, where an index would fail.
            suggested = fd->selectedFiles().value(0);
            fd->selectFile(file);
            return int(QDialog::Accepted);
        }
        d.show();
        TCooSystemDlg& dlg = CooSystemDlg();
        // The name may be left from an earlier use of the shared dialog and would change the
        // suggested file.
        dlg.PrjFileName.clear();
        dlg.LoadFromPrjBtn->click();
        EXPECT_EQ(dlg.StandardParallel1B->text(), QStringLiteral("49.00000000"));
        EXPECT_EQ(dlg.FalseNorthingB->text(), QStringLiteral("6600000.00"));
        EXPECT_EQ(dlg.EpsgUserDefinedE->text(), QStringLiteral("0"));
        EXPECT_EQ(dlg.PrjFileName, file);
        dlg.CancelBtn->click();
        return d.result();
    });
    CooSystem::Command(false);
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("*.prj"))) << suggested.toStdString();
    // Cancelled: the document keeps its string; the ellipsoid row took the file's.
    EXPECT_TRUE(CurrentScaleCs().UserDefinedCoordinateSystemPs.isEmpty());
    EXPECT_EQ(CooSys::GetGridEllipsoidName(60000), QStringLiteral("\"GRS_1980\""));
}

TEST_F(Chooser, RegistryLink) {
    QStringList opened;
    // Collects the addresses in place of opening a browser; the handler is removed again in
    // TearDown.
    Platform::SetOpenHandler([&](const QString& address, QString&) {
        opened << address;
        return true;
    });
    int32_t withoutCode = 0;
    // Looks for a grid without an EPSG code, leaving out the user-defined and the conic one, which
    // have their own boxes. The last match is used, and the ASSERT below stops the test if the
    // table has none.
    for (const TGridItem& row : GridTable)
        if (row.Id > TGridId::GRID_UNDEFINED && row.Epsg == 0 && row.Key != 60000 && row.Key != 55000)
            withoutCode = row.Key;
    ASSERT_NE(withoutCode, 0);
    for (int32_t key : {int32_t(14001), withoutCode}) {
        SCOPED_TRACE(key);
        CurrentScaleCs().GridZone = key;
        Answer([key](TCooSystemDlg& dlg) {
            EXPECT_EQ(dlg.SpatialReferenceWebsiteL->isVisible(), key == 14001);
            if (key == 14001)
                EXPECT_TRUE(dlg.SpatialReferenceWebsiteL->text().contains(QStringLiteral("epsg.io")));
            else
                EXPECT_EQ(dlg.EpsgB->text(), QStringLiteral("0"));
            // Called directly for both keys, although the label is hidden for the second one:
            // without a code the click must open nothing, so a single address is collected at the
            // end.
            dlg.SpatialReferenceWebsiteLClick();
        });
        CooSystem::Command(false);
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://epsg.io/21781")});
}

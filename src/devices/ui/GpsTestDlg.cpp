// GpsTestDlg.cpp — the GPS connection test dialog.
#include "devices/ui/GpsTestDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/GpsComPort.h"
#include "devices/GpsSys.h"
#include "devices/ui/PortTestRun.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"

namespace {

// The receiver's numbers always with "." as decimal point.
QString Fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

QString Caption(const QString& s) { return s + QLatin1Char(':'); }

}

// Captions stand in grid column 0 and values in column 1, and only the value column stretches. The
// values can be selected by mouse, so a reading can be copied out of the dialog. Readings arrive
// later through the hooks set in InstallGpsTestDlg, not through signals connected here.
TGpsTestDlg::TGpsTestDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("GpsTestDlg"));
    auto* grid = new QGridLayout;
    int row = 0;
    // The two label pointers come in by reference, so one call creates both members, names them
    // and moves on to the next row. The order of the calls below is therefore the order of the
    // rows on screen.
    const auto pair = [&](QLabel*& caption, QLabel*& value, const char* captionName, const char* valueName) {
        caption = new QLabel(this);
        caption->setObjectName(QString::fromLatin1(captionName));
        value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(valueName));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    pair(LatitudeL, LatB, "LatitudeL", "LatB");
    pair(LongitudeL, LongB, "LongitudeL", "LongB");
    pair(ModeL, ModeB, "ModeL", "ModeB");
    pair(UtcOfPositionL, UtcOfPositionB, "UtcOfPositionL", "UtcOfPositionB");
    pair(QualityIndicatorL, QualityIndicatorB, "QualityIndicatorL", "QualityIndicatorB");
    pair(NumberOfSatellitesL, NumberOfSatellitesB, "NumberOfSatellitesL", "NumberOfSatellitesB");
    pair(HdopL, HdopB, "HdopL", "HdopB");
    pair(AntennaAltitudeL, AntennaAltitudeB, "AntennaAltitudeL", "AntennaAltitudeB");
    pair(GeoidalSeparationL, GeoidalSeparationB, "GeoidalSeparationL", "GeoidalSeparationB");
    pair(AgeOfDgpsDataL, AgeOfDgpsDataB, "AgeOfDgpsDataL", "AgeOfDgpsDataB");
    pair(ReferenceStationIdL, ReferenceStationIdB, "ReferenceStationIdL", "ReferenceStationIdB");
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 260);
    SDataL = new QLabel(this);
    SDataB = new QPlainTextEdit(this);
    SDataB->setReadOnly(true);
    SDataB->setMinimumHeight(90);
    // A receiver at the wrong speed sends without end: the memo keeps its newest part.
    SDataB->setMaximumBlockCount(200);
    OkBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(SDataL);
    all->addWidget(SDataB, 1);
    all->addLayout(FormButtons::Row({OkBtn, HelpBtn}));
    FormButtons::ConnectOkHelp(this, OkBtn, HelpBtn);
    // The handler is set before the loader is registered, and after every label it writes to has
    // been created.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TGpsTestDlg.FormCreate"));
}

// SetTestLabels gets the flag it stored itself, so loading the strings again keeps the GGA or RMC
// captions last in use. It also empties the values and the memo.
void TGpsTestDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1322;
    SetFormFontByLanguage(this);
    setWindowTitle(s_TestGps);
    SDataL->setText(s_SerialData + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    HelpBtn->setText(s_Help);
    SetTestLabels(LabelsGga);
}

// The same eleven rows serve both sentences, so a label's name matches its content only for GGA.
// With RMC the HdopL row, for example, is captioned speed over ground. The flag is kept for the
// next loading of strings.
void TGpsTestDlg::SetTestLabels(bool gga) {
    LabelsGga = gga;
    LatitudeL->setText(Caption(s_Latitude));
    LongitudeL->setText(Caption(s_Longitude));
    ModeL->setText(Caption(s_GpsMode));
    UtcOfPositionL->setText(Caption(gga ? s_UtcOfPosition : s_Status));
    QualityIndicatorL->setText(Caption(gga ? s_QualityIndicator : s_Date));
    NumberOfSatellitesL->setText(Caption(gga ? s_NumberOfSatellites : s_UtcOfPositionFix));
    HdopL->setText(Caption(gga ? s_HDOP : s_SpeedOverGround));
    AntennaAltitudeL->setText(Caption(gga ? s_AntennaAltitude : s_CourseOverGround));
    GeoidalSeparationL->setText(Caption(gga ? s_GeoidalSeparation : s_MagneticVariation));
    // RMC fills nine rows only. The last two captions become wholly empty, without even a colon.
    AgeOfDgpsDataL->setText(gga ? Caption(s_AgeOfDgpsData) : QString());
    ReferenceStationIdL->setText(gga ? Caption(s_ReferenceStation) : QString());
    // Because all values are emptied here, an update has to call this method before it writes its
    // own values, never after.
    for (QLabel* b : {LatB, LongB, ModeB, UtcOfPositionB, QualityIndicatorB, NumberOfSatellitesB, HdopB,
                      AntennaAltitudeB, GeoidalSeparationB, AgeOfDgpsDataB, ReferenceStationIdB})
        b->clear();
    SDataB->clear();
}

// Position, time, quality, altitude, separation and station come from d, but HDOP, correction age
// and the satellite text come from the shared Fix. Those three show whatever Fix holds at the
// moment of the call.
void TGpsTestDlg::UpdateGpsTestGGA(const GpsRealTime::TGgaData& d, const QString& sData) {
    const GpsRealTime::TFixState& fix = GpsRealTime::Fix;
    SetTestLabels(true);
    SDataB->setPlainText(sData);
    LatB->setText(DegToDegMinSecText(d.Lat, 2, true));
    LongB->setText(DegToDegMinSecText(d.Lon, 2, true));
    ModeB->setText(QStringLiteral("GGA"));
    UtcOfPositionB->setText(UtcTimeText(d.Utc));
    QualityIndicatorB->setText(QString::number(d.Quality));
    HdopB->setText(Fixed(fix.Hdop, 1));
    AntennaAltitudeB->setText(Fixed(d.Altitude, 2) + QLatin1Char(' ') + d.AltitudeUnit);
    GeoidalSeparationB->setText(Fixed(d.Separation, 2) + QLatin1Char(' ') + d.SeparationUnit);
    AgeOfDgpsDataB->setText(Fixed(fix.AgeOfDgpsData, 1));
    ReferenceStationIdB->setText(QString::number(d.StationId));
    // Without a fix the satellite row carries a status text instead of a count. This is the last
    // row written, so the early return leaves no other value out.
    if (fix.GpsError == GpsNoFix) {
        NumberOfSatellitesB->setText(GetGpsStatus(19));
        return;
    }
    // The satellite row joins the kind of fix and the count. DgpsCode 4 with GpsnSat 9 gives s_Rtk
    // followed by 9, DgpsCode 1 gives just 9, and a count of 0 adds no number.
    QString kind = fix.DgpsCode == 2 ? s_Dgps : fix.DgpsCode == 4 ? s_Rtk : fix.DgpsCode == 5 ? s_FloatRtk : QString();
    if (fix.GpsnSat > 0)
        kind += QString::number(fix.GpsnSat);
    NumberOfSatellitesB->setText(kind);
}

// The RMC values go into the rows that SetTestLabels(false) has just renamed. The status takes the
// row GGA uses for the time, and the time moves to the row GGA uses for the satellites.
void TGpsTestDlg::UpdateGpsTestRMC(const GpsRealTime::TRmcData& d, const QString& sData) {
    SetTestLabels(false);
    SDataB->setPlainText(sData);
    LatB->setText(DegToDegMinSecText(d.Lat, 2, true));
    LongB->setText(DegToDegMinSecText(d.Lon, 2, true));
    ModeB->setText(QStringLiteral("RMC"));
    // Only the status letter A counts as valid; anything else, an empty status included, is shown
    // as a warning.
    UtcOfPositionB->setText(d.Status == QLatin1Char('A') ? QStringLiteral("Data valid")
                                                         : QStringLiteral("Navigation receiver warning"));
    // The six characters are cut into pairs without being checked as a date: 230394 becomes
    // 23.03.94. mid() past the end gives an empty string, so an empty date shows as two dots.
    QualityIndicatorB->setText(d.Date.mid(0, 2) + QLatin1Char('.') + d.Date.mid(2, 2) + QLatin1Char('.') +
                               d.Date.mid(4, 2));
    NumberOfSatellitesB->setText(UtcTimeText(d.Utc));
    HdopB->setText(Fixed(d.SpeedOverGround, 4) + QStringLiteral(" knots"));
    AntennaAltitudeB->setText(Fixed(d.CourseOverGround, 4) + QStringLiteral(" degrees"));
    GeoidalSeparationB->setText(Fixed(d.MagneticVariation, 2));
}

// Text is appended here, while a good reading replaces the memo, so successive pieces of
// unreadable input stay visible together. SetTestLabels is not called, because it would empty the
// memo. Only the one caption is switched to the status, so that the message fits its row even
// under GGA captions.
void TGpsTestDlg::UpdateGpsTestInvalidData(const QString& sData) {
    SDataB->appendPlainText(sData);
    UtcOfPositionL->setText(s_Status + QLatin1Char(':'));
    UtcOfPositionB->setText(QStringLiteral("Data invalid - please try another COM port"));
}

// Only the message goes. The memo keeps its text, and the caption stays as it is until the next
// SetTestLabels.
void TGpsTestDlg::ResetGpsTestInvalidData() { UtcOfPositionB->clear(); }

// Each showing begins with GGA captions and empty values, whatever the previous test left behind.
void TGpsTestDlg::FormShow() {
    OkBtn->setFocus();
    SetTestLabels(true);
}

// OK, Escape and the window's close button all end a dialog through done, so the port is closed
// whichever way the user leaves.
void TGpsTestDlg::done(int result) {
    try {
        // The serial port is the only source here: closing the dialog closes it.
        GpsComPort().CloseGpsComPort();
        TOForm::done(result);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsTestDlg.FormCloseQuery."), ExceptionText(e));
    }
}

void TGpsTestDlg::Command() {
    try {
        // Emptied before the port opens, so the test does not begin with text left by an earlier
        // connection.
        GpsRealTime::RealTimeData().sGpsComm.clear();
        // The port work is handed over as functions to open, name and close the port. Showing goes
        // along because the Visible hook reads it to tell whether the test is running.
        PortTestRun::Show(
            *this, Showing, [] { return GpsComPort().OpenGpsComPort(); }, [] { return TGpsComPort::ConfiguredPortName(); },
            [] { GpsComPort().CloseGpsComPort(); });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsTestDlg.Command"), ExceptionText(e));
    }
}

TGpsTestDlg& GpsTestDlg() { return MessageDialogs::Instance<TGpsTestDlg>(); }

void InstallGpsTestDlg() {
    GpsRealTime::TTestHooks& h = GpsRealTime::TestHooks();
    // Existing is asked first, so GpsTestDlg() is reached only when the dialog is already there.
    // The hooks below make no such test themselves.
    h.Visible = [] { return MessageDialogs::Existing<TGpsTestDlg>() && GpsTestDlg().Showing; };
    h.Gga = [](const GpsRealTime::TGgaData& d, const QString& s) { GpsTestDlg().UpdateGpsTestGGA(d, s); };
    h.Rmc = [](const GpsRealTime::TRmcData& d, const QString& s) { GpsTestDlg().UpdateGpsTestRMC(d, s); };
    h.InvalidData = [](const QString& s) { GpsTestDlg().UpdateGpsTestInvalidData(s); };
    h.ResetInvalidData = [] { GpsTestDlg().ResetGpsTestInvalidData(); };
}

// The whole hook set is replaced by an empty one, so a test hook set from elsewhere would go too.
void UninstallGpsTestDlg() { GpsRealTime::TestHooks() = GpsRealTime::TTestHooks(); }

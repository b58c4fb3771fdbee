// GpsTestDlg.h — the connection test of real-time GPS: the source opened while
// the dialog shows, every GGA or RMC reading field by field with the raw data,
// text that is no NMEA flagged; closing the dialog closes the source.
#pragma once
#include "devices/GpsRealTime.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TGpsTestDlg : public TOForm {
public:
    explicit TGpsTestDlg(QWidget* parent = nullptr);

    // Opens the source of "Interface" and shows the dialog modally.
    void Command();
    void UpdateGpsTestGGA(const GpsRealTime::TGgaData& d, const QString& sData);
    void UpdateGpsTestRMC(const GpsRealTime::TRmcData& d, const QString& sData);
    void UpdateGpsTestInvalidData(const QString& sData);
    void ResetGpsTestInvalidData();
    // The GGA or the RMC captions; every value and the memo emptied.
    void SetTestLabels(bool gga);

    QLabel *LatitudeL, *LatB, *LongitudeL, *LongB, *ModeL, *ModeB, *UtcOfPositionL, *UtcOfPositionB;
    QLabel *QualityIndicatorL, *QualityIndicatorB, *NumberOfSatellitesL, *NumberOfSatellitesB, *HdopL, *HdopB;
    QLabel *AntennaAltitudeL, *AntennaAltitudeB, *GeoidalSeparationL, *GeoidalSeparationB;
    QLabel *AgeOfDgpsDataL, *AgeOfDgpsDataB, *ReferenceStationIdL, *ReferenceStationIdB;
    QLabel* SDataL;
    QPlainTextEdit* SDataB;
    QPushButton* OkBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    // The dialog's modal run is on: readings go to it.
    bool Showing = false;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool LabelsGga = true;
};

TGpsTestDlg& GpsTestDlg();
// Puts the dialog behind the reading's test hooks; Uninstall takes it out.
void InstallGpsTestDlg();
void UninstallGpsTestDlg();

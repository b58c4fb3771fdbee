// GpsRealTimeSettingsDlg.h — GPS > Start GPS Real Time...: the source (a
// receiver on a serial port), the requirements positions must meet, the
// display options and the map's grid, stored as the "Gps" settings; Connect
// starts real-time GPS, Disconnect ends it.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TGpsRealTimeSettingsDlg : public TOForm {
public:
    explicit TGpsRealTimeSettingsDlg(QWidget* parent = nullptr);

    // The menu command and the panel's "...".
    void Command();
    // Checks every field, then copies them into the settings and saves them;
    // false (nothing stored) with a message when a field is wrong.
    bool SaveDataToRegistry();
    void UpdateControls();
    static void SetRequirementCombo(QComboBox* list, int32_t setting);
    void UpdateFilterLengthBox();
    void UpdateHdopValBox();
    void GpsInterfaceRadioGroupClick();
    void ChangeCooSysBtnClick();
    void WindowsApiTestBtnClick();
    // The radio group's index: 0 serial port, 1 location sensor.
    int InterfaceIndex() const;

    QGroupBox* CooSysGB;
    QLabel* CooSysB;
    QPushButton* ChangeCooSysBtn;
    QGroupBox* GpsRequirementsGb;
    QCheckBox* DgpsB;
    QComboBox* DgpsComboB;
    QCheckBox* Min4SatB;
    QComboBox* MinSatComboB;
    QCheckBox* HDopB;
    QComboBox* HdopValB;
    QComboBox* HdopComboB;
    QLabel* OtherwiseL;
    QGroupBox* GpsConnectionSettingsGb;
    QGroupBox* GpsInterfaceRadioGroup;
    QRadioButton* ComRb;
    QRadioButton* LocationApiRb;
    QButtonGroup* InterfaceGroup;
    QLabel* PortL;
    QComboBox* ComPortB;
    QLabel* SpeedRealTimeL;
    QComboBox* SpeedB;
    QLabel* bps1L;
    QLabel* SensorL;
    QComboBox* SensorB;
    QPushButton* ComTestBtn;
    QPushButton* WindowsApiTestBtn;
    QGroupBox* GpsOptionsGb;
    QCheckBox* FilterB;
    QComboBox* FilterLengthB;
    QCheckBox* AccuracyCircleB;
    QCheckBox* MovingMapB;
    QCheckBox* SubtractAntennaHeightB;
    QLineEdit* AntennaHeightE;
    QLabel* mL;
    QGroupBox* GpsPositionsTailGb;
    QCheckBox* ShowTailCb;
    QCheckBox* CutTailByLengthCb;
    QLineEdit* TailLengthE;
    QLabel* mL2;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TGpsRealTimeSettingsDlg& GpsRealTimeSettingsDlg();
// Puts "TGpsRealTimeSettingsDlg.Command" and the test dialog into the program.
void InstallGpsRealTimeSettingsDlg();
void UninstallGpsRealTimeSettingsDlg();

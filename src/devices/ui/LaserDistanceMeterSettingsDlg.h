// LaserDistanceMeterSettingsDlg.h — GPS > Connect to Laser Rangefinder...:
// device, port and speed of the rangefinder, stored and connected or
// disconnected; and its connection test, which lists what it sends.
#pragma once
#include "devices/LaserDistanceMeter.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TLaserDistanceMeterTestDlg : public TOForm {
public:
    explicit TLaserDistanceMeterTestDlg(QWidget* parent = nullptr);
    // Opens the laser port, shows the dialog, closes the port afterwards.
    void Command();
    void UpdateLaserDistanceMeterTest(const QString& sentence, const TLaserDistanceMeter& d);

    QLabel* SDataL;
    QListWidget* SerialDataB;
    QLabel *HorizontalDistanceL, *HorizontalDistanceValueL, *AzimutL, *AzimutValueL, *InclinationL,
        *InclinationValueL, *HeightDifferenceL, *HeightDifferenceValueL, *ObjectHeightL, *ObjectHeightValueL;
    QPushButton* OkBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    // The modal run is on: readings go here.
    bool Showing = false;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

class TLaserDistanceMeterSettingsDlg : public TOForm {
public:
    explicit TLaserDistanceMeterSettingsDlg(QWidget* parent = nullptr);
    // Connect opens the laser port; any other close disconnects.
    void Command();
    // Device, port and speed into the settings and saved; false with a
    // message (nothing stored) when the port is no device under /dev.
    bool SaveDataToRegistry();
    void TestBtnClick();

    QGroupBox* ConnectionSettingsGroup;
    QLabel* DeviceL;
    QComboBox* DeviceB;
    QLabel* PortL;
    QComboBox* PortB;
    QLabel* BaudRateL;
    QComboBox* BaudRateB;
    QLabel* bps1L;
    QLabel* StatusL;
    QLabel* ConnectionStatusL;
    QPushButton* TestBtn;
    QPushButton* ConnectBtn;
    QPushButton* DisconnectBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TLaserDistanceMeterSettingsDlg& LaserDistanceMeterSettingsDlg();
TLaserDistanceMeterTestDlg& LaserDistanceMeterTestDlg();
// Puts "TLaserDistanceMeterSettingsDlg.Command" and the test's reading hooks into the program.
void InstallLaserDistanceMeterSettingsDlg();
void UninstallLaserDistanceMeterSettingsDlg();

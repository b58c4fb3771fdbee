// GpsImportFromGpsDlg.h — GPS > Import Data from GPS Device: the receiver's
// link on its serial port, the waypoints and tracks it sends, the map objects
// made from the chosen ones (one undo step), the port settings dialog and the
// transfer's progress window.
#pragma once
#include <memory>

#include "devices/Comm.h"
#include "devices/GpsImportFromGps.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TGpsImportPBDlg : public TOForm {
public:
    explicit TGpsImportPBDlg(QWidget* parent = nullptr);
    void SetMinMax(int Min, int Max);
    void SetCounter(int Counter);
    void ShowStatus(const QString& text);

    QProgressBar* TransferPB;
    QLabel* StatusL;
    QLabel* PercentL;
    QPushButton* CancelBtn;
    // Cancel: the transfer stops being processed.
    std::function<void()> OnCancel;
};

class TGpsImportSettingsDlg : public TOForm {
public:
    explicit TGpsImportSettingsDlg(QWidget* parent = nullptr);
    // True after OK: "PortName" and "SpeedGarmin" are stored and saved.
    bool Command();

    QLabel* PortL;
    QComboBox* PortB;
    QLabel* SpeedDataImportL;
    QComboBox* SpeedB;
    QLabel* Bps1L;
    QGroupBox* CooSysGB;
    QLabel* CooSysB;
    QPushButton* ChangeCooSysBtn;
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

class TGPSImportFromGpsDlg : public TOForm {
public:
    explicit TGPSImportFromGpsDlg(QWidget* parent = nullptr);
    ~TGPSImportFromGpsDlg() override;

    // The menu command: real-time GPS closed first, the port opened, the
    // receiver connected, the dialog shown; one undo step when it closes.
    void Command();
    void ConnectGpsBtnClick();
    void SettingsBtnClick();
    void GetWaypointsBtnClick();
    void GetTracksBtnClick();
    void CrtOpenBtnClick();
    void CreateZelkObjectsBtnClick();
    void ShowList();

    TComm Comm;
    GpsImportFromGps::TGpsLink Link{Comm};
    QTimer* PollTimer;
    QPushButton* ConnectGpsBtn;
    QPushButton* SettingsBtn;
    QLabel* idL;
    QLabel* idB;
    QLabel* VersionL;
    QLabel* StatusL;
    QLabel* StatusB;
    QGroupBox* GpsDataGB;
    QPushButton* GetWaypointsBtn;
    QPushButton* GetTracksBtn;
    QPlainTextEdit* TestMm;
    QListWidget* DataLB;
    QGroupBox* ZelkObjectsGB;
    QPushButton* CreateZelkObjectsBtn;
    QCheckBox* SetLabelsCB;
    QPushButton* CrtOpenBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    QMenu* DataPM;
    TGpsImportPBDlg* ProgressDlg;
    TFormLoader FormLoader1;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void ApplyPortSettings();
    void TakeSelection();
    void FormClose();
    // A download the link started: the list shown again and the progress
    // window up while the dialog waits for it; nothing when it did not start.
    void ShowDownload(bool started);
};

TGPSImportFromGpsDlg& GPSImportFromGpsDlg();
TGpsImportSettingsDlg& GpsImportSettingsDlg();
// Puts the menu routine into the program.
void InstallGpsImportFromGpsDlg();
void UninstallGpsImportFromGpsDlg();

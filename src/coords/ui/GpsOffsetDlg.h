// GpsOffsetDlg.h — proposes a new real-world offset when GPS positions fall
// outside the drawing area, or keeps the existing one; on OK the view is
// centred on the position.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TGpsOffsetDlg : public TOForm {
public:
    explicit TGpsOffsetDlg(QWidget* parent = nullptr);

    // The caller reads GpsOffset::IsGpsOffsetCancel afterwards.
    void Command();

    QLabel* OffsetTextB;
    QGroupBox* MapOffsetGB;
    QRadioButton* NewOfsB;
    QLabel* EastingOffsetL;
    QLineEdit* EastingOffsetE;
    QLabel* NorthingOffsetL;
    QLineEdit* NorthingOffsetE;
    QLabel* AngleL;
    QLineEdit* AngleB;
    QLabel* DegreeL;
    QLabel* CcwImg;
    QLabel* MapScaleL;
    QComboBox* MapScaleB;
    QRadioButton* ExistingOfsB;
    QLabel* ExistingOfsL;
    QGroupBox* CooSysGB;
    QLabel* CooSysB;
    QPushButton* ChangeCooSysBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void MapScaleBChange();
    void ChangeCooSysBtnClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool FormCloseQuery();
    void ShowProposal(double scale, bool kilometreTruncation);
    void LoadCcwImage();

    // The message above the offset; the texts' loader shows it again.
    QString OffsetText;
};

// The one instance, made at first use.
TGpsOffsetDlg& GpsOffsetDlg();
// Lets the GPS imports run the dialog.
void InstallGpsOffsetDlg();
void UninstallGpsOffsetDlg();

// ImpDxfDlg.h — the DXF import's dialog: what a drawing unit is on the map,
// the drawing's offset, angle and map scale, and the reading options.
#pragma once
#include "exchange/ImpDxf.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TImpDxfDlg : public TOForm {
public:
    explicit TImpDxfDlg(QWidget* parent = nullptr);

    // Shows the first file's facts; false on Cancel, else the settings filled.
    bool Execute(const ImpDxf::TPrepared& prepared, ImpDxf::TSettings& settings);

    QLabel* HorSizeB;
    QLabel* VerSizeB;
    QRadioButton* GisMB;
    QRadioButton* GisMmB;
    QRadioButton* OtherB;
    QLineEdit* OtherCordB;
    QLabel* mmUnitL;
    QRadioButton* NewOfsB;
    QRadioButton* ExistingOfsB;
    QLineEdit* HorOfsB;
    QLineEdit* VerOfsB;
    QLineEdit* AngleB;
    QComboBox* MapScaleB;
    QLabel* ExistingOfsL;
    QCheckBox* OemToAnsiB;
    QCheckBox* InsertB;
    QPushButton* CrtBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void done(int result) override;

private:
    void UpdateEnableClick();
    void GisMmBClick();
    void CrtBtnClick();
    bool FormCloseQuery();
    QList<QWidget*> OffsetWidgets;
    QLabel* MapScaleL;
    TFormLoader FormLoader1;
};

TImpDxfDlg& ImpDxfDlg();
// The dialog and the entire-map view of the DXF import.
void InstallImpDxfDlg();
void UninstallImpDxfDlg();

// ImportSosiDlg.h — the SOSI import's dialog: the extent of the data, the
// map's new offset, angle and scale, and the layer table.
#pragma once
#include "exchange/ImportSosi.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TImportSosiDlg : public TOForm {
public:
    explicit TImportSosiDlg(QWidget* parent = nullptr);

    bool Execute(const ImportSosi::TPrepared& prepared, ImportSosi::TSettings& settings);

    QLabel* ExtentEastingB;
    QLabel* ExtentNorthingB;
    QRadioButton* NewOfsB;
    QRadioButton* ExistingOfsB;
    QLineEdit* EastingOffsetB;
    QLineEdit* NorthingOffsetB;
    QLineEdit* AngleB;
    QComboBox* MapScaleB;
    QLabel* ExistingOfsL;
    QLabel* CrtFilenameB;
    QPushButton* ChooseCrtBtn;
    QPushButton* RemoveCrtFileBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void done(int result) override;

private:
    void UpdateEnableClick();
    void ShowCrtFile(const QString& fileName);
    bool FormCloseQuery();
    QList<QWidget*> OffsetWidgets;
    QLabel* MapScaleL;
    TFormLoader FormLoader1;
};

TImportSosiDlg& ImportSosiDlg();
void InstallImportSosiDlg();
void UninstallImportSosiDlg();

// ImpZelkMapDlg.h — the dialog of the import of another map: placement,
// symbols and colours, the protect and north boxes, a cross-reference table.
#pragma once
#include "exchange/ImpZelkMap.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TImpZelkMapDlg : public TOForm {
public:
    explicit TImpZelkMapDlg(QWidget* parent = nullptr);

    // Shows the dialog from the prepared state; false on Cancel.
    bool Execute(const ImpZelkMap::TPrepared& prepared, ImpZelkMap::TSettings& settings);

    QRadioButton* MouseB;
    QRadioButton* OffsetB;
    QDoubleSpinBox* XOffsetB;
    QDoubleSpinBox* YOffsetB;
    QRadioButton* RealWorldB;
    QRadioButton* DoNotImportAnySymbolsAndColorsRb;
    QRadioButton* ExistSymNumberB;
    QRadioButton* ExistingSymbolsB;
    QRadioButton* ImportAllSymbolsAndColorsCb;
    QGroupBox* ColorsRg;
    QRadioButton* ColorsTopRb;
    QRadioButton* ColorsBottomRb;
    QCheckBox* ChangeSymbolStatusFromNormalToProtectCb;
    QCheckBox* RotatedObjectsWithSymbolsOrientatedToNorthCb;
    QGroupBox* CrtFileGb;
    QCheckBox* UseCrtB;
    QPushButton* LoadBtn;
    QLabel* FilenameB;
    QGroupBox* DatabaseGb;
    QCheckBox* ImportExistingDatabaseConnectionsCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    void UpdateEnable();
    void LoadBtnClick();

private:
    QLabel* XOffsetL;
    QLabel* YOffsetL;
    QString sCrtFile;
};

TImpZelkMapDlg& ImpZelkMapDlg();
void InstallImpZelkMapDlg();
void UninstallImpZelkMapDlg();

// MapGraticuleNameIndexDlg.h — the name index on a graticule: label style,
// text symbol, the index origin and the cell sizes in degrees and minutes.
// The command that would build the index does nothing yet.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMapGraticuleNameIndexDlg : public TOForm {
public:
    explicit TMapGraticuleNameIndexDlg(QWidget* parent = nullptr);

    // The index is not built here: returns without the dialog.
    static void Command() {}

    QGroupBox* StyleB;
    QRadioButton *Style0B, *Style1B, *Style2B, *Style3B, *Style4wgs84dmsB;
    QLineEdit* Style4E;
    QSpinBox* Style4IntUpDown;
    QLabel* Style4DecimalsL;
    QGroupBox* SymbolGroup;
    QComboBox* NameIndexSymbolSelector;
    QLabel* TextSymbolNameL;
    QGroupBox* GridB;
    QLabel *OriginLonL, *OriginLatL, *HorDistL, *VerDistL, *DegreesL, *MinutesL;
    QLineEdit *OriginLonDegE, *OriginLonMinE, *OriginLatDegE, *OriginLatMinE;
    QLineEdit *HorDistDegE, *HorDistMinE, *VerDistDegE, *VerDistMinE;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;

    void UpdateEnable();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TMapGraticuleNameIndexDlg& MapGraticuleNameIndexDlg();

// DirectAreaObjectsCcwDlg.h — Topology > Direct Area Objects CCW: the choice
// of areas, carried out by document/DirectAreaObjectsCcw on OK.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TDirectAreaObjectsCcwDlg : public TOForm {
public:
    explicit TDirectAreaObjectsCcwDlg(QWidget* parent = nullptr);

    QGroupBox* ChooseAreaObjectsGB;
    QRadioButton* AllAreaObjectsRb;
    QRadioButton* AllAreaObjectsFromSelectedSymbolsRb;
    QRadioButton* AllSelectedAreaObjectsRb;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    void Command();
    int32_t Choice() const;
    // A choice that cannot be carried out shows why and keeps the dialog open.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TDirectAreaObjectsCcwDlg& DirectAreaObjectsCcwDlg();

namespace DirectAreaObjectsCcwDialog {
void Install();
void Uninstall();
}

// ChangeSymbolsDlg.h — Object > Change Symbol (All Objects with Corresponding
// Symbol): the source (a symbol number, or an imported layer) and the target
// symbol, checked before the dialog closes.
#pragma once
#include "document/ChangeSymbols.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TChangeSymbolsDlg : public TOForm {
public:
    explicit TChangeSymbolsDlg(QWidget* parent = nullptr);

    QGroupBox* FromSymB;
    QRadioButton* FromSymbolNumberRb;
    QRadioButton* FromImportedLayerRb;
    QLineEdit* FromSymNumB;
    QComboBox* LayerB;
    QLabel* ToSymL;
    QLineEdit* ToSymB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    // Shows the dialog and changes the objects on OK.
    void Command();
    // The checks of OK, in order; false keeps the dialog open.
    bool FormCloseQuery();
    // The run as the dialog's controls ask for it.
    ChangeSymbols::TChangeSymbolsParameter Parameter() const;
    void UpdateControls();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TChangeSymbolsDlg& ChangeSymbolsDlg();

// EnlargeSymDlg.h — Symbol > Enlarge/Reduce: the factor, the choice of all
// symbols, and the command; and the Symbol menu's image-object check items.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;

class TEnlargeSymDlg : public TOForm {
public:
    explicit TEnlargeSymDlg(QWidget* parent = nullptr);

    QLabel* FactorL;
    QLineEdit* FactorE;
    TRealUpDown* FactorB;
    QLabel* PercentL;
    QCheckBox* AllSymB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Shows the dialog and, on OK, scales and stores the symbols in scope.
    void Command();
    // The factor within 20..500 %, else a message and the focus there.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TEnlargeSymDlg& EnlargeSymDlg();

namespace EnlargeSymUi {

// Puts Enlarge/Reduce and the image-object items into the main menu's
// command table; the items' check marks follow the map when the Symbol menu opens.
void Install(QWidget* owner);
void Uninstall();
// The image-object items' command: the other item keeps its mark.
void ToggleImageObjectsProtected();
void ToggleImageObjectsHidden();

}

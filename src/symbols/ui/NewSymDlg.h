// NewSymDlg.h — Symbol > New: the type of the new symbol, then that type's dialog.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TNewSymDlg : public TOForm {
public:
    explicit TNewSymDlg(QWidget* parent = nullptr);

    QGroupBox* SymTpB;
    QRadioButton* SymTpItems[6];
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The chosen item: 0 point, 1 line, 2 area, 3 text, 4 line text, 5 rectangle.
    int ItemIndex() const;
    void Command();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TNewSymDlg& NewSymDlg();

// SelectSymbolBySymbolNumberDlg.h — pick one symbol from a list sorted by
// number; it becomes the active symbol.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TSelectSymbolBySymbolNumberDlg : public TOForm {
public:
    explicit TSelectSymbolBySymbolNumberDlg(QWidget* parent = nullptr);

    QLabel* SymbolL;
    QComboBox* SymbolCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    void Command();
    // OK closes only with a chosen item.
    bool FormCloseQuery() const;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TSelectSymbolBySymbolNumberDlg& SelectSymbolBySymbolNumberDlg();

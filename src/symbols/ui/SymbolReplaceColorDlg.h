// SymbolReplaceColorDlg.h — Symbol > Replace > Color: one colour by another
// in all symbols or in the selected ones.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TSymbolReplaceColorDlg : public TOForm {
public:
    explicit TSymbolReplaceColorDlg(QWidget* parent = nullptr);

    QGroupBox* SymbolReplaceColorOptionRb;
    QRadioButton* OptionItems[2];   // all symbols, selected symbols
    QGroupBox* ColorGroup;
    QLabel* OldColorL;
    QComboBox* OldColorB;
    QLabel* NewColorL;
    QComboBox* NewColorB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    void Command(bool isPopup);
    int Option() const;
    void SetOption(int option);
    void LoadData();
    bool FormCloseQuery() const;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TSymbolReplaceColorDlg& SymbolReplaceColorDlg();

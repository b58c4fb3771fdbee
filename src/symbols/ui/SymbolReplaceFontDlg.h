// SymbolReplaceFontDlg.h — Symbol > Replace > Font: a new font for the text
// and line-text symbols of one font, or for the selected ones.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TSymbolReplaceFontDlg : public TOForm {
public:
    explicit TSymbolReplaceFontDlg(QWidget* parent = nullptr);

    QGroupBox* SymbolReplaceFontOptionRb;
    QRadioButton* OptionItems[2];   // all symbols with a specified font, selected symbols
    QComboBox* OldFontB;
    QGroupBox* NewFontGroup;
    QLabel* NewFontL;
    QComboBox* NewFontB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    void Command(bool isPopup);
    int Option() const;
    void SetOption(int option);
    void LoadData();
    void UpdateEnable();
    // OK closes only when both lists have a chosen entry.
    bool FormCloseQuery() const;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TSymbolReplaceFontDlg& SymbolReplaceFontDlg();

// CheckSymbolsDlg.h — after a map opens: the symbols other symbols name but
// the map lacks.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCheckSymbolsDlg : public TOForm {
public:
    explicit TCheckSymbolsDlg(QWidget* parent = nullptr);

    QLabel* SymbolsNotFoundL;
    QPlainTextEdit* SymbolsNotFoundMemo;
    QPushButton* OkBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Shows the missing references of the current map, if any; silent while
    // a script or processing chain runs.
    void Command();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCheckSymbolsDlg& CheckSymbolsDlg();
void InstallCheckSymbolsDlg();
void UninstallCheckSymbolsDlg();

// ByFontDlg.h — select every symbol that uses a chosen font.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

// The font entries behind FontB are kept in a static list in the .cpp, not in the object, so two
// instances would share them.
class TByFontDlg : public TOForm {
public:
    explicit TByFontDlg(QWidget* parent = nullptr);

    QLabel* FontL;
    QComboBox* FontB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void SelectByFont();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TByFontDlg& ByFontDlg();

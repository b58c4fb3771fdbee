// CsRenumberControls.h — the dialog that renumbers every control of the project.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsRenumberControlsDlg : public TOForm {
public:
    explicit TCsRenumberControlsDlg(QWidget* parent = nullptr);

    QLabel* OldFirstCodeL;
    QLineEdit* OldFirstCodeB;
    QLabel* NewFirstCodeL;
    QLineEdit* NewFirstCodeB;
    QCheckBox* CloseGapsB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    // OK only: an empty new first code keeps the dialog open.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsRenumberControlsDlg& CsRenumberControlsDlg();

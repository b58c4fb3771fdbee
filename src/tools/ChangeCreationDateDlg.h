// ChangeCreationDateDlg.h — Object > Change Creation Date: a date and time
// picked for the selected objects.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TChangeCreationDateDlg : public TOForm {
public:
    explicit TChangeCreationDateDlg(QWidget* parent = nullptr);

    QLabel* NewDateL;
    QDateTimeEdit* DatePicker;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    void Command();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TChangeCreationDateDlg& ChangeCreationDateDlg();

// PrintOnePageDlg.h — places the single page by its lower left corner.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TPrintOnePageDlg : public TOForm {
public:
    explicit TPrintOnePageDlg(QWidget* parent = nullptr);

    // Shows the dialog; on OK the page goes to the corner and true returns.
    static bool Command();

    QLabel* LeftL;
    QLineEdit* LeftE;
    QLabel* mmL1;
    QLabel* BottomL;
    QLineEdit* BottomE;
    QLabel* mmL2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    bool RealWorld = false;

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void OKBtnClick();
};

TPrintOnePageDlg& PrintOnePageDlg();

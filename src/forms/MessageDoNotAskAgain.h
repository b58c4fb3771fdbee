// MessageDoNotAskAgain.h — a Yes/No question with a "do not ask again" box.
// The caller keeps the box's choice in its own setting.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMessageDoNotAskAgainDlg : public TOForm {
public:
    explicit TMessageDoNotAskAgainDlg(QWidget* parent = nullptr);

    // Shows the merged message; doNotAskAgain := the box. Returns 6 (Yes),
    // 7 (No, also Escape), 2 (closed through the title bar), 0 on failure.
    int Command(const QString& sCaption, const QString& sText1, const QString& sText2, int iHelpContext,
                bool& doNotAskAgain);

    QLabel* MessageL;
    QCheckBox* DoNotAskAgainCb;
    QPushButton* YesBtn;
    QPushButton* NoBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

// The one instance, made at first use and kept until the program ends.
TMessageDoNotAskAgainDlg& MessageDoNotAskAgainDlg();

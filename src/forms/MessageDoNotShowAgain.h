// MessageDoNotShowAgain.h — an information message with a "do not show
// again" box; a ticked box switches the caller's Show…Message setting off.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMessageDoNotShowAgainDlg : public TOForm {
public:
    explicit TMessageDoNotShowAgainDlg(QWidget* parent = nullptr);

    // Callers call it only while their setting is true and pass that setting:
    // afterwards bShowMsgAgain := not the box.
    void Command(const QString& sCaption, const QString& sText1, const QString& sText2, int iHelpContext,
                 bool& bShowMsgAgain);

    QLabel* MessageL;
    QCheckBox* DoNotShowAgainCb;
    QPushButton* CloseBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void reject() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TMessageDoNotShowAgainDlg& MessageDoNotShowAgainDlg();

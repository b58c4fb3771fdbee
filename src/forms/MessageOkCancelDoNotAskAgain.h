// MessageOkCancelDoNotAskAgain.h — an OK/Cancel question with a "do not ask
// again" box. The choice lives in the caller's Show…Message setting, and a
// ticked box has all settings saved at once.
#pragma once
#include <functional>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMessageOkCancelDoNotAskAgainDlg : public TOForm {
public:
    explicit TMessageOkCancelDoNotAskAgainDlg(QWidget* parent = nullptr);

    // bShowMessage false: no window, result 1 (OK). Otherwise shows the
    // question; a ticked box sets bShowMessage false and saves the settings,
    // whichever button was pressed. Returns 1 (OK) or 2 (Cancel, also Escape).
    int Command(const QString& sCaption, const QString& sText1, const QString& sText2, int iHelpContext,
                bool& bShowMessage);

    QFrame* MessagePanel;
    QLabel* MessageL;
    QCheckBox* DoNotAskAgainCb;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void reject() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TMessageOkCancelDoNotAskAgainDlg& MessageOkCancelDoNotAskAgainDlg();

// Writes all program settings to the registry; the settings store binds it.
void SetSaveConfigRegistryHook(std::function<void()> hook);

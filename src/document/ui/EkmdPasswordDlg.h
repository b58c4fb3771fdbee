// EkmdPasswordDlg.h — asks for the password of an encrypted map being loaded
// as a background map; the check and its tries are EkmdPassword's.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

class TEkmdPasswordDlg : public TOForm {
public:
    explicit TEkmdPasswordDlg(QWidget* parent = nullptr);

    QLabel* DocumNameL;
    QLabel* PassL;
    QLineEdit* PassE;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* DocumentInfoBtn;
    TFormLoader FormLoader1;
    // The document being loaded while the dialog shows.
    TKmd* ActKmd = nullptr;

    // True when the document may be loaded.
    bool Command(TKmd& kmd);
    // Shows the dialog once for kmd; false unless closed with OK.
    bool Ask(TKmd& kmd, QString& typed);
    void DocumentInfoBtnClick();
    // OK closes only with more than 3 characters.
    bool FormCloseQuery();
    void done(int result) override;

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TEkmdPasswordDlg& EkmdPasswordDlg();
// Installs the dialog as the document loader's way to ask.
void InstallEkmdPasswordDlg();

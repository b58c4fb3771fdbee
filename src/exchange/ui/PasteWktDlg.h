// PasteWktDlg.h — the confirmation of a Well-Known Text paste: the pasted
// text shown before it becomes map objects.
#pragma once
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TPasteWktDlg : public TOForm {
public:
    explicit TPasteWktDlg(QWidget* parent = nullptr);

    QLabel* PastedTextL;
    QPlainTextEdit* PastedTextM;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Shows the text; true when it starts with a geometry keyword.
    bool CheckWellKnownText(const QString& text);
    // Asks, then clears the selection and makes the objects of the text.
    void Command(const QString& text);

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TPasteWktDlg& PasteWktDlg();

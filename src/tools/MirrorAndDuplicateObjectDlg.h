// MirrorAndDuplicateObjectDlg.h — Object > Mirror and duplicate: a modeless,
// stay-on-top dialog that mirrors the selection about the edge of its extent,
// or places mirrored copies beside it.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMirrorAndDuplicateObjectDlg : public TOForm {
public:
    explicit TMirrorAndDuplicateObjectDlg(QWidget* parent = nullptr);

    QGroupBox* MirrorTypeGroup;
    // Mirrors the x coordinates about a vertical line.
    QRadioButton* HorizontalB;
    // Mirrors the y coordinates about a horizontal line.
    QRadioButton* VerticalB;
    QPushButton* MirrorBtn;
    QPushButton* DuplicateBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    QToolButton* MirrorHint;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    // Shows the dialog, modeless, when enabled.
    void Command();
    void Mirror(bool duplicate);
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TMirrorAndDuplicateObjectDlg& MirrorAndDuplicateObjectDlg();

namespace MirrorAndDuplicateObject {
// Puts the dialog's command and its enabling query into the main menu's tables.
void Install();
void Uninstall();
}

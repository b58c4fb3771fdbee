// OvershootDlg.h — Topology > Remove Overshoots and Undershoots: the dialog of
// its two options and the tolerance, and the command.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;

class TOvershootDlg : public TOForm {
public:
    explicit TOvershootDlg(QWidget* parent = nullptr);

    QCheckBox* RemoveOvershootsB;
    QCheckBox* RemoveUndershootsB;
    QLabel* ToleranceL;
    QLineEdit* ToleranceE;
    TRealUpDown* ToleranceB;
    QLabel* UnitL;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    // The tolerance within its range, else a message and the focus there.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TOvershootDlg& OvershootDlg();

namespace Overshoot {

// Puts the command and its query into the main menu's tables.
void InstallDialog();
void UninstallDialog();

}

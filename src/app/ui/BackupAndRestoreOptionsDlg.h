// BackupAndRestoreOptionsDlg.h — backs the preferences and the shortcuts up
// into a registry text file and restores them from one.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TBackupAndRestoreOptionsDlg : public TOForm {
public:
    explicit TBackupAndRestoreOptionsDlg(QWidget* parent = nullptr);

    QGroupBox* BackupOptionsGb;
    QCheckBox* ZelkPreferencesCb;
    QCheckBox* ShortCutsCb;
    QPushButton* BackupBtn;
    QPushButton* RestoreBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    // A restore wrote values into the store since the dialog opened.
    bool isRestored = false;

    static bool IsFunctionEnabled() { return true; }
    void Command();
    void BackupBtnClick();
    void RestoreBtnClick();
    // The parts of the two buttons without their file dialogs.
    bool WriteBackup(const QString& fileName);
    bool RestoreFrom(const QString& fileName);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TBackupAndRestoreOptionsDlg& BackupAndRestoreOptionsDlg();

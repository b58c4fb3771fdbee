// GroupDlg.h — Object > Group... and Ungroup, Select > Select Group: named
// groups of objects.
#pragma once
#include <cstdint>
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TGroupDlg : public TOForm {
public:
    explicit TGroupDlg(QWidget* parent = nullptr);
    static TGroupDlg& Instance();

    static bool IsGroupFunctionEnable();
    static bool IsUnGroupFunctionEnable();
    static bool IsSelectGroupFunctionEnable();
    // Groups the selection under groupName; an empty name asks with the dialog.
    void GroupCommand(const QString& groupName);
    void UnGroupCommand();
    void SelectGroup(int32_t iGroup);
    // On OK: the name trimmed and cleaned; empty or existing names refused.
    bool FormCloseQuery();

    QLabel* GroupNameL;
    QLineEdit* GroupNameB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Registers the menu items, their enabling and the Select Group entries.
    static void Install();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

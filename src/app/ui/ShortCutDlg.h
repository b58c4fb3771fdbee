// ShortCutDlg.h — the dialog in which the user gives the main menu's commands
// their keys; closing it in any way applies and stores the list.
#pragma once

#include "shell/ShortCut.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TShortCutDlg : public TOForm {
public:
    explicit TShortCutDlg(QWidget* parent = nullptr);

    QListWidget* CommandB;
    QLabel* ShortCutL;
    QComboBox* ShortCutB;
    QPushButton* StandardBtn;
    QPushButton* AllStandardBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Shows the dialog; then the list goes onto the menu and into the store.
    void Command();

    // The program's list: from the store, onto the menu items, into the store.
    static void LoadAllShortCutsFromRegistryInList();
    static void AssignAllShortcutsToMenuItems();
    static void SaveAllShortCutsFromListInRegistry();

    void LoadListInComboBox();
    void CommandBClick();
    void ShortCutBDropDown();
    void ShortCutBChange();
    void StandardBtnClick();
    void AllStandardBtnClick();

    // Options > Shortcuts runs the dialog.
    static void Install();
    static void Uninstall();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    // The entry of the selected line; nullptr none.
    ShortCut::TEntry* Selected();
    // Another entry than the selected one holds the key.
    bool HeldByOther(const QString& key);
    bool Filling = false;
};

TShortCutDlg& ShortCutDlg();

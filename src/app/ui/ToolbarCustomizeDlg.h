// ToolbarCustomizeDlg.h — the dialog in which the user picks the buttons the
// main toolbars show, for all five toolbars or for one.
#pragma once
#include <map>
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TToolbarCustomizeDlg : public TOForm {
public:
    explicit TToolbarCustomizeDlg(QWidget* parent = nullptr);

    // The five groups by name, their check boxes and icons by button name.
    std::map<QString, QGroupBox*> Groups;
    std::map<QString, QCheckBox*> CheckBoxes;
    std::map<QString, QLabel*> IconsOf;
    QWidget* Spacer[6];
    QWidget* ButtonPanel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // 0 all toolbars; 1 standard, 2 edit and drawing, 3 edit functions,
    // 4 view, 5 mobile; the keypad toolbar's 6 has no buttons of its own
    // to offer and shows all.
    void Command(int cToolbarIndex);
    void SetupDialog(int toolbarIndex);
    void LoadCheckBoxesFromToolbars();
    void AssignCheckBoxesToToolbars();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TToolbarCustomizeDlg& ToolbarCustomizeDlg();

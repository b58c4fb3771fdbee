// LoadColorsAndSymbolsFromDlg.h — Map > Load Colors From and Map > Load
// Symbols and Colors From: their option dialogs and commands.
#pragma once

#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

class TLoadColorsFromDlg : public TOForm {
public:
    explicit TLoadColorsFromDlg(QWidget* parent = nullptr);

    QGroupBox* ColorsRg;
    QRadioButton* ReplaceRb;
    QRadioButton* AddRb;
    QLabel* LanguageL;
    QComboBox* LanguageCb;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // fileName: asked for when empty.
    void Command(QString fileName = QString());

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TLoadColorsFromDlg& LoadColorsFromDlg();

class TLoadColorsAndSymbolsFromDlg : public TOForm {
public:
    explicit TLoadColorsAndSymbolsFromDlg(QWidget* parent = nullptr);

    QGroupBox* SymbolsRg;
    QRadioButton* ReplaceRb;
    QRadioButton* AddRb;
    QLabel* LanguageL;
    QComboBox* LanguageCb;
    QGroupBox* CrtFileGb;
    QCheckBox* UseCrtB;
    QLabel* FilenameL;
    QLabel* FilenameB;
    QPushButton* LoadBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    TKmd* TemplateKmd = nullptr;

    // fileName: asked for when empty.
    void Command(QString fileName = QString());
    // Scripts: nothing.
    bool XmlCommand(const QString&) { return false; }
    void LoadBtnClick();
    void UseCrtBClick();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TLoadColorsAndSymbolsFromDlg& LoadColorsAndSymbolsFromDlg();

namespace LoadColorsAndSymbolsFromUi {

// The two Map menu commands, the Shift key the start folders ask for and
// the save dialog of cross-reference tables.
void Install(QWidget* owner);
void Uninstall();

}

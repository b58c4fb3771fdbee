// FindReplaceTextDlg.h — Object > Find and replace text: a modeless,
// stay-on-top window that finds text objects by their text one after another,
// replaces the text found or every match, or deletes the object found.
#pragma once
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

namespace FindReplaceText {
struct TOptions;
}

class TFindReplaceTextDlg : public TOForm {
public:
    explicit TFindReplaceTextDlg(QWidget* parent = nullptr);

    QGroupBox* FindGroup;
    QComboBox* FindTextB;
    QPushButton* FindTextBtn;
    QCheckBox* CaseSensitiveB;
    QCheckBox* WholeWordsB;
    QCheckBox* AutoFillCb;
    QPushButton* DeleteObjectBtn;
    QGroupBox* TextObjectsRg;
    QRadioButton* AllTextObjectsRb;
    QRadioButton* SelectedSymbolsTextObjectsRb;
    QGroupBox* ReplaceGroup;
    QLineEdit* ReplaceTextB;
    QPushButton* ReplaceTextBtn;
    QPushButton* ReplaceAllBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    bool isFirstStart = true;

    // Opens the window (modeless) on an open document.
    void Command();
    bool SelectByText(const QString& text);
    void FindTextBtnClick();
    void ReplaceTextBtnClick();
    void ReplaceAllBtnClick();
    void DeleteObjectBtnClick();
    void CheckboxClick();
    void UpdateControls();
    // The drop-down's list: earlier texts, and with AutoFillCb the document's.
    void Refresh();
    void FormShow() override;
    void FormActivate();
    void FormDeactivate();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void Remember(const QString& text);
    // The text of the find box, the map's search text from now on, remembered.
    QString TakeFindText(TKmd& kmd);
    // What the check boxes and the radio buttons ask of the search.
    FindReplaceText::TOptions Options() const;
    QStringList EarlierTexts;
    bool Deactivated = false;
};

TFindReplaceTextDlg& FindReplaceTextDlg();

namespace FindReplaceTextDialog {
// Puts the window's command into the main menu's table.
void Install();
void Uninstall();
}

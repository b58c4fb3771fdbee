// ZelkUpdaterDlg.h — the update offer at start-up and the download dialog
// of the Help menu. Both send the user to the download page.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

struct TUpdateOffer;

// The result of Skip this version.
constexpr int IdIgnore = 5;

class TZelkUpdaterForm : public TOForm {
public:
    explicit TZelkUpdaterForm(QWidget* parent = nullptr);
    // The user's choice as a dialog result: IDOK download, IDIGNORE skip,
    // anything else remind me later.
    int Command(const TUpdateOffer& offer);

    QLabel* TitleL;
    QLabel* UpdateAvailableL;
    QLabel* ReleaseNotesL;
    QTextBrowser* ReleaseNotesM;
    QLabel* WikiL;
    QPushButton* SkipThisVersionBtn;
    QPushButton* RemindMeLaterBtn;
    QPushButton* DownloadAndInstallUpdateBtn;
    TFormLoader FormLoader1;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

class TDownloadUpdateDlg : public TOForm {
public:
    explicit TDownloadUpdateDlg(QWidget* parent = nullptr);
    // text: the line naming the version offered and the installed one.
    void Command(const QString& text);

    QLabel* ClosingWarningL;
    QPushButton* DownloadAndInstallUpdateBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

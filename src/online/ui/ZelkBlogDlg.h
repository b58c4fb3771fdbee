// ZelkBlogDlg.h — the newest posts of the maker's blog, shown at start-up.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TZelkBlogForm : public TOForm {
public:
    explicit TZelkBlogForm(QWidget* parent = nullptr);
    // True when closed with Close.
    bool Command(const QString& html);

    // Shows the page; loads nothing, neither from the network nor from files.
    QTextBrowser* WebBrowser;
    QLabel* GoToZelkBlogOnWwwL;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

namespace OnlineUi {
// Installs the online dialogs behind the online services' hooks.
void Install();
void Uninstall();
}

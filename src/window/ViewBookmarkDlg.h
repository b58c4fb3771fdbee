// ViewBookmarkDlg.h — the Create Bookmark and Manage Bookmarks dialogs, and
// the Bookmarks submenu of the View menu.
#pragma once
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TViewBookmarkCreateDlg : public TOForm {
public:
    explicit TViewBookmarkCreateDlg(QWidget* parent = nullptr);

    QLabel* BookmarkNameL;
    QLineEdit* BookmarkNameB;
    QLabel* BookmarkDescL;
    QPlainTextEdit* BookmarkDescB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    bool Command();
    bool AddBookmarkToList(const QString& name, const QString& description);
    // Jumps to bookmark i (0-based) and shows its description as the hint.
    static bool ViewBookmark(int i);

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

class TViewBookmarkManageDlg : public TOForm {
public:
    explicit TViewBookmarkManageDlg(QWidget* parent = nullptr);

    QLabel* BookmarkListL;
    QListWidget* BookmarkListB;
    QLabel* BookmarkDescL;
    QPlainTextEdit* BookmarkDescB;
    QPushButton* DeleteBtn;
    QPushButton* RenameBtn;
    QPushButton* UpdateWindowBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    QStringList tempBookmarkList;
    int iLastSavedItem = -1;
    int oldBookmarkCount = 0;

    // OK rewrites the bookmarks from the working copy; Cancel changes nothing.
    bool Command();
    void Refresh();
    void BookmarkListBClick();
    void DeleteBtnClick();
    void RenameBtnClick();
    void UpdateWindowBtnClick();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    // The one selected row, or -1 when none or several are.
    int SingleSelected() const;
};

TViewBookmarkCreateDlg& ViewBookmarkCreateDlg();
TViewBookmarkManageDlg& ViewBookmarkManageDlg();

namespace ViewBookmarkMenu {
// Registers the Create and Manage commands (and the ruler-guide management).
void InstallCommands();
}

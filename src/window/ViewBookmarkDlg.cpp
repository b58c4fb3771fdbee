// ViewBookmarkDlg.cpp — creating, managing and choosing view bookmarks.
#include "window/ViewBookmarkDlg.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/ViewBookmarks.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformModal.h"
#include "window/RulerGuidesDlg.h"
#include "window/Work.h"

namespace {

// Two modal dialogs that work on the current document's view bookmarks. The first gathers a name
// and a description and hands them to ViewBookmarks; the second edits tempBookmarkList, a copy of
// the stored entries taken in its Command, and writes it back after OK. List rows and entries of
// the copy share their index. iLastSavedItem names the entry whose description stands in the memo,
// so the text must be stored there before the memo shows something else. InstallCommands ties the
// dialogs to the menu commands.
QString BookmarkWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The memo keeps at most 256 characters.
void LimitMemo(QPlainTextEdit* memo) {
    // setPlainText raises textChanged again, but the nested call finds 256 characters and stops
    // there. Pasting 300 characters keeps the first 256. A line break counts as one here although
    // MemoText stores two characters for it.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString t = memo->toPlainText();
        if (t.size() > 256) {
            memo->setPlainText(t.left(256));
            // Replacing the text puts the cursor at the start, so it is moved back to where typing
            // goes on.
            memo->moveCursor(QTextCursor::End);
        }
    });
}

// Line breaks are stored as carriage return and line feed.
QString MemoText(const QPlainTextEdit* memo) { return memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
// The reverse of MemoText, for display. It works on a copy because replace changes the string it
// is called on.
QString ShownText(const QString& stored) { return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}

// --- Create ---

TViewBookmarkCreateDlg::TViewBookmarkCreateDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ViewBookmarkCreateDlg"));
    BookmarkNameL = new QLabel(this);
    BookmarkNameB = new QLineEdit(this);
    BookmarkDescL = new QLabel(this);
    BookmarkDescB = new QPlainTextEdit(this);
    LimitMemo(BookmarkDescB);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(BookmarkNameL);
    all->addWidget(BookmarkNameB);
    all->addWidget(BookmarkDescL);
    all->addWidget(BookmarkDescB);
    all->addLayout(buttons);
    OKBtn->setDefault(true);
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    // The handler is in place before FormCreate registers the loader, so a load brought about by
    // the registration finds it.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TViewBookmarkCreateDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TViewBookmarkCreateDlg.FormCreate"));
}

// Captions, font and help context are set here and not in the constructor, so they can be loaded
// again without rebuilding the widgets.
void TViewBookmarkCreateDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1044;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ViewBookmarkCreate);
    BookmarkNameL->setText(s_Name + QLatin1Char(':'));
    BookmarkDescL->setText(s_Description + QLatin1Char(':'));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Widgets keep their text between showings of the same dialog object, so both fields are emptied
// each time.
void TViewBookmarkCreateDlg::FormShow() {
    BookmarkNameB->clear();
    BookmarkDescB->clear();
    BookmarkNameB->setFocus();
}

// Without a document or its view nothing is added and false comes back without a message.
bool TViewBookmarkCreateDlg::AddBookmarkToList(const QString& name, const QString& description) {
    if (!CurrentKmd || !CurrentKmd->View)
        return false;
    return ViewBookmarks::AddBookmarkToList(*CurrentKmd, name, description);
}

// True means that OK was pressed and the bookmark was really added; Cancel, a refused bookmark and
// an exception give false. The fields are read after the dialog has closed, while its widgets
// still exist.
bool TViewBookmarkCreateDlg::Command() {
    try {
        if (ShowModal() == QDialog::Accepted)
            return AddBookmarkToList(BookmarkNameB->text(), MemoText(BookmarkDescB));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ViewBookmarkCreateDlg.Command"), BookmarkWhat(e));
    }
    return false;
}

bool TViewBookmarkCreateDlg::ViewBookmark(int i) {
    if (!CurrentKmd || !CurrentKmd->View)
        return false;
    QString hint;
    // The hint is filled by this call, so the status bar is touched only when the jump succeeded.
    if (!ViewBookmarks::ViewBookmark(*CurrentKmd, i, hint))
        return false;
    ShowHintOnStatusBar(hint);
    return true;
}

// --- Manage ---

TViewBookmarkManageDlg::TViewBookmarkManageDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ViewBookmarkManageDlg"));
    BookmarkListL = new QLabel(this);
    BookmarkListB = new QListWidget(this);
    // Several rows may be selected for deleting. Renaming, updating and describing need exactly
    // one, which SingleSelected checks.
    BookmarkListB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BookmarkDescL = new QLabel(this);
    BookmarkDescB = new QPlainTextEdit(this);
    LimitMemo(BookmarkDescB);
    DeleteBtn = new QPushButton(this);
    RenameBtn = new QPushButton(this);
    UpdateWindowBtn = new QPushButton(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* side = new QVBoxLayout;
    side->addWidget(DeleteBtn);
    side->addWidget(RenameBtn);
    side->addWidget(UpdateWindowBtn);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(BookmarkListB, 1);
    top->addLayout(side);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(BookmarkListL);
    all->addLayout(top);
    all->addWidget(BookmarkDescL);
    all->addWidget(BookmarkDescB);
    all->addLayout(buttons);
    OKBtn->setDefault(true);
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    QObject::connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    QObject::connect(RenameBtn, &QPushButton::clicked, this, [this] { RenameBtnClick(); });
    QObject::connect(UpdateWindowBtn, &QPushButton::clicked, this, [this] { UpdateWindowBtnClick(); });
    // Listening to the selection rather than to clicks lets keyboard moves store and load
    // descriptions too.
    QObject::connect(BookmarkListB, &QListWidget::itemSelectionChanged, this, [this] { BookmarkListBClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TViewBookmarkManageDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TViewBookmarkManageDlg.FormCreate"));
}

void TViewBookmarkManageDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1044;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ViewBookmarkManage);
    BookmarkListL->setText(s_Name + QLatin1Char(':'));
    BookmarkDescL->setText(s_Description + QLatin1Char(':'));
    DeleteBtn->setText(s_Delete);
    RenameBtn->setText(s_Rename + QStringLiteral("..."));
    UpdateWindowBtn->setText(s_UpdateWindow);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TViewBookmarkManageDlg::FormShow() {
    Refresh();
    // Refresh leaves the focus on OK, so the list has to take it afterwards.
    BookmarkListB->setFocus();
}

int TViewBookmarkManageDlg::SingleSelected() const {
    int found = -1;
    for (int i = 0; i < BookmarkListB->count(); ++i)
        if (BookmarkListB->item(i)->isSelected()) {
            // A second selected row makes the answer ambiguous: with rows 2 and 5 selected, found
            // is 2 when row 5 ends the search with -1.
            if (found >= 0)
                return -1;
            found = i;
        }
    return found;
}

// Rebuilds the rows from the working copy. The memo is emptied here, so callers set iLastSavedItem
// to -1 beforehand; an index left standing would let the empty text overwrite that entry's
// description later.
void TViewBookmarkManageDlg::Refresh() {
    ReportInternalErrors("ViewBookmarkManageDlg.Refresh", [this] {
        // A selection signal during the rebuild would run BookmarkListBClick, which writes the
        // memo into the working copy.
        const QSignalBlocker block(BookmarkListB);
        BookmarkListB->clear();
        BookmarkDescB->clear();
        BookmarkDescB->setEnabled(false);
        if (tempBookmarkList.isEmpty()) {
            DeleteBtn->setEnabled(false);
        } else {
            for (const QString& s : tempBookmarkList)
                BookmarkListB->addItem(GetFirstField(s));
            DeleteBtn->setEnabled(true);
        }
        // The new rows start unselected, so this turns the button off until one row is chosen.
        UpdateWindowBtn->setEnabled(SingleSelected() >= 0);
        OKBtn->setFocus();
    });
}

void TViewBookmarkManageDlg::BookmarkListBClick() {
    ReportInternalErrors("ViewBookmarkManageDlg.BookmarkListBClick", [this] {
        const int i = SingleSelected();
        if (i >= 0) {
            // The edited text goes back to its own entry before the memo is refilled. Moving from
            // row 0 to row 2 stores the memo in entry 0, shows entry 2 and sets iLastSavedItem to
            // 2.
            if (iLastSavedItem >= 0 && iLastSavedItem < tempBookmarkList.size())
                SetStrField(tempBookmarkList[iLastSavedItem], QLatin1Char('d'), MemoText(BookmarkDescB));
            BookmarkDescL->setEnabled(true);
            BookmarkDescB->setPlainText(ShownText(GetStrField(tempBookmarkList[i], QLatin1Char('d'))));
            iLastSavedItem = i;
            BookmarkDescB->setEnabled(true);
            UpdateWindowBtn->setEnabled(true);
        } else {
            // The memo's text of the bookmark shown last is kept before it goes.
            if (iLastSavedItem >= 0 && iLastSavedItem < tempBookmarkList.size())
                SetStrField(tempBookmarkList[iLastSavedItem], QLatin1Char('d'), MemoText(BookmarkDescB));
            // The memo no longer belongs to an entry; otherwise the next selection change would
            // store its emptied text in the old one.
            iLastSavedItem = -1;
            BookmarkDescL->setEnabled(false);
            BookmarkDescB->clear();
            BookmarkDescB->setEnabled(false);
            UpdateWindowBtn->setEnabled(false);
        }
    });
}

void TViewBookmarkManageDlg::DeleteBtnClick() {
    ReportInternalErrors("ViewBookmarkManageDlg.DeleteBtnClick", [this] {
        int deleted = 0;
        for (int i = 0; i < BookmarkListB->count(); ++i)
            if (BookmarkListB->item(i)->isSelected()) {
                // Each removal shifts the later entries down while the list rows stay until
                // Refresh. With rows 1 and 3 selected, entry 1 goes first, then index 3 - 1 = 2,
                // which is the former entry 3.
                tempBookmarkList.removeAt(i - deleted);
                ++deleted;
            }
        // Indexes have moved, and no description is lost: a memo still in use belonged to the
        // single deleted entry, and with several rows selected its text was stored already.
        iLastSavedItem = -1;
        Refresh();
        OKBtn->setFocus();
    });
}

void TViewBookmarkManageDlg::RenameBtnClick() {
    ReportInternalErrors("ViewBookmarkManageDlg.RenameBtnClick", [this] {
        const int i = SingleSelected();
        if (i < 0)
            return;
        QInputDialog box(this);
        box.setWindowTitle(s_Rename);
        box.setLabelText(QString());
        box.setTextValue(GetFirstField(tempBookmarkList[i]));
        // Cancelling keeps the name as it was.
        if (Platform::RunModal(box) != QDialog::Accepted)
            return;
        const QString name = box.textValue().trimmed();
        SetFirstField(tempBookmarkList[i], name);
        // Only this row's text changes. A Refresh would drop the selection and the description
        // being edited.
        BookmarkListB->item(i)->setText(name);
    });
}

void TViewBookmarkManageDlg::UpdateWindowBtnClick() {
    ReportInternalErrors("ViewBookmarkManageDlg.UpdateWindowBtnClick", [this] {
        const int i = SingleSelected();
        if (i < 0 || !CurrentKmd || !CurrentKmd->View)
            return;
        // Puts the present centre and zoom into the working copy, so Cancel still discards them.
        ViewBookmarks::SetBookmarkView(tempBookmarkList[i], CurrentKmd->View->Offset, CurrentKmd->View->Zoom);
    });
}

bool TViewBookmarkManageDlg::Command() {
    bool stored = false;
    try {
        if (!CurrentKmd || !CurrentKmd->View)
            return false;
        // The stored strings are copied one by one, which lets the dialog delete and rename freely
        // before anything reaches the document.
        const TNumStringList& list = CurrentKmd->View->BookmarkList;
        oldBookmarkCount = list.Count();
        tempBookmarkList.clear();
        for (int i = 0; i < list.Count(); ++i)
            tempBookmarkList << list.Strings(i);
        iLastSavedItem = -1;
        if (ShowModal() == QDialog::Accepted) {
            // Pressing OK changes no selection, so the description still in the memo has to be
            // stored here before the list is written back.
            if (iLastSavedItem >= 0 && iLastSavedItem < tempBookmarkList.size())
                SetStrField(tempBookmarkList[iLastSavedItem], QLatin1Char('d'), MemoText(BookmarkDescB));
            stored = ViewBookmarks::ReplaceBookmarks(*CurrentKmd, tempBookmarkList);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ViewBookmarkManageDlg.Command"), BookmarkWhat(e));
    }
    // Reached after OK, Cancel and an exception alike, so no working copy outlives the dialog.
    tempBookmarkList.clear();
    return stored;
}

TViewBookmarkCreateDlg& ViewBookmarkCreateDlg() { return MessageDialogs::Instance<TViewBookmarkCreateDlg>(); }
TViewBookmarkManageDlg& ViewBookmarkManageDlg() { return MessageDialogs::Instance<TViewBookmarkManageDlg>(); }

namespace ViewBookmarkMenu {

// The commands test for an open map when they run, not when they are registered, so registering
// needs no document.
void InstallCommands() {
    auto& commands = Commands::FeatureCommands();
    commands[QStringLiteral("ViewBookmarksCreate")] = [] {
        if (MapIsOpen && CurrentKmd)
            ViewBookmarkCreateDlg().Command();
    };
    commands[QStringLiteral("ViewBookmarksManage")] = [] {
        if (MapIsOpen && CurrentKmd)
            ViewBookmarkManageDlg().Command();
    };
    commands[QStringLiteral("ViewRulerGuidesManage")] = [] {
        if (MapIsOpen && CurrentKmd)
            RulerGuidesDlg().Command(true);
    };
}

}

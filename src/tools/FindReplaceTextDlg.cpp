// FindReplaceTextDlg.cpp — the Find and replace text window.
#include "tools/FindReplaceTextDlg.h"

#include <exception>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "document/FindReplaceText.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/Commands.h"
#include "shell/ShortCut.h"
#include "tools/ToolDialogs.h"
#include "tools/WrText.h"
#include "window/Work.h"

namespace {

const QString FindDlgWhere = QStringLiteral("FindReplaceTextDlg");

// The typed text becomes the one searched for: another text searches again
// from the first object.
void TakeSearchText(TKmd& kmd, const QString& text)
{
    // The same text keeps FindObjectIndex, so pressing Find again goes on from the last hit
    // instead of starting over.
    if (text == FindReplaceText::LastSearchText)
        return;
    kmd.FindObjectIndex = 0;
    FindReplaceText::LastSearchText = text;
}
// Reading every text of a larger map would keep the window from opening at once.
constexpr uint32_t FindDlgAutoFillEntries = 50000;
constexpr int FindDlgAutoFillTexts = 5000;

// Runs the body of a handler and reports a std::exception instead of letting it travel into Qt's
// event loop. The handler's name completes the message, as in "FindReplaceTextDlg.FormCreate".
template <typename F>
void FindDlgGuarded(const char* handler, F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        InternalErrorMessage(FindDlgWhere + QLatin1Char('.') + QLatin1String(handler), ExceptionText(e));
    }
}

// The hit in the middle of the window unless it is in sight already.
void FindDlgBringIntoView(TKmd& kmd, uint32_t l)
{
    const TObjectIndex* e = kmd.Entry(l);
    if (!e || !kmd.View)
        return;
    const LRect& rc = e->rc;
    const LRect& v = VisibleMapRect;
    // An empty visible rectangle counts as not in sight. With v from 0 to 1000 and a hit from 900
    // to 1100 the hit is only partly visible, so the view is centred on 1000.
    const bool inSight = v.x2 > v.x1 && rc.x1 >= v.x1 && rc.x2 <= v.x2 && rc.y1 >= v.y1 && rc.y2 <= v.y2;
    // The sum is taken in 64 bits, since two large int32 coordinates could overflow, and the mask
    // strips the flag bits. Only the offset changes here; the callers redraw afterwards.
    if (!inSight)
        kmd.View->Offset = TPoint{int32_t((int64_t(rc.x1) + rc.x2) / 2) & CoordinateMask,
                                  int32_t((int64_t(rc.y1) + rc.y2) / 2) & CoordinateMask};
}

}

// The widgets are children of the form or of its groups, so Qt deletes them with it. FormCreate
// runs last because it works on widgets made above.
TFindReplaceTextDlg::TFindReplaceTextDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("FindReplaceTextDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    FindGroup = new QGroupBox(this);
    FindTextB = new QComboBox(FindGroup);
    FindTextB->setEditable(true);
    // Enter in the field adds nothing to the list; entries come only through Refresh.
    FindTextB->setInsertPolicy(QComboBox::NoInsert);
    FindTextB->setMinimumWidth(260);
    // A completion typed into the field would be searched for: the list only offers.
    FindTextB->setCompleter(nullptr);
    FindTextBtn = new QPushButton(FindGroup);
    CaseSensitiveB = new QCheckBox(FindGroup);
    WholeWordsB = new QCheckBox(FindGroup);
    AutoFillCb = new QCheckBox(FindGroup);
    DeleteObjectBtn = new QPushButton(FindGroup);
    TextObjectsRg = new QGroupBox(FindGroup);
    AllTextObjectsRb = new QRadioButton(TextObjectsRg);
    SelectedSymbolsTextObjectsRb = new QRadioButton(TextObjectsRg);
    AllTextObjectsRb->setChecked(true);
    auto* texts = new QVBoxLayout(TextObjectsRg);
    texts->addWidget(AllTextObjectsRb);
    texts->addWidget(SelectedSymbolsTextObjectsRb);
    auto* find = new QGridLayout(FindGroup);
    find->addWidget(FindTextB, 0, 0, 1, 2);
    find->addWidget(FindTextBtn, 0, 2);
    find->addWidget(CaseSensitiveB, 1, 0);
    find->addWidget(AutoFillCb, 1, 1);
    find->addWidget(DeleteObjectBtn, 1, 2);
    find->addWidget(WholeWordsB, 2, 0, 1, 2);
    find->addWidget(TextObjectsRg, 3, 0, 1, 3);
    ReplaceGroup = new QGroupBox(this);
    ReplaceTextB = new QLineEdit(ReplaceGroup);
    ReplaceTextBtn = new QPushButton(ReplaceGroup);
    ReplaceAllBtn = new QPushButton(ReplaceGroup);
    auto* replace = new QGridLayout(ReplaceGroup);
    replace->addWidget(ReplaceTextB, 0, 0, 1, 2);
    replace->addWidget(ReplaceTextBtn, 0, 2);
    replace->addWidget(ReplaceAllBtn, 1, 2);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row({CloseBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(FindGroup);
    all->addWidget(ReplaceGroup);
    all->addLayout(buttons);

    // editTextChanged fires for typing as well as for choosing a list entry, so the buttons follow
    // both.
    connect(FindTextB, &QComboBox::editTextChanged, this, [this] { UpdateControls(); });
    connect(ReplaceTextB, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(FindTextBtn, &QPushButton::clicked, this, [this] { FindTextBtnClick(); });
    connect(ReplaceTextBtn, &QPushButton::clicked, this, [this] { ReplaceTextBtnClick(); });
    connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] { ReplaceAllBtnClick(); });
    connect(DeleteObjectBtn, &QPushButton::clicked, this, [this] { DeleteObjectBtnClick(); });
    // clicked comes from the user only, not from setChecked, so presetting the boxes in code does
    // not restart the search.
    for (QCheckBox* b : {CaseSensitiveB, WholeWordsB})
        connect(b, &QCheckBox::clicked, this, [this] { CheckboxClick(); });
    // Auto-fill changes only what the list offers, so the search position is kept.
    connect(AutoFillCb, &QCheckBox::clicked, this, [this] { FindDlgGuarded("AutoFillCbClick", [this] { Refresh(); }); });
    for (QRadioButton* b : {AllTextObjectsRb, SelectedSymbolsTextObjectsRb})
        connect(b, &QRadioButton::clicked, this, [this] {
            FindDlgGuarded("TextObjectsRgClick", [this] {
                // Another set of objects is searched now, so the search starts over; the list is
                // rebuilt because it is filtered by the same choice.
                if (CurrentKmd)
                    CurrentKmd->FindObjectIndex = 0;
                Refresh();
            });
        });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Set before FormCreate hands FormLoader1 to the form, so the callback is in place by then.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TFindReplaceTextDlg::FormCreate()
{
    FindDlgGuarded("FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        // Enter in this dialog presses Find.
        FindTextBtn->setDefault(true);
        CaseSensitiveB->setChecked(false);
        WholeWordsB->setChecked(false);
        isFirstStart = true;
    });
}

void TFindReplaceTextDlg::FormLoader1LoadStrings(TFormLoader*)
{
    SetFormFontByLanguage(this);
    setWindowTitle(s_FindAndReplaceText);
    FindGroup->setTitle(s_FindText);
    FindTextBtn->setText(s_FindCaption);
    CaseSensitiveB->setText(s_CaseSensitive);
    WholeWordsB->setText(s_WholeWordsOnly);
    AutoFillCb->setText(s_AutoFill);
    DeleteObjectBtn->setText(s_DeleteObject);
    TextObjectsRg->setTitle(s_TextObjects);
    AllTextObjectsRb->setText(s_AllTextObjects);
    SelectedSymbolsTextObjectsRb->setText(s_AllTextObjectsFromSelectedSymbols);
    ReplaceGroup->setTitle(s_ReplaceWith);
    ReplaceTextBtn->setText(s_Replace);
    ReplaceAllBtn->setText(s_ReplaceAll);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

void TFindReplaceTextDlg::Command()
{
    if (!MapIsOpen || !CurrentKmd)
        return;
    ToolDialogs::ShowInFront(*this);
}

void TFindReplaceTextDlg::FormShow()
{
    try {
        // Shift is taken from the program's own flag or from the keyboard as it is now. Holding it
        // opens the window without collecting the document's texts.
        const bool shift = ShiftDown || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
        if (shift)
            AutoFillCb->setChecked(false);
        else if (isFirstStart)
            AutoFillCb->setChecked(CurrentKmd && CurrentKmd->nIndex < FindDlgAutoFillEntries);
        // Needs the auto-fill box settled first, since the box decides whether the document's
        // texts are read.
        Refresh();
        // Text already in the field is kept; only an empty field takes the first entry of the
        // list.
        if (FindTextB->count() > 0 && FindTextB->currentText().isEmpty())
            FindTextB->setCurrentIndex(0);
        // With everything selected, the first key typed replaces the old text.
        FindTextB->lineEdit()->selectAll();
        FindTextB->setFocus();
        UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("FindReplaceTextDlg.FormShow"), ExceptionText(e));
    }
}

void TFindReplaceTextDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    // Qt sends the same event for gaining and losing activation, so isActiveWindow tells the two
    // apart. A window that is already hidden is not treated as deactivated.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else if (isVisible())
            FormDeactivate();
    }
}

void TFindReplaceTextDlg::FormActivate()
{
    FindDlgGuarded("FormActivate", [this] {
        // The cut, copy and paste shortcuts are withdrawn while this window is active;
        // FormDeactivate and closeEvent put them back.
        ShortCut::DeleteCutCopyPasteShortCuts();
        UpdateControls();
        const TKmd* kmd = CurrentKmd;
        // Something else was selected meanwhile: the search goes on from where it stood.
        if (kmd && FindTextBtn->isEnabled() && kmd->FindObjectIndex != 0 && kmd->FindObjectIndex != SingleSelectedObject)
            SelectByText(FindReplaceText::LastSearchText);
        // The document may have been edited while another window was active, so the list is built
        // again on the return.
        if (Deactivated)
            Refresh();
        Deactivated = false;
    });
}

void TFindReplaceTextDlg::FormDeactivate()
{
    FindDlgGuarded("FormDeactivate", [this] {
        ShortCut::SetCutCopyPasteShortCuts();
        Deactivated = true;
        WrText::WrTextDeactivate();
    });
}

void TFindReplaceTextDlg::closeEvent(QCloseEvent* event)
{
    // The Close button calls close(), which sets no Accepted result before this test, so the
    // search text survives for the next opening.
    if (result() == QDialog::Accepted)
        FindReplaceText::LastSearchText.clear();
    // Restored here too, because a window that is hidden when it loses activation does not run
    // FormDeactivate.
    ShortCut::SetCutCopyPasteShortCuts();
    TOForm::closeEvent(event);
}

void TFindReplaceTextDlg::UpdateControls()
{
    // Also guards the use of CurrentKmd further down: the && stops before the pointer when no map
    // is open.
    const bool open = MapIsOpen && CurrentKmd;
    const bool text = !FindTextB->currentText().isEmpty();
    FindTextBtn->setEnabled(open && text);
    ReplaceTextBtn->setEnabled(open && text);
    ReplaceAllBtn->setEnabled(open && text);
    // Delete is offered only while the object found is still the single selected one: found 12 and
    // selected 12 enable it, selected 15 does not. Without the test for 0, nothing found and
    // nothing selected would count as a match.
    DeleteObjectBtn->setEnabled(open && CurrentKmd->FindObjectIndex != 0
                                && CurrentKmd->FindObjectIndex == SingleSelectedObject);
}

void TFindReplaceTextDlg::Refresh()
{
    // Saved first, because clear() empties the edit field as well.
    const QString typed = FindTextB->currentText();
    // Works on a copy, so the document's texts do not end up among the remembered ones.
    QStringList items = EarlierTexts;
    if (AutoFillCb->isChecked() && CurrentKmd) {
        FindReplaceText::TOptions o;
        o.SelectedSymbolsOnly = SelectedSymbolsTextObjectsRb->isChecked();
        items << FindReplaceText::DocumentTexts(*CurrentKmd, o, FindDlgAutoFillTexts);
    }
    items.sort(Qt::CaseInsensitive);
    // The comparison here is case-sensitive although the sort is not: "Road" and "road" both stay,
    // next to each other.
    items.removeDuplicates();
    // Holds back the change signals while the list is emptied and refilled; UpdateControls is
    // called once at the end instead.
    const QSignalBlocker block(FindTextB);
    FindTextB->clear();
    FindTextB->addItems(items);
    FindTextB->setEditText(typed);
    UpdateControls();
}

void TFindReplaceTextDlg::Remember(const QString& text)
{
    // EarlierTexts holds no empty text and no duplicates; in both cases the list is not rebuilt
    // either.
    if (text.isEmpty() || EarlierTexts.contains(text))
        return;
    EarlierTexts << text;
    Refresh();
}

QString TFindReplaceTextDlg::TakeFindText(TKmd& kmd)
{
    // Read once into a copy, since Remember may rebuild the combo box before the text is returned.
    const QString text = FindTextB->currentText();
    TakeSearchText(kmd, text);
    Remember(text);
    return text;
}

FindReplaceText::TOptions TFindReplaceTextDlg::Options() const
{
    // Read from the controls at every call, so a search follows their present state.
    FindReplaceText::TOptions o;
    o.CaseSensitive = CaseSensitiveB->isChecked();
    o.WholeWords = WholeWordsB->isChecked();
    o.SelectedSymbolsOnly = SelectedSymbolsTextObjectsRb->isChecked();
    return o;
}

bool TFindReplaceTextDlg::SelectByText(const QString& text)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || text.isEmpty())
        return false;
    Work::TWorkingScope working;
    // On failure the view and the edit mode stay as they are, and only the buttons are brought up
    // to date.
    if (!FindReplaceText::SelectByText(text, Options())) {
        UpdateControls();
        return false;
    }
    // After a hit FindObjectIndex names the object found. The view is moved before RedrawScreen,
    // so one redraw shows both the new place and the selection.
    FindDlgBringIntoView(*kmd, kmd->FindObjectIndex);
    Selection::EnterEditMode();
    RedrawScreen();
    UpdateControls();
    return true;
}

void TFindReplaceTextDlg::FindTextBtnClick()
{
    FindDlgGuarded("FindTextBtnClick", [this] {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        const QString text = TakeFindText(*kmd);
        // LastSearchText equals text here, as TakeFindText has just stored it. The working scope
        // inside SelectByText has ended before the message appears.
        if (!SelectByText(FindReplaceText::LastSearchText))
            InfoMessage(InDoubleQuotes(text) + QStringLiteral(": no text object contains it."), QString(), 0);
    });
}

void TFindReplaceTextDlg::CheckboxClick()
{
    // Under other options an object passed over earlier may match, so the search begins again at
    // the first object.
    if (CurrentKmd)
        CurrentKmd->FindObjectIndex = 0;
}

void TFindReplaceTextDlg::ReplaceTextBtnClick()
{
    FindDlgGuarded("ReplaceTextBtnClick", [this] {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        // A changed search text resets the search position here, before Replace looks for its
        // object.
        const QString text = TakeFindText(*kmd);
        const FindReplaceText::TOptions o = Options();
        Work::TWorkingScope working;
        if (!FindReplaceText::Replace(text, ReplaceTextB->text(), o)) {
            InfoMessage(InDoubleQuotes(text) + QStringLiteral(": no text object contains it."), QString(), 0);
            return;
        }
        FindDlgBringIntoView(*kmd, kmd->FindObjectIndex);
        Selection::EnterEditMode();
        RedrawScreen();
        UpdateControls();
    });
}

void TFindReplaceTextDlg::ReplaceAllBtnClick()
{
    FindDlgGuarded("ReplaceAllBtnClick", [this] {
        if (!CurrentKmd)
            return;
        const QString text = FindTextB->currentText();
        // Unlike the single replace, this neither stores LastSearchText nor resets
        // FindObjectIndex; the text is only added to the list.
        Remember(text);
        const FindReplaceText::TOptions o = Options();
        uint32_t n = 0;
        {
            // The inner block ends the working state before the message waits for the user.
            Work::TWorkingScope working;
            n = FindReplaceText::ReplaceAll(text, ReplaceTextB->text(), o);
        }
        // The count is shown even when nothing matched, as 0.
        InfoMessage(s_Replaced + QStringLiteral(": ") + QString::number(n), QString(), 0);
        UpdateControls();
    });
}

void TFindReplaceTextDlg::DeleteObjectBtnClick()
{
    FindDlgGuarded("DeleteObjectBtnClick", [this] {
        {
            Work::TWorkingScope working;
            FindReplaceText::DeleteFound();
        }
        // The deletion may change the object found or the selection, on which the Delete button
        // depends.
        UpdateControls();
    });
}

TFindReplaceTextDlg& FindReplaceTextDlg() { return MessageDialogs::Instance<TFindReplaceTextDlg>(); }

namespace FindReplaceTextDialog {

void Install()
{
    // The window is asked for when the command runs, not when it is installed.
    Commands::FeatureCommands()[QStringLiteral("ObjectFindReplaceText")] = [] { FindReplaceTextDlg().Command(); };
}

void Uninstall() { Commands::FeatureCommands().erase(QStringLiteral("ObjectFindReplaceText")); }

}

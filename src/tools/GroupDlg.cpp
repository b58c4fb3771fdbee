// GroupDlg.cpp — grouping, ungrouping and selecting groups.
#include "tools/GroupDlg.h"

#include <exception>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Groups.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "symbols/SymbolSys.h"
#include "tools/EditFeedback.h"
#include "tools/ToolDialogs.h"

namespace {

// Groups and ungroups the selected objects and selects the members of a group, with a small dialog
// that asks for a new group's name. Each command first repeats its own menu query, then works
// through the Groups functions under a wait cursor, with exceptions turned into messages by
// Reported. The queries build on one shared test that a map is open outside the symbol editor,
// which also proves that CurrentKmd is not null. Install registers the commands, the queries and
// the hook for selecting a group, all served by a single dialog.
bool OpenWithoutSymbolEditor()
{
    const TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !(kmd->Symbols && kmd->Symbols->SymEditor);
}

void BackToSelecting()
{
    // Mode 18 is kept and any other becomes 17, so a command ends in one of these two modes.
    if (WorkMode != 18)
        WorkMode = 17;
}

// The hourglass while the index is walked.
struct TGroupHourglass {
    TGroupHourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Runs on every way out of the scope, so an early return or an exception cannot leave the wait
    // cursor behind.
    ~TGroupHourglass() { QApplication::restoreOverrideCursor(); }
};

// Runs one step of the dialog and reports a std::exception under the given name instead of passing
// it on. A return inside f leaves only f, which is how the commands below break off early.
template <class F> void Reported(const char* where, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("GroupDlg"), QString::fromLatin1(where), QString::fromUtf8(e.what()));
    }
}

}

TGroupDlg::TGroupDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("GroupDlg"));
    GroupNameL = new QLabel(this);
    GroupNameB = new QLineEdit(this);
    GroupNameB->setObjectName(QStringLiteral("GroupNameB"));
    OKBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* name = new QHBoxLayout;
    name->addWidget(GroupNameL);
    name->addWidget(GroupNameB);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(name);
    all->addLayout(buttons);
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, Platform::IDCANCEL,
                                     [this] { return FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    Reported("FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
}

TGroupDlg& TGroupDlg::Instance()
{
    // Created on the first call, which must come after QApplication exists, and never deleted
    // here. Its widgets are therefore not destroyed among the static objects at exit, when
    // QApplication may already be gone.
    static TGroupDlg* dialog = new TGroupDlg;
    return *dialog;
}

void TGroupDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1209;
    SetFormFontByLanguage(this);
    setWindowTitle(s_GroupObjects);
    GroupNameL->setText(s_GroupName + QStringLiteral(":"));
    OKBtn->setText(s_Group);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TGroupDlg::FormShow() { GroupNameB->setFocus(); }

bool TGroupDlg::IsGroupFunctionEnable()
{
    const TKmd* kmd = CurrentKmd;
    // The first test must stay in front: it proves kmd is not null before Cs is read. Grouping is
    // refused throughout course setting, whereas ungrouping is refused only in the preview.
    return OpenWithoutSymbolEditor() && SelectedObjectCount > 0 && !(kmd->Cs && kmd->Cs->IsCourseSetting);
}

bool TGroupDlg::IsUnGroupFunctionEnable()
{
    const TKmd* kmd = CurrentKmd;
    return OpenWithoutSymbolEditor() && SelectedObjectCount > 0 && !(kmd->Cs && kmd->Cs->IsPreview);
}

bool TGroupDlg::IsSelectGroupFunctionEnable()
{
    return OpenWithoutSymbolEditor() && !CurrentKmd->GroupList.IsEmpty();
}

bool TGroupDlg::FormCloseQuery()
{
    const QString name = Groups::CleanName(GroupNameB->text());
    // The cleaned name goes back into the field, so the user sees the name that will be used and
    // GroupCommand can read it from there. A name that is empty after cleaning is caught by the
    // next test.
    GroupNameB->setText(name);
    // Ordinary mistakes get an ordinary box, not an internal-error report.
    if (name.isEmpty()) {
        ErrorMessage(QStringLiteral("No group name!"), QString(), 1209);
        GroupNameB->setFocus();
        return false;
    }
    if (CurrentKmd && Groups::NameExists(*CurrentKmd, name)) {
        ErrorMessage(QStringLiteral("Group name already exists!"), name, 1209);
        // With the whole name selected, typing replaces it at once.
        GroupNameB->selectAll();
        GroupNameB->setFocus();
        return false;
    }
    return true;
}

// An empty groupName, as the menu command passes, opens the dialog; any other name is cleaned and
// used without asking.
void TGroupDlg::GroupCommand(const QString& groupName)
{
    if (!IsGroupFunctionEnable())
        return;
    TKmd& kmd = *CurrentKmd;
    Reported("GroupCommand", [&] {
        // One object that already has a group is enough to refuse the whole command: with 3
        // grouped among 10 selected, the message names 3 and nothing is changed.
        const uint32_t grouped = Groups::GroupedSelectedCount(kmd);
        if (grouped > 0) {
            ErrorMessage(QString::number(grouped)
                             + QStringLiteral(" of the selected objects are already grouped. Ungroup this objects first."),
                         QString(), 0);
            return;
        }
        const int32_t number = Groups::GetNextFreeGroupIndex(kmd);
        // Zero means that no number is free, so it can never be the number of a new group.
        if (number == 0) {
            ErrorMessage(QStringLiteral("No more groups can be made: %1 groups exist.").arg(Groups::MaxGroupNumber),
                         QString(), 0);
            return;
        }
        // The proposal is set before the dialog opens: with the free number 4 it is the word for
        // group followed by 4. It is selected so that typing replaces it.
        GroupNameB->setText(s_Group + QStringLiteral(" ") + QString::number(number));
        GroupNameB->selectAll();
        QString name = Groups::CleanName(groupName);
        if (name.isEmpty()) {
            if (ShowModal() != Platform::IDOK)
                return;
            name = GroupNameB->text();
        }
        // Starts after the name is settled, so the dialog itself is used with the normal cursor.
        TGroupHourglass hourglass;
        Groups::GroupSelected(kmd, name, number);
        BackToSelecting();
    });
}

void TGroupDlg::UnGroupCommand()
{
    if (!IsUnGroupFunctionEnable())
        return;
    Reported("UnGroupCommand", [] {
        TGroupHourglass hourglass;
        // Redraws the extent of the selection only if at least one object has really left a group.
        if (Groups::UngroupSelected(*CurrentKmd) > 0)
            EditSys::UpdateRect(SelectionExtent);
    });
}

void TGroupDlg::SelectGroup(int32_t iGroup)
{
    if (!IsSelectGroupFunctionEnable())
        return;
    Reported("SelectGroup", [iGroup] {
        TGroupHourglass hourglass;
        TKmd& kmd = *CurrentKmd;
        Groups::SelectGroup(kmd, iGroup);
        BackToSelecting();
        // The count is read after SelectGroup, so it describes the new selection; for 12 objects
        // in a group named Houses, the hint gives 12 and Houses.
        ShowHintOnStatusBar(MergeMessageParts(s_ObjectsSelected, QString::number(SelectedObjectCount))
                            + QStringLiteral(" (") + s_GroupNoun + QStringLiteral(" ")
                            + Groups::GroupName(kmd, iGroup) + QStringLiteral(")"));
    });
}

void TGroupDlg::Install()
{
    auto& c = Commands::FeatureCommands();
    // The lambdas call Instance only when a command runs, so installing creates no dialog. The
    // queries below are static and can be registered directly.
    c[QStringLiteral("ObjectGroup")] = [] { Instance().GroupCommand(QString()); };
    c[QStringLiteral("ObjectUngroup")] = [] { Instance().UnGroupCommand(); };
    auto& q = MenuState::FeatureQueries();
    q[QStringLiteral("TGroupDlg.IsGroupFunctionEnable")] = IsGroupFunctionEnable;
    q[QStringLiteral("TGroupDlg.IsUnGroupFunctionEnable")] = IsUnGroupFunctionEnable;
    q[QStringLiteral("TGroupDlg.IsSelectGroupFunctionEnable")] = IsSelectGroupFunctionEnable;
    MenuState::SelectGroupHook = [](int32_t group) { Instance().SelectGroup(group); };
}

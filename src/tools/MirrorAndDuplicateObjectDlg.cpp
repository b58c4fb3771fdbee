// MirrorAndDuplicateObjectDlg.cpp — the Mirror and duplicate dialog.
#include "tools/MirrorAndDuplicateObjectDlg.h"

#include <exception>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/MoveAndMirror.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/Commands.h"
#include "shell/HintFm.h"
#include "shell/MenuState.h"
#include "tools/ToolDialogs.h"

namespace {
// Lets the user mirror the selected objects in place or add mirrored copies, depending on the
// button pressed. The constructor builds the widgets, connects the buttons to Mirror and registers
// the string loader last, whose handler fills in the translated captions. Mirror does no geometry;
// it passes the radio choice and the duplicate flag on to MoveAndMirror. Install ties the menu
// entry to Command, which checks IsFunctionEnabled again before the window is shown.
const QString MirrorDlgWhere = QStringLiteral("TMirrorAndDuplicateObjectDlg");
}

TMirrorAndDuplicateObjectDlg::TMirrorAndDuplicateObjectDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MirrorAndDuplicateObjectDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    MirrorTypeGroup = new QGroupBox(this);
    HorizontalB = new QRadioButton(MirrorTypeGroup);
    VerticalB = new QRadioButton(MirrorTypeGroup);
    // One button has to start checked: Mirror reads HorizontalB alone and takes its unchecked
    // state as the other direction.
    HorizontalB->setChecked(true);
    auto* types = new QVBoxLayout(MirrorTypeGroup);
    types->addWidget(HorizontalB);
    types->addWidget(VerticalB);
    MirrorBtn = new QPushButton(this);
    MirrorBtn->setDefault(true);
    DuplicateBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    MirrorHint = new QToolButton(this);
    MirrorHint->setText(QStringLiteral("?"));
    auto* buttons = FormButtons::Row(MirrorHint, {MirrorBtn, DuplicateBtn, CloseBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(MirrorTypeGroup);
    all->addLayout(buttons);
    // The callback's flag is true for a plain mirror, while Mirror expects true for a copy, hence
    // the negation: mirrorOnly = true becomes duplicate = false.
    ToolDialogs::ConnectMoveDuplicate(*this, MirrorBtn, DuplicateBtn, CloseBtn, HelpBtn,
                                      [this](bool mirrorOnly) { Mirror(!mirrorOnly); });
    connect(MirrorHint, &QToolButton::clicked, this, [] {
        try {
            HintFm().Command(QStringLiteral("11-MirrorAndDuplicate.gif"));
        } catch (const std::exception& e) {
            InternalErrorMessage(MirrorDlgWhere + QStringLiteral(".MirrorHintClick"), ExceptionText(e));
        }
    });
    // The handler is set before FormCreate hands the loader over, so it is in place whenever the
    // loader runs.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMirrorAndDuplicateObjectDlg::FormCreate()
{
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, MirrorDlgWhere + QStringLiteral(".FormCreate"));
}

void TMirrorAndDuplicateObjectDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1201;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectMirrorAndDuplicate);
    MirrorTypeGroup->setTitle(s_MirrorAngle);
    HorizontalB->setText(s_VerticalMirror);
    VerticalB->setText(s_HorizontalMirror);
    MirrorBtn->setText(s_Mirror);
    DuplicateBtn->setText(s_Duplicate);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

void TMirrorAndDuplicateObjectDlg::FormShow() { MirrorBtn->setFocus(); }

// Static, so the menu can ask without a dialog having been created.
bool TMirrorAndDuplicateObjectDlg::IsFunctionEnabled() { return MoveAndMirror::IsFunctionEnabled(); }

void TMirrorAndDuplicateObjectDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    ToolDialogs::ShowInFront(*this);
}

void TMirrorAndDuplicateObjectDlg::Mirror(bool duplicate)
{
    // Exceptions are reported here and do not travel on into Qt's event loop.
    try {
        MoveAndMirror::Mirror(HorizontalB->isChecked(), duplicate);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMirrorObjectDlg.Command"), ExceptionText(e));
    }
}

TMirrorAndDuplicateObjectDlg& MirrorAndDuplicateObjectDlg()
{
    return MessageDialogs::Instance<TMirrorAndDuplicateObjectDlg>();
}

namespace MirrorAndDuplicateObject {

void Install()
{
    // The dialog is fetched inside the lambda, when the command runs, and not while the command is
    // being installed.
    ToolDialogs::InstallCommand(QStringLiteral("ObjectMirrorAndDuplicate"),
                                [] { MirrorAndDuplicateObjectDlg().Command(); },
                                QStringLiteral("TMirrorAndDuplicateObjectDlg.IsFunctionEnabled"),
                                TMirrorAndDuplicateObjectDlg::IsFunctionEnabled);
}

void Uninstall()
{
    // Both names must stay identical to those in Install, as they are the keys by which the
    // entries are found.
    ToolDialogs::UninstallCommand(QStringLiteral("ObjectMirrorAndDuplicate"),
                                  QStringLiteral("TMirrorAndDuplicateObjectDlg.IsFunctionEnabled"));
}

}

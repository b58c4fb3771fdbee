/*
 * Shows a check box for each toolbar button and makes the buttons visible or hidden to match. The
 * constructor builds the groups from ToolbarCustomize::Groups() and files the widgets in maps by
 * name, through which the other methods find them again. Command first lays the dialog out for one
 * toolbar or for all of them and then shows it, at which point FormShow reads the present
 * visibility into the boxes. The boxes are copied back to the buttons only after OK, so Cancel
 * leaves the toolbars as they were.
 */
#include "app/ui/ToolbarCustomizeDlg.h"

#include <exception>
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/MainFm.h"
#include "shell/RegistryZelk.h"
#include "shell/Toolbar.h"
#include "shell/ToolbarCustomize.h"
#include "document/Files.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "forms/FormLoading.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "window/ViewCommands.h"

namespace {

// Sizes for a 96 dpi screen; SetupDialog scales them to the monitor in use.
constexpr int GroupHeight96 = 100, SpacerHeight96 = 20, PanelHeight96 = 50;

// Null without a main window or when it has no such action; each caller here tests for that.
QAction* ButtonOf(const QString& name) {
    TMainFm* fm = MainFm();
    return fm ? fm->Action(name) : nullptr;
}

// A button's picture above its box; a button that has only a text (the
// mobile toolbar's keys) shows its text.
void ShowButton(QLabel* label, const QAction* a) {
    if (!a->icon().isNull())
        label->setPixmap(a->icon().pixmap(16, 16));
    else
        label->setText(a->iconText());
}

}  // namespace

TToolbarCustomizeDlg::TToolbarCustomizeDlg(QWidget* parent) : TOForm(parent) {
    setObjectName(QStringLiteral("ToolbarCustomizeDlg"));
    auto* all = new QVBoxLayout(this);
    // SetupDialog sets the size itself, so the layout must not force its own limits on the dialog.
    all->setSizeConstraint(QLayout::SetNoConstraint);
    int spacer = 0;
    // The code counts on exactly five groups: the spacer set after the loop has the fixed index 5,
    // SetupDialog divides the height by 5 and takes 1 to 5 as single toolbars. Another group would
    // need changes in all these places.
    for (const ToolbarCustomize::TToolbarGroup& g : ToolbarCustomize::Groups()) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(g.Group));
        auto* grid = new QGridLayout(box);
        int column = 0;
        for (const ToolbarCustomize::TButton& b : g.Buttons) {
            const QString name = QString::fromLatin1(b.Name);
            auto* icon = new QLabel(box);
            icon->setObjectName(name);
            // The main window may not exist yet; FormShow sets the pictures again at each showing.
            if (QAction* a = ButtonOf(name))
                ShowButton(icon, a);
            auto* check = new QCheckBox(box);
            check->setObjectName(name + QStringLiteral("Cb"));
            grid->addWidget(icon, 0, column, Qt::AlignHCenter);
            grid->addWidget(check, 1, column, Qt::AlignHCenter);
            IconsOf[name] = icon;
            CheckBoxes[name] = check;
            ++column;
        }
        // The empty column after the last button takes the spare width and keeps the buttons
        // together on the left.
        grid->setColumnStretch(column, 1);
        Groups[box->objectName()] = box;
        all->addWidget(box);
        Spacer[spacer] = new QWidget(this);
        Spacer[spacer]->setObjectName(QStringLiteral("Spacer%1").arg(spacer + 1));
        all->addWidget(Spacer[spacer]);
        ++spacer;
    }
    Spacer[5] = new QWidget(this);
    Spacer[5]->setObjectName(QStringLiteral("Spacer6"));
    Spacer[5]->hide();
    all->addStretch();
    ButtonPanel = new QWidget(this);
    OKBtn = new QPushButton(ButtonPanel);
    CancelBtn = new QPushButton(ButtonPanel);
    HelpBtn = new QPushButton(ButtonPanel);
    ButtonPanel->setLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
    all->addWidget(ButtonPanel);
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoading::Use(this, FormLoader1, [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); });
}

void TToolbarCustomizeDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    setWindowTitle(s_Customize + QLatin1Char(' ') + s_Toolbars);
    for (const ToolbarCustomize::TToolbarGroup& g : ToolbarCustomize::Groups()) {
        // The names come from the same table the constructor used, so each lookup finds its
        // widget. An unknown name would insert a null pointer into the map, and the call on it
        // would crash.
        Groups[QString::fromLatin1(g.Group)]->setTitle(*g.Caption);
        for (const ToolbarCustomize::TButton& b : g.Buttons)
            IconsOf[QString::fromLatin1(b.Name)]->setToolTip(b.HintText());
    }
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    HelpContext = 1328;
}

// Index 0 or 6 shows all groups, 1 to 5 only the group at that place in the table. Any other value
// is reported and leaves the layout as it was.
void TToolbarCustomizeDlg::SetupDialog(int toolbarIndex) {
    if (toolbarIndex < 0 || toolbarIndex > 6) {
        InternalErrorMessage(QStringLiteral("ToolbarCustomize.SetupDialog: Unexpected ToolbarIndex"));
        return;
    }
    const bool all = toolbarIndex == 0 || toolbarIndex == 6;
    auto px = [this](int size96) { return TDpiAware::GetScaledPixelsByMonitor(size96, this); };
    // At 96 dpi the full dialog is 502 high. Less 50 for the buttons and 5 times 20 for the
    // spacers, 352 remain, so each group gets 70 and 2 pixels are left over. A single toolbar
    // needs 100 for its group and 50 for the buttons, together 150.
    const int height = px(all ? 502 : 150);
    // The five groups share what the spacers and the buttons leave.
    const int groupHeight = all ? (height - px(PanelHeight96) - 5 * px(SpacerHeight96)) / 5 : px(GroupHeight96);
    // Counts from 1 to match toolbarIndex, while the spacers count from 0. With toolbarIndex 3,
    // only the third group is shown and no spacer.
    int index = 1;
    for (const ToolbarCustomize::TToolbarGroup& g : ToolbarCustomize::Groups()) {
        QGroupBox* box = Groups[QString::fromLatin1(g.Group)];
        box->setFixedHeight(groupHeight);
        box->setVisible(all || toolbarIndex == index);
        Spacer[index - 1]->setFixedHeight(px(SpacerHeight96));
        Spacer[index - 1]->setVisible(all);
        ++index;
    }
    ButtonPanel->setFixedHeight(px(PanelHeight96));
    // Brings the new heights and visibility into effect before the dialog is resized.
    if (layout())
        layout()->activate();
    resize(width(), height);
    // Centres the dialog on the main window and must follow the resize, since rect() has to give
    // the new size. For a window centre of (800, 500) and a dialog of 300 by 150, whose own centre
    // is (149, 74), the corner goes to (651, 426).
    if (TMainFm* fm = MainFm())
        move(fm->geometry().center() - rect().center());
}

// A box whose button is not found keeps its former state.
void TToolbarCustomizeDlg::LoadCheckBoxesFromToolbars() {
    for (auto& [name, check] : CheckBoxes)
        if (QAction* a = ButtonOf(name))
            check->setChecked(a->isVisible());
}

void TToolbarCustomizeDlg::AssignCheckBoxesToToolbars() {
    for (auto& [name, check] : CheckBoxes)
        if (QAction* a = ButtonOf(name))
            a->setVisible(check->isChecked());
}

void TToolbarCustomizeDlg::FormShow() {
    // The buttons of the main window of this showing.
    for (auto& [name, label] : IconsOf)
        if (QAction* a = ButtonOf(name))
            ShowButton(label, a);
    LoadCheckBoxesFromToolbars();
    // This button's box shows its state but cannot be changed. The name must occur in the groups
    // table, or the lookups below would yield null pointers.
    const QString hidden = QString::fromLatin1(ToolbarCustomize::AlwaysHiddenButton);
    CheckBoxes[hidden]->setEnabled(false);
    IconsOf[hidden]->setEnabled(false);
    OKBtn->setFocus();
}

// OK and Cancel both end here, so an open map is redrawn either way. The base class closes the
// dialog first, and an error in the redraw is only reported.
void TToolbarCustomizeDlg::done(int result) {
    TOForm::done(result);
    try {
        if (MapIsOpen)
            View::RedrawScreen();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormClose"), QString::fromUtf8(e.what()));
    }
}

void TToolbarCustomizeDlg::Command(int cToolbarIndex) {
    SetupDialog(cToolbarIndex);
    if (ShowModal() != QDialog::Accepted)
        return;
    // The buttons get their new visibility first, so that saving and the final hiding of unused
    // buttons both start from the user's choice.
    AssignCheckBoxesToToolbars();
    RegistryZelk::SaveConfigRegistry();
    Toolbar::HideUnusedToolbarButtons();
}

TToolbarCustomizeDlg& ToolbarCustomizeDlg() { return MessageDialogs::Instance<TToolbarCustomizeDlg>(); }

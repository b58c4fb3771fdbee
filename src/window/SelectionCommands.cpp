// SelectionCommands.cpp — the selection's boxes, texts and feedback on screen.
#include "window/SelectionCommands.h"

#include <QApplication>
#include <QInputDialog>

#include "shell/Commands.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Selection.h"
#include "forms/Status.h"
#include "render/EditObjectFeedback.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "symbols/ui/SymBoxDlg.h"
#include "tools/Edit.h"
#include "tools/LayoutImageTools.h"
#include "window/SelectionDialogs.h"
#include "window/Work.h"

namespace SelectionCommands {

namespace {

// Qt keeps override cursors on a stack, so two calls with true need two with false before the
// normal cursor returns. The test before restoring lets a surplus false pass without effect.
void BusyCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// The text in value is offered as the default answer and replaced only on OK, so a cancelled box
// leaves the caller's text as it was. An empty answer confirmed with OK still returns true;
// callers that need a text must test for it themselves.
bool InputBox(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal,
                                                 value, &ok);
    if (ok)
        value = answer;
    return ok;
}

// Takes the active child window, or failing that the form of Act when it is a TMdiChild. With no
// such window, or one without a work window, the target is empty.
Redraw::TEditObjectTarget ActiveWindowTarget()
{
    TMdiChild* c = Work::ActiveChild();
    if (!c && ::Act)
        c = dynamic_cast<TMdiChild*>(::Act->Form);
    if (!c || !c->WorkWin)
        return {};
    // An image takes one painter at a time: the marks' painter ends first,
    // else the edit object was not drawn.
    Work::ReleaseEditDC();
    // The callback holds a guarded pointer, which turns null when the work window is destroyed, so
    // a later call skips Present instead of reaching a deleted widget.
    QPointer<TWorkWin> win = c->WorkWin;
    return {&c->WorkWin->Image, CurrentRenderDocument, [win](const QRect& r) {
                if (win)
                    win->Present(r);
            }};
}

}

void Install()
{
    Work::InstallSelectionTools();
    Check::TSelectionFeedback& fb = Check::Feedback();
    fb.BusyCursor = BusyCursor;
    fb.ShowHint = [](const QString& text) { ShowHintOnStatusBar(text); };
    fb.SymbolHint = [] { SymbolHintOnStatusBar(); };
    // Does nothing for symbol numbers of zero or below, or while no hook is set. The hook is
    // looked up at each call, so it may be installed after this lambda. The symbol is selected
    // first because the drawing mode is then set for that same symbol.
    fb.SelectSymbol = [](int32_t symbol, bool setDrawMode) {
        if (!Commands::SelectSymbolByNumberHook || symbol <= 0)
            return;
        Commands::SelectSymbolByNumberHook(symbol);
        // The drawing tools then take up the clicked symbol's preferred method.
        if (setDrawMode)
            SymBox::SetDrawModeForSymbol(symbol);
    };

    // The fields are assigned one by one into the shared record. SelectionDialogs::Install, called
    // at the end, adds further fields to the same record, so replacing the whole record after that
    // call would lose them.
    Selection::TSelectionHooks& h = Selection::Hooks();
    h.InputBox = InputBox;
    h.ShowHint = [](const QString& text) { ShowHintOnStatusBar(text); };
    h.RightTempHint = [](const QString& text) { RightTempHintOnStatusBar(text); };
    h.BusyCursor = BusyCursor;
    h.StartProgress = [](const QString& caption, const QString& label, int total) {
        ShowProgressOnStatusBar(caption, label, total, 1, true);
    };
    h.Progress = [](int found, int position) { Progress(found, position); };
    h.CloseProgress = [] { CloseProgress(); };
    h.FocusWorkWindow = [] { Work::FocusActiveWorkWindow(); };
    h.EditPick = [] { Edit::PickAtCursor(); };
    h.RedrawScreen = [] { RedrawScreen(); };

    Redraw::EditObjectTargetHook = ActiveWindowTarget;

    // The handlers are stored under their menu item names. Each tests its enabling function when
    // it runs, not when it is registered, since the answer can change while the program is
    // running. Assigning to a key again overwrites the handler, so no duplicates arise.
    auto& commands = Commands::FeatureCommands();
    commands[QStringLiteral("SelectAll")] = [] {
        if (Selection::IsSelectMenuEnabled())
            Selection::SelectAllObjectsCommand();
    };
    commands[QStringLiteral("SelectClearSelection")] = [] {
        if (Selection::IsSelectMenuEnabled())
            Selection::ClearSelectionCommand();
    };
    commands[QStringLiteral("SelectInvertSelection")] = [] {
        if (Selection::IsSelectMenuEnabled())
            Selection::InvertSelectionCommand();
    };
    commands[QStringLiteral("SelectNextObject")] = [] {
        if (Selection::IsNextObjectEnabled())
            Selection::NextObjectCommand();
    };
    commands[QStringLiteral("SelectObjectbyObjectIndexMenuItem")] = [] {
        if (SelectObjectByObjectIndex::IsFunctionEnabled())
            SelectObjectByObjectIndex::Command();
    };
    commands[QStringLiteral("SelectSelfIntersectedObjectsMenuItem")] = [] {
        if (SelectSelfIntersectedObjects::IsFunctionEnabled())
            SelectSelfIntersectedObjects::Command();
    };
    // Select Objects with Invalid Geometry examines nothing: it stays
    // unregistered, so its menu entry shows disabled.
    SelectionDialogs::Install();
}

// Resetting Selection::Hooks() here also clears the fields that SelectionDialogs::Install put
// there, such as FindSelectedObjects and SaveSelection; SelectionDialogs::Uninstall leaves those
// alone.
void Uninstall()
{
    SelectionDialogs::Uninstall();
    LayoutImageTools::Uninstall();
    Check::Feedback() = {};
    Selection::Hooks() = {};
    Redraw::EditObjectTargetHook = nullptr;
    // These names must match the keys used in Install. A command added there but not here would
    // stay registered after the uninstall.
    for (const char* item : {"SelectAll", "SelectClearSelection", "SelectInvertSelection", "SelectNextObject",
                             "SelectObjectbyObjectIndexMenuItem", "SelectSelfIntersectedObjectsMenuItem"})
        Commands::FeatureCommands().erase(QString::fromLatin1(item));
}

}

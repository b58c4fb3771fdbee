// ObjectConversions.cpp — the commands of the Object menu that change the
// symbol or the kind of the selected objects, with their redraw, busy cursor
// and menu and button states.
#include "tools/ObjectConversions.h"

#include <exception>
#include <QApplication>

#include "document/ChangeSymbolSelectedObjects.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "render/ConvertIntoGraphicObject.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "symbols/SymbolSys.h"
#include "tools/ChangeCreationDateDlg.h"
#include "tools/ChangeSymbolsDlg.h"
#include "tools/DrawTool.h"
#include "tools/EditSys.h"
#include "tools/EditUpdate.h"

namespace ObjectConversions {

namespace {

// Runs the symbol change and the conversions of the selected objects from menu and buttons. A
// command first asks its enabling query, then creates a TBusy for the wait cursor, does the work
// and redraws. Install enters the commands and queries by name into shared tables, and Uninstall
// takes them out through the two name lists, so a name added to one must be added to the other.
struct TBusy {
    TBusy()
    {
        // The cursor calls need an application object, so without one they are skipped.
        if (qApp)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Runs on every way out of a command, early returns and exceptions included. Qt stacks
    // override cursors, so the restore has to match the one that was set.
    ~TBusy()
    {
        if (qApp)
            QApplication::restoreOverrideCursor();
        // The undo and redo buttons are refreshed after the work, when the command has recorded
        // what can be undone.
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    }
};

// Every key that Install adds to the command table; a key left out here would stay behind after
// Uninstall.
const char* const CommandNames[] = {
    "ObjectChangeSymbolSelectedObjects", "ChangeSymbolSelectedObjectsBtn", "ObjectChangeSymbolCorrespondingSymbol",
    "ChangeSymbolCorrespondingSymbolBtn", "ObjectConvertIntoGraphicObject", "ToGraphicsBtn",
    "ObjectConvertIntoImageObjectMenuItem", "ObjectChangeCreationDateMenuItem",
    "MapConvertAreaOrLineObjectsToPointObjects", "MapConvertTextToPointObjects",
    "MapConvertTextObjectsFromOemToUnicode"};
// The same for the table of enabling queries.
const char* const QueryNames[] = {
    "ChangeSymbolSelectedObjects.IsFunctionEnabled", "ChangeSymbolSelectedObjectsBtn",
    "TChangeSymbolsDlg.IsFunctionEnabled", "ChangeSymbolCorrespondingSymbolBtn",
    "ConvertIntoGraphicObject.IsFunctionEnabled", "ToGraphicsBtn", "ConvertIntoImageObject.IsFunctionEnabled",
    "TChangeCreationDateDlg.IsFunctionEnabled"};

}

void ChangeSymbolSelectedObjectsCommand()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !ChangeSymbolSelectedObjects::IsFunctionEnabled())
        return;
    // Created after the checks, so a disabled command leaves cursor and buttons alone.
    TBusy busy;
    const TBaseSym& target = *kmd->Symbols->ActSym;
    // A protected or hidden target would leave a selection the user cannot work on.
    const bool status = target.GetStatus() != 0;
    try {
        // Nonzero is the index of the one selected object, which is edited through LMain; 0 leads
        // to the branch for a multiple selection.
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            if (!kmd->GetLMainObject(l))
                return;
            // Must come before ChangeMain, while LMain is still unchanged. With ObjectChanged
            // already set, the preparation is skipped.
            if (!ObjectChanged)
                PrepareObjectChange(l, 0);
            // The order matters: the kind is checked before LMain is touched, and the object is
            // saved only after the change succeeded. If one step fails, ObjectChanged and the
            // screen stay as they were.
            if (ChangeSymbolSelectedObjects::IsChangeAllowed(LMain.Otp, target.Otp)
                && ChangeSymbolSelectedObjects::ChangeMain(LMain, target) && kmd->SaveObject(l, true, true)) {
                ObjectChanged = true;
                EditSys::UpdateObject();
                if (status)
                    ObjectIteration::DeselectAllObjects();
                else
                    SymbolHintOnStatusBar();   // the status bar names the new symbol, not the old one
            }
        } else {
            // The extent before the change is kept first, because GetSelectionExtent recomputes it
            // afterwards; UpdateMulti then runs with both known.
            EditSys::SavedSelExtent = SelectionExtent;
            ChangeSymbolSelectedObjects::ChangeSelected(target);
            Check::GetSelectionExtent();
            EditSys::UpdateMulti(true);
            if (status)
                ObjectIteration::DeselectAllObjects();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ChangeSymbolSelectedObjects.Command"), QString::fromUtf8(e.what()));
    }
}

void ConvertIntoGraphicObjectCommand()
{
    if (!ConvertIntoGraphicObject::IsFunctionEnabled())
        return;
    TBusy busy;
    ConvertIntoGraphicObject::Command();
    // Still under the wait cursor, since busy lives until the end of the function.
    RedrawScreen();
}

void ConvertIntoImageObjectCommand()
{
    if (!ConvertIntoImageObject::IsFunctionEnabled())
        return;
    TBusy busy;
    ConvertIntoImageObject::Command();
    RedrawScreen();
}

void Install()
{
    // A menu item and its button get the same handler through one chained assignment, so they
    // cannot drift apart.
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("ObjectChangeSymbolSelectedObjects")] = c[QStringLiteral("ChangeSymbolSelectedObjectsBtn")] =
        [] { ChangeSymbolSelectedObjectsCommand(); };
    // The dialog is asked for inside the handler, so installing does not create it.
    c[QStringLiteral("ObjectChangeSymbolCorrespondingSymbol")] =
        c[QStringLiteral("ChangeSymbolCorrespondingSymbolBtn")] = [] { ChangeSymbolsDlg().Command(); };
    c[QStringLiteral("ObjectConvertIntoGraphicObject")] = c[QStringLiteral("ToGraphicsBtn")] = [] {
        ConvertIntoGraphicObjectCommand();
    };
    c[QStringLiteral("ObjectConvertIntoImageObjectMenuItem")] = [] { ConvertIntoImageObjectCommand(); };
    c[QStringLiteral("ObjectChangeCreationDateMenuItem")] = [] { ChangeCreationDateDlg().Command(); };
    // The Map menu carries three conversions that stay hidden and change nothing.
    for (const char* n : {"MapConvertAreaOrLineObjectsToPointObjects", "MapConvertTextToPointObjects",
                          "MapConvertTextObjectsFromOemToUnicode"})
        c[QString::fromLatin1(n)] = [] {};
    // A query is stored under the name of its function and, where the command has a button, under
    // the button's name too.
    auto& q = MenuState::FeatureQueries();
    q[QStringLiteral("ChangeSymbolSelectedObjects.IsFunctionEnabled")] =
        q[QStringLiteral("ChangeSymbolSelectedObjectsBtn")] = ChangeSymbolSelectedObjects::IsFunctionEnabled;
    q[QStringLiteral("TChangeSymbolsDlg.IsFunctionEnabled")] = q[QStringLiteral("ChangeSymbolCorrespondingSymbolBtn")] =
        TChangeSymbolsDlg::IsFunctionEnabled;
    q[QStringLiteral("ConvertIntoGraphicObject.IsFunctionEnabled")] = q[QStringLiteral("ToGraphicsBtn")] =
        ConvertIntoGraphicObject::IsFunctionEnabled;
    q[QStringLiteral("ConvertIntoImageObject.IsFunctionEnabled")] = ConvertIntoImageObject::IsFunctionEnabled;
    q[QStringLiteral("TChangeCreationDateDlg.IsFunctionEnabled")] = TChangeCreationDateDlg::IsFunctionEnabled;
}

void Uninstall()
{
    for (const char* n : CommandNames)
        Commands::FeatureCommands().erase(QString::fromLatin1(n));
    for (const char* n : QueryNames)
        MenuState::FeatureQueries().erase(QString::fromLatin1(n));
}

}

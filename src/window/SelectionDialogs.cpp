// SelectionDialogs.cpp — connecting the selection dialogs to the main window.
#include "window/SelectionDialogs.h"

#include <exception>

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"
#include "document/BySymbol.h"
#include "document/Files.h"
#include "document/SaveSelection.h"
#include "document/SelectDuplicateObjects.h"
#include "document/Selection.h"
#include "window/ObjectInformationDlg.h"
#include "window/SaveSelectionDlg.h"
#include "window/SelectionSearchDlgs.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace SelectionDialogs {

namespace {

// The keys that Uninstall erases. They repeat the names registered in Install, so a command added
// or renamed there has to be changed here as well.
const char* const Items[] = {"SelectObjectsBySymbol", "SelectObjectsByProperty", "SelectObjectsbyDateMenuItem",
                             "SelectDuplicateObjectsMenuItem", "SelectSaveSelection", "SelectEditSelection",
                             "ObjectInformation", "MapDeleteObjectsBySelectedSymbols"};

}

void Install()
{
    TObjectInformationDlg::Install();
    // This is the record that SelectionCommands::Install has already partly filled, so only single
    // fields are set. They are cleared by SelectionCommands::Uninstall, which resets the whole
    // record.
    Selection::TSelectionHooks& h = Selection::Hooks();
    h.FindSelectedObjects = [] { View::FindSelectedObjects(); };
    h.ZoomToSelectedObjects = [] { View::ZoomToSelectedObjects(); };
    // The toolbar hook is tested inside the lambda, at each call, so it may be set after this
    // installation or be taken away again.
    h.UpdateToolBar = [] {
        if (Work::UpdateToolBarHook)
            Work::UpdateToolBarHook();
    };
    // The self-intersection search offers to save what it found and lists it again.
    h.SaveSelection = [] { SaveSelection::Command(true, true, QString()); };
    // The dialog is fetched when the hook runs, not during installation. The name travels by
    // reference: the box can both read the proposed text and hand back the entered one, while the
    // returned value goes to the save command.
    SaveSelection::Hooks().AskName = [](QString& name) { return SaveSelectionDlg().AskName(name); };
    SaveSelection::Hooks().Reload = [](int32_t k) { ReloadSelectionDlg().Command(k); };
    // The Reload Selection submenu and the save command's own reload both end in the same dialog
    // command, with the number k passed through unchanged.
    MenuState::ReloadSelectionHook = [](int32_t k) { ReloadSelectionDlg().Command(k); };

    // Some handlers test here whether their function is enabled; the by-property and by-date
    // entries do not, because the Command methods of those dialogs make the test themselves. A new
    // entry needs the test in one of the two places.
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("SelectObjectsBySymbol")] = [] {
        if (BySymbol::IsFunctionSelectObjectsBySymbolEnabled())
            BySymbolDlg().SelectObjectsBySymbol(true);
    };
    c[QStringLiteral("SelectObjectsByProperty")] = [] { SelectByPropertiesDlg().Command(); };
    c[QStringLiteral("SelectObjectsbyDateMenuItem")] = [] { SelectObjectsbyDateDlg().Command(); };
    c[QStringLiteral("SelectDuplicateObjectsMenuItem")] = [] {
        if (SelectDuplicateObjects::IsFunctionEnabled())
            SelectDuplicateObjects::Command(true);
    };
    c[QStringLiteral("SelectSaveSelection")] = [] { SaveSelection::Command(false, true, QString()); };
    c[QStringLiteral("SelectEditSelection")] = [] { EditSelectionDlg().Command(); };
    // Without an open map the command ends here, before the dialog is even fetched.
    c[QStringLiteral("ObjectInformation")] = [] {
        if (MapIsOpen)
            ObjectInformationDlg().Command();
    };
    c[QStringLiteral("MapDeleteObjectsBySelectedSymbols")] = [] { BySymbol::DeleteObjectsBySelectedSymbols(); };
}

// Undoes the object information's installation, the save hooks, the reload hook and the menu
// commands. The fields set in Selection::Hooks() remain until the caller,
// SelectionCommands::Uninstall, resets that record.
void Uninstall()
{
    TObjectInformationDlg::Uninstall();
    SaveSelection::Hooks() = {};
    MenuState::ReloadSelectionHook = nullptr;
    for (const char* item : Items)
        Commands::FeatureCommands().erase(QString::fromLatin1(item));
}

}

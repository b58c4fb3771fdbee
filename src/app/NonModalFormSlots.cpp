/*
 * Maps each non-modal tool window to a slot in the shell's table, so the shell can reach a dialog
 * by its TWindow value alone. A slot's first member finds the dialog at the moment of asking and
 * gives null while there is none, so filling the table builds no window. Select by Properties and
 * rubbersheeting also get a HideEdit action; the other slots leave it empty.
 */
#include "app/NonModalFormSlots.h"

#include <QWidget>

#include "forms/MessageDialogs.h"
#include "background/ui/OnlineMapServicesDlg.h"
#include "background/ui/RoutingDlg.h"
#include "shell/NonModalForms.h"
#include "symbols/ui/ColorsDlg.h"
#include "terrain/ui/DemLidarPointCloudManagerDlg.h"
#include "wholemap/MapRubbersheeting.h"
#include "tools/CropObjectsDlg.h"
#include "tools/FindReplaceTextDlg.h"
#include "tools/InsertGlyphsDlg.h"
#include "tools/MirrorAndDuplicateObjectDlg.h"
#include "tools/MoveAndDuplicateObjectDlg.h"
#include "tools/MapLocalTransformationDlg.h"
#include "tools/MapRubbersheetingDlg.h"
#include "tools/MoveParallelWithDistanceDlg.h"
#include "window/ObjectInformationDlg.h"
#include "window/SaveSelectionDlg.h"
#include "window/SelectedObjectTableDlg.h"
#include "window/SelectionSearchDlgs.h"

namespace {

// The window while it exists: nothing is made only to be asked.
template <typename T>
NonModalForms::TSlot Existing()
{
    // The cast fixes the lambda's return type as QWidget*, whatever dialog T is. The two empty
    // members mean that a slot has no further action until the caller sets one.
    return {[] { return static_cast<QWidget*>(MessageDialogs::Existing<T>()); }, {}, {}};
}

}

void InstallNonModalFormSlots()
{
    using NonModalForms::SetSlot;
    using NonModalForms::TWindow;
    SetSlot(TWindow::Colors, Existing<TColorsDlg>());
    NonModalForms::TSlot byProperties = Existing<TSelectByPropertiesDlg>();
    byProperties.HideEdit = [] {
        // Looked up again on each call: the dialog need not exist when the slot is installed, so
        // no pointer to it is captured.
        if (auto* dlg = MessageDialogs::Existing<TSelectByPropertiesDlg>())
            dlg->HideEdit();
    };
    SetSlot(TWindow::SelectByProperties, std::move(byProperties));
    SetSlot(TWindow::SelectedObjectTable, Existing<TSelectedObjectTableDlg>());
    SetSlot(TWindow::ObjectInformation, Existing<TObjectInformationDlg>());
    SetSlot(TWindow::ReloadSelection, Existing<TReloadSelectionDlg>());
    SetSlot(TWindow::MoveDuplicateParallelBySpecifiedDistance, Existing<TMoveDuplicateParallelBySpecifiedDistanceDlg>());
    SetSlot(TWindow::CropObjects, Existing<TCropObjectsDlg>());
    SetSlot(TWindow::InsertGlyphs, Existing<TInsertGlyphsDlg>());
    SetSlot(TWindow::FindReplaceText, Existing<TFindReplaceTextDlg>());
    SetSlot(TWindow::MoveAndDuplicateObject, Existing<TMoveAndDuplicateObjectDlg>());
    SetSlot(TWindow::MirrorAndDuplicateObject, Existing<TMirrorAndDuplicateObjectDlg>());
    // The pairs and the perimeter go with the document window left; the
    // panel comes back empty.
    NonModalForms::TSlot rubbersheeting = Existing<TMapRubbersheetingDlg>();
    rubbersheeting.HideEdit = [] {
        // Neither call goes through the dialog, so the tool is closed and its data cleared even
        // when the panel was never opened.
        MapRubbersheetingTool::MapRubbersheetingClose();
        MapRubbersheeting::Rubbersheeting().Clear();
    };
    SetSlot(TWindow::MapRubbersheeting, std::move(rubbersheeting));
    SetSlot(TWindow::MapLocalTransformation, Existing<TMapLocalTransformationDlg>());
    SetSlot(TWindow::Routing, Existing<TRoutingDlg>());
    SetSlot(TWindow::DemLidarPointCloudManager, Existing<TDemLidarPointCloudManagerDlg>());
    SetSlot(TWindow::OnlineMapServices, Existing<TOnlineMapServicesDlg>());
}

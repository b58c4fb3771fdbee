// MenuCommands.cpp — the File and View menus' own commands.
#include "app/MenuCommands.h"

#include <QAction>

#include "shell/Commands.h"
#include "app/MainFm.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace MenuCommands {

namespace {

TView* CurrentView() { return MapIsOpen && CurrentKmd ? CurrentKmd->View.get() : nullptr; }

void Check(const char* name, bool on) {
    if (TMainFm* fm = MainFm())
        if (QAction* a = fm->Action(QString::fromLatin1(name))) {
            a->setCheckable(true);
            a->setChecked(on);
        }
}

// Rulers and guides keep their shown state in field "s" of their string.
void StoreShown(QString& ps, bool shown, int32_t recType) {
    SetBoolField(ps, QLatin1Char('s'), shown);
    CurrentKmd->SavePStringType(ps, recType);
}

const char* const Names[] = {"FileClose",           "ViewKeyLine",        "ViewAntiAliasing",
                             "ViewLineObjectsPrecisionZELK10", "ViewRedraw",  "ViewShowScreenGrid",
                             "ViewShowRulers",      "ViewRulerGuidesShow", "ViewZoomUserDefined",
                             "ViewFindSelectedObjects", "SelectObjectsWithInvalidGeometryMenuItem",
                             "SelectLineTextObjectsWithTooShortLineMenuItem",
                             "TopologyLengthenLineTextObjectsMenuItem"};
// Items whose handler does nothing at all, or only switches the tool.
const char* const OwnFrameNames[] = {"ObjectFindReplaceText",     "ObjectInsertGlyphs",
                                     "ScCopyRecordData",          "ScPasteRecordData",
                                     "ScDatabaseBoxLinkMenuItem", "ScDatabaseBoxFindMenuItem",
                                     "ScDatabaseBoxSqlQueryMenuItem"};
// View switches, zoom and pan leave the running tool alone: no working bracket.
const char* const ViewFrameNames[] = {"ViewKeyLine",       "ViewLineObjectsPrecisionZELK10", "ViewRedraw",
                                      "ViewShowScreenGrid", "ViewZoomUserDefined", "ViewPan",
                                      "ViewZoomIn",        "ViewZoomOut",         "ViewShowEntireMap",
                                      "ViewMoveTo",        "ScPanLocked",         "ScZoomInLocked",
                                      "ScZoomOutPrevious", "ScZoomPrevious",      "ScZoomNext"};

}

void Install() {
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("FileClose")] = [] {
        // The window's own close query asks about unsaved changes.
        if (TMdiChild* child = Work::ActiveChild())
            child->close();
    };
    c[QStringLiteral("ViewKeyLine")] = [] {
        if (TView* v = CurrentView()) {
            v->KeyLine = !v->KeyLine;
            View::RedrawScreen();
        }
    };
    c[QStringLiteral("ViewAntiAliasing")] = [] {
        AntiAlias = !AntiAlias;
        ShowViewModeOnStatusBar();
        View::RedrawScreen();
    };
    c[QStringLiteral("ViewLineObjectsPrecisionZELK10")] = [] {
        TView* v = CurrentView();
        if (!v)
            return;
        WarningMessage(s_ChangeLineObjectsAppearanceWarning, QString(), 1032);
        v->PrecisionZelk10 = !v->PrecisionZelk10;
        View::RedrawScreen();
    };
    c[QStringLiteral("ViewRedraw")] = [] {
        TView* v = CurrentView();
        if (!v)
            return;
        Work::FocusActiveWorkWindow();
        TView::ResetViewRectangle(v->LastWmsDrawingAreaRealWorld);
        View::RedrawScreen();
        if (::Act)
            ::Act->PaintPending = false;
        EditSys::ObjectMarked = false;
    };
    c[QStringLiteral("ViewShowScreenGrid")] = [] {
        ScreenGrid = !ScreenGrid;
        Check("ShowScreenGridBtn", ScreenGrid);
        Check("ViewShowScreenGrid", ScreenGrid);
        // The grid belongs to every window, not only the active one.
        for (TMdiChild* child : Work::Children())
            if (child->WorkWin)
                child->WorkWin->Invalidate(child->WorkWin->rect());
    };
    c[QStringLiteral("ViewShowRulers")] = [] {
        TView* v = CurrentView();
        if (!v)
            return;
        v->ShowRulers = !v->ShowRulers;
        StoreShown(v->RulersPs, v->ShowRulers, 1058);
        View::RedrawScreen();
    };
    c[QStringLiteral("ViewRulerGuidesShow")] = [] {
        TView* v = CurrentView();
        if (!v)
            return;
        v->ShowRulerGuides = !v->ShowRulerGuides;
        StoreShown(v->RulerGuidesPs, v->ShowRulerGuides, 1059);
        View::RedrawScreen();
    };
    c[QStringLiteral("ViewZoomUserDefined")] = [] {
        if (CurrentView())
            View::SetZoom(ViewZoomUserDefined);
    };
    c[QStringLiteral("ViewFindSelectedObjects")] = [] {
        if (CurrentView())
            View::FindSelectedObjects();
    };
    // Checks and a lengthening this program does not make: their frame still
    // restarts the running tool.
    for (const char* n : {"SelectObjectsWithInvalidGeometryMenuItem", "SelectLineTextObjectsWithTooShortLineMenuItem",
                          "TopologyLengthenLineTextObjectsMenuItem"})
        c[QString::fromLatin1(n)] = [] {};
    auto& own = Commands::OwnFrameCommands();
    // Find and Replace Text starts vertex editing, then opens its window.
    own[QStringLiteral("ObjectFindReplaceText")] = [] {
        Commands::RunTool(wmSelectObjectAndEditVertex, -1);
        Commands::FeatureCommand(QStringLiteral("ObjectFindReplaceText"));
    };
    // Insert Glyphs opens its window outside any bracket: the text being typed
    // goes on taking keys.
    own[QStringLiteral("ObjectInsertGlyphs")] = [] { Commands::FeatureCommand(QStringLiteral("ObjectInsertGlyphs")); };
    // The window's close query opens its own bracket and refuses to close
    // inside another: File > Close runs outside the command's.
    own[QStringLiteral("FileClose")] = [] {
        if (!Main::IsBusy())
            Commands::FeatureCommand(QStringLiteral("FileClose"));
    };
    for (const char* n : OwnFrameNames)
        own.try_emplace(QString::fromLatin1(n), [] {});
    for (const char* n : ViewFrameNames) {
        const QString item = QString::fromLatin1(n);
        own[item] = [item] { Commands::RunView([item] { Commands::FeatureCommand(item); }); };
    }
}

void Uninstall() {
    for (const char* n : Names)
        Commands::FeatureCommands().erase(QString::fromLatin1(n));
    for (const char* n : OwnFrameNames)
        Commands::OwnFrameCommands().erase(QString::fromLatin1(n));
    Commands::OwnFrameCommands().erase(QStringLiteral("FileClose"));
    for (const char* n : ViewFrameNames)
        Commands::OwnFrameCommands().erase(QString::fromLatin1(n));
}

}

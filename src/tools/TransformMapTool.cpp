// TransformMapTool.cpp — the pass-point tool.
#include "tools/TransformMapTool.h"

#include <exception>

#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace TransformMapTool {

namespace {

// Collects pairs of a map point and a reference point from mouse clicks and transforms the open
// map by a fit through them. Install puts the handlers into the tool's slot, and they share this
// one set of pairs. TransformMapInit empties the set, a press adds a point or is ignored, and a
// release or Enter asks for a fit. A fit that succeeds goes through Finish, which ends in Leave;
// one that fails leaves the tool and its pairs as they are.
TransformMap::TPassPoints Points;
const char* const StartRoutine = "TransformMap.StartAffine";

QString Hint(const QString& text)
{
    return Points.Count() >= 3 ? text + QLatin1Char(' ') + s_MapTransformOr : text;
}

// Back to the work mode the command was given in.
void Leave()
{
    // The mode is closed while WorkMode still names it; only then is the saved one put back and
    // started.
    Work::CloseWorkMode();
    WorkMode = SavedWorkMode;
    Work::InitWorkMode();
}

void Finish(const TransformMap::TTransformation& t)
{
    // Without a map nothing is transformed, but the mode is still left.
    if (CurrentKmd)
        TransformMap::TransformationMap(*CurrentKmd, t);
    RedrawScreen();
    Leave();
}

}

const TransformMap::TPassPoints& PassPoints() { return Points; }

void TransformMapInit()
{
    Points.Reset();
    ActTool = ToolNumber;
    ShowHintOnStatusBar(s_MapTransformMarkMap);
    Work::WorkCursor(43);
}

void TransformMapLDown()
{
    try {
        switch (Points.Click(CursorPosMap.x, CursorPosMap.y)) {
        case TransformMap::TPassPoints::TClick::Ignored:
            return;
        case TransformMap::TPassPoints::TClick::MapPoint:
            Work::WorkCursor(44);
            ShowHintOnStatusBar(Hint(s_MapTransformMarkRef));
            return;
        case TransformMap::TPassPoints::TClick::ReferencePoint:
            if (Points.Full()) {
                ClearHintOnStatusBar();
            } else {
                Work::WorkCursor(43);
                ShowHintOnStatusBar(Hint(s_MapTransformMarkMap));
            }
            return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TransformMap.TransformMapLDown"), ExceptionText(e));
    }
}

void TransformMapLUp()
{
    // The press that completes the set only clears the hint; the fit waits for the release.
    if (!Points.Full())
        return;
    TransformMap::TTransformation t;
    if (Points.Fit(t))
        Finish(t);
}

void TransformMapChar(uint16_t ch)
{
    if (ch == 13) {
        TransformMap::TTransformation t;
        if (Points.Fit(t))
            Finish(t);
    } else if (ch == 27) {
        Leave();
    }
}

void TransformMapClose()
{
    // A close while another tool is active must not end that tool.
    if (ActTool != ToolNumber)
        return;
    Work::LeaveTool();
    Points.Reset();
}

void Install()
{
    Work::TTool& t = Work::Tools()[ToolNumber];
    t.Init = [](int32_t, bool) { TransformMapInit(); };
    t.Close = TransformMapClose;
    t.LDown = TransformMapLDown;
    t.Move1 = [] {};
    t.Move2 = [] {};
    t.LUp = TransformMapLUp;
    t.Char = TransformMapChar;
    t.HasChar = true;
    t.CharAlways = true;
    FeatureMenus::Routines()[QLatin1String(StartRoutine)] = [](const QVariantList&) { WorkMode = WorkModeNumber; };
}

void Uninstall()
{
    FeatureMenus::Routines().erase(QLatin1String(StartRoutine));
    Work::ResetTool(ToolNumber);
}

}

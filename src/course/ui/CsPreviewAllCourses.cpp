// CsPreviewAllCourses.cpp — installs what the course preview asks of the
// window (cursor, redraw, marks, work mode) and the menu routines of the
// across-courses commands, and draws the marked number's line on the edit
// surface.
#include "course/ui/CsPreviewAllCourses.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "shell/Toolbar.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "platform/PlatformDC.h"
#include "tools/EditFeedback.h"
#include "window/Work.h"

namespace CsPreviewAllCoursesUi {

namespace {

const QString MoveNumber = QStringLiteral("CsPreview.CsMoveNumberForAllCourses");
const QString EditLine = QStringLiteral("CsPreview.CsEditConnectionLineForAllCourses");

// Drawn straight onto the edit surface, not XORed: the next paint of the
// window takes it away.
void DrawLine(const QPoint& from, const QPoint& to, int32_t penWidth)
{
    Platform::TDeviceContext* dc = Work::EditDC();
    TWorkWin* window = Work::EditDCWindow();
    if (!dc || !window)
        return;
    const double dpr = window->devicePixelRatioF();
    const QPoint line[2] = {(QPointF(from) * dpr).toPoint(), (QPointF(to) * dpr).toPoint()};
    dc->SetXorMode(false);
    dc->SetPen(qRgb(225, 0, 0), int32_t(penWidth * dpr), Platform::TPenShape::Round);
    dc->Polyline(line, 2);
    dc->SetNullPen();
    Work::ReleaseEditDC();
}

void BusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// The preview deselected everything: its marks go before the map is drawn anew.
void ClearEditMarks()
{
    EditSys::UnmarkObject(true, true);
    EditSys::UnmarkMulti();
    EditSys::UnmarkStretch();
}

// The preview switches inside its working bracket: the tool of the new mode
// starts when the bracket is released, or from the event loop when the
// preview ran without one.
void SetWorkMode(int32_t mode)
{
    Dispatcher().CloseWorkMode();
    WorkMode = mode;
    Toolbar::UpdateToolBar();
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (!Main::IsBusy())
            Dispatcher().InitWorkMode();
    });
}

}

void Install()
{
    Preview::THooks& h = Preview::Hooks();
    h.SetBusyCursor = &BusyCursor;
    h.RedrawMap = &::RedrawScreen;
    h.ClearEditMarks = &ClearEditMarks;
    h.SetWorkMode = &SetWorkMode;
    auto& r = FeatureMenus::Routines();
    r[MoveNumber] = [](const QVariantList&) { CsPreview::CsMoveNumberForAllCourses(); };
    r[EditLine] = [](const QVariantList&) { CsPreview::CsEditConnectionLineForAllCourses(); };
    CsPreview::DrawMarkedNumberLineHook = &DrawLine;
    if (const QScreen* screen = QApplication::primaryScreen())
        CsPreview::MainWindowPpi = int32_t(screen->logicalDotsPerInch());
}

void Uninstall()
{
    Preview::THooks& h = Preview::Hooks();
    h.SetBusyCursor = nullptr;
    h.RedrawMap = nullptr;
    h.ClearEditMarks = nullptr;
    h.SetWorkMode = nullptr;
    auto& r = FeatureMenus::Routines();
    r.erase(MoveNumber);
    r.erase(EditLine);
    CsPreview::DrawMarkedNumberLineHook = nullptr;
    CsPreview::MainWindowPpi = 96;
}

}

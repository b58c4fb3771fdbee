// CsPreviewAllCourses.cpp — installs the menu routines of the across-courses
// commands and draws the marked number's line on the edit surface.
#include "course/ui/CsPreviewAllCourses.h"

#include <QApplication>
#include <QScreen>

#include "shell/FeatureMenus.h"
#include "course/CsPreview.h"
#include "platform/PlatformDC.h"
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

}

void Install()
{
    auto& r = FeatureMenus::Routines();
    r[MoveNumber] = [](const QVariantList&) { CsPreview::CsMoveNumberForAllCourses(); };
    r[EditLine] = [](const QVariantList&) { CsPreview::CsEditConnectionLineForAllCourses(); };
    CsPreview::DrawMarkedNumberLineHook = &DrawLine;
    if (const QScreen* screen = QApplication::primaryScreen())
        CsPreview::MainWindowPpi = int32_t(screen->logicalDotsPerInch());
}

void Uninstall()
{
    auto& r = FeatureMenus::Routines();
    r.erase(MoveNumber);
    r.erase(EditLine);
    CsPreview::DrawMarkedNumberLineHook = nullptr;
    CsPreview::MainWindowPpi = 96;
}

}

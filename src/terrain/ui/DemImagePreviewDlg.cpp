/*
 * Shows a computed image in one shared modeless window and lets the mouse drag it. The accessor
 * makes the window on demand, Command puts a new picture into it, and the event filter on the
 * label turns mouse moves into new label positions. The scroll bars stay off, so the label is
 * moved directly and PanAllowed is what limits it.
 */
#include "terrain/ui/DemImagePreviewDlg.h"

#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/Help.h"
#include "languages/Strings.h"
#include "shell/ShellWindow.h"

namespace {
// A QPointer turns null by itself when the window is destroyed, also when its parent deletes it,
// so the accessor can tell that a new one is needed.
QPointer<TDemImagePreviewDlg> ThePreviewDlg;
constexpr int PreviewHelpContext = 1314;
}

TDemImagePreviewDlg::TDemImagePreviewDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DemImagePreviewDlg"));
    setWindowTitle(s_Preview);
    setModal(false);
    setWindowFlag(Qt::Window);
    // An open preview never keeps the program running after its main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->viewport()->setBackgroundRole(QPalette::Dark);
    previewImage = new QLabel;
    previewImage->setObjectName(QStringLiteral("previewImage"));
    previewImage->setCursor(Qt::OpenHandCursor);
    ScrollBox1->setWidget(previewImage);
    previewImage->installEventFilter(this);
    layout->addWidget(ScrollBox1);
    resize(640, 480);
}

void TDemImagePreviewDlg::Command(const QImage& bitmap)
{
    previewImage->setPixmap(QPixmap::fromImage(bitmap));
    previewImage->resize(bitmap.size());
    previewImage->move(0, 0);
    // Sized to the image, up to 1000 by 750, only while hidden; a preview already on screen keeps
    // the size the user gave it.
    if (!isVisible())
        resize(std::min(bitmap.width(), 1000), std::min(bitmap.height(), 750));
    show();
    raise();
    activateWindow();
}

bool TDemImagePreviewDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != previewImage)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(event);
        xStart = int(m->position().x());
        yStart = int(m->position().y());
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const auto* m = static_cast<QMouseEvent*>(event);
        if (!(m->buttons() & Qt::LeftButton))
            return false;
        const QSize client = ScrollBox1->viewport()->size();
        // Mouse positions are relative to the label, which moves along. Pressed at x 300 with the
        // label at 0, then moved to 250, the left edge becomes 250 + 0 - 300 = -50. In a box 640
        // wide a 1600 wide image accepts edges between -960 and 0, both excluded.
        const int left = int(m->position().x()) + previewImage->x() - xStart;
        const int top = int(m->position().y()) + previewImage->y() - yStart;
        QPoint at = previewImage->pos();
        // Each axis is tested alone, so a drag blocked sideways still moves the image up or down.
        if (PanAllowed(left, client.width(), previewImage->width()))
            at.setX(left);
        if (PanAllowed(top, client.height(), previewImage->height()))
            at.setY(top);
        previewImage->move(at);
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        HelpContextToPageName(this, PreviewHelpContext);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TDemImagePreviewDlg& DemImagePreviewDlg()
{
    if (!ThePreviewDlg)
        ThePreviewDlg = new TDemImagePreviewDlg(ShellWindow());
    return *ThePreviewDlg;
}

bool DemImagePreviewDlgExists() { return ThePreviewDlg != nullptr; }

void DeleteDemImagePreviewDlg()
{
    // Deleting null is harmless, and the QPointer clears itself, so this may be called without a
    // preview or twice.
    delete ThePreviewDlg.data();
}

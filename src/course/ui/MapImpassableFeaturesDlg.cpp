// MapImpassableFeaturesDlg.cpp — the impassable-features window.
#include "course/ui/MapImpassableFeaturesDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "background/GeorefRaster.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteAnalyzer.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "forms/FileSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "symbols/SymbolSys.h"

namespace {

// The limits are tested before a step, not after it. Doubling from 1 reaches exactly 32 and stops
// there. Halving passes 0.03125, still above 0.02, so the smallest factor really reached is
// 0.015625.
constexpr double ImpDlgMaxZoom = 32;
constexpr double ImpDlgMinZoom = 0.02;

// Ties the wait cursor to a scope: the destructor pops it on every early return and on an
// exception, so push and pop on Qt's cursor stack stay paired.
struct TImpDlgWaitCursor {
    TImpDlgWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TImpDlgWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Swaps only the last suffix, so "a.b.tif" gives "a.b.tfw" in the same folder. SaveAs uses it for
// both the source and the target, which keeps the two names in step.
QString ImpDlgWorldFile(const QString& raster)
{
    const QFileInfo fi(raster);
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".tfw");
}

}

TMapImpassableFeaturesDlg::TMapImpassableFeaturesDlg(QWidget* parent) : TOForm(parent)
{
    setObjectName(QStringLiteral("MapImpassableFeaturesDlg"));
    setModal(false);
    resize(760, 620);
    UpdateStartupProgress();
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse events go to the label, not to the form, so panning is done in eventFilter.
    Image1->installEventFilter(this);
    // The scroll area takes ownership of the label, which is why it was created without a parent.
    ScrollBox1->setWidget(Image1);
    ZoomInBtn = new QToolButton(this);
    ZoomInBtn->setText(QStringLiteral("+"));
    ZoomOutBtn = new QToolButton(this);
    ZoomOutBtn->setText(QStringLiteral("\u2212"));
    SaveAsBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ZoomInBtn);
    buttons->addWidget(ZoomOutBtn);
    buttons->addStretch();
    buttons->addWidget(SaveAsBtn);
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(buttons);
    connect(ZoomInBtn, &QToolButton::clicked, this, [this] { ZoomIn(); });
    connect(ZoomOutBtn, &QToolButton::clicked, this, [this] { ZoomOut(); });
    connect(SaveAsBtn, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseAndClean(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The texts are set here and not with the widgets, so the title and the three text buttons
    // stay blank until Command calls LoadStrings.
    FormLoader1.OnLoadStrings = [this](TFormLoader*) {
        HelpContext = 1245;
        setWindowTitle(s_ImpassableFeatures);
        SaveAsBtn->setText(s_SaveAs + QStringLiteral("..."));
        CloseBtn->setText(s_Close);
        HelpBtn->setText(s_Help);
    };
    SetFormLoader(&FormLoader1);
}

// The order of the tests matters: the document and its symbol set are checked for null before the
// set is asked for its kind.
bool TMapImpassableFeaturesDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && kmd->Symbols
        && (kmd->Symbols->IsSymbolSetCourseSetting() || kmd->Symbols->IsSymbolSetRuzadidazazo());
}

// The window is shown before the image is made, so it appears at once and stays open when
// LoadImage returns false. Calling this on an open window builds the image again and puts the zoom
// back to 1.
void TMapImpassableFeaturesDlg::Command()
{
    try {
        if (!IsFunctionEnabled())
            return;
        FormLoader1.LoadStrings();
        show();
        raise();
        LoadImage();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".Command"), ExceptionText(e));
    }
}

// Exports the map to a temporary raster, reads that back as black pixels and builds Picture from
// them. Failed checks return false without a message; only an exception is reported. Picture is
// replaced only after the checks pass, so an earlier image stays on view when they fail.
bool TMapImpassableFeaturesDlg::LoadImage()
{
    try {
        TImpDlgWaitCursor wait;
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        // An Escape from before the image was asked for does not stop its export.
        LongWork::ForgetAbort();
        LRect rc{};
        // An extent without width or height leaves nothing to render, so it counts as failure just
        // like a missing one.
        if (!BackgroundMapOptions::BackgroundMapExtent(*kmd, rc) || rc.x2 <= rc.x1 || rc.y2 <= rc.y1)
            return false;
        // A new image each time: the map may have changed since the last.
        sTempImageFile.clear();
        if (!ImpassableFeatures::PrepareImpassableFeaturesMapImage(kmd, rc, 0.05, sTempImageFile))
            return false;
        Calc::TBooleanImageArray black;
        if (!QFileInfo(sTempImageFile).isFile() || !ImpassableFeatures::ReadRasterFileBlackPixels(sTempImageFile, black)
            || black.empty())
            return false;
        // The first row sets the width for all, so the loop below relies on rows of equal length.
        const int H = int(black.size()), W = int(black[0].size());
        Picture = QImage(W, H, QImage::Format_Grayscale8);
        for (int r = 0; r < H; ++r) {
            // QImage pads its rows to four bytes, so a row 10 pixels wide takes 12; the line
            // pointer has to be fetched again for each row.
            uchar* line = Picture.scanLine(r);
            for (int c = 0; c < W; ++c)
                line[c] = black[size_t(r)][size_t(c)] ? 0 : 255;
        }
        ImageZoomFactor = 1;
        ShowZoomed();
        // Centres the view. This must follow ShowZoomed, because the scroll range comes from the
        // label's new size: a maximum of 600 gives 300.
        ScrollBox1->horizontalScrollBar()->setValue(ScrollBox1->horizontalScrollBar()->maximum() / 2);
        ScrollBox1->verticalScrollBar()->setValue(ScrollBox1->verticalScrollBar()->maximum() / 2);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".LoadImage"), ExceptionText(e));
        return false;
    }
}

// Scales from the untouched Picture each time, so repeated zooming in and out loses no detail.
void TMapImpassableFeaturesDlg::ShowZoomed()
{
    try {
        if (Picture.isNull()) {
            Image1->clear();
            return;
        }
        // Keeps at least one pixel per side: a height of 20 at 0.015625 is 0.31, which truncates
        // to 0, and scaling to an empty size would give a null image.
        const QSize size(std::max(1, int(Picture.width() * ImageZoomFactor)),
                         std::max(1, int(Picture.height() * ImageZoomFactor)));
        // Smooth scaling turns thin black lines gray when shrinking instead of dropping them; fast
        // scaling keeps hard pixel edges when enlarging.
        Image1->setPixmap(QPixmap::fromImage(Picture.scaled(size, Qt::IgnoreAspectRatio,
                                                            ImageZoomFactor < 1 ? Qt::SmoothTransformation
                                                                                : Qt::FastTransformation)));
        // The scroll area does not resize its widget by default, so without this the scroll range
        // would not follow the zoom.
        Image1->resize(size);
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".ZoomImage ") + QString::number(ImageZoomFactor, 'f', 4),
                             ExceptionText(e));
    }
}

void TMapImpassableFeaturesDlg::ZoomIn()
{
    if (ImageZoomFactor >= ImpDlgMaxZoom)
        return;
    ImageZoomFactor *= 2;
    ShowZoomed();
}

void TMapImpassableFeaturesDlg::ZoomOut()
{
    if (ImageZoomFactor <= ImpDlgMinZoom)
        return;
    ImageZoomFactor /= 2;
    ShowZoomed();
}

// Copies the exported file itself, so the zoom has no effect on what is saved. It does nothing
// before an image has been made or after CloseAndClean.
void TMapImpassableFeaturesDlg::SaveAs()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || sTempImageFile.isEmpty() || !QFileInfo(sTempImageFile).isFile())
            return;
        const QFileInfo map(kmd->FileName);
        QString name = map.path() + QLatin1Char('/') + map.completeBaseName() + QStringLiteral("_impassableFeatures.tif");
        if (!FileSysDlg().SaveFileDialog(s_ImpassableFeatures, s_TiffFiles + QStringLiteral(" (*.tif)"),
                                         QStringLiteral("*.tif"), name, this))
            return;
        // The save dialog asked before an existing name was taken: it is replaced.
        const QString world = ImpDlgWorldFile(name);
        // QFile::copy refuses to overwrite, so both targets are removed first. The world file goes
        // even when there is no new one, or an old one would place the new image wrongly.
        for (const QString& target : {name, world})
            if (QFileInfo::exists(target) && !QFile::remove(target))
                throw std::runtime_error(("cannot replace " + target).toStdString());
        if (!QFile::copy(sTempImageFile, name))
            throw std::runtime_error(("cannot write " + name).toStdString());
        // A missing world file is not an error; the image is then saved alone.
        const QString tempWorld = ImpDlgWorldFile(sTempImageFile);
        if (QFileInfo::exists(tempWorld) && !QFile::copy(tempWorld, world))
            throw std::runtime_error(("cannot write " + world).toStdString());
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".SaveAsBtnClick"), ExceptionText(e));
    }
}

// Can be run twice: the emptied path skips the folder removal the second time. The folder is
// deleted with everything in it, including the world file, so SaveAs has to come before.
void TMapImpassableFeaturesDlg::CloseAndClean()
{
    if (!sTempImageFile.isEmpty()) {
        QDir folder = QFileInfo(sTempImageFile).dir();
        // Only the window's own temporary folder goes, never a folder the user named.
        if (folder.exists() && folder.dirName().startsWith(QStringLiteral("_impassableFeatures_")))
            folder.removeRecursively();
        sTempImageFile.clear();
    }
    Picture = QImage();
    Image1->clear();
    hide();
}

// Closing by the window frame cleans up just as the Close button does, which hides the window
// without a close event.
void TMapImpassableFeaturesDlg::closeEvent(QCloseEvent* event)
{
    CloseAndClean();
    TOForm::closeEvent(event);
}

bool TMapImpassableFeaturesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Global coordinates are needed because the label moves under the mouse while it
            // scrolls, which would shift local ones.
            Start = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseMove
                   && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const QPoint d = now - Start;
            // Moving the start along makes each step relative to the last event, not to the press.
            Start = now;
            // Subtracting makes the image follow the hand: a drag 10 pixels to the right lowers
            // the scroll value by 10. The scroll bar clamps values beyond its range.
            ScrollBox1->horizontalScrollBar()->setValue(ScrollBox1->horizontalScrollBar()->value() - d.x());
            ScrollBox1->verticalScrollBar()->setValue(ScrollBox1->verticalScrollBar()->value() - d.y());
        }
    }
    return TOForm::eventFilter(watched, event);
}

TMapImpassableFeaturesDlg& MapImpassableFeaturesDlg() { return MessageDialogs::Instance<TMapImpassableFeaturesDlg>(); }

// Besides the menu routine this sets the hooks the export works with, so it has to run before
// Command is used.
void InstallMapImpassableFeaturesDlg()
{
    FeatureMenus::Routines()[QStringLiteral("TMapImpassableFeaturesDlg.Command")] = [](const QVariantList&) {
        MapImpassableFeaturesDlg().Command();
    };
    ImpassableFeatures::TemporaryPathHook = [] { return Config::GetZelkTemporaryPath(); };
    ImpassableFeatures::InstallRenderingHooks();
    // The path is asked for at each call, not stored here, so a later change of it is seen.
    GeorefRaster::RouteAnalyzerTmpPathHook = [] { return CsAnalyzeRoute::CurrentTmpPath(); };
}

// Undoes each step of the install; the routine's key must match the one registered there letter
// for letter.
void UninstallMapImpassableFeaturesDlg()
{
    FeatureMenus::Routines().erase(QStringLiteral("TMapImpassableFeaturesDlg.Command"));
    ImpassableFeatures::TemporaryPathHook = nullptr;
    ImpassableFeatures::UninstallRenderingHooks();
    GeorefRaster::RouteAnalyzerTmpPathHook = nullptr;
}

#include "forms/DpiSys.h"

#include <cmath>
#include <exception>
#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "forms/Icons.h"
#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

namespace {

constexpr int kDesignPpi = 96;

const QScreen* ScreenOf(const QWidget* window) {
    if (window && window->screen())
        return window->screen();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.front();
}

template <typename T, typename F>
T Guarded(const char* where, T fallback, F&& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        InternalErrorMessage(QLatin1String(where), QString::fromUtf8(e.what()));
        return fallback;
    }
}

}  // namespace

void TImageCollection::LoadPictures(const QString& collection, const QStringList& names) {
    for (const QString& name : names)
        Images.push_back(Icons::Picture(collection, name));
}

QPixmap TVirtualImageList::Image(int entry, qreal devicePixelRatio) const {
    if (!Collection || entry < 0 || entry >= Count())
        return QPixmap();
    const int source = Entries[entry];
    if (source < 0 || source >= Collection->Count())
        return QPixmap();
    const QSize device(qRound(Width * devicePixelRatio), qRound(Height * devicePixelRatio));
    QPixmap pixmap = Collection->Images[source].pixmap(device);
    if (pixmap.isNull())
        return pixmap;   // a missing picture: an empty one in its place
    if (pixmap.size() != device)
        pixmap = pixmap.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

namespace DpiSys {
bool IsDpiAware() { return true; }
}

int TDpiAware::ScalePixels(int pixels, int ppi) {
    const qint64 num = qint64(pixels) * ppi;
    // Nearest, halves away from zero.
    const qint64 half = kDesignPpi / 2;
    return int(num >= 0 ? (num + half) / kDesignPpi : -((-num + half) / kDesignPpi));
}

int TDpiAware::PixelsPerInch(const QWidget* window) {
    const QScreen* screen = ScreenOf(window);
    return screen ? qRound(screen->logicalDotsPerInch()) : kDesignPpi;
}

int TDpiAware::DevicePixelsPerInch(const QWidget* window) {
    const QScreen* screen = ScreenOf(window);
    return screen ? qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()) : kDesignPpi;
}

int TDpiAware::GetMonitorScalingPercent(const QWidget* window) {
    return Guarded("TDpiAware.GetMonitorScalingPercent", 100,
                   [&] { return ScalePixels(100, PixelsPerInch(window)); });
}

double TDpiAware::GetMonitorScalingFactor(const QWidget* window) {
    return Guarded("TDpiAware.GetMonitorScalingFactor", 1.0,
                   [&] { return double(PixelsPerInch(window)) / kDesignPpi; });
}

int TDpiAware::GetScaledPixelsByMonitor(int pixels, const QWidget* window) {
    return Guarded("TDpiAware.GetScaledPixelsByMonitor", pixels,
                   [&] { return ScalePixels(pixels, PixelsPerInch(window)); });
}

void TDpiAware::ScaleForm(QWidget* form, int width, int height) {
    try {
        form->resize(GetScaledPixelsByMonitor(width, form), GetScaledPixelsByMonitor(height, form));
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("ScaleForm.Component: ") + form->windowTitle() +
                             QStringLiteral("\r\nHeight: ") + QString::number(height) +
                             QStringLiteral("\r\nWidth: ") + QString::number(width));
    }
}

int TDpiAware::PictureDensity(int ppi) {
    for (int n : {288, 240, 216, 192, 168, 144, 120})
        if (ppi >= n)
            return n;
    return kDesignPpi;
}

void TDpiAware::LoadImagePicture(QLabel* image, int ppi, const QString& name) {
    try {
        const QString folder = Platform::SystemFolder() + QStringLiteral("/Images/");
        for (int n = PictureDensity(ppi); n >= kDesignPpi; n -= 24) {
            const QString file = folder + name + QLatin1Char('-') + QString::number(n) + QStringLiteral("ppi.png");
            if (!QFileInfo::exists(file))
                continue;
            QPixmap picture(file);
            if (picture.isNull())
                continue;
            // The file is drawn in device pixels; Qt shows it at logical size.
            picture.setDevicePixelRatio(image->devicePixelRatioF());
            image->setPixmap(picture);
            return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDpiAware.LoadImagePicture"), QString::fromUtf8(e.what()));
    }
}

void TDpiAware::LoadImagePicture(QLabel* image, TVirtualImageList& list, int index) {
    try {
        image->clear();
        list.Clear();
        list.Add(index);
        image->setPixmap(list.Image(0, image->devicePixelRatioF()));
        image->update();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDpiAware.LoadImagePicture"), QString::fromUtf8(e.what()));
    }
}

void TDpiAware::LoadResizedImagePicture(QLabel* image, TVirtualImageList& list, int index) {
    try {
        const QPixmap current = image->pixmap();
        if (!current.isNull() && current.deviceIndependentSize().toSize() == QSize(list.Width, list.Height))
            return;
        LoadImagePicture(image, list, index);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDpiAware.LoadResizedImagePicture"), QString::fromUtf8(e.what()));
    }
}

void TDpiAware::LoadResizedPictureToAllImages(QWidget* parent, TVirtualImageList& list) {
    try {
        for (QLabel* image : parent->findChildren<QLabel*>()) {
            const QVariant tag = image->property("Tag");
            if (image->isVisibleTo(parent) && tag.isValid())
                LoadResizedImagePicture(image, list, tag.toInt());
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDpiAware.LoadResizedPictureToAllImages"), QString::fromUtf8(e.what()));
    }
}

void TDpiAware::LoadDpiScaledGlyph(QAbstractButton* button, TVirtualImageList& list, int index) {
    try {
        button->setIcon(QIcon(list.Image(index, button->devicePixelRatioF())));
        button->setIconSize(QSize(list.Width, list.Height));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDpiAware.LoadDpiScaledGlyph"), QString::fromUtf8(e.what()));
    }
}

void TDpiAware::ResizeBitmap(const QImage& source, QImage& target, TVirtualImageList& list,
                             TImageCollection& collection) {
    try {
        collection.Clear();
        list.Clear();
        list.Collection = &collection;
        collection.Add(source);
        list.Add(0);
        target = list.Image(0).toImage();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDpiAware.ResizeBitmap"), QString::fromUtf8(e.what()));
    }
}

void TDpiAware::AddResizedBitmapToVirtualImageList(const QImage& bitmap, TVirtualImageList& list,
                                                   TImageCollection& collection, int index) {
    try {
        collection.Add(bitmap);
        list.Collection = &collection;
        list.Add(index);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DpiAware.AddResizedBitmapToVirtualImageList"), QString::fromUtf8(e.what()));
    }
}

void TDpiAware::DrawScaledIconBitmapOnCanvas(const TIconPainter& drawIcon, QPainter& canvas, int x, int y,
                                             int iconSize, int targetSize) {
    try {
        QImage icon(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            drawIcon(p, iconSize);
        }
        if (iconSize < targetSize) {
            TDpiSysDlg& shared = DpiSysDlg();
            shared.VirtualSymbolIconImageList.Width = targetSize;
            shared.VirtualSymbolIconImageList.Height = targetSize;
            QImage resized;
            ResizeBitmap(icon, resized, shared.VirtualSymbolIconImageList, shared.SymbolIconImageCollection);
            icon = resized;
        }
        canvas.drawImage(x, y, icon);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDpiAware.DrawScaledIconBitmapOnCanvas"), QString::fromUtf8(e.what()));
    }
}

TDpiSysDlg::TDpiSysDlg() {
    VirtualSymbolIconImageList.Collection = &SymbolIconImageCollection;
    VirtualSymbolIconImageList.Width = 22;
    VirtualSymbolIconImageList.Height = 22;
    LoadPictures();
}

const std::vector<std::pair<QString, TImageCollection*>>& TDpiSysDlg::PictureCollections() {
    if (Folders.empty())
        Folders = {{QStringLiteral("Status"), &StatusImageCollection},
                   {QStringLiteral("Dialog"), &DialogImagesCollection},
                   {QStringLiteral("HintGrid"), &HintGridIconsImageCollection},
                   {QStringLiteral("TrimBleed"), &TrimBleedImageCollection},
                   {QStringLiteral("LineSym"), &LineSymImageCollection},
                   {QStringLiteral("LTextSymAlignment"), &LTextSymAlignmentImageCollection},
                   {QStringLiteral("TextSymAlignment"), &TextSymAlignmentImageCollection},
                   {QStringLiteral("TextSymbolIcon"), &TextSymbolIconImageCollection},
                   {QStringLiteral("AreaSymbolIcon"), &AreaSymbolIconImageCollection},
                   {QStringLiteral("LineSymbolIcon"), &LineSymbolIconImageCollection},
                   {QStringLiteral("PointSymbolIcon"), &PointSymbolIconImageCollection},
                   {QStringLiteral("Tools"), &ToolsImageCollection},
                   {QStringLiteral("GpsTools"), &GpsToolsImageCollection},
                   {QStringLiteral("SiIcons"), &SiIconsImageCollection},
                   {QStringLiteral("Buttons25x25"), &ButtonImageCollection25x25},
                   {QStringLiteral("CsCanvases"), &CsCanvasesImageCollection},
                   // The plain list behind the grids' ticks draws the same pictures.
                   {QStringLiteral("HintGrid"), &ImageList1}};
    return Folders;
}

void TDpiSysDlg::LoadPictures() {
    for (const auto& [folder, collection] : PictureCollections()) {
        collection->Clear();
        collection->LoadPictures(folder, Icons::CollectionPictures(folder));
    }
}

TDpiSysDlg& DpiSysDlg() {
    static TDpiSysDlg dialog;
    return dialog;
}

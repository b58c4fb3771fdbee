// DpiSys.h — sizes and pictures for the pixel density of a window's screen.
// Sizes are designed for 96 pixels per inch and scaled in logical pixels;
// Qt applies the screen's device-pixel ratio itself, so this unit applies it
// only where a picture file is chosen (DevicePixelsPerInch).
#pragma once
#include <functional>
#include <utility>
#include <vector>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include "forms/QtClassDeclarations.h"

// Source images, each drawn at any size.
class TImageCollection {
public:
    void Add(const QImage& image) { Images.push_back(QIcon(QPixmap::fromImage(image))); }
    void Add(const QIcon& picture) { Images.push_back(picture); }
    // The pictures of one of our picture collections, in the order given; a
    // missing file leaves an empty picture in its place.
    void LoadPictures(const QString& collection, const QStringList& names);
    void Clear() { Images.clear(); }
    int Count() const { return int(Images.size()); }
    std::vector<QIcon> Images;
};

// Images of a collection rendered at the list's own width and height.
class TVirtualImageList {
public:
    TImageCollection* Collection = nullptr;
    int Width = 16;
    int Height = 16;
    std::vector<int> Entries;   // collection indexes

    void Add(int collectionIndex) { Entries.push_back(collectionIndex); }
    void Clear() { Entries.clear(); }
    int Count() const { return int(Entries.size()); }
    // Entry i at the list's size; devicePixelRatio > 1 renders it sharper.
    QPixmap Image(int entry, qreal devicePixelRatio = 1.0) const;
};

namespace DpiSys {
// Always true: the density-dependent pictures are always taken.
bool IsDpiAware();
}

class TDpiAware {
public:
    // window: nullptr means the first screen.
    static int GetMonitorScalingPercent(const QWidget* window);
    static double GetMonitorScalingFactor(const QWidget* window);
    static int GetScaledPixelsByMonitor(int pixels, const QWidget* window);
    // pixels × ppi / 96 rounded to the nearest, in 64-bit.
    static int ScalePixels(int pixels, int ppi);
    // The screen's logical pixels per inch (96 when there is no screen).
    static int PixelsPerInch(const QWidget* window);
    // Logical pixels per inch times the device-pixel ratio: the density a
    // picture is chosen for.
    static int DevicePixelsPerInch(const QWidget* window);

    static void ScaleForm(QWidget* form, int width, int height);

    // The density a picture file is chosen for: 96, 120, … 288.
    static int PictureDensity(int ppi);
    // <data>/System/Images/<name>-<n>ppi.png for the density, or the next
    // smaller one that exists; the label keeps its picture when none does.
    static void LoadImagePicture(QLabel* image, int ppi, const QString& name);
    static void LoadImagePicture(QLabel* image, TVirtualImageList& list, int index);
    static void LoadResizedImagePicture(QLabel* image, TVirtualImageList& list, int index);
    // Each visible label among the parent's children gets the list's image
    // whose index is the label's "Tag" property.
    static void LoadResizedPictureToAllImages(QWidget* parent, TVirtualImageList& list);
    static void LoadDpiScaledGlyph(QAbstractButton* button, TVirtualImageList& list, int index);
    static void ResizeBitmap(const QImage& source, QImage& target, TVirtualImageList& list,
                             TImageCollection& collection);
    static void AddResizedBitmapToVirtualImageList(const QImage& bitmap, TVirtualImageList& list,
                                                   TImageCollection& collection, int index);
    // Draws a symbol's icon (drawIcon paints it into a square of iconSize) at
    // (x, y), enlarged to targetSize when that is larger.
    using TIconPainter = std::function<void(QPainter& painter, int iconSize)>;
    static void DrawScaledIconBitmapOnCanvas(const TIconPainter& drawIcon, QPainter& canvas, int x, int y,
                                             int iconSize, int targetSize);
    static void CheckVirtualImageListImageCollection() {}
};

// The shared image collections (made once, never shown).
class TDpiSysDlg {
public:
    TDpiSysDlg();
    // (Re)draws every collection from its picture folder, in the current ink.
    void LoadPictures();
    // The picture folder each collection is drawn from.
    const std::vector<std::pair<QString, TImageCollection*>>& PictureCollections();
    TImageCollection SymbolIconImageCollection;
    TVirtualImageList VirtualSymbolIconImageList;
    // The status bar's hide states (Status pictures, indexes as HideStatusGridUpdate uses them).
    TImageCollection StatusImageCollection;
    // The dialogs' collections; dialogs render them through virtual lists of their own.
    TImageCollection DialogImagesCollection, HintGridIconsImageCollection, TrimBleedImageCollection,
        LineSymImageCollection, LTextSymAlignmentImageCollection, TextSymAlignmentImageCollection,
        TextSymbolIconImageCollection, AreaSymbolIconImageCollection, LineSymbolIconImageCollection,
        PointSymbolIconImageCollection, ToolsImageCollection, GpsToolsImageCollection, SiIconsImageCollection,
        ButtonImageCollection25x25, CsCanvasesImageCollection, ImageList1;

private:
    std::vector<std::pair<QString, TImageCollection*>> Folders;
};
TDpiSysDlg& DpiSysDlg();

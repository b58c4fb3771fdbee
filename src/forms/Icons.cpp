/*
 * Turns a collection and a picture name into a QIcon. Picture looks in Cache first; on a miss Load
 * reads the SVG, swaps its colours when the ink is light, and wraps it in an engine that draws
 * each size from the vectors. ButtonPicture and MenuPicture then let the desktop theme replace the
 * result, while MenuImage does not. CurrentInk, Reported and Cache are shared by these routines
 * without a lock, so calls must not overlap between threads. The ink has to be set before pictures
 * are asked for, because icons already handed out keep their colours.
 */
#include "forms/Icons.h"

#include <map>
#include <memory>
#include <set>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>

#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

namespace Icons {

namespace {

TInk CurrentInk = TInk::Dark;
// Full paths of the files already logged; ReportOnce adds to it and ForgetReports empties it.
std::set<QString> Reported;
// Holds null icons too, so a file that failed to load is not tried again under the same ink until
// ForgetReports.
QHash<QString, QIcon> Cache;

// The files are drawn in the dark set; the light set swaps each colour.
const std::pair<const char*, const char*> kLightInk[] = {
    {"#2e3436", "#e4e6e8"},   // lines
    {"#2a76c6", "#7ab4f0"},   // accent
    {"#cc3b3b", "#ff7a7a"},   // removing
    {"#3a9a3a", "#74d474"},   // adding
    {"#b0308a", "#e77cc9"},   // course objects
    {"#ffffff", "#2b2d2f"},   // covering fills
    {"#c98a00", "#f0c050"},   // warnings
};

// Pictures that keep their own colours in every style: the program's icon
// and its product picture.
bool KeepsColours(const QString& collection) {
    return collection == QLatin1String("Program") || collection == QLatin1String("Edition");
}

// The path alone decides: once a file has been logged as missing, it is not logged again as
// unreadable until ForgetReports.
void ReportOnce(const QString& file, const char* what) {
    if (!Reported.insert(file).second)
        return;
    const QString text = QStringLiteral("Picture %1: %2").arg(QLatin1String(what), file);
    qWarning("%s", qPrintable(text));
    SilentErrorLog(text);
}

// Renders the SVG afresh for every size asked, so no picture is ever scaled
// from another size. Rendered pixmaps are kept per size and mode.
class TSvgIconEngine : public QIconEngine {
public:
    explicit TSvgIconEngine(std::shared_ptr<QSvgRenderer> renderer) : Renderer(std::move(renderer)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // rect is in logical pixels, so it is multiplied up to device pixels here. A 16x16 rect at
        // ratio 2.0 asks for a 32x32 pixmap marked 2.0, which fills the 16x16 rect exactly.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // size is in device pixels already; scale only marks the pixmap.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // An empty size would give a null image that no painter can draw on, so each side is at
        // least one pixel.
        const QSize device(qMax(1, size.width()), qMax(1, size.height()));
        // Width starts at bit 32, height at bit 8, and the mode takes the low byte: 32x32 in
        // Normal mode (0) gives 0x2000002000, in Disabled mode (1) 0x2000002001. The icon state is
        // left out because it does not change the drawing.
        const quint64 key = (quint64(device.width()) << 32) | (quint64(device.height()) << 8) | quint64(mode);
        if (auto it = Rendered.find(key); it != Rendered.end())
            return it->second;
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before anything is blended
        // onto it.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is turned into a pixmap.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // A disabled command keeps its shape but steps back.
            if (mode == QIcon::Disabled)
                p.setOpacity(0.38);
            Renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(device)));
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        Rendered[key] = pixmap;
        return pixmap;
    }
    // Vectors can be drawn at any size, so the engine promises exactly the size asked for.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The copy shares the parsed renderer but starts with no rendered pixmaps.
    QIconEngine* clone() const override { return new TSvgIconEngine(Renderer); }
    bool isNull() override { return !Renderer || !Renderer->isValid(); }
    QString key() const override { return QStringLiteral("ZelkSvg"); }

private:
    std::shared_ptr<QSvgRenderer> Renderer;
    std::map<quint64, QPixmap> Rendered;
};

// Reads and parses the file on every call; Picture does the caching. Both failures are logged once
// and give a null icon.
QIcon Load(const QString& collection, const QString& name) {
    const QString file = FileName(collection, name);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        ReportOnce(file, "missing");
        return QIcon();
    }
    QByteArray svg = in.readAll();
    // The swap works on the raw bytes of the file, so a colour is changed only when it is written
    // exactly as in kLightInk: six digits, lower case. No light value is also a dark one, so a
    // colour already swapped is not swapped again by a later pair.
    if (CurrentInk == TInk::Light && !KeepsColours(collection))
        for (const auto& [dark, light] : kLightInk)
            svg.replace(dark, light);
    auto renderer = std::make_shared<QSvgRenderer>(svg);
    if (!renderer->isValid()) {
        ReportOnce(file, "unreadable");
        return QIcon();
    }
    // QIcon takes ownership of the engine.
    return QIcon(new TSvgIconEngine(std::move(renderer)));
}

// Standard actions a desktop theme draws in its own way.
const std::map<QString, QString>& ThemeNames() {
    static const std::map<QString, QString> names = {
        {QStringLiteral("NewBtn"), QStringLiteral("document-new")},
        {QStringLiteral("OpenBtn"), QStringLiteral("document-open")},
        {QStringLiteral("SaveBtn"), QStringLiteral("document-save")},
        {QStringLiteral("FileSaveAs"), QStringLiteral("document-save-as")},
        {QStringLiteral("PrintBtn"), QStringLiteral("document-print")},
        {QStringLiteral("FileClose"), QStringLiteral("document-close")},
        {QStringLiteral("UndoBtn"), QStringLiteral("edit-undo")},
        {QStringLiteral("RedoBtn"), QStringLiteral("edit-redo")},
        {QStringLiteral("ObjectCut"), QStringLiteral("edit-cut")},
        {QStringLiteral("ObjectCopy"), QStringLiteral("edit-copy")},
        {QStringLiteral("ObjectPaste"), QStringLiteral("edit-paste")},
        {QStringLiteral("DeleteBtn"), QStringLiteral("edit-delete")},
        {QStringLiteral("FindBtn"), QStringLiteral("edit-find")},
        {QStringLiteral("ZoomInBtn"), QStringLiteral("zoom-in")},
        {QStringLiteral("ZoomOutBtn"), QStringLiteral("zoom-out")},
        {QStringLiteral("ZoomEntireBtn"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("HelpContents"), QStringLiteral("help-contents")},
        {QStringLiteral("HelpAbout"), QStringLiteral("help-about")},
        {QStringLiteral("FileExitZelk"), QStringLiteral("application-exit")},
    };
    return names;
}

// Gives ours back when the setting is off, when the name has no theme name, or when the current
// theme lacks that icon. Nothing is cached here, so a change of FollowDesktopIcons counts from the
// next call.
QIcon Themed(const QString& name, const QIcon& ours) {
    if (!FollowDesktopIcons)
        return ours;
    const QString theme = ThemeName(name);
    if (theme.isEmpty() || !QIcon::hasThemeIcon(theme))
        return ours;
    return QIcon::fromTheme(theme, ours);
}

}  // namespace

QString Folder() { return Platform::ProgramDataFolder() + QStringLiteral("/Icons"); }

// Builds the path without looking at the disk: collection "Toolbar" and name "FindBtn" give
// <data>/Icons/Toolbar/FindBtn.svg.
QString FileName(const QString& collection, const QString& name) {
    return Folder() + QLatin1Char('/') + collection + QLatin1Char('/') + name + QStringLiteral(".svg");
}

QIcon Picture(const QString& collection, const QString& name) {
    // The ink is part of the key: "Toolbar/FindBtn" is the dark picture, "Toolbar/FindBtn+" the
    // light one. Changing the ink therefore needs no clearing of the cache, and changing back
    // finds the earlier icons.
    const QString key = collection + QLatin1Char('/') + name + (CurrentInk == TInk::Light ? QStringLiteral("+") : QString());
    if (auto it = Cache.constFind(key); it != Cache.constEnd())
        return *it;
    const QIcon icon = Load(collection, name);
    Cache.insert(key, icon);
    return icon;
}

QIcon ButtonPicture(const QString& button) {
    // Our own picture is loaded first even if the theme's is then used, so a missing file of ours
    // is logged either way.
    return Themed(button, Picture(QStringLiteral("Toolbar"), button));
}

// Follows the same precedence as MenuPicture, the button before the item, but only asks whether
// the file exists. The theme is not consulted, and a file that cannot be parsed still counts.
bool HasMenuPicture(const QString& item, const QString& button) {
    if (!button.isEmpty())
        return QFileInfo::exists(FileName(QStringLiteral("Toolbar"), button));
    return MenuItemsWithPicture().contains(item) && QFileInfo::exists(FileName(QStringLiteral("Menu"), item));
}

QIcon MenuPicture(const QString& item, const QString& button) {
    if (!button.isEmpty())
        return ButtonPicture(button);
    // Returning before Picture keeps items that have no file from being logged as missing.
    if (!MenuItemsWithPicture().contains(item))
        return QIcon();   // most menu items carry no picture
    return Themed(item, Picture(QStringLiteral("Menu"), item));
}

QString ThemeName(const QString& name) {
    const auto& names = ThemeNames();
    const auto it = names.find(name);
    return it == names.end() ? QString() : it->second;
}

// Gives "collection/name", the form MenuImage splits: 6 gives "Toolbar/CurveBtn", 12 gives
// "Menu/PointObject".
QString MenuImageName(int imageIndex) {
    // The draw item of the work pop-up shows the running drawing tool.
    static const std::map<int, const char*> names = {
        {6, "Toolbar/CurveBtn"},       {7, "Toolbar/EllipseBtn"},     {8, "Toolbar/CircleBtn"},
        {9, "Toolbar/RectangularBtn"}, {10, "Toolbar/StraightBtn"},   {11, "Toolbar/FreehandBtn"},
        {12, "Menu/PointObject"},      {13, "Menu/TextObject"},       {14, "Menu/RectangleObject"},
        {27, "Toolbar/RectlineBtn"},   {28, "Toolbar/NumericBtn"},    {69, "Toolbar/DrMultipleBtn"},
        {91, "Toolbar/DrLaserDistanceBtn"}, {92, "Toolbar/DrStairwayBtn"}, {125, "Toolbar/SketchPenBtn"},
        {126, "Toolbar/SketchEraserBtn"}, {130, "Toolbar/DrFillBoundedAreaBtn"}};
    const auto it = names.find(imageIndex);
    return it == names.end() ? QString() : QString::fromLatin1(it->second);
}

QIcon MenuImage(int imageIndex) {
    const QString name = MenuImageName(imageIndex);
    if (name.isEmpty())
        return QIcon();
    // Each entry of the table has one slash. For "Menu/PointObject" it is at 4, so left(4) is
    // "Menu" and mid(5) is "PointObject".
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    return Picture(name.left(slash), name.mid(slash + 1));
}

// The position in the list is the image index, so the order must stay. SharedCollections uses the
// same list for "Status".
const QStringList& StatusImageNames() {
    static const QStringList names = {QStringLiteral("Visible"), QStringLiteral("PartiallyHidden"),
                                      QStringLiteral("Hidden"), QStringLiteral("None"),
                                      QStringLiteral("Separator")};
    return names;
}

// A dark palette wins whatever the style number is: style 3 gives Dark with a light palette and
// Light with a dark one.
TInk InkForWindowStyle(int32_t windowStyle, bool darkPalette) {
    if (darkPalette || windowStyle == 9 || windowStyle == 10)
        return TInk::Light;
    return TInk::Dark;
}

TInk Ink() { return CurrentInk; }

// Only sets the value. Controls keep the icons they already have, so their pictures must be asked
// for again after a change.
void SetInk(TInk ink) { CurrentInk = ink; }

const QStringList& Collections() {
    static const QStringList names = [] {
        QStringList all = {QStringLiteral("Toolbar"), QStringLiteral("Menu"), QStringLiteral("Status"),
                           QStringLiteral("Program")};
        // The shared collections follow the four fixed ones in the map's sorted order. "Status" is
        // in both, and the contains test keeps it from being listed twice.
        for (const auto& [collection, pictures] : SharedCollections())
            if (!all.contains(collection))
                all << collection;
        return all;
    }();
    return names;
}

// Built at the first call and constant afterwards, so references to the map and its lists stay
// valid. Append new names at the end of a list: inserting one shifts the numbers of those after
// it.
const std::map<QString, QStringList>& SharedCollections() {
    // Index order: dialogs address the pictures by number (a text symbol's
    // alignment value, a frame mode, a line style's place in its list).
    static const std::map<QString, QStringList> pictures = [] {
        std::map<QString, QStringList> p;
        auto list = [](std::initializer_list<const char*> names) {
            QStringList out;
            for (const char* n : names)
                out << QString::fromLatin1(n);
            return out;
        };
        p[QStringLiteral("Status")] = StatusImageNames();
        p[QStringLiteral("Dialog")] = list({"Information", "Warning", "Question", "Error"});
        p[QStringLiteral("HintGrid")] = list({"Tick", "TickSelected"});
        p[QStringLiteral("TrimBleed")] = list({"TrimMarks", "BleedMarks"});
        p[QStringLiteral("LineSym")] =
            list({"FlatEnds", "RoundEnds", "PointedEnds", "BevelledJoins", "RoundJoins", "MitredJoins"});
        QStringList text, lineText;
        // Rows are the outer loop, so the index is row * 4 + column: "MiddleRight" is 1 * 4 + 2 =
        // 6. The two lists differ only in their fourth column, for example index 3 is
        // "BottomJustified" in text and "BottomAllLine" in lineText.
        for (const char* row : {"Bottom", "Middle", "Top"}) {
            for (const char* column : {"Left", "Centre", "Right", "Justified"})
                text << QLatin1String(row) + QLatin1String(column);
            for (const char* column : {"Left", "Centre", "Right", "AllLine"})
                lineText << QLatin1String(row) + QLatin1String(column);
        }
        p[QStringLiteral("TextSymAlignment")] = text;
        p[QStringLiteral("LTextSymAlignment")] = lineText;
        p[QStringLiteral("PointSymbolIcon")] = list({"LineElement", "AreaElement", "CircleElement", "DotElement"});
        p[QStringLiteral("LineSymbolIcon")] =
            list({"MainLine", "DashedLine", "DoubleLine", "Framing", "SymbolsAlongLine"});
        p[QStringLiteral("AreaSymbolIcon")] = list({"FillColour", "Hatch", "CrossHatch", "Pattern", "Border"});
        p[QStringLiteral("TextSymbolIcon")] = list({"FrameOff", "FrameShadow", "FrameLine", "FrameRectangle"});
        p[QStringLiteral("Tools")] = list({"Add", "Remove", "Edit", "MoveUp", "MoveDown"});
        p[QStringLiteral("GpsTools")] =
            list({"FilterGpsSettingsBtn", "AccCircleGpsSettingsBtn", "PauseGpsMeasurementBtn", "FindBtn",
                  "StartGpsMeasurementBtn", "StopGpsMeasurementBtn", "AddGpsPositionBtn", "ShowTailBtn"});
        p[QStringLiteral("SiIcons")] = list({"Upload", "SignIn", "SignOut"});
        p[QStringLiteral("Buttons25x25")] = list({"Search", "Folder", "PickOnMap"});
        p[QStringLiteral("CsCanvases")] = list({"Canvas", "CanvasExtent"});
        p[QStringLiteral("Edition")] = list({"Product"});
        return p;
    }();
    return pictures;
}

// Collections outside SharedCollections, such as "Toolbar", give the empty list. That list is
// static too, so the returned reference stays valid.
const QStringList& CollectionPictures(const QString& collection) {
    static const QStringList none;
    const auto& all = SharedCollections();
    const auto it = all.find(collection);
    return it == all.end() ? none : it->second;
}

// Also the gate for MenuPicture and HasMenuPicture: a new file in the Menu folder is not used for
// an item until its name is added here.
const QStringList& MenuItemsWithPicture() {
    static const QStringList names = {
        QStringLiteral("FileSaveAs"),   QStringLiteral("FileClose"),    QStringLiteral("FileImport"),
        QStringLiteral("FileExport"),   QStringLiteral("FileExitZelk"), QStringLiteral("ObjectCut"),
        QStringLiteral("ObjectCopy"),   QStringLiteral("ObjectPaste"),  QStringLiteral("HelpContents"),
        QStringLiteral("HelpAbout"),    QStringLiteral("WorkDraw")};
    return names;
}

// The empty string for an unknown item is what MenuPicture and HasMenuPicture take to mean that
// there is no shared button.
QString WorkPopUpButton(const QString& item) {
    static const std::map<QString, QString> buttons = {
        {QStringLiteral("WorkEditObj"), QStringLiteral("EditObjBtn")},
        {QStringLiteral("WorkEditPoint"), QStringLiteral("EditPointBtn")},
        {QStringLiteral("WorkMove"), QStringLiteral("PanBtn")},
        {QStringLiteral("WorkZoomIn"), QStringLiteral("ZoomInBtn")},
        {QStringLiteral("WorkZoomOut"), QStringLiteral("ZoomOutBtn")},
        {QStringLiteral("WorkEntire"), QStringLiteral("ZoomEntireBtn")}};
    const auto it = buttons.find(item);
    return it == buttons.end() ? QString() : it->second;
}

QStringList FileNames(const QString& collection) {
    QStringList names;
    // Reads the folder at each call, sorted by name; a folder that does not exist gives an empty
    // list. chopped(4) removes the extension: "FindBtn.svg" becomes "FindBtn".
    for (const QString& file : QDir(Folder() + QLatin1Char('/') + collection)
                                   .entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

// Both must be cleared together: a null icon left in Cache would keep the file from being read,
// and so from being reported, again.
void ForgetReports() {
    Reported.clear();
    Cache.clear();
}

// Drawn in code, without a file or the cache, and in black whatever the ink is.
QPixmap CcwPicture(qreal ratio) {
    const int size = 16;
    // At ratio 1.5 this is 24x24 device pixels. With the ratio set on the pixmap, the coordinates
    // below still run from 0 to 16.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. 270 * 16 =
    // 4320 therefore leaves the lower right quarter open.
    p.drawArc(QRectF(3, 3, 10, 10), 0, 270 * 16);
    QPainterPath head;
    head.moveTo(13, 8);
    head.lineTo(10.5, 4.5);
    head.lineTo(15.5, 4.5);
    head.closeSubpath();
    p.fillPath(head, Qt::black);
    return pixmap;
}

}  // namespace Icons

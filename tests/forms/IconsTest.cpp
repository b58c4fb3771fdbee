/*
 * Checks that the program's pictures exist, draw something, and reach buttons, menus, image lists
 * and the splash window at the right pixel size and in the right ink. A picture is found by
 * collection and name, or by a menu index that maps to such a pair, and the tests mostly render it
 * and count or compare pixels. The ink, the desktop theme switch and ZELK_DATA_DIR are shared by
 * the whole process, so each test begins with a TIconsGuard that puts them back when it ends.
 */
#include <set>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include "app/MainFm.h"
#include "shell/MainMenuTable.h"
#include "app/Splash.h"
#include "forms/DpiSys.h"
#include "forms/Icons.h"
#include "support/TestSupport.h"

namespace {

// Restores the program-wide picture state a test changes.
struct TIconsGuard {
    // The initialisers take the snapshot, so a guard has to be created before the test changes
    // anything.
    Icons::TInk Ink = Icons::Ink();
    bool Follow = Icons::FollowDesktopIcons;
    QByteArray Data = qgetenv("ZELK_DATA_DIR");
    // Kept apart from Data because a variable that is set but empty must come back as empty, not
    // as unset.
    bool HadData = qEnvironmentVariableIsSet("ZELK_DATA_DIR");
    ~TIconsGuard() {
        Icons::SetInk(Ink);
        Icons::FollowDesktopIcons = Follow;
        if (HadData)
            qputenv("ZELK_DATA_DIR", Data);
        else
            qunsetenv("ZELK_DATA_DIR");
        // Comes last, once the ink and the data folder are back to their old values.
        Icons::ForgetReports();
    }
};

// Pixels that are not transparent.
int Inked(const QPixmap& pixmap) {
    // Alpha runs from 0 to 255; a pixel counts from 41 on, so the faintest edges of smooth lines
    // are left out.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 40;
    return n;
}

// The ASSERT ends just this helper, not the test that called it, so the caller goes on with its
// next picture.
void ExpectDrawn(const QIcon& icon) {
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 24, 48}) {
        SCOPED_TRACE(size);
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        EXPECT_EQ(pixmap.size(), QSize(size, size));
        // A picture worth the name covers some of its square, never all of it.
        const int inked = Inked(pixmap);
        // Integer division gives the lower bound: at 16 pixels 256 / 40 is 6, so at least 7 pixels
        // must be inked, and at 48 the bound is 57.
        EXPECT_GT(inked, size * size / 40);
        EXPECT_LT(inked, size * size);
    }
}

// The buttons whose face is a picture, not a caption.
std::vector<QAction*> PictureButtons(const TMainFm& fm) {
    // Separators, embedded widgets and actions marked HasCaption are left out. An action that sits
    // on two toolbars is listed twice, which does no harm to the checks here.
    std::vector<QAction*> buttons;
    for (QToolBar* bar : fm.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a) && !a->property("HasCaption").toBool())
                buttons.push_back(a);
    return buttons;
}

TEST(Icons, EveryButtonAndMenuItemWithAPictureDrawsAtEachSize) {
    TIconsGuard guard;
    Icons::FollowDesktopIcons = false;   // our own pictures, whatever the desktop has
    TMainFm fm;
    // Called after the switch above, so that the buttons are filled from the program's own
    // pictures.
    fm.LoadPictures();
    const std::vector<QAction*> buttons = PictureButtons(fm);
    // Guards against a loop over too few buttons, which would pass without checking much.
    ASSERT_GT(buttons.size(), 100u);
    for (QAction* a : buttons) {
        SCOPED_TRACE(a->objectName().toStdString());
        ExpectDrawn(a->icon());
    }
    // A row is checked if its button lends it a picture or if the item is listed as having one of
    // its own; the other rows are skipped.
    for (const MainMenu::TMenuRow& r : MainMenu::Rows()) {
        const QString item = QString::fromLatin1(r.Item);
        if (!Icons::HasMenuPicture(item, QString::fromLatin1(r.Button)) && !Icons::MenuItemsWithPicture().contains(item))
            continue;
        SCOPED_TRACE(r.Item);
        ASSERT_NE(fm.Action(item), nullptr);
        ExpectDrawn(fm.Action(item)->icon());
    }
    for (const char* item : {"WorkDraw", "WorkEditObj", "WorkEditPoint", "WorkMove", "WorkZoomIn", "WorkZoomOut",
                             "WorkEntire"}) {
        SCOPED_TRACE(item);
        ExpectDrawn(fm.Action(QString::fromLatin1(item))->icon());
    }
    for (int index : {6, 7, 8, 9, 10, 11, 12, 13, 14, 27, 28, 69, 91, 92, 125, 126, 130}) {
        SCOPED_TRACE(index);
        ExpectDrawn(Icons::MenuImage(index));
    }
    // An index of -1 gives a null icon.
    EXPECT_TRUE(Icons::MenuImage(-1).isNull());
}

TEST(Icons, NamesInTheCollectionsMatchTheFiles) {
    TIconsGuard guard;
    TMainFm fm;
    // Maps a collection to the picture names the program asks for. It is filled from the buttons,
    // menus, indexes, status names and shared collections, and then compared with the files in
    // both directions.
    std::map<QString, std::set<QString>> used;
    for (QAction* a : PictureButtons(fm))
        used[QStringLiteral("Toolbar")].insert(a->objectName());
    for (const QString& item : Icons::MenuItemsWithPicture())
        used[QStringLiteral("Menu")].insert(item);
    // Probes a range of indexes; those without a picture give an empty name and are skipped. A
    // name reads collection/picture and is split at its first slash.
    for (int index = 0; index < 200; ++index) {
        const QString name = Icons::MenuImageName(index);
        if (!name.isEmpty())
            used[name.section(QLatin1Char('/'), 0, 0)].insert(name.section(QLatin1Char('/'), 1));
    }
    for (const QString& name : Icons::StatusImageNames())
        used[QStringLiteral("Status")].insert(name);
    used[QStringLiteral("Program")] = {QStringLiteral("zelk"), QStringLiteral("application-x-zelk-map")};
    for (const auto& [collection, names] : Icons::SharedCollections())
        used[collection].insert(names.begin(), names.end());
    // A collection that nothing asks for gets an empty set from used[collection], so all its files
    // are reported as unused.
    for (const QString& collection : Icons::Collections()) {
        SCOPED_TRACE(collection.toStdString());
        const QStringList files = Icons::FileNames(collection);
        const std::set<QString> onDisk(files.begin(), files.end());
        for (const QString& name : used[collection])
            EXPECT_TRUE(onDisk.count(name)) << "missing " << name.toStdString();
        for (const QString& name : onDisk)
            EXPECT_TRUE(used[collection].count(name)) << "unused " << name.toStdString();
    }
}

TEST(Icons, RendersAtTheDevicePixelSizeNotScaled) {
    TIconsGuard guard;
    const QIcon icon = Icons::Picture(QStringLiteral("Toolbar"), QStringLiteral("CircleBtn"));
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap pixmap = icon.pixmap(QSize(16, 16), ratio);
        // The pixmap has device pixels: 16 at a ratio of 1.5 must give 24, not a 16 pixel picture
        // stretched later.
        EXPECT_EQ(pixmap.size(), QSize(qRound(16 * ratio), qRound(16 * ratio)));
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
    }
    // The virtual image list takes the same route.
    TVirtualImageList list;
    list.Collection = &DpiSysDlg().StatusImageCollection;
    list.Width = list.Height = 16;
    list.Add(0);
    EXPECT_EQ(list.Image(0, 2.0).size(), QSize(32, 32));
    EXPECT_EQ(list.Image(0, 1.5).size(), QSize(24, 24));
}

TEST(Icons, TheLightInkDrawsLightLines) {
    TIconsGuard guard;
    // Gives the mean grey of the fully opaque pixels, from 0 to 255, or -1 if there are none.
    // Half-transparent edges are left out because their colour says little about the ink.
    auto brightness = [](const QIcon& icon) {
        const QImage image = icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
        long sum = 0, n = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                if (qAlpha(image.pixel(x, y)) == 255) {
                    sum += qGray(image.pixel(x, y));
                    ++n;
                }
        return n ? sum / n : -1;
    };
    // The ink is set before the picture is fetched and measured, once for each ink.
    Icons::SetInk(Icons::TInk::Dark);
    const long dark = brightness(Icons::Picture(QStringLiteral("Toolbar"), QStringLiteral("DeleteBtn")));
    Icons::SetInk(Icons::TInk::Light);
    const long light = brightness(Icons::Picture(QStringLiteral("Toolbar"), QStringLiteral("DeleteBtn")));
    EXPECT_GT(light, dark + 40);
    struct Case { int style; bool darkPalette; Icons::TInk ink; };
    // Window styles 9 and 10 call for the light ink by themselves; with style 0 it is the dark
    // palette that brings it.
    const Case cases[] = {{0, false, Icons::TInk::Dark},  {8, false, Icons::TInk::Dark},
                          {9, false, Icons::TInk::Light}, {10, false, Icons::TInk::Light},
                          {11, false, Icons::TInk::Dark}, {0, true, Icons::TInk::Light}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(Icons::InkForWindowStyle(c.style, c.darkPalette), c.ink);
    }
}

TEST(Icons, AMissingOrBrokenFileGivesAnEmptyPicture) {
    TIconsGuard guard;
    ZelkTest::TTempFolder data;
    qputenv("ZELK_DATA_DIR", QFile::encodeName(data.Path()));
    // Called after the data folder changes and before the first lookup in it.
    Icons::ForgetReports();
    QDir(data.Path()).mkpath(QStringLiteral("Icons/Toolbar"));
    QFile broken(data.Path() + QStringLiteral("/Icons/Toolbar/BrokenBtn.svg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The markup breaks off inside a tag, so the file exists but cannot be parsed. It is closed
    // before the lookup so that these bytes are on disk.
    broken.write("<svg><g");
    broken.close();
    for (const char* name : {"NoSuchBtn", "BrokenBtn"}) {
        SCOPED_TRACE(name);
        const QIcon icon = Icons::ButtonPicture(QString::fromLatin1(name));
        EXPECT_TRUE(icon.isNull());
        EXPECT_TRUE(icon.pixmap(QSize(24, 24)).isNull());
    }
    // A collection with a missing picture keeps the index; the list draws nothing there.
    TImageCollection collection;
    // The temporary folder has no Status collection, so this picture is missing. Its entry must
    // still count, or the indexes of later pictures would shift.
    collection.LoadPictures(QStringLiteral("Status"), {QStringLiteral("Visible")});
    TVirtualImageList list;
    list.Collection = &collection;
    list.Add(0);
    EXPECT_EQ(collection.Count(), 1);
    EXPECT_TRUE(list.Image(0).isNull());
}

TEST(Icons, TheDesktopThemeTakesStandardActionsWhenFollowed) {
    TIconsGuard guard;
    EXPECT_EQ(Icons::ThemeName(QStringLiteral("NewBtn")), QStringLiteral("document-new"));
    EXPECT_EQ(Icons::ThemeName(QStringLiteral("ZoomEntireBtn")), QStringLiteral("zoom-fit-best"));
    // An empty name means that the button has no counterpart in the desktop theme.
    EXPECT_EQ(Icons::ThemeName(QStringLiteral("CurveBtn")), QString());
    // Without a theme that has the action our picture stays.
    const QString oldTheme = QIcon::themeName();
    // The theme name belongs to the whole process and is not covered by the guard, so it is put
    // back by hand below.
    QIcon::setThemeName(QStringLiteral("zelk-no-such-theme"));
    Icons::FollowDesktopIcons = true;
    ExpectDrawn(Icons::ButtonPicture(QStringLiteral("NewBtn")));
    QIcon::setThemeName(oldTheme);
}

TEST(Icons, TheSharedCollectionsHoldTheirPicturesInIndexOrder) {
    TIconsGuard guard;
    TDpiSysDlg& shared = DpiSysDlg();
    shared.LoadPictures();
    ASSERT_EQ(shared.PictureCollections().size(), 17u);
    std::set<const TImageCollection*> distinct;
    for (const auto& [folder, collection] : shared.PictureCollections()) {
        SCOPED_TRACE(folder.toStdString());
        distinct.insert(collection);
        const QStringList& names = Icons::CollectionPictures(folder);
        ASSERT_FALSE(names.isEmpty());
        // An ASSERT, because the loop below uses one index for both the names and the images.
        ASSERT_EQ(collection->Count(), names.size());
        // Each index shows its own picture: no two of a collection alike.
        std::set<QByteArray> looks;
        for (int i = 0; i < collection->Count(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            ExpectDrawn(collection->Images[size_t(i)]);
            const QImage image = collection->Images[size_t(i)].pixmap(QSize(24, 24)).toImage();
            // The QByteArray copies the pixels, so the entry outlives the image. Two equal
            // pictures would collapse into one entry and make the set smaller than the collection.
            looks.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
        EXPECT_EQ(int(looks.size()), collection->Count());
    }
    EXPECT_EQ(distinct.size(), 17u);   // all but the scratch collection of symbol icons
    // The order dialogs rely on: a text symbol's alignment value (row base
    // 0 bottom, 4 middle, 8 top, plus the column) and the text frame mode.
    const QStringList& text = Icons::CollectionPictures(QStringLiteral("TextSymAlignment"));
    // The value is the row base plus the column from 0 to 3: 4 + 1 is MiddleCentre at 5, and 8 + 3
    // is TopJustified at 11. Reordering the names would show the wrong picture for a stored value.
    ASSERT_EQ(text.size(), 12);
    EXPECT_EQ(text[0], QStringLiteral("BottomLeft"));
    EXPECT_EQ(text[5], QStringLiteral("MiddleCentre"));
    EXPECT_EQ(text[11], QStringLiteral("TopJustified"));
    EXPECT_EQ(Icons::CollectionPictures(QStringLiteral("LTextSymAlignment"))[7], QStringLiteral("MiddleAllLine"));
    EXPECT_EQ(Icons::CollectionPictures(QStringLiteral("TextSymbolIcon"))[3], QStringLiteral("FrameRectangle"));
    EXPECT_TRUE(Icons::CollectionPictures(QStringLiteral("NoSuchCollection")).isEmpty());
}

TEST(Icons, AVirtualListRendersACollectionAtItsOwnScaledSize) {
    TIconsGuard guard;
    struct Case { const char* what; int width, height; qreal ratio; QSize device; };
    // The device size is the list size times the ratio, rounded: 22 * 1.25 is 27.5 and gives 28.
    // Taken back, 28 / 1.25 is 22.4, which rounds to 22 again.
    const Case cases[] = {
        {"16 at 100 %", 16, 16, 1.0, {16, 16}},
        {"16 at 150 %", 16, 16, 1.5, {24, 24}},
        {"25 at 200 %", 25, 25, 2.0, {50, 50}},
        {"22 at 125 %", 22, 22, 1.25, {28, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVirtualImageList list;
        list.Collection = &DpiSysDlg().ButtonImageCollection25x25;
        list.Width = c.width;
        list.Height = c.height;
        // One entry is added, so index 0 is valid and index 1 is already past the end, however
        // many pictures the collection has.
        list.Add(0);
        const QPixmap pixmap = list.Image(0, c.ratio);
        EXPECT_EQ(pixmap.size(), c.device);
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(c.width, c.height));
        EXPECT_GT(Inked(pixmap), 0);
        EXPECT_TRUE(list.Image(1, c.ratio).isNull());   // past the list's entries
    }
}

TEST(Icons, TheSplashWindowShowsTheProductPicture) {
    TIconsGuard guard;
    TSplashForm splash;
    // Called before the picture is read from the label.
    splash.SetPixelByDpi();
    const QPixmap picture = splash.ProductImg->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(246, 72));
    // At least a twentieth of the area must be inked: 246 * 72 / 20 is 885 pixels.
    EXPECT_GT(Inked(picture), 246 * 72 / 20);
    // Its colours stay in the light ink, like the program icon's.
    auto colours = [] {
        Icons::ForgetReports();
        return Icons::Picture(QStringLiteral("Edition"), QStringLiteral("Product")).pixmap(QSize(82, 24)).toImage();
    };
    Icons::SetInk(Icons::TInk::Dark);
    const QImage dark = colours();
    Icons::SetInk(Icons::TInk::Light);
    // Compares the whole images, so a single pixel that followed the ink would fail the test.
    EXPECT_EQ(colours(), dark);
}

}  // namespace

// Icons.h — the program's pictures: our SVG files under data/Icons/<collection>/,
// drawn at the exact device-pixel size a control asks for, so every pixel
// density gets sharp lines, in the ink that suits the colour style.
#pragma once
#include <cstdint>
#include <map>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace Icons {

// Dark lines for light menus and toolbars, light lines for dark ones.
enum class TInk { Dark, Light };

// Take the desktop icon theme's picture where it has the standard action;
// ours stays the fallback. A setting, "Preferences\FollowDesktopIcons".
inline bool FollowDesktopIcons = true;

// <data>/Icons
QString Folder();
QString FileName(const QString& collection, const QString& name);

// The picture of a collection; a null icon when its file is missing or broken
// (reported once to the error log).
QIcon Picture(const QString& collection, const QString& name);
// A tool button's picture ("Toolbar" collection), through the desktop's theme
// when FollowDesktopIcons is on and the button is a standard action.
QIcon ButtonPicture(const QString& button);
// A menu item's picture: its tool button's when it shares one, else its own
// ("Menu" collection); null when it has none.
QIcon MenuPicture(const QString& item, const QString& button);
// True when the menu item or the button has a picture file of ours.
bool HasMenuPicture(const QString& item, const QString& button);
// The freedesktop icon name of a button or menu item; "" none.
QString ThemeName(const QString& name);

// The pictures of the work pop-up's draw item, by menu image index; "" none.
QString MenuImageName(int imageIndex);
QIcon MenuImage(int imageIndex);

// The hide-state cells of the status bar, by image index: 0 visible,
// 1 partially hidden, 2 hidden, 3 none, 4 separator.
const QStringList& StatusImageNames();

// The colour style's ink: the dark styles ("Office 2019 Black" and "Gray")
// and a dark desktop palette take the light set.
TInk InkForWindowStyle(int32_t windowStyle, bool darkPalette);
TInk Ink();
// Changes the ink; pictures made afterwards use it.
void SetInk(TInk ink);

// Every collection.
const QStringList& Collections();
// The collections the dialogs share, each with its picture names in index
// order, and one collection's names ("" none).
const std::map<QString, QStringList>& SharedCollections();
const QStringList& CollectionPictures(const QString& collection);
// Menu items that share no tool button but carry a picture of their own.
const QStringList& MenuItemsWithPicture();
// The tool button whose picture a work pop-up item shows; "" none.
QString WorkPopUpButton(const QString& item);
// The .svg files of a collection's folder, without extension.
QStringList FileNames(const QString& collection);

// Forgets the missing files already reported (tests).
void ForgetReports();

// A quarter circle with its arrow head, turning counter-clockwise, 16 logical
// pixels at the given device-pixel ratio.
QPixmap CcwPicture(qreal ratio);

}  // namespace Icons

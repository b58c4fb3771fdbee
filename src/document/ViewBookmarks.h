// ViewBookmarks.h — named places and zooms of a map (at most 64), kept in
// the view and stored with the map as parameter strings of type 18.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"

class TKmd;

namespace ViewBookmarks {

constexpr int MaxBookmarks = 64;
constexpr int32_t BookmarkRecType = 18;

// Name as first field, then x and y of the view centre in mm and the zoom,
// six decimals each, and the description d.
QString BookmarkString(const QString& name, TPoint offset, double zoom, const QString& description);
// Sets x, y and z of a bookmark string to a view.
void SetBookmarkView(QString& s, TPoint offset, double zoom);

// Stores a bookmark of the current view of kmd; false with the error report
// when the list is full or the string cannot be stored.
bool AddBookmarkToList(TKmd& kmd, const QString& name, const QString& description);

// Moves the view to bookmark i. A zoom of 0 or below (a damaged field) is
// refused, one above the view's limit is lowered to it. False with the error
// report when nothing moved; hint gets the description on one line.
bool ViewBookmark(TKmd& kmd, int i, QString& hint);

// Replaces the bookmarks by these strings in order. The new strings are
// stored first and the old ones dropped only when all are stored, so a
// failure keeps the old bookmarks in the view and in the file.
bool ReplaceBookmarks(TKmd& kmd, const QStringList& strings);

}

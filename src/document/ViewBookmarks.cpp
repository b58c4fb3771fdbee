// ViewBookmarks.cpp — creating, jumping to and rewriting view bookmarks.
#include "document/ViewBookmarks.h"

#include <algorithm>
#include <cmath>

#include "document/Kmd.h"
#include "document/View.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace ViewBookmarks {

namespace {
// Bookmarks are tab-separated texts that hold the view centre in millimetres, and this factor
// converts it both when a view is written and when it is read back. New or replaced bookmarks are
// stored with the map first and enter the view's list only after that succeeded.
constexpr double UnitsPerMm = 25600;
}

// Tabs separate the fields, so name and description are expected to contain none.
QString BookmarkString(const QString& name, TPoint offset, double zoom, const QString& description) {
    QString s = name;
    s += QStringLiteral("\tx") + FloatToPointStr(offset.x / UnitsPerMm, 6);
    s += QStringLiteral("\ty") + FloatToPointStr(offset.y / UnitsPerMm, 6);
    s += QStringLiteral("\tz") + FloatToPointStr(zoom, 6);
    s += QStringLiteral("\td") + description;
    return s;
}

void SetBookmarkView(QString& s, TPoint offset, double zoom) {
    SetFloatField(s, QLatin1Char('x'), offset.x / UnitsPerMm, 6);
    SetFloatField(s, QLatin1Char('y'), offset.y / UnitsPerMm, 6);
    SetFloatField(s, QLatin1Char('z'), zoom, 6);
}

bool AddBookmarkToList(TKmd& kmd, const QString& name, const QString& description) {
    try {
        TNumStringList& list = kmd.View->BookmarkList;
        if (list.Count() >= MaxBookmarks) {
            InternalErrorMessage(QStringLiteral("Bookmark list is full. Limited by ") + QString::number(MaxBookmarks) +
                                 QStringLiteral(" bookmarks."));
            return false;
        }
        const QString s = BookmarkString(name, kmd.View->Offset, kmd.View->Zoom, description);
        // A negative result means nothing was stored; the list then stays as it was. Otherwise the
        // number is kept with the string in the list.
        const int32_t n = kmd.AppendParString(s, BookmarkRecType, 0);
        if (n < 0)
            return false;
        list.AddNum(s, n);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ViewBookmarkCreateDlg.AddBookmarkToList"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool ViewBookmark(TKmd& kmd, int i, QString& hint) {
    try {
        TView& v = *kmd.View;
        if (i < 0 || i >= v.BookmarkList.Count()) {
            InternalErrorMessage(QStringLiteral("ViewBookmarkCreateDlg.ViewBookmark.Invalid index: '") +
                                 QString::number(i) + QLatin1Char('\''));
            return false;
        }
        const QString& s = v.BookmarkList.Strings(i);
        double zoom = GetFloatField(s, QLatin1Char('z'), 0);
        // A missing z reads as 0 and is refused here. Written as a negation, the test also catches
        // NaN, which a plain zoom <= 0 would let through. The view has not been touched yet.
        if (!(zoom > 0)) {
            InternalErrorMessage(QStringLiteral("ViewBookmarkCreateDlg.ViewBookmark"),
                                 QStringLiteral("Invalid zoom: '") + GetStrField(s, QLatin1Char('z')) +
                                     QLatin1Char('\''));
            return false;
        }
        zoom = std::min(zoom, View::GetMaxZoom());
        // Rounding recovers the exact unit from six decimals: 1 unit is 0.0000390625 mm, stored as
        // 0.000039, which times 25,600 gives 0.9984 and rounds to 1, where truncation would give
        // 0.
        v.Offset.x = int32_t(std::nearbyint(GetFloatField(s, QLatin1Char('x'), 0) * UnitsPerMm));
        v.Offset.y = int32_t(std::nearbyint(GetFloatField(s, QLatin1Char('y'), 0) * UnitsPerMm));
        v.Zoom = zoom;
        // Comes after centre and zoom are both set, so the redraw never sees a half-changed view.
        RedrawScreen();
        hint = GetStrField(s, QLatin1Char('d')).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ViewBookmarkCreateDlg.ViewBookmark"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool ReplaceBookmarks(TKmd& kmd, const QStringList& strings) {
    TNumStringList fresh;
    for (const QString& s : strings)
        fresh.Add(s);
    // Appends the new strings and frees the old ones only when all were stored.
    if (!kmd.SavePStringList(fresh, BookmarkRecType))
        return false;
    // Reached only after the store succeeded, so the view and the map hold the same bookmarks.
    kmd.View->BookmarkList = fresh;
    return true;
}

}

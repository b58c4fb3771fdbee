// ExpWeb.h — what the GPS and globe exports share: the georeference check
// before them, map points as WGS84 degrees, XML-safe text and text files
// written whole with CR LF.
#pragma once
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"

class TKmd;

namespace ExpWeb {

// Text for an element or attribute: the XML specials as entities and the
// control characters XML cannot carry dropped.
QString XmlText(const QString& text);

// True when the document has real-world coordinates with a grid. Else the
// error is shown and the coordinate-system chooser offered; a key chosen
// there switches real-world coordinates on.
bool EnsureRealWorldGrid(TKmd& kmd);

// A map point (flags ignored) as WGS84 through the document's grid, height 0.
bool MapToWgs84(TKmd& kmd, const TPoint& p, double& lat, double& lon);
// Real-world easting and northing to WGS84 through the document's grid.
bool GridToWgs84(TKmd& kmd, double east, double north, double& lat, double& lon);

// The lines joined by CR LF (after the last too), UTF-8, with or without a
// byte-order mark; an old file is replaced only by a complete new one.
// False with the reason reported.
// A failure names shownName (the user's file, where fileName is a part of it
// written first), else fileName, with the plain reason.
bool WriteTextLines(const QString& fileName, const QStringList& lines, bool byteOrderMark, const QString& routine,
                    const QString& shownName = QString());

}

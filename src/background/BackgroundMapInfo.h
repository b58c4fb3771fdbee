// BackgroundMapInfo.h — the facts the information dialogs show about one
// background map: captions and values, line by line.
#pragma once
#include <QString>
#include <QStringList>

class TKmd;

namespace BackgroundMapInfo {

struct TInfoText {
    QString Caption;   // the window's caption
    QStringList Left, Right;
};

// A map file opened as background map.
TInfoText MapFileInfo(TKmd& background);
// A raster or online background map by its record, in a map of that scale.
TInfoText RasterInfo(const QString& record, double mapScale);

}

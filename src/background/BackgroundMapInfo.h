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
// The lines both the information and the georeference of a map file show,
// from its version to its scale (a blank line after the version and after
// the view), with their captions; then come its offsets and angle.
QStringList MapFileVersionToScaleCaptions();
QStringList MapFileVersionToScaleValues(TKmd& background);
// The captions of the offsets and the angle that follow.
QStringList MapFileOffsetCaptions();
// A raster or online background map by its record, in a map of that scale.
TInfoText RasterInfo(const QString& record, double mapScale);

}

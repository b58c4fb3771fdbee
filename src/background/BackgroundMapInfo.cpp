// BackgroundMapInfo.cpp — texts of the background-map information dialogs.
#include "background/BackgroundMapInfo.h"

#include <cmath>
#include <QFileInfo>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace BackgroundMapInfo {

namespace {

// Builds the caption and the two text columns shown for a map file or for a raster or online map.
// Left and right columns are matched by position only, so both must have the same number of
// entries in the same order, blank lines included. The shared version-to-scale and offset lines
// come from separate functions, which lets the georeference form reuse them. Paths are brought to
// forward slashes first, so names written with backslashes split correctly as well.
QString InfoSlashed(QString name) { return name.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// Without a slash the search gives -1 and the cut starts at 0, so the whole name is returned.
QString InfoBareName(const QString& name) {
    const QString s = InfoSlashed(name);
    return s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
}

QString InfoFolder(const QString& name) {
    const QString s = InfoSlashed(name);
    const int cut = s.lastIndexOf(QLatin1Char('/'));
    // The closing slash stays with the folder: maps/a.png gives maps/, and a.png alone gives an
    // empty text.
    return cut < 0 ? QString() : s.left(cut + 1);
}


}

QStringList MapFileVersionToScaleCaptions() {
    // Five entries, the second and fourth blank; MapFileVersionToScaleValues must keep the same
    // pattern.
    return {QStringLiteral("ZELK ") + s_Version + QLatin1Char(':'), QString(), s_ViewMenu + QLatin1Char(':'), QString(),
            s_Scale + QLatin1Char(':')};
}

QStringList MapFileVersionToScaleValues(TKmd& background) {
    // A map without a view gets an empty text, so the line still stands and those after it stay
    // beside their captions. ScaleCs is used unchecked and must be set.
    return {QStringLiteral("ZELK") + QString::number(background.FileHeader.Version), QString(),
            background.View ? background.GetViewModeAsString() : QString(), QString(),
            QStringLiteral("1:") + FloatToNumberStr(background.ScaleCs->MapScale, 0)};
}

QStringList MapFileOffsetCaptions() {
    // The caption for the grid is not included; each caller adds its own wording after these
    // three.
    return {s_EastingOffset + QLatin1Char(':'), s_NorthingOffset + QLatin1Char(':'), s_Angle + QLatin1Char(':')};
}

TInfoText MapFileInfo(TKmd& background) {
    TInfoText t;
    const QString name = InfoBareName(background.FileName);
    t.Caption = s_DocumentInfo + QLatin1Char(' ') + name;
    const TScaleAndCooSystem& cs = *background.ScaleCs;
    // A map without real-world coordinates shows a dash in the last four lines, so stored numbers
    // that do not apply are not displayed.
    const bool real = cs.IsRealWorldCord;
    const QString none = QStringLiteral("-");
    t.Left = QStringList{s_FileName + QLatin1Char(':'), s_Folder + QLatin1Char(':')} + MapFileVersionToScaleCaptions() +
             MapFileOffsetCaptions() + QStringList{s_CoordinateSystem + QLatin1Char(':')};
    t.Right = QStringList{name, InfoFolder(background.FileName)} + MapFileVersionToScaleValues(background);
    t.Right += QStringList{real ? QString::number(cs.RealWorldOfsX) : none, real ? QString::number(cs.RealWorldOfsY) : none,
                           real ? FloatToFixedStr(cs.RealWorldAngle, 2) : none,
                           real ? CooSys::GetGridNameText(cs.GridZone) : none};
    return t;
}

TInfoText RasterInfo(const QString& record, double mapScale) {
    TInfoText t;
    const QString first = GetFirstField(record);
    const QString name = InfoBareName(first);
    t.Caption = s_DocumentInfo + QLatin1Char(' ') + name;
    // Only the part after the last dot counts, in capitals: plan.v2.tif gives TIF and then TIFF. A
    // name without an extension leaves the format empty.
    QString format = QFileInfo(name).suffix().toUpper();
    if (format == u"TIF")
        format = QStringLiteral("TIFF");
    else if (format == u"JPG")
        format = QStringLiteral("JPEG");
    // A missing pixel size is shown as 0 here, unlike in ReadPlacement, which assumes 0.1 mm.
    const double u = GetFloatField(record, QLatin1Char('u'), 0);
    QString online = s_No;
    const QString server = s_WmsWmtsName + QStringLiteral(": ") + GetStrField(record, QLatin1Char('k'));
    const QString layer = s_WmsLayer + QStringLiteral(": ") + GetStrField(record, QLatin1Char('l'));
    // The field m is tested first, so a record with both m and z set is shown with its scale
    // range. With neither, the answer is simply no.
    if (GetBoolField(record, QLatin1Char('m'), false))
        online = server + QLatin1Char('\n') + layer + QLatin1Char('\n') + s_ScaleRange + QStringLiteral(": ")
               + GetStrField(record, QLatin1Char('n'));
    else if (GetBoolField(record, QLatin1Char('z'), false))
        online = server + QLatin1Char('\n') + layer;
    t.Left = {s_FileName + QLatin1Char(':'),
              s_Folder + QLatin1Char(':'),
              s_FileFormat + QLatin1Char(':'),
              QString(),
              s_PixelSize + QStringLiteral(" (") + s_PaperCord + QStringLiteral("):"),
              s_PixelSize + QStringLiteral(" (") + s_RealWorldCord + QStringLiteral("):"),
              s_Angle + QLatin1Char(':'),
              QString(),
              s_WmsWmts + QLatin1Char(':')};
    // Nine entries to match Left. The real-world size is paper millimetres times the scale, over
    // 1000 for metres: 0.1 mm at 1:10000 gives 1.00 m. The online text can span several lines and
    // stands last, so it pushes no other value away from its caption.
    t.Right = {name,
               InfoFolder(first),
               format,
               QString(),
               FloatToFixedStr(u, 3) + QStringLiteral(" mm"),
               FloatToFixedStr(u * mapScale / 1000, 2) + QStringLiteral(" m"),
               FloatToFixedStr(GetFloatField(record, QLatin1Char('a'), 0), 1),
               QString(),
               online};
    return t;
}

}

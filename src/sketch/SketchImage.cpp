// SketchImage.cpp — the shown sketch strokes as a georeferenced image beside
// the map file, kept as a background map under the map.
#include <algorithm>
#include <functional>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "settings/Settings.h"
#include "sketch/SketchLayerSys.h"

namespace {

// A layer name as part of a file name: no folder separators or characters
// file systems refuse, so the image stays in the map's folder.
QString SketchImageSafeName(const QString& name)
{
    // Characters are replaced one for one, so the length stays the same: "A/B:1" becomes "A_B_1".
    // Control characters below 32 also become underscores, while letters outside ASCII pass
    // unchanged. Two different layer names can end up as the same text.
    QString s;
    for (const QChar c : name)
        s += (c < QChar(32) || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar('_') : c;
    return s;
}

}  // namespace

namespace SketchImage {

// The pixel size in millimetres for an extent of w × h millimetres: 0.02,
// coarser by 0.01 while the image would exceed 200,000,000 pixels.
double PixelSize(double w, double h)
{
    // The test is the pixel count in scaled form: at 0.02 the divisor is 4, so the limit is w * h
    // = 80000 square millimetres, which is 200 million pixels. An extent of 400 × 300 gives 120000
    // and fails, then at 0.03 gives 480000 / 9 = 53333 and passes. An empty extent keeps 0.02.
    double c = 0.02;
    while (w * h * 4 / ((100 * c) * (100 * c)) > 80000)
        c += 0.01;
    return c;
}

}  // namespace SketchImage

// Returns the full path of the written image, or an empty string when no image was made. Loading
// it as a background map is a second step whose failure is reported but does not change the
// result.
QString TSketchLayer::SaveAsImage(int32_t iFormat, bool bLoadAsBackgroundMap)
{
    const auto hourGlass = [](bool on) {
        if (Files::FilesHooks().HourGlass)
            Files::FilesHooks().HourGlass(on);
    };
    // The destructor switches the hourglass off on every way out. As the object lives outside the
    // try block, this comes after any error message shown by the handlers.
    struct TCursor {
        std::function<void(bool)> Set;
        ~TCursor() { Set(false); }
    } cursor{hourGlass};
    QString fileName;
    try {
        const QString ext = iFormat == 16 ? QStringLiteral(".png") : iFormat == 5 ? QStringLiteral(".tiff") : QString();
        if (ext.isEmpty()) {
            InternalErrorMessage(QStringLiteral("TSketchLayer.SaveCurrentLayerAsImage: Format not supported"));
            return {};
        }
        const TSketchLayerRecord* layer = CurrentLayer();
        // Without the raster export there is no image to make.
        if (!o || currentLayerId == 0 || !layer || !SketchImage::WriteImageHook)
            return {};
        // The name is copied out here, so nothing after the save below depends on the layer
        // pointer.
        const QString layerName = layer->name;
        // An unnamed map is saved first: the image needs the map's folder.
        if (o->FileName.isEmpty() && !Files::EnsureFileSaved())
            return {};
        hourGlass(true);
        const QFileInfo map(o->FileName);
        const QDir folder = map.absoluteDir();
        if (!folder.exists())
            return {};
        // The time stamp stops at minutes, so a second export of the same layer within one minute
        // gets the same name. The background map step below therefore has to cope with a file that
        // is already in its list.
        fileName = folder.absoluteFilePath(map.completeBaseName() + QLatin1Char('_') + SketchImageSafeName(layerName) +
                                           QLatin1Char('_') +
                                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh.mm")) + ext);
        if (QFileInfo(fileName).absolutePath() != folder.absolutePath())
            return {};
        LRect rc{0, 0, 0, 0};
        GetExtent(rc, LRect{0, 0, 0, 0});
        // Dividing by 25600 turns map units into the millimetres PixelSize expects: 2,560,000
        // units are 100 mm. The subtraction is done in double so that far-apart coordinates cannot
        // overflow.
        const double w = (double(rc.x2) - rc.x1) / 25600, h = (double(rc.y2) - rc.y1) / 25600;
        const double c = SketchImage::PixelSize(w, h);
        const double g = Zelk2RealWorldDistance(Mm2Zelk(c));
        const double scale = o->ScaleCs ? o->ScaleCs->MapScale : 0;
        // Dots per inch, taken from the ground size of a pixel when the scale is known and from
        // its paper size otherwise. Both agree: at scale 10000 a pixel of 0.02 mm covers 0.2 m,
        // and 0.0254 / 0.2 * 10000 = 1270 = 25.4 / 0.02.
        const double resolution = g > 0 && scale > 0 ? 0.0254 / g * scale : 25.4 / c;
        if (!SketchImage::WriteImageHook(*o, rc, resolution, g, iFormat == 16, fileName))
            return {};
        if (bLoadAsBackgroundMap) {
            try {
                using namespace BackgroundMapOptions;
                TSketchHooks& hooks = SketchHooks();
                const bool dialogShown = BackgroundMapManagerVisibleHook && BackgroundMapManagerVisibleHook();
                if (dialogShown && hooks.ShowBackgroundMapDialog)
                    hooks.ShowBackgroundMapDialog(false);
                int former = -1;
                QString s, r, d, t;
                // The old record's fields are read before NewBackgroundMap runs, because they are
                // written into the new record afterwards. This way, exporting over a listed file
                // keeps its settings.
                if (IsFileInBackgroundMapList(*o, fileName, former) && former >= 0) {
                    const QString old = o->Bm->BackgroundMapList.Strings(former);
                    s = GetStrField(old, QLatin1Char('s'));
                    r = GetStrField(old, QLatin1Char('r'));
                    d = GetStrField(old, QLatin1Char('d'));
                    t = GetStrField(old, QLatin1Char('t'));
                    if (s == QLatin1String("1"))
                        UnloadBackgroundMap(*o, old);
                }
                if (NewBackgroundMap(fileName, true)) {
                    TNumStringList& list = o->Bm->BackgroundMapList;
                    QString record = list.Strings(0);
                    if (former < 0) {
                        SetStrField(record, QLatin1Char('t'), QStringLiteral("1"));
                        list.SetStrings(0, record);
                    } else {
                        SetStrField(record, QLatin1Char('s'), s);
                        SetStrField(record, QLatin1Char('r'), r);
                        SetStrField(record, QLatin1Char('d'), d);
                        SetStrField(record, QLatin1Char('t'), t);
                        // Back to its place; the records above it move up one.
                        const int to = std::min(former, list.Count() - 1);
                        // With former 2 and the new record N in front of A, B, C, the loop gives
                        // A, B, B, C, and storing N at 2 then gives A, B, N, C. The ascending
                        // order matters, since each entry must be read before it is overwritten.
                        for (int i = 0; i < to; ++i)
                            list.SetStrings(i, list.Strings(i + 1));
                        list.SetStrings(to, record);
                    }
                    // Saved only now, when the record has its final fields and place.
                    o->SavePStringList(list, 8);
                    RedrawScreen();
                }
                if (dialogShown && hooks.ShowBackgroundMapDialog)
                    hooks.ShowBackgroundMapDialog(true);
                if (ShowSketchSavedAsImageMessage && hooks.ImageLoadedInformation)
                    hooks.ImageLoadedInformation();
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("TSketchLayer.SaveCurrentLayerAsImage.LoadBackgroundMap"),
                                     QStringLiteral("\n") + fileName + QStringLiteral("\n") + QString::fromLocal8Bit(e.what()));
            }
        }
        return fileName;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SaveCurrentLayerAsImage"), QString::fromLocal8Bit(e.what()));
        return {};
    }
}

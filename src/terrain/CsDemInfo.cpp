// CsDemInfo.cpp — the rows of the elevation-model information.
#include "terrain/CsDemInfo.h"

#include <QFileInfo>

#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"

namespace {

QString DemInfoMetres(int32_t value100) { return FloatToNumberStr(value100 / 100.0, 2) + QStringLiteral(" m"); }

QString DemInfoMegabytes(double bytes, double unit)
{
    return FloatToFixedStr(bytes / unit, 2) + QStringLiteral(" MB");
}

}

namespace DemInfo {

// An embedded model counts even while it is not in memory, since Collect can load it for a moment
// to read its header.
bool HasModel(const TDem& dem) { return dem.Loaded || dem.IsEmbeddedDem(); }

// Coordinates and cell size are held in hundredths of a metre: 1234550 becomes 12345.50 before the
// unit is added.
TRows HeaderRows(const TDemHeader& h)
{
    // A scale of zero would divide by zero below, so it falls back to 100. The height division is
    // in whole numbers: 123456 at scale 100 shows as 1,234 m.
    const int32_t scale = h.Scale > 0 ? int32_t(h.Scale) : 100;
    return {
        {s_Version, QString::number(h.Version) + QLatin1Char('.') + QString::number(h.Subversion)},
        {s_MinimumEasting, DemInfoMetres(h.EastingMin100)},
        {s_MaximumEasting, DemInfoMetres(h.EastingMax100)},
        {s_MinimumNorthing, DemInfoMetres(h.NorthingMin100)},
        {s_MaximumNorthing, DemInfoMetres(h.NorthingMax100)},
        {s_CellSize, FloatToFixedStr(h.Cellsize100 / 100.0, 2) + QStringLiteral(" m")},
        {s_Rows, IntToThousandsStr(h.NorthingCount)},
        {s_Columns, IntToThousandsStr(h.EastingCount)},
        {s_MinimumHeightValue, IntToThousandsStr(h.HeightMin100 / scale) + QStringLiteral(" m")},
        {s_MaximumHeightValue, IntToThousandsStr(h.HeightMax100 / scale) + QStringLiteral(" m")},
    };
}

TLists Collect(TDem& dem)
{
    TLists out;
    // A loaded model without a name came from no file, and a named one may have been deleted
    // since, so its size could not be read.
    const bool fileLoaded = dem.Loaded && !dem.Filename.isEmpty() && QFileInfo::exists(dem.Filename);
    out.ShowFile = fileLoaded;
    out.ShowEmbedded = dem.IsEmbeddedDem() || dem.IsBackgroundMapEmbeddedDem;
    if (fileLoaded) {
        const QFileInfo info(dem.Filename);
        out.FilePath = info.absoluteFilePath();
        QString name = info.fileName();
        if (dem.IsBackgroundMapLinkedDem)
            name += QStringLiteral(" (") + s_BackgroundMap + QLatin1Char(')');
        out.File = {{s_FileName, name}, {s_FileSize, DemInfoMegabytes(double(info.size()), 1048576.0)}, {s_Loaded, s_Yes}};
        const TRows header = HeaderRows(dem.Header);
        out.File.insert(out.File.end(), header.begin(), header.end());
    }
    if (!out.ShowEmbedded)
        return out;
    if (dem.IsEmbeddedDem()) {
        out.Embedded = {{s_EmbeddedDem, QString()}, {s_Size, DemInfoMegabytes(dem.EmbeddedDemSize(), 1000000.0)}};
    } else {
        // The lending map may be unknown; the brackets in the row's label then stay empty.
        const QString lender = dem.BackgroundMapEmbeddedDemKmdPointer
                                   ? QFileInfo(dem.BackgroundMapEmbeddedDemKmdPointer->FileName).fileName()
                                   : QString();
        out.Embedded = {{s_EmbeddedDem + QStringLiteral(" (") + lender + QLatin1Char(')'), QString()}, {s_Size, QString()}};
    }
    // Asked before the switch below, so the row tells the state the user had and not that of the
    // momentary load.
    out.Embedded.push_back({s_Loaded, dem.IsEmbeddedOrBackgroundMapDemLoaded() ? s_Yes : s_No});

    // The embedded model in place of a loaded file, for the look only.
    const QString filename = dem.Filename;
    const bool wasLoaded = dem.Loaded;
    // CommandClose and LoadKmdDem store the loaded field in the map's settings, so the changed
    // flag is noted before either runs.
    const bool changedBefore = dem.Kmd && dem.Kmd->FileChanged;
    bool switched = false;
    // Undoes the switch: closes the momentary model, puts the name back and then reloads, as
    // LoadKmdDem chooses its source by the name. The changed flag comes last, after the calls that
    // store settings.
    const auto restore = [&] {
        if (!switched)
            return;
        if (dem.Loaded)
            dem.CommandClose();
        dem.Filename = filename;
        if (wasLoaded)
            dem.LoadKmdDem(false, false);
        if (dem.Kmd)
            dem.Kmd->FileChanged = changedBefore;
    };
    try {
        if (fileLoaded) {
            dem.CommandClose();
            // With an empty name LoadKmdDem reads the embedded block instead of a file.
            dem.Filename.clear();
            switched = true;
        }
        // A model still in memory here is not loaded again; its header is read as it stands.
        if (!dem.Loaded) {
            switched = true;
            dem.Filename.clear();
            dem.LoadKmdDem(false, false);
        }
        // If the load failed, the list ends with the row telling whether the model is loaded.
        if (dem.Loaded) {
            const TRows header = HeaderRows(dem.Header);
            out.Embedded.insert(out.Embedded.end(), header.begin(), header.end());
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return out;
}

}

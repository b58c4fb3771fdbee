// BackgroundMapGeoref.cpp — map files as background maps, placed by coordinate system.
#include "background/BackgroundMapGeoref.h"

#include <cmath>
#include <exception>
#include <QFileInfo>

#include "background/BackgroundMapInfo.h"
#include "background/BackgroundMapSys.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace BackgroundMapGeoref {

namespace {

// Decides whether an opened map file can lie under the current document and sets the shift with
// which it is drawn. Command runs the whole decision: a current map with a real-world position is
// only checked, while one without may first take over the coordinate system in the form, through
// GeorefTakeForm. The shift depends on both maps' systems, so it is set anew after every change
// and before every test of the map extent. A system taken over is saved only when that test
// succeeds; otherwise it is loaded back from the parameter strings.
QString GeorefRounded(double v) { return QString::number(std::llround(v)); }

// Both keys name a real grid (1000 is none) and they differ.
bool GeorefDifferentGrids(int32_t a, int32_t b) { return a > 1000 && b > 1000 && a != b; }

// Writes the form straight into the current map's system c. A text that cannot be read leaves its
// field as it was.
void GeorefTakeForm(TScaleAndCooSystem& c, const TScaleAndCooSystem& b, const TGeorefForm& form) {
    int32_t value = 0;
    if (TryTextToInt(form.Easting.trimmed(), value))
        c.RealWorldOfsX = value;
    if (TryTextToInt(form.Northing.trimmed(), value))
        c.RealWorldOfsY = value;
    double angle = 0;
    if (TryTextToFloat(form.Angle, angle))
        c.RealWorldAngle = ReduceAngle(angle);
    // A grid distance already set is kept; the grid zone below always comes from the background
    // map.
    if (c.RealWorldGridDistance == 0)
        c.RealWorldGridDistance = b.RealWorldGridDistance;
    c.GridZone = b.GridZone;
    double scale = 0;
    // A readable typed scale above 0 wins, then the proposed one; if neither is above 0 the map
    // keeps its scale.
    if (TryTextToFloat(RemoveThousandSeparators(form.MapScaleText), scale) && scale > 0)
        c.MapScale = scale;
    else if (form.MapScale > 0)
        c.MapScale = form.MapScale;
    // Without this flag HasRealWorldPosition would deny the map a position the next time.
    c.IsRealWorldCord = true;
}

}

bool HasRealWorldPosition(TKmd& current, TKmd& background) {
    const TScaleAndCooSystem& c = *current.ScaleCs;
    if (!c.IsRealWorldCord)
        return false;
    // Offsets of 0 / 0 are ambiguous: they can be real or merely never set. The next two tests
    // decide: background maps already in the list speak for a real position, and so does a new map
    // that falls inside the drawing area.
    if (c.RealWorldOfsX != 0 || c.RealWorldOfsY != 0)
        return true;
    if (current.Bm && current.Bm->BackgroundMapList.IsNotEmpty())
        return true;
    // This changes the background map's shift even when the answer is no, so callers set it again
    // after altering the system.
    SetKmdBackgroundMapOffsetShift(&background);
    return background.CheckMapExtentInsideDrawingArea();
}

double ReduceAngle(double degrees) {
    // Infinity and NaN have no remainder to keep and become 0. For finite input, 800 takes
    // ceil(440 / 360) = 2 steps and gives 80, and -725 gives -5.
    if (!std::isfinite(degrees))
        return 0;
    // As many steps of 360 as bring it just inside: 720 stays 360.
    if (degrees > 360)
        degrees -= 360 * std::ceil((degrees - 360) / 360);
    else if (degrees < -360)
        degrees += 360 * std::ceil((-360 - degrees) / 360);
    return degrees;
}

void FillInformation(TKmd& current, TKmd& background, TGeorefForm& form) {
    const TScaleAndCooSystem& b = *background.ScaleCs;
    const TScaleAndCooSystem& c = *current.ScaleCs;
    // Captions and Values are paired by position: the file name, five lines from version to scale,
    // three offset lines and the grid, ten in each list. A line added to one needs its partner in
    // the other.
    form.Captions = QStringList{s_FileName + QLatin1Char(':')} + BackgroundMapInfo::MapFileVersionToScaleCaptions() +
                    BackgroundMapInfo::MapFileOffsetCaptions() + QStringList{s_Grid + QLatin1Char(':')};
    form.Values = QStringList{QFileInfo(background.FileName).fileName()} +
                  BackgroundMapInfo::MapFileVersionToScaleValues(background);
    form.Values += QStringList{GeorefRounded(b.RealWorldOfsX), GeorefRounded(b.RealWorldOfsY),
                               FloatToFixedStr(b.RealWorldAngle, 2), CooSys::GetGridNameText(b.GridZone)};
    form.ExistingOffsets = QStringLiteral("(") + GeorefRounded(c.RealWorldOfsX) + QStringLiteral(" / ")
                         + GeorefRounded(c.RealWorldOfsY) + QStringLiteral(" / ") + FloatToFixedStr(c.RealWorldAngle, 2)
                         + QLatin1Char(')');
}

bool Command(TKmd& background) {
    try {
        TKmd* current = CurrentKmd;
        // With no second map to place against, or no scale data, there is nothing to decide, and
        // true lets the loading go on.
        if (!current || current == &background || !current->ScaleCs || !background.ScaleCs)
            return true;
        TScaleAndCooSystem& c = *current->ScaleCs;
        const TScaleAndCooSystem& b = *background.ScaleCs;
        TGeorefForm form;
        FillInformation(*current, background, form);
        if (HasRealWorldPosition(*current, background)) {
            // The grids are compared before any shift is set. A key of 1000 or less on either side
            // passes this test.
            if (GeorefDifferentGrids(c.GridZone, b.GridZone)) {
                ErrorMessage(s_ZelkBackgroundMapDifferentCoordinateSystem, QString(), HelpContext);
                return false;
            }
            SetKmdBackgroundMapOffsetShift(&background);
            if (background.CheckMapExtentInsideDrawingArea())
                return true;
            ErrorMessage(s_ZelkBackgroundMapOutOfTheCurrentDrawingArea, QString(), HelpContext);
            return false;
        }
        // Offsets and angle are proposed from the background map, but the scale from the current
        // one.
        form.Easting = GeorefRounded(b.RealWorldOfsX);
        form.Northing = GeorefRounded(b.RealWorldOfsY);
        form.Angle = FloatToTrimmedPointStr(b.RealWorldAngle, 2, 8);
        form.MapScale = c.MapScale;
        form.MapScaleText = FloatToPointStr(c.MapScale, 0);
        if (KmdFeatures::IsCourseSetting(*current)) {
            // A project without offsets of its own (a new one from the wizard)
            // has none to keep: it takes the map's, whatever was chosen last.
            form.NewOffset = LastNewOffset || (c.RealWorldOfsX == 0 && c.RealWorldOfsY == 0);
        } else {
            form.NewOffset = c.RealWorldOfsX == 0;
            // Without a hook the call ends here just as on Cancel. The remembered choice changes
            // only after the dialog is confirmed.
            if (!GeorefDialogHook || !GeorefDialogHook(form))
                return false;
            LastNewOffset = form.NewOffset;
        }
        // In a course-setting project no dialog ran, so the values taken over are the proposals
        // filled in above.
        if (form.NewOffset)
            GeorefTakeForm(c, b, form);
        SetKmdBackgroundMapOffsetShift(&background);
        if (background.CheckMapExtentInsideDrawingArea()) {
            // Saving waits for the extent test, because the failure path relies on the parameter
            // strings still holding the old system.
            c.SaveDataInParameterStrings();
            SetKmdBackgroundMapOffsetShift(&background);
            return true;
        }
        // Drops what GeorefTakeForm wrote into c. The shift has to be computed again, since it was
        // based on the dropped system.
        c.LoadDataFromParameterStrings();
        SetKmdBackgroundMapOffsetShift(&background);
        ErrorMessage(s_ZelkBackgroundMapOutOfTheCurrentDrawingArea, QString(), HelpContext);
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapGeorefDlg.Command"), ExceptionText(e));
        return false;
    }
}

}

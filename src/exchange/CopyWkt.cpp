// CopyWkt.cpp — the selection written as Well-Known Text.
#include "exchange/CopyWkt.h"

#include "coords/GeoFields.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Paste.h"
#include "document/ZelkObjectTools.h"
#include "foundation/Messages.h"
#include "platform/PlatformClipboard.h"

namespace CopyWkt {

namespace {

// One line of the object; false when a point of it has no WGS84 position,
// so that no object goes out with a point missing.
bool CwObjectLine(TZelkObject& o, QString& line) {
    // Masks the coordinates before converting them and takes an empty text as the sign that the
    // point has no position.
    auto point = [&](uint32_t i, QString& out) {
        out = ZelkToWgs84WktPoint(TPoint{o.Poly[i].x & CoordinateMask, o.Poly[i].y & CoordinateMask});
        return !out.isEmpty();
    };
    QString p;
    switch (o.Otp) {
    case otPoint:
        if (o.nItem < 1 || !point(0, p))
            return false;
        line = QStringLiteral("POINT(") + p + QLatin1Char(')');
        return true;
    case otLine:
        // WKT line strings consist of straight segments, so the object is turned into a polyline
        // first. This changes o itself, possibly its point count too, so the loop must come
        // afterwards.
        o.ToPolyline();
        line = QStringLiteral("LINESTRING(");
        for (uint32_t i = 0; i < o.nItem; ++i) {
            if (!point(i, p))
                return false;
            if (i > 0)
                line += QLatin1Char(',');
            line += p;
        }
        line += QLatin1Char(')');
        // Without points the text would be an empty pair of brackets; returning false makes the
        // caller count the object as left out.
        return o.nItem > 0;
    case otArea:
        // A WKT ring ends on its starting point, so the area is closed before its points are
        // written.
        CloseAreaObject(o);
        o.ToPolyline();
        line = QStringLiteral("POLYGON((");
        for (uint32_t i = 0; i < o.nItem; ++i) {
            if (!point(i, p))
                return false;
            // A hole flag on a point ends the current ring and opens the next: an outline a, b, c,
            // a followed by a hole d, e, f, d gives "((a,b,c,a),(d,e,f,d))".
            if (i > 0)
                line += o.IsHoleFlag(i) ? QStringLiteral("),(") : QStringLiteral(",");
            line += p;
        }
        line += QStringLiteral("))");
        return o.nItem > 0;
    default:
        return false;
    }
}

}  // namespace

// LeftOut counts only points, lines and areas that failed to convert. Objects of other types, and
// those that cannot be loaded, are passed over uncounted.
TResult SelectionAsWkt() {
    TResult r;
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return r;
    // A working copy reused for each object. CwObjectLine reshapes it, and nothing here saves it
    // back to the map.
    TZelkObject o;
    for (const uint32_t l : ObjectIteration::SelectedObjectNumbers()) {
        if (!kmd->GetObject(l, o, false))
            continue;
        if (o.Otp != otPoint && o.Otp != otLine && o.Otp != otArea)
            continue;
        QString line;
        if (!CwObjectLine(o, line)) {
            ++r.LeftOut;
            continue;
        }
        r.Text += line + QStringLiteral("\r\n");
        ++r.Written;
    }
    // Removes the line break after the last object, so that breaks stand only between objects.
    r.Text = r.Text.trimmed();
    return r;
}

void Command() {
    try {
        TKmd* kmd = CurrentKmd;
        // The test for a current document stands before the access to its ScaleCs and must stay
        // there.
        if (!MapIsOpen || !kmd || !kmd->ScaleCs->IsRealWorldAndGridDefined() || SelectedObjectCount == 0)
            return;
        const TResult r = SelectionAsWkt();
        Platform::SetClipboardText(r.Text);
        // Left out silently, a copy would look whole when it is not.
        if (r.LeftOut > 0 && Paste::Hooks().TempHint)
            Paste::Hooks().TempHint(QString::number(r.LeftOut)
                                    + QStringLiteral(" objects left out: a point has no WGS84 position"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CopyWkt.Command"), ExceptionText(e));
    }
}

}  // namespace CopyWkt

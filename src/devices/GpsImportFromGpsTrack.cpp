/*
 * Turns a recorded GPS track into a map object and decodes the receiver packets that fill such a
 * track. ReadTrackName and ReadTrackPoint each take one packet and build up a TTrack;
 * Track2ZelkObject later projects its points again, gathers the usable ones in LMain and appends
 * them to the current map. LMain is shared working state: its type must be set before
 * AssignSymbolFromCrt looks for a fitting symbol, and the track must be appended before the label
 * reuses it.
 */
#include "devices/GpsImportFromGpsTrack.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsImportFromGps.h"
#include "devices/GpsSymbols.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"

namespace {

bool GpsTrackNameEndsWith(const TTrack& t, const char* extension) {
    return t.Name.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// The point in the map's grid and as a map point; false when it has none.
bool GpsTrackMapPoint(TTrackPoint& q, bool useLocalOffset, TPoint& p) {
    // X and Y are written back into the track point, so an import also refreshes the track's own
    // grid coordinates.
    TheCooTransformation().CalculateCoo(q.Lat, q.Long, q.Height, q.X, q.Y, q.Height, CurrentScaleCs().GridZone,
                                        useLocalOffset);
    return TryRealWorld2Zelk(CurrentScaleCs(), q.X, q.Y, p);
}

bool GpsWithinTrackLimit(const TPoint& p) {
    // Widened to 64 bits because the absolute value of the lowest 32-bit integer does not fit in
    // 32 bits.
    return std::abs(int64_t(p.x)) <= GpsTrackCoordinateLimit && std::abs(int64_t(p.y)) <= GpsTrackCoordinateLimit;
}

}

void Track2ZelkObject(TTrack& t, int32_t& outside, bool SetLabels, bool AssignSymbol, int32_t iSym) {
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || t.Points.empty())
            return;
        const bool useLocalOffset = GpsTrackNameEndsWith(t, ".nmea") || GpsTrackNameEndsWith(t, ".db");
        LMain.Otp = otLine;
        int32_t layer = AssignSymbolFromCrt(QStringLiteral("TRACK"));
        bool withoutSymbol = false;
        if (AssignSymbol)
            LMain.Init(iSym, iSym > 0 && kmd->IsAreaSymbol(iSym) ? otArea : otLine, 0, 0);
        else {
            LMain.Init(-1, otLine, 0, 0);
            withoutSymbol = true;
        }
        bool allInside = true;
        for (TTrackPoint& q : t.Points) {
            TPoint p;
            // Such a point is dropped and its neighbours are joined directly, while one merely
            // outside the drawing area below still becomes a vertex.
            if (!GpsTrackMapPoint(q, useLocalOffset, p) || !GpsWithinTrackLimit(p)) {
                allInside = false;
                continue;
            }
            if (!CheckPointInsideDrawingArea(p))
                allInside = false;
            LMain.AddPoint(p);
        }
        if (!allInside)
            ++outside;
        // Must precede the vertex counts below, so that a track collapsing to one position is
        // handled as a point.
        if (LMain.nItem > 1)
            LMain.RemoveDuplicateVertices(0);
        if (LMain.nItem == 0)
            return;
        const QString ownLayer = t.Name + QLatin1Char(' ') + t.Description;
        if (LMain.nItem == 1) {
            LMain.Otp = otPoint;
            LMain.Sym = -1;
            layer = GetImpLayerNumber(ownLayer, true);
            withoutSymbol = true;
        } else if (LMain.nItem == 2 && LMain.Otp == otArea) {
            LMain.Otp = otLine;
            LMain.Sym = -1;
            layer = GetImpLayerNumber(ownLayer, true);
            withoutSymbol = true;
        }
        if (GpsTrackNameEndsWith(t, ".nmea"))
            LMain.Smooth(2, 181, false, -1);
        // GpsImportEnd builds its undo step from the selected objects, so the new one has to be
        // selected here.
        if (kmd->AppendObject(0, int16_t(layer), isNormal, true, true))
            ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
        if (!(SetLabels || withoutSymbol))
            return;
        TPoint first;
        // Tests the track's own first point, not the first vertex kept: if it has no map position
        // or lies outside the drawing area, the object gets no label.
        if (!GpsTrackMapPoint(t.Points.front(), useLocalOffset, first) || !CheckPointInsideDrawingArea(first))
            return;
        LMain.Otp = otUnformattedText;
        layer = AssignSymbolFromCrt(QStringLiteral("TRACK_LABEL"));
        LMain.NewTextObject(-1, first, ownLayer);
        for (uint32_t k = 1; k < 5; ++k)
            LMain.Poly[k] = TPoint{0, 0};
        if (kmd->AppendObject(0, int16_t(layer), isNormal, true, true))
            ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsImportFromGpsTrack.Track2ZelkObject"), ExceptionText(e));
    }
}

namespace GpsImportFromGps {

bool TGpsLink::ReadTrackName(TTrack& track, const QByteArray& packet) {
    try {
        if (packet.size() <= 9) {
            track.Name.clear();
            return true;
        }
        // Six bytes of the packet are framing, so the size byte is capped by what really arrived.
        // With 10 data bytes in a 16-byte packet, n is 10 and the name is the 7 characters from
        // index 5 to 11, before the NUL at 12.
        const qsizetype n = std::min<qsizetype>(uint8_t(packet[2]), packet.size() - 6);
        // From data offset 2 up to the terminating NUL, the last data byte.
        track.Name = QString::fromLatin1(packet.mid(3 + 2, std::max<qsizetype>(0, n - 3)));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsImportFromGps.ReadTrackName"), ExceptionText(e));
        return false;
    }
}

bool TGpsLink::ReadTrackPoint(TTrack& track, const QByteArray& packet) {
    if (packet.size() < 30) {
        ShowStatus(10, true);
        return false;
    }
    try {
        auto u32 = [&packet](qsizetype at) {
            uint32_t v = 0;
            // Least significant byte first: the bytes 10 27 00 00 give 0x2710, which is 10000.
            for (int i = 3; i >= 0; --i)
                v = (v << 8) | uint8_t(packet[3 + at + i]);
            return v;
        };
        TTrackPoint p;
        p.Lat = SemicirclesToDegrees(u32(0));
        p.Long = SemicirclesToDegrees(u32(4));
        p.Time = DeviceTimeToText(u32(8));
        const uint32_t h = u32(12);
        float height = 0;
        std::memcpy(&height, &h, sizeof height);
        // A NaN or infinite height would spoil the transformation that follows, so it counts as 0.
        p.Height = std::isfinite(height) ? height : 0;
        TheCooTransformation().CalculateCoo(p.Lat, p.Long, p.Height, p.X, p.Y, p.Height, CurrentScaleCs().GridZone,
                                            false);
        // Past this cap further points are dropped but still reported as read, so the transfer
        // goes on.
        if (track.Points.size() >= 4000000)
            return true;
        track.Points.push_back(p);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsImportFromGpsTrack.ReadTrackPoint: '") +
                             QString::fromLatin1(packet.toHex(' ')) + QLatin1Char('\''), ExceptionText(e));
        return false;
    }
}

}

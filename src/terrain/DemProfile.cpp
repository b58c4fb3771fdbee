// DemProfile.cpp — the figures of the elevation profile.
#include "terrain/DemProfile.h"

#include <algorithm>
#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"

namespace DemProfile {

namespace {

// Builds the list shared by both resolutions, with values in millimetres. Only the elevation list
// starts with the half metre, so the first entry, which ValueOf uses as its last resort, differs
// between the two.
std::vector<TEntry> ProfileMetreEntries(bool withHalf)
{
    std::vector<TEntry> out;
    if (withHalf)
        out.push_back({"0.5 m", 500});
    for (const TEntry& e : {TEntry{"1 m", 1000}, {"2 m", 2000}, {"2.5 m", 2500}, {"3 m", 3000}, {"4 m", 4000},
                            {"5 m", 5000}, {"6 m", 6000}, {"7 m", 7000}, {"8 m", 8000}, {"9 m", 9000},
                            {"10 m", 10000}, {"20 m", 20000}, {"25 m", 25000}, {"50 m", 50000}, {"100 m", 100000},
                            {"200 m", 200000}, {"250 m", 250000}, {"500 m", 500000}, {"1000 m", 1000000}})
        out.push_back(e);
    return out;
}

// The result is 64 bits wide because coordinates are kept in millimetres: a northing of 5,200,000
// m is 5,200,000,000 mm, too much for 32 bits.
int64_t ProfileRound(double v) { return Calc::RoundEven(v); }

}

// Stored times ten so that "0.5 x" stays a whole number, 5. AutoScales and FixedScales divide by
// the plain factor, so a value from this list must be divided by 10 first.
const std::vector<TEntry>& ElevationFactors()
{
    static const std::vector<TEntry> list{{"0.5 x", 5},  {"1 x", 10},   {"2 x", 20},   {"3 x", 30},
                                          {"4 x", 40},   {"5 x", 50},   {"6 x", 60},   {"7 x", 70},
                                          {"8 x", 80},   {"9 x", 90},   {"10 x", 100}, {"20 x", 200},
                                          {"25 x", 250}, {"50 x", 500}, {"75 x", 750}, {"100 x", 1000}};
    return list;
}

const std::vector<TEntry>& ElevationResolutions()
{
    static const std::vector<TEntry> list = ProfileMetreEntries(true);
    return list;
}

const std::vector<TEntry>& LengthResolutions()
{
    static const std::vector<TEntry> list = ProfileMetreEntries(false);
    return list;
}

// Compares the whole text, unit included: "5 x" gives 50 from the factor list, while "5" matches
// nothing and leads to the fallback. If the fallback is not listed either, the first entry is
// taken, so the list must not be empty.
int32_t ValueOf(const std::vector<TEntry>& list, const QString& text, const char* fallback)
{
    for (const TEntry& e : list)
        if (text == QLatin1String(e.Text))
            return e.Value;
    for (const TEntry& e : list)
        if (QLatin1String(fallback) == QLatin1String(e.Text))
            return e.Value;
    return list.front().Value;
}

// The defaults repeat the initial values of TSettings, so an empty string and a fresh TSettings
// mean the same. The texts are taken over unchecked; an unknown one is only caught when ValueOf
// looks it up.
TSettings LoadSettings(const QString& ps)
{
    TSettings s;
    s.FixedScale = GetIntField(ps, QLatin1Char('a'), 0) != 0;
    s.ScaleText = GetStrFieldDef(ps, QLatin1Char('c'), QStringLiteral("10000"));
    s.ShowGrid = GetBoolField(ps, QLatin1Char('g'), false);
    s.Factor = GetStrFieldDef(ps, QLatin1Char('k'), QStringLiteral("5 x"));
    s.ElevationResolution = GetStrFieldDef(ps, QLatin1Char('z'), QStringLiteral("2.5 m"));
    s.LengthResolution = GetStrFieldDef(ps, QLatin1Char('x'), QStringLiteral("5 m"));
    return s;
}

// The letters and field kinds must stay the same as in LoadSettings, otherwise a saved setting
// comes back as its default.
void SaveSettings(QString& ps, const TSettings& s)
{
    SetIntField(ps, QLatin1Char('a'), s.FixedScale ? 1 : 0);
    SetStrField(ps, QLatin1Char('c'), s.ScaleText);
    SetBoolField(ps, QLatin1Char('g'), s.ShowGrid);
    SetStrField(ps, QLatin1Char('k'), s.Factor);
    SetStrField(ps, QLatin1Char('z'), s.ElevationResolution);
    SetStrField(ps, QLatin1Char('x'), s.LengthResolution);
}

// Distances along a segment are counted in 0.01 mm of map, positions in real-world metres. At
// 1:10,000 a 10 m cell (cellsize100 = 1000) gives a cellStep of 100, and a length resolution of 5
// m a first of 50, so a segment 300 long is sampled at 0, 50, 150 and 250. Heights stay 0 until
// AssignHeights fills them in. Fewer than two vertices give no samples.
std::vector<TSample> SamplePolyline(const TScaleAndCooSystem& cs, const std::vector<TPoint>& vertices,
                                    int32_t lengthResolutionMm, int32_t cellsize100)
{
    std::vector<TSample> out;
    if (vertices.size() < 2)
        return out;
    const auto at = [](const TFPoint& p) { return TSample{ProfileRound(p.x * 1000), ProfileRound(p.y * 1000), 0}; };
    // One cell as map distance in 0.01 mm; a cell below half of that still
    // moves on by 0.01 mm.
    const int64_t cellStep =
        std::max<int64_t>(1, ProfileRound(cellsize100 / 100.0 / cs.MapScale * 100000));
    const int64_t first = RealWorldDistance2Zelk(cs, lengthResolutionMm / 1000.0) / 256;
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        const TFPoint a = Zelk2RealWorld(cs, vertices[i]);
        const TFPoint b = Zelk2RealWorld(cs, vertices[i + 1]);
        out.push_back(at(a));
        const int64_t s = ProfileRound(Calc::GetPointDistance(vertices[i], vertices[i + 1]) / 256);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // Two vertices on the same spot have no direction, and dividing by len would fail. The
        // start vertex is already stored and merely adds a distance of 0.
        if (len <= 0)
            continue;
        // The end is left out because the next segment stores it as its start, or the line after
        // the loop does so for the last one. A segment no longer than first gives just its start
        // vertex.
        for (int64_t c = first; c < s; c += cellStep) {
            const double d = Zelk2RealWorldDistance(cs, int32_t(c * 256));
            TFPoint p;
            p.x = a.x + d * dx / len;
            p.y = a.y + d * dy / len;
            out.push_back(at(p));
        }
    }
    out.push_back(at(Zelk2RealWorld(cs, vertices.back())));
    return out;
}

// Turns the millimetres back into metres for the lookup. A height that rounds to 0 mm cannot be
// told from a missing one and is skipped by the later figures.
void AssignHeights(const TDem& dem, std::vector<TSample>& samples)
{
    for (TSample& p : samples) {
        TFPoint rw;
        rw.x = p.X / 1000.0;
        rw.y = p.Y / 1000.0;
        p.Z = ProfileRound(dem.GetHeightRealWorld(rw) * 1000);
    }
}

// ref is the last height that was counted, not the previous sample, so slow climbs are not lost.
// With a resolution of 2,500 the heights 100,000, 101,000, 103,000 and 102,000 give an ascent of
// 3,000, as 101,000 is too close to count, and a descent of 1,000 from the last sample.
void AscentAndDescent(const std::vector<TSample>& samples, int64_t resolution, int64_t& ascent, int64_t& descent)
{
    ascent = descent = 0;
    // Samples off the model have no height and stay out of the sums.
    std::vector<int64_t> z;
    for (const TSample& p : samples)
        if (p.Z != 0)
            z.push_back(p.Z);
    if (z.empty())
        return;
    int64_t ref = z.front();
    for (size_t i = 1; i < z.size(); ++i) {
        const int64_t diff = z[i] - ref;
        // Settling the remainder at the last sample keeps ascent minus descent equal to the last
        // height minus the first.
        const bool last = i + 1 == z.size();
        if (diff >= resolution || (last && diff > 0)) {
            ascent += diff;
            ref = z[i];
        } else if (diff <= -resolution || (last && diff < 0)) {
            descent -= diff;
            ref = z[i];
        }
    }
}

void MinMax(const std::vector<TSample>& samples, int64_t& minHeight, int64_t& maxHeight)
{
    minHeight = maxHeight = samples.empty() ? 0 : samples.front().Z;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i].Z != 0) {
            minHeight = std::min(minHeight, samples[i].Z);
            maxHeight = std::max(maxHeight, samples[i].Z);
        }
}

// The bounds are exclusive: a range of 9,999 mm gets steps of 1 m, one of 10,000 mm steps of 10 m.
int64_t ElevationStep(int64_t r)
{
    if (r < 10000)
        return 1000;
    if (r < 50000)
        return 10000;
    if (r < 100000)
        return 25000;
    if (r < 250000)
        return 50000;
    if (r < 1000000)
        return 100000;
    return 200000;
}

// Leaves at least an eighth of a step free at both ends, then widens to whole steps. Heights of
// 412,000 to 447,000 have a step of 10,000 and are drawn from 410,000 to 450,000. The lower end
// never goes below 0.
void DrawRange(int64_t minHeight, int64_t maxHeight, int64_t& minDraw, int64_t& maxDraw, int64_t& step)
{
    step = ElevationStep(maxHeight - minHeight);
    const double e = double(step);
    minDraw = std::max<int64_t>(0, int64_t(std::floor((minHeight - e / 8) / e)) * step);
    maxDraw = int64_t(std::ceil((maxHeight + e / 8) / e)) * step;
    // Heights well below zero put maxDraw under the clamped minDraw; one full step keeps the range
    // positive.
    if (maxDraw - minDraw < step)
        maxDraw = minDraw + step;
}

// Each leg is rounded to whole millimetres before it is added, so the distances never decrease and
// the first is 0.
std::vector<int64_t> RunningDistances(const std::vector<TSample>& samples)
{
    std::vector<int64_t> out(samples.size(), 0);
    for (size_t i = 1; i < samples.size(); ++i)
        out[i] = out[i - 1] + ProfileRound(Calc::GetDistanceXY(samples[i - 1].X / 1000.0, samples[i - 1].Y / 1000.0,
                                                              samples[i].X / 1000.0, samples[i].Y / 1000.0) *
                                           1000);
    return out;
}

// The first bound above the length decides, so the table must stay in ascending order. The length
// is in millimetres but the result in metres: 1,000,000 (1 km) falls below 1,200,000 and gives
// labels every 200 m.
int64_t DistanceStep(int64_t length)
{
    static const std::pair<int64_t, int64_t> steps[] = {
        {5, 1},           {16000, 2},         {40000, 5},         {80000, 10},         {160000, 20},
        {300000, 50},     {600000, 100},      {1200000, 200},     {3000000, 500},      {6000000, 1000},
        {12000000, 2000}, {30000000, 5000},   {60000000, 10000},  {120000000, 20000},  {300000000, 50000}};
    for (const auto& [below, t] : steps)
        if (length < below)
            return t;
    return 100000;
}

// Needs samples that have been through AssignHeights. MinMax has to run before DrawRange, which
// reads its results. Without samples the heights and the length are 0 and the drawn range is 0 to
// 1,000.
TFigures Figures(const std::vector<TSample>& samples, int64_t elevationResolution)
{
    TFigures f;
    MinMax(samples, f.MinHeight, f.MaxHeight);
    AscentAndDescent(samples, elevationResolution, f.Ascent, f.Descent);
    DrawRange(f.MinHeight, f.MaxHeight, f.MinDraw, f.MaxDraw, f.Step);
    const std::vector<int64_t> d = RunningDistances(samples);
    f.Length = d.empty() ? 0 : d.back();
    return f;
}

// Takes the coarser of the two scales so that both directions fit. A length of 1,000,000 on 500
// pixels needs 2,000 mm per pixel; a range of 40,000 at factor 5 on 200 pixels needs only 1,000.
// Distance becomes 2,000 and Elevation 400, so the heights fill 100 pixels.
TScales AutoScales(int64_t length, int64_t drawnRange, double factor, int32_t width, int32_t height)
{
    TScales s;
    s.Width = width;
    s.Height = height;
    s.Distance = std::max(double(length) / width, double(drawnRange) * factor / height);
    // With neither length nor range the scale would be 0, and dividing by it later would fail.
    if (s.Distance <= 0)
        s.Distance = 1;
    s.Elevation = s.Distance / factor;
    return s;
}

// An inch is 25.4 mm, so at 96 ppi and a scale of 10,000 one pixel covers about 2,646 mm. A length
// of 5,000,000 then needs 1,890 pixels, and a narrower area is widened to that; it is never made
// smaller than the given size.
TScales FixedScales(int64_t length, int64_t drawnRange, double factor, int32_t width, int32_t height, double ppi,
                    int32_t scale)
{
    TScales s;
    s.Distance = 25.4 / ppi * scale;
    s.Elevation = s.Distance / factor;
    s.Width = width;
    s.Height = height;
    if (length / s.Distance > width)
        s.Width = int32_t(std::ceil(length / s.Distance));
    if (drawnRange / s.Elevation > height)
        s.Height = int32_t(std::ceil(drawnRange / s.Elevation));
    return s;
}

}

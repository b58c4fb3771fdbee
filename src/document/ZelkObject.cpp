// ZelkObject.cpp — the map object.
#include "document/ZelkObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <QLocale>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "languages/Strings.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "foundation/Messages.h"
#include "foundation/Crc32.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"

namespace {

constexpr qint64 MsecsPerDay = 86400000;
// Day 0 of the file dates. The conversions in both directions count from it, so moving it would
// shift dates already stored.
const QDate FileDateEpoch(1899, 12, 30);

int32_t Masked(int32_t v) { return v & CoordinateMask; }

// Turns n points by the angle of sinA and cosA, each coordinate's flag bits
// kept; false when a turned point lies outside the drawing area. Rounds half
// to even as Calc::RoundEven: coordinates stay below 2^31, so a turned one
// lies well inside the range where adding and taking away 1.5 * 2^52 rounds,
// and no point needs a branch. Values past 32 bits stop at its ends.
bool TurnPoints(TPoint* p, uint32_t n, double sinA, double cosA)
{
    // Adding Shift pushes the fraction out of the double: 2.5 comes back as 2 and 3.5 as 4. The
    // addition and subtraction must stay two steps; a fast-math build may fold them and leave the
    // fraction in.
    constexpr double Shift = 6755399441055744.0, Low = -2147483648.0, High = 2147483647.0;
#if defined(__SSE2__)
    // x and y side by side: (x0, y0) * cos + (y0, x0) * (-sin, sin).
    static_assert(sizeof(TPoint) == 8);
    // _mm_set_pd takes the high lane first, so ss holds -sin in the x lane and sin in the y lane,
    // as the swapped pair (y0, x0) needs.
    const __m128d shift = _mm_set1_pd(Shift), cc = _mm_set1_pd(cosA), ss = _mm_set_pd(sinA, -sinA);
    const __m128d low = _mm_set1_pd(Low), high = _mm_set1_pd(High);
    const __m128d areaMin = _mm_set1_pd(DrawingAreaMin), areaMax = _mm_set1_pd(DrawingAreaMax);
    const __m128i mask = _mm_set1_epi32(CoordinateMask), flags = _mm_set1_epi32(FlagByteMask);
    // Starts with all bits set in both lanes. Each point ANDs in its comparisons, so a single
    // coordinate outside clears its lane for the rest of the loop.
    __m128d inside = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (uint32_t i = 0; i < n; ++i) {
        const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        const __m128d v = _mm_cvtepi32_pd(_mm_and_si128(raw, mask));
        __m128d r = _mm_add_pd(_mm_mul_pd(v, cc), _mm_mul_pd(_mm_shuffle_pd(v, v, 1), ss));
        r = _mm_sub_pd(_mm_add_pd(r, shift), shift);
        inside = _mm_and_pd(inside, _mm_and_pd(_mm_cmpge_pd(r, areaMin), _mm_cmple_pd(r, areaMax)));
        // The clamp must come before the conversion, which yields the smallest int32 for any value
        // out of range: a point too far right would jump to the far left. The mask then empties
        // the flag bits so that the old ones can be ORed in.
        const __m128i whole = _mm_and_si128(_mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(r, low), high)), mask);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(whole, _mm_and_si128(raw, flags)));
    }
    return _mm_movemask_pd(inside) == 3;
#else
    const auto whole = [](double v) { return int32_t(std::min(std::max(v, Low), High)) & CoordinateMask; };
    bool inside = true;
    for (uint32_t i = 0; i < n; ++i) {
        // Both old values are read first, because each result needs x and y and p[i] is
        // overwritten below.
        const int32_t px = p[i].x, py = p[i].y;
        const double x0 = px & CoordinateMask, y0 = py & CoordinateMask;
        const double x = (x0 * cosA - y0 * sinA + Shift) - Shift;
        const double y = (y0 * cosA + x0 * sinA + Shift) - Shift;
        inside &= (x >= DrawingAreaMin) & (x <= DrawingAreaMax) & (y >= DrawingAreaMin) & (y <= DrawingAreaMax);
        p[i] = {whole(x) | (px & FlagByteMask), whole(y) | (py & FlagByteMask)};
    }
    return inside;
#endif
}

// A date of the file as its two Int32 halves, low first.
double HalvesToDouble(int32_t lo, int32_t hi)
{
    // The low half passes through uint32_t so that it is not sign-extended: lo = -1 would
    // otherwise fill the upper 32 bits with ones and wipe out hi.
    const uint64_t bits = (uint64_t(uint32_t(hi)) << 32) | uint32_t(lo);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void DoubleToHalves(double value, int32_t& lo, int32_t& hi)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    lo = int32_t(uint32_t(bits));
    hi = int32_t(uint32_t(bits >> 32));
}

}

double DateTimeToFileDate(const QDateTime& dt)
{
    // Whole days plus the part of the day gone by: noon on 1 January 1900 is 2 days and 43,200,000
    // ms after the epoch, so 2.5.
    const qint64 days = FileDateEpoch.daysTo(dt.date());
    const qint64 ms = dt.time().msecsSinceStartOfDay();
    return double(days) + double(ms) / double(MsecsPerDay);
}

QDateTime FileDateToDateTime(double value)
{
    // Floor, not truncation, keeps the time of day positive before the epoch: -0.25 gives day -1
    // and 0.75, which is 18:00 on 29 December 1899.
    const double days = std::floor(value);
    const qint64 ms = qint64(std::llround((value - days) * MsecsPerDay));
    // The milliseconds are added to midnight because rounding can give a full 86,400,000. That
    // carries into the next day here, but would be no valid QTime.
    return QDateTime(FileDateEpoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(0)).addMSecs(ms);
}

void EnsurePolyCapacity(TDPoly& poly, uint32_t len)
{
    // The 32 spare entries let a caller write just past len, as AddPoint does. A len of 32,736
    // still fits one step of 32,768; 32,737 needs 32,769 entries and grows the buffer to 65,536.
    // The buffer never shrinks here.
    const size_t need = size_t(len) + 32;
    if (poly.size() >= need)
        return;
    const size_t step = TZelkObject::CapacityStep;
    poly.resize((need + step - 1) / step * step);
}

TZelkObject::TZelkObject() : Poly(InitialCapacity) {}

TZelkObject::TZelkObject(TGrowOnDemand small) : Poly(small.initialCapacity), GrowOnDemand(true) {}

void TZelkObject::EnsureCapacity(uint32_t len)
{
    const size_t need = size_t(len) + 32;
    if (Poly.size() >= need)
        return;
    // Small objects double until they need more than one step, then follow the common rule.
    // Starting from 0, a length of 10 gives 42 entries and a length of 11 then gives 84.
    if (!GrowOnDemand || need > CapacityStep) {
        EnsurePolyCapacity(Poly, len);
        return;
    }
    Poly.resize(std::max(need, 2 * Poly.size()));
}

// Resets header, marks and strings but leaves Poly alone: the first inItem entries hold their old
// contents until written, and no room is made. A grow-on-demand object needs CheckSize before its
// coordinates are set.
void TZelkObject::Init(int32_t iSym, uint8_t iOtp, uint32_t inItem, int16_t iAng)
{
    ClearObjectHeader();
    Sym = iSym;
    Otp = iOtp;
    Ang = iAng;
    if (iOtp == otUnformattedText)
        inItem = std::min<uint32_t>(inItem, 5);
    else if (iOtp == otFormattedText)
        inItem = std::min<uint32_t>(inItem, 4);
    nItem = inItem;
    // Must follow ClearObjectHeader, whose default of 0 does not mean "none".
    _ServerObjectId = -1;
    Mark = 0;
    SnappingMark = 0;
    Text.clear();
    ObjectString.clear();
    DatabaseString.clear();
}

void TZelkObject::NewTextObject(int32_t iSym, const TPoint& anchorPt, const QString& sText)
{
    Init(iSym, otUnformattedText, 5, 0);
    CheckSize();
    Poly[0] = anchorPt;
    Text = sText;
}

void TZelkObject::ClearObjectHeader() { Header() = TZelkObjectHeader(); }

void TZelkObject::CopyHeader(const TZelkObject& templateObject) { Header() = templateObject.Header(); }

void TZelkObject::CopyFrom(const TZelkObject& obj)
{
    // The header goes first because it brings the counts of the packed strings, which CopyPolyFrom
    // does not set although it copies their items.
    CopyHeader(obj);
    CopyPolyFrom(obj, true);
}

void TZelkObject::CopyPolyFrom(const TZelkObject& templateObject, bool copyStrings)
{
    const uint32_t used = templateObject.GetUsedPolyLength();
    nItem = templateObject.nItem;
    EnsureCapacity(used);
    // The limit keeps the read inside the source buffer should its header claim more items than
    // Poly holds.
    std::copy_n(templateObject.Poly.begin(), std::min<size_t>(used, templateObject.Poly.size()), Poly.begin());
    if (copyStrings) {
        Text = templateObject.Text;
        ObjectString = templateObject.ObjectString;
        DatabaseString = templateObject.DatabaseString;
    }
}

void TZelkObject::CopyPolyFromTDPoly(const TDPoly& fromPoly, uint32_t fromPolyItems)
{
    CopyPolyPartFromTDPoly(fromPoly, 0, fromPolyItems);
}

void TZelkObject::CopyPolyPartFromTDPoly(const TDPoly& fromPoly, uint32_t iStartIndex, uint32_t fromPolyItems)
{
    // Set before CheckSize, which sizes the buffer from the header counts. The source must hold
    // iStartIndex + fromPolyItems entries; this is not tested.
    nItem = fromPolyItems;
    CheckSize();
    std::copy_n(fromPoly.begin() + iStartIndex, fromPolyItems, Poly.begin());
}

// The caller must have made room for destPolyItems + nItem entries, since destPoly is not grown.
// Strings packed behind the coordinates are left out.
void TZelkObject::AppendPolyToTDPoly(TDPoly& destPoly, uint32_t& destPolyItems) const
{
    if (nItem == 0)
        return;
    std::copy_n(Poly.begin(), nItem, destPoly.begin() + destPolyItems);
    destPolyItems += nItem;
}

void TZelkObject::CopyPolyToTDPoly(TDPoly& destPoly, uint32_t& destPolyItems) const
{
    destPolyItems = 0;
    AppendPolyToTDPoly(destPoly, destPolyItems);
}

void TZelkObject::CheckSize() { EnsureCapacity(GetUsedPolyLength()); }

// The strings must be unpacked at this point: with nText above 0, index nItem is the first item of
// the packed text, and the new point would overwrite it.
void TZelkObject::AddPoint(const TPoint& pt)
{
    CheckSize();
    Poly[nItem++] = pt;
}

void TZelkObject::AddPoints(const TPoint* points, uint32_t count)
{
    if (count == 0)
        return;
    // The room is made before the copy, as growing may move the buffer; points must therefore not
    // point into this object's own Poly.
    EnsureCapacity(GetUsedPolyLength() + count);
    std::copy_n(points, count, Poly.begin() + nItem);
    nItem += count;
}

void TZelkObject::SetTextAnchorPoint(const TPoint& pt)
{
    if (Poly.empty())
        CheckSize();
    Poly[0] = pt;
}

void TZelkObject::InsertPointAtIndex(const TPoint& pt, uint32_t polyIndex, int32_t xInsertFlag, int32_t yInsertFlag)
{
    try {
        CheckSize();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ZelkObject.InsertPointAtIndex"), QString::fromLocal8Bit(e.what()));
        return;
    }
    if (polyIndex > nItem)
        return;
    // Moves from the back because the ranges overlap. A polyIndex equal to nItem moves nothing and
    // appends. As in AddPoint, entry nItem is overwritten, so no string may be packed there.
    std::move_backward(Poly.begin() + polyIndex, Poly.begin() + nItem, Poly.begin() + nItem + 1);
    Poly[polyIndex] = {pt.x | xInsertFlag, pt.y | yInsertFlag};
    ++nItem;
}

void TZelkObject::DeleteItem(uint32_t n)
{
    if (nItem == 0)
        return;
    --nItem;
    // nItem is already lowered, so the last coordinate needs no move. Of 5 points, deleting 1
    // moves 2..4 down to 1..3; deleting 4 only drops the count.
    if (n < nItem)
        std::move(Poly.begin() + n + 1, Poly.begin() + nItem + 1, Poly.begin() + n);
}

bool TZelkObject::IsNotHoleFlagInRange(uint32_t a, uint32_t b) const
{
    // b is included, and the part of the range past nItem counts as free of holes, as does an
    // empty range.
    for (uint32_t i = a; i <= b && i < nItem; ++i)
        if (Poly[i].y & HoleFlag)
            return false;
    return true;
}

bool TZelkObject::HasVirtualGap() const
{
    if (Otp != otLine && Otp != otLineText)
        return false;
    for (uint32_t i = 0; i < nItem; ++i)
        if (Poly[i].x & VirtualGapFlag)
            return true;
    return false;
}

bool TZelkObject::IsBezier() const
{
    for (uint32_t i = 0; i < nItem; ++i)
        if (Poly[i].x & (Bez1Flag | Bez2Flag))
            return true;
    return false;
}

bool TZelkObject::IsBezierHandleInLRect(uint32_t i, const LRect& r) const
{
    // Tests the vertex the handle belongs to, not the handle: the coordinate before a Bez1 handle,
    // the one after a Bez2 handle.
    if (IsBez1Flag(i) && i > 0)
        return IsPointInLRect(r, Poly[i - 1]);
    if (IsBez2Flag(i) && i + 1 < nItem)
        return IsPointInLRect(r, Poly[i + 1]);
    return false;
}

void TZelkObject::SetAngle(int32_t angle)
{
    // The value is cut to 16 bits before it is brought into range, so callers must stay within
    // -32768..32767. 2700 becomes -900, while 1800 and -1800 both stay as they are.
    int32_t a = int16_t(angle & 0xFFFF);
    while (a > 1800)
        a -= 3600;
    while (a < -1800)
        a += 3600;
    Ang = int16_t(a);
}

void TZelkObject::Shift(int32_t dx2, int32_t dy, bool isShiftHoleOnly)
{
    if (nItem == 0)
        return;
    uint32_t first = 0, end = Otp == otPoint ? 1 : nItem;
    if (isShiftHoleOnly && Otp != otPoint) {
        first = uint32_t(std::max(SelectedHoleIndex, 0));
        // The search starts one past first, since the ring's own first point carries the HoleFlag
        // that would end it. With holes starting at 4 and 8, index 4 moves points 4 to 7; index 0
        // moves the outer ring. An index past the end moves nothing.
        end = first < nItem ? first + 1 : first;
        while (end < nItem && (Poly[end].y & HoleFlag) == 0)
            ++end;
    }
    // Whole map units: the flags stay; no drawing-area test, so wrap rather than overflow.
    const uint32_t ux = uint32_t(dx2 & CoordinateMask), uy = uint32_t(dy & CoordinateMask);
    for (uint32_t i = first; i < end; ++i) {
        Poly[i].x = int32_t(uint32_t(Poly[i].x) + ux);
        Poly[i].y = int32_t(uint32_t(Poly[i].y) + uy);
    }
}

bool TZelkObject::RotateByAngle(double RotationAngle, bool IsSymbolRotated, bool RotateObjectDirection)
{
    const double a = RotationAngle * M_PI / 180;
    return RotateByAngle(RotationAngle, std::sin(a), std::cos(a), IsSymbolRotated, RotateObjectDirection);
}

bool TZelkObject::RotateByAngle(double RotationAngle, double sinA, double cosA, bool IsSymbolRotated,
                                bool RotateObjectDirection)
{
    if (nItem == 0)
        return true;
    uint32_t n = nItem;
    if (Otp == otPoint)
        n = 1;
    else if (Otp == otRectangle)
        // A rectangle that turns (its symbol or its direction) turns all four
        // corners; corner 0 alone would skew it. Otherwise it only moves.
        n = (RotateObjectDirection || IsSymbolRotated) ? std::min<uint32_t>(nItem, 4) : 1;
    // Saved before TurnPoints overwrites it: its distance to the turned corner 0 is what corners 1
    // to 3 move by. In that case only corner 0 takes part in the drawing-area test.
    const TPoint corner0 = Poly[0];
    const bool inside = TurnPoints(Poly.data(), n, sinA, cosA);
    SetAngle(Ang);
    if (IsSymbolRotated || RotateObjectDirection) {
        // fmod comes first because SetAngle keeps only 16 bits: 3600 degrees would be 36,000
        // tenths and wrap to a wrong angle, while the remainder is below 3600 tenths and fits
        // together with Ang.
        SetAngle(Ang + Calc::RoundToInt32(std::fmod(RotationAngle, 360.0) * 10));
    } else if (Otp == otRectangle) {
        // The rectangle moves with corner 0 without turning.
        for (uint32_t i = 1; i < std::min<uint32_t>(nItem, 4); ++i)
            AddPointDifference(Poly[i], Poly[0], corner0);
    }
    SetAngle(Ang);
    return inside;
}

int32_t TZelkObject::GetHeightCentiMeter() const
{
    return Calc::RoundToInt32(GetHeightMeter() * 100);
}

void TZelkObject::SetHeightMeter(double height)
{
    // Stores whole millimetres above an empty low byte, which GetHeightMeter shifts away: 12.345 m
    // becomes 12345 * 256 = 3,160,320. Only 24 bits remain for the millimetres, so heights must
    // stay within about 8,388 m either way. The unsigned shift keeps negative heights well
    // defined.
    Height = int32_t(uint32_t(Calc::RoundToInt32(height * 1000)) << 8);
}

QString TZelkObject::GetObjectType() const
{
    switch (Otp) {
    case otPoint: return s_PointObject;
    case otLine: return s_LineObject;
    case otArea: return s_AreaObject;
    case otUnformattedText:
    case otFormattedText: return s_TextObject;
    case otLineText: return s_LineTextObject;
    case otRectangle: return s_RectangleObject;
    default: return s_InvalidObjectType;
    }
}

// The local time now as a file date. The local day and time of the current
// second are looked up once a second: the lookup reads the time zone each
// time, which dominated saving many objects at once.
double NowAsFileDate()
{
    // One cache per thread, so no lock is needed. The starting value matches no real second, which
    // forces the lookup on the first call.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local qint64 days = 0, msAtSecond = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Rounds down before 1970 as well: ms = -1 gives second -1, leaving 999 ms, where plain
    // division would give second 0 and a negative rest.
    const qint64 s = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (s != second) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(s * 1000);
        days = FileDateEpoch.daysTo(local.date());
        msAtSecond = local.time().msecsSinceStartOfDay();
        second = s;
    }
    return double(days) + double(msAtSecond + (ms - s * 1000)) / double(MsecsPerDay);
}

void TZelkObject::SetDateWhenSavingObject() { SetDateWhenSavingObject(NowAsFileDate()); }

void SetDatesWhenSaving(TZelkObjectHeader& record, double now)
{
    // Both halves must be 0 to mean "never set". One alone proves nothing: the date 2.5 has a low
    // half of 0.
    if (record.CreationDate1 == 0 && record.CreationDate2 == 0)
        DoubleToHalves(now, record.CreationDate1, record.CreationDate2);
    DoubleToHalves(now, record.ModificationDate1, record.ModificationDate2);
}

void TZelkObject::SetDateWhenSavingObject(double now) { SetDatesWhenSaving(*this, now); }

void TZelkObject::SetCreationDate(double dt) { DoubleToHalves(dt, CreationDate1, CreationDate2); }
double TZelkObject::GetCreationDate() const { return HalvesToDouble(CreationDate1, CreationDate2); }
double TZelkObject::GetModificationDate() const { return HalvesToDouble(ModificationDate1, ModificationDate2); }

// A zero date is one never set (an older file, an object never saved): it
// reads as no date, not as the epoch's day.
QString FileDateText(double fileDate)
{
    if (fileDate == 0)
        return QString();
    return QLocale::system().toString(FileDateToDateTime(fileDate), QLocale::ShortFormat);
}

QString TZelkObject::GetCreationDateString() const { return FileDateText(GetCreationDate()); }

QString TZelkObject::GetModificationDateString() const { return FileDateText(GetModificationDate()); }

namespace {

// Decides both the unit of DisplayCoordinate and the decimals of DisplayText, so a number and its
// text agree only while the current map's setting stays the same between the two calls.
bool RealWorldMode()
{
    return CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord;
}

double DisplayCoordinate(const TZelkObject& o, uint32_t i, bool wantX)
{
    if (i >= o.nItem)
        return 0;
    // The flag bits must go before the conversion, or they would count as a small offset.
    const TPoint p{Masked(o.Poly[i].x), Masked(o.Poly[i].y)};
    if (!RealWorldMode())
        return double(wantX ? p.x : p.y) / MapUnitsPerMm;
    try {
        double east = 0, north = 0;
        // An index past the end, a failed conversion and an exception all yield 0, so the result
        // alone does not tell them from a true 0.
        if (!CurrentKmd->ScaleCs->Zelk2RealWorld(p, east, north))
            return 0;
        return wantX ? east : north;
    } catch (...) {
        SilentErrorLog(QStringLiteral("ZelkObject.DisplayCoordinate: ") + CurrentExceptionReason());
        return 0;
    }
}

QString DisplayText(double v, bool localeSeparator)
{
    const int decimals = RealWorldMode() ? 3 : 2;
    if (localeSeparator)
        return QLocale::system().toString(v, 'f', decimals);
    return QString::number(v, 'f', decimals);
}

}

double TZelkObject::GetXCoordinate(uint32_t i) const { return DisplayCoordinate(*this, i, true); }
double TZelkObject::GetYCoordinate(uint32_t i) const { return DisplayCoordinate(*this, i, false); }
// The L forms use the separators of the system locale; the P forms always write a decimal point,
// whatever the locale.
QString TZelkObject::GetXCoordinateL(uint32_t i) const { return DisplayText(GetXCoordinate(i), true); }
QString TZelkObject::GetYCoordinateL(uint32_t i) const { return DisplayText(GetYCoordinate(i), true); }
QString TZelkObject::GetXCoordinateP(uint32_t i) const { return DisplayText(GetXCoordinate(i), false); }
QString TZelkObject::GetYCoordinateP(uint32_t i) const { return DisplayText(GetYCoordinate(i), false); }

// ---- strings behind the coordinates

void TZelkObject::PackString(const QString& s, uint32_t items, uint32_t at)
{
    EnsureCapacity(at + items);
    // Taken only after EnsureCapacity, which may move the buffer.
    char* dest = reinterpret_cast<char*>(Poly.data() + at);
    const size_t bytes = size_t(items) * 8;
    // Clears the whole block so that no old coordinates remain behind the string. "Hello" takes (2
    // * 5 + 64) / 64 * 8 = 8 items: 10 bytes of text and 54 zero bytes. That count leaves at least
    // one zero code unit at the end, which PolyToAllStrings relies on to find the end of Text.
    std::memset(dest, 0, bytes);
    std::memcpy(dest, s.utf16(), std::min<size_t>(bytes, size_t(s.size()) * 2));
}

QString TZelkObject::UnpackString(uint32_t items, uint32_t at) const
{
    // Counts that reach past the buffer give an empty string instead of a read outside it. The sum
    // is made in size_t so that it cannot wrap at 32 bits.
    if (size_t(at) + items > Poly.size())
        return QString();
    // An item is 8 bytes, so 4 code units. The zero padding is still in the result, and the caller
    // has to cut it.
    return QString(reinterpret_cast<const QChar*>(Poly.data() + at), qsizetype(items) * 4);
}

void TZelkObject::TextStringToPoly()
{
    // Stands before the early return because a layout object need not have any text.
    if (Sym == symLayoutObject && !ObjectString.isEmpty())
        ObjectStringType = ostLayout;
    nText = 0;
    const bool isText = Otp == otUnformattedText || Otp == otFormattedText || Otp == otLineText;
    if (!isText || Text.isEmpty())
        return;
    try {
        if (Text.size() > MaxTextLength) {
            // Shortens the object's own Text, not just the packed copy, so the cut lasts after
            // packing.
            Text.truncate(MaxTextLength);
            InternalErrorMessage(QStringLiteral("TZelkObject.TextStringToPoly: Text is too long. Truncated\n")
                                 + InSingleQuotes(Text.left(100)));
        }
        // nItem must be final before PackString, since the text is placed at that index.
        if (Otp == otUnformattedText)
            nItem = std::min<uint32_t>(nItem, 5);
        else if (Otp == otFormattedText)
            nItem = std::min<uint32_t>(nItem, 4);
        nText = uint16_t(PackedStringItems(Text.size()));
        PackString(Text, nText, nItem);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.TextStringToPoly()"), QString::fromLocal8Bit(e.what()));
    }
}

namespace {

// A string whose count would wrap its 16 bits is refused: packing it would
// corrupt the record.
bool RefuseLongString(const char* where, const QString& s)
{
    // The longest allowed string, 262,111 units, takes 65,528 items. One unit more would take
    // 65,536, which becomes 0 in 16 bits.
    if (s.size() <= TZelkObject::MaxPackedStringLength)
        return false;
    InternalErrorMessage(QString::fromLatin1(where),
                         QStringLiteral("String too long to store: %1 characters, at most %2.")
                             .arg(s.size())
                             .arg(TZelkObject::MaxPackedStringLength));
    return true;
}

}

// Needs nText to be final, so TextStringToPoly has to run first; otherwise the string lands at the
// wrong index. An empty string counts as success.
bool TZelkObject::ObjectStringToPoly()
{
    nObjectString = 0;
    if (ObjectString.isEmpty())
        return true;
    if (RefuseLongString("TZelkObject.ObjectStringToPoly()", ObjectString))
        return false;
    try {
        nObjectString = uint16_t(PackedStringItems(ObjectString.size()));
        PackString(ObjectString, nObjectString, nItem + nText);
    } catch (const std::exception& e) {
        // Back to 0, so that the header does not claim items that were never written.
        nObjectString = 0;
        InternalErrorMessage(QStringLiteral("TZelkObject.ObjectStringToPoly()"), QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

bool TZelkObject::DatabaseStringToPoly()
{
    nDatabaseString = 0;
    if (DatabaseString.isEmpty())
        return true;
    if (RefuseLongString("TZelkObject.DatabaseStringToPoly()", DatabaseString))
        return false;
    try {
        nDatabaseString = uint16_t(PackedStringItems(DatabaseString.size()));
        // Last in the row, so it depends on both counts before it. Repacking either earlier string
        // with a different count means packing this one again.
        PackString(DatabaseString, nDatabaseString, nItem + nText + nObjectString);
    } catch (const std::exception& e) {
        nDatabaseString = 0;
        InternalErrorMessage(QStringLiteral("TZelkObject.DatabaseStringToPoly()"), QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

bool TZelkObject::AllStringsToPoly()
{
    TextStringToPoly();
    // The results are kept apart so that a refused object string does not stop the database
    // string, which then follows the text directly.
    const bool objectOk = ObjectStringToPoly();
    const bool databaseOk = DatabaseStringToPoly();
    return objectOk && databaseOk;
}

namespace {

QString TrimTrailingControls(QString s)
{
    qsizetype end = s.size();
    // Removes the zero padding, but also real spaces, tabs and line breaks at the end: an object
    // or database string does not keep these through packing and unpacking.
    while (end > 0 && s.at(end - 1).unicode() <= 0x20)
        --end;
    s.truncate(end);
    return s;
}

}

void TZelkObject::PolyToAllStrings()
{
    Text.clear();
    ObjectString.clear();
    DatabaseString.clear();
    const bool isText = Otp == otUnformattedText || Otp == otFormattedText || Otp == otLineText;
    if (isText && nText > 0) {
        const QString raw = UnpackString(nText, nItem);
        // Text ends at its first zero unit instead of being trimmed, so spaces and line breaks at
        // its end survive.
        const qsizetype zero = raw.indexOf(QChar(0));
        Text = zero < 0 ? raw : raw.left(zero);
    }
    if (nObjectString > 0)
        ObjectString = TrimTrailingControls(UnpackString(nObjectString, nItem + nText));
    if (nDatabaseString > 0)
        DatabaseString = TrimTrailingControls(UnpackString(nDatabaseString, nItem + nText + nObjectString));
    // Cleared only now, because the offsets above are built from these counts. From here on the
    // used length is nItem alone, and points can be added again.
    nText = 0;
    nObjectString = 0;
    nDatabaseString = 0;
}

uint8_t TZelkObject::GetDatabaseStringHash(bool isKeyValue) const
{
    if (DatabaseString.isEmpty())
        return 0;
    try {
        // Hashes the first field for a key, otherwise the field marked d. It reads DatabaseString,
        // so the strings must be unpacked; an empty string or an exception gives 0.
        return StringHashByte(isKeyValue ? GetFirstField(DatabaseString) : GetStrField(DatabaseString, QLatin1Char('d')));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.GetDatabaseStringHash()"), QString::fromLocal8Bit(e.what()));
        return 0;
    }
}

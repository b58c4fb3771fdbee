// CsSymbolNumbers.cpp — which IOF specification a project follows, the
// numbers of its course and description symbols, the white framing of
// control numbers, the control circle's radius and the distances between
// controls.
#include "course/Cs.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

bool In(int32_t code, std::initializer_list<int32_t> codes)
{
    for (int32_t c : codes)
        if (c == code)
            return true;
    return false;
}

bool CurrentDescriptionNumbering(int32_t code) { return In(code, {0, 1, 2, 6, 9, 10, 11}); }
bool CurrentCourseNumbering(int32_t code) { return In(code, {0, 1, 3, 6, 9, 10, 11}); }

// The eight fields of a direction group, N NE E SE S SW W NW, from its base
// (the direction digits go N 1, W 2, S 3, E 4, NW 5, SW 6, SE 7, NE 8).
void SetDirections(TSymbolNumbers& n, size_t firstField, int32_t base)
{
    static constexpr int32_t digit[8] = {1, 8, 4, 7, 3, 6, 2, 5};
    int32_t group[8];
    for (int i = 0; i < 8; ++i)
        group[i] = base + digit[i];
    std::memcpy(reinterpret_cast<char*>(&n) + firstField, group, sizeof group);
}

}

int32_t TCs::GetIofSpecification() const
{
    try {
        if (!o || !o->Symbols)
            throw std::runtime_error("no symbol set");
        auto point = [this](int32_t n) { return o->IsPointSymbol(n); };
        auto text = [this](int32_t n) { return o->IsTextSymbol(n); };
        auto area = [this](int32_t n) { return o->IsAreaSymbol(n); };
        if (point(16001) && point(16002) && point(16003)) {
            if (!text(704000))
                return 2;
            const bool mark2024 = point(5024) && point(15006);
            if (area(714000))
                return mark2024 ? 11 : 1;
            if (point(715000))
                return 6;
            if (point(719000))
                return 9;
            return mark2024 ? 10 : 0;
        }
        if (text(704000))
            return 3;
        if (area(714000))
            return 4;
        if (point(810000))
            return 7;
        if (point(844000))
            return 8;
        return 5;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.GetIofSpecification("), QString::fromUtf8(e.what()));
        return 10;
    }
}

bool TCs::IsIofSpecificationISOM() const { return IsCourseSetting && In(GetIofSpecification(), {0, 3, 5, 10}); }
bool TCs::IsIofSpecificationISSOM() const { return IsCourseSetting && In(GetIofSpecification(), {2, 4}); }
bool TCs::IsIofSpecificationISSprOM() const { return IsCourseSetting && In(GetIofSpecification(), {1, 11}); }
bool TCs::IsIofSpecificationIssomOrIssprom() const { return IsIofSpecificationISSOM() || IsIofSpecificationISSprOM(); }
bool TCs::IsIofSpecificationIsSkiOM() const { return IsCourseSetting && In(GetIofSpecification(), {6, 7}); }
bool TCs::IsIofSpecificationISMTBOM() const { return IsCourseSetting && In(GetIofSpecification(), {8, 9}); }
bool TCs::IsIofSpecificationISCD2018() const { return IsCourseSetting && In(GetIofSpecification(), {0, 1, 2}); }
bool TCs::IsIofSpecificationISCD2024() const { return IsCourseSetting && In(GetIofSpecification(), {10, 11}); }

void TCs::InitIsomSymbolNumbers()
{
    const int32_t code = GetIofSpecification();
    TSymbolNumbers& n = SymbolNumbers;
    n = TSymbolNumbers{};
    if (!o || !o->Symbols)
        return;
    auto exists = [this](int32_t s) { return o->SymbolExists(s); };

    if (CurrentDescriptionNumbering(code)) {
        n.CdMandatoryCrossingPoint = 15003;
        n.CdMandatoryPassage = 15004;
        n.CdMapFlip = 15006;
        n.CdDashForMarkedRoute = 16001;
        n.CdFunnelTapes = 16002;
        n.CdNoTapesArrow = 16003;
        n.CdStart = 17001;
        n.CdControlWithMarkedRoute = 17002;
        n.CdFinish = 17003;
        n.CdFinishArrow = 17004;
        n.CdStartMapChange = 17005;
        n.CdThickLine = 18001;
        n.CdThinLine = 18002;
        int32_t* numbered[] = {&n.CdNumber, &n.CdCode, &n.CdTitle, &n.CdDistance,
                               &n.CdSize, &n.CdTextTitle, &n.CdTextControl, &n.CdChecksum};
        for (int i = 0; i < 8; ++i)
            *numbered[i] = 19001 + i;
        n.CdWhiteBackground = 20001;
        SetDirections(n, offsetof(TSymbolNumbers, CdSideN), 12100);
        SetDirections(n, offsetof(TSymbolNumbers, CdEdgeN), 12200);
        SetDirections(n, offsetof(TSymbolNumbers, CdPartN), 12300);
        SetDirections(n, offsetof(TSymbolNumbers, CdCornerInsideN), 12400);
        SetDirections(n, offsetof(TSymbolNumbers, CdCornerOutsideN), 12500);
        SetDirections(n, offsetof(TSymbolNumbers, CdTipN), 12600);
        SetDirections(n, offsetof(TSymbolNumbers, CdEndN), 12700);
        SetDirections(n, offsetof(TSymbolNumbers, CdFootSideN), 12120);
        n.CdUpperPart = 12008;
        n.CdLowerPart = 12009;
        n.CdTop = 12010;
        n.CdFoot = 12011;
        n.CdBeneath = 12013;
        n.CdBetween = 12014;
    } else {
        n.CdMandatoryCrossingPoint = 13003;
        n.CdMandatoryPassage = 13004;
        n.CdMapFlip = 0;
        n.CdDashForMarkedRoute = 14001;
        n.CdFunnelTapes = 14002;
        n.CdNoTapesArrow = 14003;
        n.CdStart = 15001;
        n.CdControlWithMarkedRoute = 15002;
        n.CdFinish = 15003;
        n.CdFinishArrow = 15004;
        n.CdStartMapChange = 15005;
        n.CdThickLine = 16001;
        n.CdThinLine = 16002;
        n.CdNumber = 17001;
        n.CdCode = 17002;
        n.CdTitle = 17003;
        n.CdDistance = 17004;
        n.CdSize = 17005;
        n.CdTextTitle = 17006;
        n.CdTextControl = 17007;
        n.CdChecksum = 0;
        n.CdWhiteBackground = 18001;
        SetDirections(n, offsetof(TSymbolNumbers, CdSideN), 11100);
        SetDirections(n, offsetof(TSymbolNumbers, CdEdgeN), 11200);
        SetDirections(n, offsetof(TSymbolNumbers, CdPartN), 11300);
        SetDirections(n, offsetof(TSymbolNumbers, CdCornerInsideN), 11400);
        SetDirections(n, offsetof(TSymbolNumbers, CdCornerOutsideN), 11500);
        SetDirections(n, offsetof(TSymbolNumbers, CdTipN), 11600);
        SetDirections(n, offsetof(TSymbolNumbers, CdEndN), 11800);
        SetDirections(n, offsetof(TSymbolNumbers, CdFootSideN), 11140);
        n.CdUpperPart = 11009;
        n.CdLowerPart = 11010;
        n.CdTop = 11011;
        n.CdBeneath = 11012;
        n.CdFoot = 11013;
        n.CdBetween = 11015;
    }

    if (CurrentCourseNumbering(code)) {
        n.Start = 701000;
        n.MapIssuePoint = 702000;
        n.ControlPoint = 703000;
        n.ControlNumber = 704000;
        n.AllObjectsCode = 704001;
        n.CourseLine = 705000;
        n.Finish = 706000;
        n.MarkedRoute = 707000;
        n.OutOfBoundsBoundary = 708000;
        n.OutOfBoundsArea = 709000;
        n.DangerousArea = 0;
        n.CrossingPoint = exists(710000) ? 710000 : o->IsPointSymbol(710100) ? 710100 : 0;
        n.CrossingSection = o->IsLineSymbol(710200) ? 710200 : 0;
        n.ForbiddenRoute = 711000;
        n.FirstAidPost = 712000;
        n.RefreshmentPoint = 713000;
        n.TemporaryConstruction = code == 1 || code == 11 ? 714000 : 0;
        n.EquipmentDeposit = code == 6 ? 715000 : 0;
        n.ControlDescription = 720000;
        n.LastCourseSettingSymbol = 713000;
    } else {
        const bool issom = code == 2;
        n.Start = 701000;
        n.MapIssuePoint = 0;
        n.ControlPoint = code == 7 ? 810000 : 702000;
        n.ControlNumber = 703000;
        n.AllObjectsCode = 703001;
        n.CourseLine = 704000;
        n.Finish = 706000;
        n.MarkedRoute = 705000;
        n.OutOfBoundsBoundary = 707000;
        n.OutOfBoundsArea = 709000;
        n.DangerousArea = issom ? 0 : 710000;
        n.CrossingPoint = exists(708000) ? 708000 : o->IsPointSymbol(708100) ? 708100 : 0;
        n.CrossingSection = o->IsLineSymbol(708001)   ? 708001
                            : o->IsLineSymbol(708100) ? 708100
                            : o->IsLineSymbol(708200) ? 708200
                                                      : 0;
        n.ForbiddenRoute = issom ? 0 : 711000;
        n.FirstAidPost = 712000;
        n.RefreshmentPoint = 713000;
        n.TemporaryConstruction = issom ? 714000 : 0;
        n.EquipmentDeposit = code == 7 ? 715000 : 0;
        n.ControlDescription = 720000;
        n.LastCourseSettingSymbol = issom ? 714000 : 713000;
    }

    const TSymList& list = o->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* sym = list.GetSym(i);
        if (!sym || sym->Otp != stTextSym)
            continue;
        if (sym->CsObjType == 5)
            n.CourseTitle = sym->SymNum;
        else if (sym->CsObjType == 9)
            n.CourseName = sym->SymNum;
        else if (sym->CsObjType == 10)
            n.ClassNames = sym->SymNum;
    }
    if (!exists(n.ControlNumber) && exists(811000)) {
        n.ControlNumber = 811000;
        n.AllObjectsCode = 811001;
    }
}

bool TCs::IsIsom2017() const { return o && o->Symbols && o->IsTextSymbol(704000); }

namespace {

const TTextSym* TextSymbol(TKmd* kmd, int32_t number)
{
    const TBaseSym* sym = kmd && kmd->Symbols ? kmd->Symbols->FindSymbol(number) : nullptr;
    return sym && sym->Otp == stTextSym ? static_cast<const TTextSym*>(sym) : nullptr;
}

}

bool TCs::IsWhiteFramingPossibleIsom2000orISSOM2007() const
{
    if (IsIsom2017())
        return false;
    const TTextSym* sym = TextSymbol(o, 703000);
    return sym && (sym->FontColor == 202 || sym->FontColor == 101);
}

bool TCs::WhiteOutlineOnControlNumberIsSetManually() const
{
    try {
        if (GetBoolField(OptionsPs, u'g', false))
            return false;
        const TTextSym* sym = TextSymbol(o, IsIsom2017() ? 704000 : 703000);
        return sym && sym->FrMode == 2;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.WhiteOutlineOnControlNumberIsSetManually"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TCs::ChangeWhiteFraming(bool on)
{
    try {
        InitIsomSymbolNumbers();
        if (!o || !o->Symbols)
            return;
        const int32_t targets[] = {SymbolNumbers.ControlNumber, SymbolNumbers.AllObjectsCode};
        const bool isom2017 = IsIsom2017();
        TSymList& list = o->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            TBaseSym* sym = list.GetSym(i);
            if (!sym || sym->Otp != stTextSym || sym->SymNum == 0
                || (sym->SymNum != targets[0] && sym->SymNum != targets[1]))
                continue;
            TTextSym& text = *static_cast<TTextSym*>(sym);
            if (on) {
                text.FrMode = 2;
                // The white frame takes the colour that goes with the font's
                // colour: 102 with 101, 203 with 202.
                if (!isom2017) {
                    if (text.FontColor == 101)
                        text.FrColor = 102;
                    else if (text.FontColor == 202)
                        text.FrColor = 203;
                }
                if (text.FrWidth == 0)
                    text.FrWidth = 20;
            } else {
                text.FrMode = 0;
            }
            Symbols::CheckSymbol(sym);
            Symbols::SaveSymbol(o, i, true);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.ChangeWhiteFraming"), QString::fromUtf8(e.what()));
    }
}

int32_t TCs::GetCsControlPointOuterRadius() const
{
    try {
        const TBaseSym* sym =
            o && o->Symbols && SymbolNumbers.ControlPoint > 0 ? o->Symbols->FindSymbol(SymbolNumbers.ControlPoint) : nullptr;
        if (!sym || sym->Otp != stPointSym)
            return 0;
        return Calc::RoundToInt32(static_cast<const TPointSym*>(sym)->CircleSymbolSize(true) / 2.0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.GetCsControlPointOuterRadius"), QString::fromUtf8(e.what()));
        return 0;
    }
}

int32_t TCs::GetCsMinimumDistanceZelkBetweenControls(bool sameFeature) const
{
    int32_t one = 0;
    try {
        if (!o || !o->ScaleCs)
            throw std::runtime_error("no map scale");
        const TScaleAndCooSystem& cs = *o->ScaleCs;
        one = RealWorldDistance2Zelk(cs, 1.0);
        const double scale = cs.MapScale;
        if (scale > 5000)
            return RealWorldDistance2Zelk(cs, sameFeature ? 60.0 : 30.0);
        if (scale >= 3000)
            return RealWorldDistance2Zelk(cs, sameFeature ? 30.0 : 25.0);
        return Calc::RoundToInt32(double(one) * scale / 4000.0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.GetCsMinimumDistanceBetweenControlsKmd"), QString::fromUtf8(e.what()));
        return one;
    }
}

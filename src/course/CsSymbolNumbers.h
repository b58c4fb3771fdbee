// CsSymbolNumbers.h — the numbers (× 1000) of a project's course-setting and
// control-description symbols; 0 where the project has no such symbol.
#pragma once
#include <cstdint>

struct TSymbolNumbers {
    int32_t Start, MapIssuePoint, ControlPoint, ControlNumber, AllObjectsCode, CourseLine, Finish, MarkedRoute,
        OutOfBoundsArea, DangerousArea, OutOfBoundsBoundary, CrossingPoint, CrossingSection, ForbiddenRoute,
        FirstAidPost, RefreshmentPoint, TemporaryConstruction, EquipmentDeposit, ControlDescription, CourseTitle,
        CourseName, ClassNames, LastCourseSettingSymbol;
    int32_t CdMandatoryCrossingPoint, CdMandatoryPassage, CdMapFlip, CdDashForMarkedRoute, CdFunnelTapes,
        CdNoTapesArrow, CdStart, CdControlWithMarkedRoute, CdFinish, CdFinishArrow, CdStartMapChange, CdThickLine,
        CdThinLine, CdNumber, CdCode, CdTitle, CdDistance, CdSize, CdTextTitle, CdTextControl, CdChecksum,
        CdWhiteBackground;
    // Each direction group in the order N, NE, E, SE, S, SW, W, NW.
    int32_t CdSideN, CdSideNE, CdSideE, CdSideSE, CdSideS, CdSideSW, CdSideW, CdSideNW;
    int32_t CdEdgeN, CdEdgeNE, CdEdgeE, CdEdgeSE, CdEdgeS, CdEdgeSW, CdEdgeW, CdEdgeNW;
    int32_t CdPartN, CdPartNE, CdPartE, CdPartSE, CdPartS, CdPartSW, CdPartW, CdPartNW;
    int32_t CdCornerInsideN, CdCornerInsideNE, CdCornerInsideE, CdCornerInsideSE, CdCornerInsideS,
        CdCornerInsideSW, CdCornerInsideW, CdCornerInsideNW;
    int32_t CdCornerOutsideN, CdCornerOutsideNE, CdCornerOutsideE, CdCornerOutsideSE, CdCornerOutsideS,
        CdCornerOutsideSW, CdCornerOutsideW, CdCornerOutsideNW;
    int32_t CdTipN, CdTipNE, CdTipE, CdTipSE, CdTipS, CdTipSW, CdTipW, CdTipNW;
    int32_t CdEndN, CdEndNE, CdEndE, CdEndSE, CdEndS, CdEndSW, CdEndW, CdEndNW;
    int32_t CdFootSideN, CdFootSideNE, CdFootSideE, CdFootSideSE, CdFootSideS, CdFootSideSW, CdFootSideW,
        CdFootSideNW;
    int32_t CdUpperPart, CdLowerPart, CdTop, CdFoot, CdBeneath, CdBetween;
};
static_assert(sizeof(TSymbolNumbers) == 460);
// The name the menus and tools know it by.
using TCsSymbolNumbers = TSymbolNumbers;

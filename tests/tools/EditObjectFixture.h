// EditObjectFixture.h — tests that drag a part of the edit object LMain: the
// object, the cursor, the hit part and the closing setting put back after.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "document/Check.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "settings/Settings.h"
#include "tools/MovePoint.h"

class TEditObjectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedClosed = LetLineAndAreaObjectsClosedWhenEditing;
        SavedCursor = CursorPosMap;
        Saved.CopyFrom(LMain);
    }
    void TearDown() override
    {
        LetLineAndAreaObjectsClosedWhenEditing = SavedClosed;
        CursorPosMap = SavedCursor;
        HitVertexIndex = -1;
        HitSegmentIndex = 0;
        MovePoint::MovingVertexMarks = false;
        LMain.CopyFrom(Saved);
    }
    // LMain made anew: a graphic object of the kind through the points.
    static void Make(uint8_t otp, const std::vector<TPoint>& points)
    {
        LMain.Init(symGraphicObject, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
    }

    bool SavedClosed = false;
    TPoint SavedCursor{};
    TZelkObject Saved;
};

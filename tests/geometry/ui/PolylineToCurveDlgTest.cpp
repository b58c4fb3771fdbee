// The To Curve command: the dialog's settings stored only on OK, Shift using
// them without a dialog, the selection converted in one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "document/Undo.h"
#include "geometry/ui/PolylineToCurveDlg.h"
#include "platform/PlatformModal.h"
#include "support/ui/WorkWindowFixture.h"

namespace {

using ZelkTest::Mm;

// Each test plays the user through the modal answerer: a lambda that is handed the dialog and
// returns the button code, so no window waits for input.
class ToCurveCommand : public ZelkTest::TWorkWindowFixture {
protected:
    void TearDown() override
    {
        // The answerers are lambdas that hold references to locals of the finished test. The modal
        // one is cleared and the recording ones are put back before the base fixture closes down.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // A wavy line of many vertices.
    uint32_t AddWave(int32_t y)
    {
        std::vector<TPoint> points;
        // 41 points half a millimetre apart, swinging 3 mm to each side of y. With y = 0 the wave
        // goes below zero from k = 19 to 37, so y passes through the mask, while x is never
        // negative.
        for (int k = 0; k <= 40; ++k)
            points.push_back({k * Mm / 2, (y + int32_t(std::lround(3 * Mm * std::sin(k / 6.0)))) & CoordinateMask});
        return AddObject(CurrentKmd, otLine, points);
    }
    static bool HasCurves(const TZelkObject& o)
    {
        for (uint32_t i = 0; i < o.nItem; ++i)
            if (o.Poly[i].x & Bez1Flag)
                return true;
        return false;
    }
    void Select(const std::vector<uint32_t>& list)
    {
        // Toggling needs an empty selection to start from, since an object still selected would be
        // switched off. For the same reason a number must not stand twice in the list.
        ObjectIteration::DeselectAllObjects();
        for (const uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
    }
};

TEST_F(ToCurveCommand, TheDialogStoresItsSettingsOnOkOnly)
{
    const uint32_t a = AddWave(0);
    Select({a});
    ASSERT_TRUE(PolylineToCurve::IsPolylineToCurveEnabled());
    // An empty string makes the dialog show its defaults, checked below as factor 1.0 and all
    // segments.
    CurrentKmd->PolylineToCurvePar.clear();
    struct Step {
        const char* factor;
        const char* angle;
        bool closes;
    };
    // Each refused step is meant to fail by one field: 1.5 beside an angle of 30, then 183 beside
    // the factor 0.8, which the last step shows to be accepted.
    const Step steps[] = {{"1.5", "30", false}, {"0.8", "183", false}, {"0.8", "45", true}};
    std::vector<bool> closed;
    QString shownFactor;
    bool shownAll = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TPolylineToCurveDlg&>(d);
        shownFactor = dlg.TangentLengthE->text();
        shownAll = dlg.ConvertAllSegmentsRb->isChecked();
        dlg.KeepIncontinuityCb->setChecked(true);
        for (const Step& s : steps) {
            // Emptied for each step, so that a box found afterwards belongs to this step's
            // refusal.
            ZelkTest::ResetBoxes();
            dlg.TangentLengthE->setText(QString::fromLatin1(s.factor));
            dlg.KeepIncontinuityAngleE->setText(QString::fromLatin1(s.angle));
            const bool ok = dlg.FormCloseQuery();
            closed.push_back(ok);
            EXPECT_EQ(ZelkTest::ShownBoxes().empty(), ok) << s.factor << " " << s.angle;
        }
        EXPECT_EQ(dlg.HelpContext, 1204);
        return int(Platform::IDOK);
    });
    PolylineToCurveDlg().Command(true);
    EXPECT_EQ(closed, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(shownAll);
    EXPECT_EQ(shownFactor, QStringLiteral("1.0"));
    const QString& ps = CurrentKmd->PolylineToCurvePar;
    EXPECT_EQ(GetIntField(ps, QLatin1Char('A'), -1), 0);
    // The factor is stored in hundredths: 0.8 becomes 80.
    EXPECT_EQ(GetIntField(ps, QLatin1Char('t'), -1), 80);
    EXPECT_TRUE(GetBoolField(ps, QLatin1Char('i'), false));
    EXPECT_EQ(GetIntField(ps, QLatin1Char('v'), -1), 45);
    EXPECT_TRUE(HasCurves(Stored(a)));

    // Cancel converts nothing and keeps the stored string.
    const uint32_t b = AddWave(20 * Mm);
    Select({b});
    // A copy, because ps is a reference and would follow any change made by the cancelled dialog.
    const QString before = ps;
    Platform::SetModalAnswerer([](QDialog& d) {
        // Another choice is made before Cancel, so that storing it by mistake would alter the
        // string.
        static_cast<TPolylineToCurveDlg&>(d).ConvertByKeepingStraightPartsRb->setChecked(true);
        return int(Platform::IDCANCEL);
    });
    PolylineToCurveDlg().Command(true);
    EXPECT_EQ(CurrentKmd->PolylineToCurvePar, before);
    EXPECT_FALSE(HasCurves(Stored(b)));
}

TEST_F(ToCurveCommand, WithoutTheDialogTheStoredSettingsConvertTheSelectionInOneUndoStep)
{
    const uint32_t a = AddWave(0), b = AddWave(20 * Mm);
    // The point cannot become a curve. It is selected with the lines to show that it doesn't stop
    // them from being converted.
    const uint32_t c = AddObject(CurrentKmd, otPoint, {{0, 0}});
    const TZelkObject oldA = Stored(a), oldB = Stored(b);
    Select({a, b, c});
    bool asked = false;
    Platform::SetModalAnswerer([&](QDialog&) {
        asked = true;
        return int(Platform::IDCANCEL);
    });
    SetIntField(CurrentKmd->PolylineToCurvePar, QLatin1Char('t'), 100);
    PolylineToCurveDlg().Command(false);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(HasCurves(Stored(a)));
    EXPECT_TRUE(HasCurves(Stored(b)));
    EXPECT_TRUE(Undo::UndoEnabled);
    // Undo is called once only, so both lines come back only if they were changed in the same
    // step.
    Undo::MakeUndo();
    for (const auto& [l, old] : {std::pair{a, &oldA}, std::pair{b, &oldB}}) {
        const TZelkObject now = Stored(l);
        ASSERT_EQ(now.nItem, old->nItem);
        EXPECT_TRUE(std::equal(now.Poly.begin(), now.Poly.begin() + now.nItem, old->Poly.begin()));
    }
}

TEST_F(ToCurveCommand, IsEnabledOnlyForLinesAreasAndLineTexts)
{
    const uint32_t p = AddObject(CurrentKmd, otPoint, {{0, 0}});
    Select({p});
    EXPECT_FALSE(PolylineToCurve::IsPolylineToCurveEnabled());
    // One line in the selection is enough, even with the point still selected beside it.
    const uint32_t l = AddWave(0);
    Select({p, l});
    EXPECT_TRUE(PolylineToCurve::IsPolylineToCurveEnabled());
}

}

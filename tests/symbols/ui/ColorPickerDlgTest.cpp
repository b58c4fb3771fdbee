// The colour picker shown offscreen through the test answerer: CMYK and RGB
// round trips, the hex field, the hexagon and Cancel.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "symbols/ui/ColorPickerDlg.h"
#include "symbols/ui/ColorWidgets.h"

namespace {

// Runs the colour picker with an answer function in place of the user. The dialog object is shared
// between calls, so its mode and slider position carry over and TearDown resets both. Run passes
// value in and out: OK writes the picked colour back, Cancel leaves it. Its answerer refers to the
// function it was given, which lasts only for that call; each later Run, and TearDown at the end,
// installs another.
class ColorPickerDialog : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The mode outlives a call; the next test starts in CMYK.
        ColorPickerDlg().CmykRb->setChecked(true);
        ColorPickerDlg().IntensitySlider->setValue(100);
        ZelkTest::InstallInterfaceAnswerers();
    }
    // Runs the picker on value with the answer's steps; the result and the value.
    bool Run(TCmyk& value, const std::function<int(TColorPickerDlg&)>& answer)
    {
        Platform::SetModalAnswerer([&answer](QDialog& d) {
            auto* picker = dynamic_cast<TColorPickerDlg*>(&d);
            // A dialog other than the picker is rejected, so the call ends instead of waiting for
            // a user.
            return picker ? answer(*picker) : int(QDialog::Rejected);
        });
        return ColorPickerDlg().Command(value, false);
    }
};

// Compares the four channels. A failure says only that they differ, so a test with many cases has
// to print the values itself.
bool Same(const TCmyk& a, const TCmyk& b)
{
    return a.cyan == b.cyan && a.magenta == b.magenta && a.yellow == b.yellow && a.black == b.black;
}

}

TEST_F(ColorPickerDialog, CmykRoundTrip)
{
    TCmyk value{128, 26, 76, 0};
    int shownCyan = -1;
    ASSERT_TRUE(Run(value, [&shownCyan](TColorPickerDlg& d) {
        shownCyan = d.ColorCyanE->value();
        return Platform::IDOK;
    }));
    // 128 of 255 is 50.2 %, shown as 50. OK stores what is shown, so cyan comes back as 127
    // although nobody touched it.
    EXPECT_EQ(shownCyan, 50);
    EXPECT_TRUE(Same(value, TCmyk{127, 26, 76, 0}));
    // 10 % and 30 % typed give 26 and 76.
    ASSERT_TRUE(Run(value, [](TColorPickerDlg& d) {
        d.ColorCyanE->setValue(10);
        d.ColorMagentaE->setValue(30);
        return Platform::IDOK;
    }));
    // Yellow was not typed: it went through 30 % in both runs and stayed 76, so repeated edits
    // don't make it drift.
    EXPECT_TRUE(Same(value, TCmyk{26, 76, 76, 0}));
}

TEST_F(ColorPickerDialog, HexInRgbModeAndTheModeIsKept)
{
    TCmyk value{0, 0, 0, 0};
    ASSERT_TRUE(Run(value, [](TColorPickerDlg& d) {
        d.RgbRb->setChecked(true);
        d.HexE->setFocus();
        d.HexE->clear();
        d.HexE->insert(QStringLiteral("ff8000"));
        // The letters typed in lower case are shown in upper case. The pairs FF, 80 and 00 are the
        // 255, 128 and 0 expected in the colour fields.
        EXPECT_EQ(d.HexE->text(), "FF8000");
        EXPECT_EQ(d.ColorRedE->value(), 255);
        EXPECT_EQ(d.ColorGreenE->value(), 128);
        EXPECT_EQ(d.ColorBlueE->value(), 0);
        return Platform::IDOK;
    }));
    // Each ink is 255 minus its colour: cyan 255 - 255 = 0, magenta 255 - 128 = 127, yellow 255 -
    // 0 = 255.
    EXPECT_TRUE(Same(value, TCmyk{0, 127, 255, 0}));
    bool openedInRgb = false;
    ASSERT_TRUE(Run(value, [&openedInRgb](TColorPickerDlg& d) {
        openedInRgb = d.RgbRb->isChecked();
        d.ColorRedE->setValue(0);
        d.ColorGreenE->setValue(0);
        d.ColorBlueE->setValue(0);
        return Platform::IDOK;
    }));
    EXPECT_TRUE(openedInRgb);
    // Black in RGB becomes the black ink alone, not full cyan, magenta and yellow.
    EXPECT_TRUE(Same(value, TCmyk{0, 0, 0, 255}));
}

TEST_F(ColorPickerDialog, SystemColourDialogThroughTheModalHook)
{
    TCmyk value{0, 0, 0, 0};
    ASSERT_TRUE(Run(value, [](TColorPickerDlg& d) {
        d.RgbRb->setChecked(true);
        // Has to be installed before the click, because the click opens the inner dialog and
        // returns only once that is answered.
        Platform::SetModalAnswerer([](QDialog& inner) {
            auto* colours = dynamic_cast<QColorDialog*>(&inner);
            if (!colours)
                return int(QDialog::Rejected);
            colours->setCurrentColor(QColor(0, 255, 255));
            return int(QDialog::Accepted);
        });
        d.ColorBtnClick();
        return Platform::IDOK;
    }));
    EXPECT_TRUE(Same(value, TCmyk{255, 0, 0, 0}));
}

TEST_F(ColorPickerDialog, HexagonClicks)
{
    struct Case { const char* what; int comb, intensity; int clicks; TCmyk value; };
    // At intensity 60 the missing 40 % goes into black, 0.4 * 255 = 102, while cyan and magenta
    // stay full. The centre comb gives white on the first click and black on the second.
    const Case cases[] = {
        {"comb 7 at 60", 7, 60, 1, {255, 255, 0, 102}},
        {"comb 1", 1, 100, 1, {255, 0, 0, 0}},
        {"grey", -15, 20, 1, {0, 0, 0, 224}},
        {"centre", 64, 100, 1, {0, 0, 0, 0}},
        {"centre twice: black", 64, 100, 2, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCmyk value{0, 0, 0, 0};
        ASSERT_TRUE(Run(value, [&c](TColorPickerDlg& d) {
            // Set for each case, since the slider keeps its position from the case before.
            d.IntensitySlider->setValue(c.intensity);
            // Clicking another comb first gives a known start, so that a centre click left over
            // from an earlier case can't count as the first of two.
            d.HexaColorPicker->ClickComb(0);   // from white
            for (int i = 0; i < c.clicks; ++i)
                d.HexaColorPicker->ClickComb(c.comb);
            return Platform::IDOK;
        }));
        // Grey -15 is K 225, shown as 88 % and so stored as 224.
        EXPECT_TRUE(Same(value, c.value)) << int(value.cyan) << " " << int(value.magenta) << " "
                                          << int(value.yellow) << " " << int(value.black);
    }
}

TEST_F(ColorPickerDialog, CancelLeavesTheValue)
{
    TCmyk value{10, 20, 30, 40};
    EXPECT_FALSE(Run(value, [](TColorPickerDlg& d) {
        // A real change is made before Cancel; without it the test would pass even if Cancel
        // stored the fields.
        d.ColorCyanE->setValue(90);
        return Platform::IDCANCEL;
    }));
    EXPECT_TRUE(Same(value, TCmyk{10, 20, 30, 40}));
}

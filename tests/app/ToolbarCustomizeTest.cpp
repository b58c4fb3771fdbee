/*
 * Follows the user's choice of toolbar buttons from the dialog to the registry and back into a new
 * main window, and checks the window style colours and the numeric keypad. A modal answerer plays
 * the user: it receives the dialog that Command opens, sets its boxes and returns the result code.
 * Buttons, boxes and registry values are tied together by the button's name alone. Registry file,
 * answerer, WindowStyle, MapIsOpen and the keypad's target are shared by the whole process, so
 * each test or the fixture puts back what it changed.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include "app/MainFm.h"
#include "shell/RegistryZelk.h"
#include "app/Style.h"
#include "shell/ToolbarCustomize.h"
#include "app/ToolbarNumericKeypad.h"
#include "app/ui/ToolbarCustomizeDlg.h"
#include "document/Files.h"
#include "forms/DpiSys.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace {

// Gives each test a registry file of its own in a temporary folder, so a choice stored by one test
// is not seen by the next.
class ToolbarChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // LayoutByIndex counts the boxes shown, so the list has to start empty.
        ZelkTest::ResetBoxes();
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
    }
    void TearDown() override {
        // The tests install answerers that may refer to their own local variables; these must not
        // stay in place once the test has ended.
        ZelkTest::InstallInterfaceAnswerers();
        Platform::SetRegistryFile(QString());
        RegistryZelk::ResetSettingsToDefaults();
    }
    // Holds one integer per button, named after it: 1 for shown, 0 for hidden.
    static QString Key() { return RegistryZelk::ProgramKey() + QStringLiteral("\\ToolbarCustomize"); }
    ZelkTest::TTempFolder Folder;
};

TEST_F(ToolbarChoice, HundredButtonsOfFiveToolbars) {
    size_t count = 0;
    TMainFm fm;
    for (const ToolbarCustomize::TToolbarGroup& g : ToolbarCustomize::Groups()) {
        // The group table refers to toolbars and actions by text, so a renamed one is noticed here
        // and not by the compiler.
        QToolBar* bar = fm.ToolBarNamed(QString::fromLatin1(g.Toolbar));
        ASSERT_NE(bar, nullptr) << g.Toolbar;
        for (const ToolbarCustomize::TButton& b : g.Buttons) {
            QAction* a = fm.Action(QString::fromLatin1(b.Name));
            ASSERT_NE(a, nullptr) << b.Name;
            EXPECT_TRUE(bar->actions().contains(a)) << b.Name;
        }
        count += g.Buttons.size();
    }
    // A button added to or taken from the table changes this number and the count of stored values
    // in OkHidesAndStoresCancelKeeps.
    EXPECT_EQ(count, 100u);
}

TEST_F(ToolbarChoice, LayoutByIndex) {
    TMainFm fm;
    TToolbarCustomizeDlg& dlg = ToolbarCustomizeDlg();
    // Expected heights are scaled for the dialog's monitor, as the dialog's own are, so the test
    // does not depend on the screen's resolution.
    const int tall = TDpiAware::GetScaledPixelsByMonitor(502, &dlg);
    const int low = TDpiAware::GetScaledPixelsByMonitor(150, &dlg);
    // An empty name means that all groups show, as for 0 and 6; 3 leaves only
    // EditFunctionsToolbarGroup and needs the low height.
    struct Case { int index; const char* shown; int height; };
    const Case cases[] = {{0, "", tall}, {3, "EditFunctionsToolbarGroup", low}, {1, "StandardToolbarGroup", low},
                          {5, "MobileToolbarGroup", low}, {6, "", tall}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        dlg.SetupDialog(c.index);
        // Asks isHidden because the dialog is not open here, and isVisible would be false for
        // every box in it.
        for (const auto& [name, box] : dlg.Groups)
            EXPECT_EQ(!box->isHidden(), !*c.shown || name == QLatin1String(c.shown)) << name.toStdString();
        EXPECT_EQ(dlg.height(), c.height);
    }
    // An index out of range is reported and changes nothing.
    dlg.SetupDialog(9);
    // The last valid index, 6, left the dialog tall, so a change to the low layout would be
    // noticed.
    EXPECT_EQ(dlg.height(), tall);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(ToolbarChoice, OkHidesAndStoresCancelKeeps) {
    TMainFm fm;
    QAction* newBtn = fm.Action(QStringLiteral("NewBtn"));
    ASSERT_TRUE(newBtn->isVisible());
    // Cancel comes first: the second round then finds NewBtn still checked, which shows that the
    // cancelled change was dropped.
    for (int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(answer);
        Platform::SetModalAnswerer([answer](QDialog& d) {
            auto& dlg = static_cast<TToolbarCustomizeDlg&>(d);
            EXPECT_TRUE(dlg.CheckBoxes[QStringLiteral("NewBtn")]->isChecked());
            EXPECT_FALSE(dlg.CheckBoxes[QString::fromLatin1(ToolbarCustomize::AlwaysHiddenButton)]->isEnabled());
            dlg.CheckBoxes[QStringLiteral("NewBtn")]->setChecked(false);
            // The shown box lets the user show it; the program hides it again.
            dlg.CheckBoxes[QString::fromLatin1(ToolbarCustomize::AlwaysHiddenButton)]->setChecked(true);
            return answer;
        });
        ToolbarCustomizeDlg().Command(1);
        // An action's visibility does not depend on its window being shown, so fm can stay closed.
        EXPECT_EQ(newBtn->isVisible(), answer != int(QDialog::Accepted));
    }
    EXPECT_FALSE(fm.Action(QString::fromLatin1(ToolbarCustomize::AlwaysHiddenButton))->isVisible());
    Platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key()));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("NewBtn")), 0);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("OpenBtn")), 1);
    // Buttons left as they were are stored too, not only those that changed.
    EXPECT_EQ(reg.GetValueNames().size(), 100);
}

// Every button shows above its box what the toolbar shows: its picture, or
// its text where it has no picture (the mobile toolbar's keys).
TEST_F(ToolbarChoice, EveryButtonShowsWhatTheToolbarShows) {
    TMainFm fm;
    QStringList blank;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TToolbarCustomizeDlg&>(d);
        // Collects the names, so that one failure lists all blank buttons.
        for (const auto& [name, label] : dlg.IconsOf)
            if (label->pixmap().isNull() && label->text().isEmpty())
                blank << name;
        return int(QDialog::Rejected);
    });
    ToolbarCustomizeDlg().Command(1);
    EXPECT_TRUE(blank.isEmpty()) << blank.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ToolbarChoice, StartTakesTheStoredChoice) {
    {
        // The block closes the key before the main window reads it.
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key(), true));
        reg.WriteInteger(QStringLiteral("ZoomInBtn"), 0);
        reg.WriteInteger(QString::fromLatin1(ToolbarCustomize::AlwaysHiddenButton), 1);
    }
    // Built after the values are written, since the stored choice is applied while the window is
    // constructed. The 1 stored for the always hidden button must have no effect.
    TMainFm fm;
    EXPECT_FALSE(fm.Action(QStringLiteral("ZoomInBtn"))->isVisible());
    EXPECT_TRUE(fm.Action(QStringLiteral("ZoomOutBtn"))->isVisible());
    EXPECT_FALSE(fm.Action(QString::fromLatin1(ToolbarCustomize::AlwaysHiddenButton))->isVisible());
}

TEST(WindowStyle, RowsAndFallback) {
    const int32_t kept = WindowStyle;
    struct Case { int32_t index; int32_t row; int32_t toolbarRow; };
    // Index 9 takes menus and panels from row 9 but toolbars from row 10. Indexes outside the
    // table, 12 and -1, are drawn as row 0, while WindowStyle keeps the number it was given.
    const Case cases[] = {{9, 9, 10}, {12, 0, 0}, {-1, 0, 0}, {4, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Style::setStyle(c.index);
        EXPECT_EQ(WindowStyle, c.index);
        EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::Window), Style::StyleRow(c.row).Menu);
        EXPECT_EQ(QApplication::palette("QToolBar").color(QPalette::Window), Style::StyleRow(c.toolbarRow).Toolbar);
        EXPECT_EQ(QApplication::palette("QDockWidget").color(QPalette::Window), Style::StyleRow(c.row).Panel);
    }
    // Black menus over gray toolbars.
    EXPECT_LT(Style::StyleRow(9).Menu.lightness(), 64);
    EXPECT_EQ(Style::StyleRow(9).Toolbar, Style::StyleRow(10).Toolbar);
    EXPECT_EQ(Style::StyleLabel(12), Style::StyleLabel(0));
    Style::ResetStyle();
    WindowStyle = kept;
}

TEST(NumericKeypad, TypesIntoTheNumberFieldOnlyWithAMap) {
    TMainFm fm;
    auto* length = fm.findChild<QLineEdit*>(QStringLiteral("NumLenB"));
    ASSERT_NE(length, nullptr);
    length->clear();
    const bool kept = MapIsOpen;
    // The flag is set by hand and no map is loaded; with it false the 7 must be dropped.
    MapIsOpen = false;
    ToolbarNumericKeypad::KeypadTargetControl = length;
    ToolbarNumericKeypad::Command('7');
    EXPECT_EQ(length->text(), QString());
    MapIsOpen = true;
    for (char c : {'1', '.', '5', '-'})
        ToolbarNumericKeypad::Command(c);
    MapIsOpen = kept;
    // Characters go in as typed: the minus lands at the end and is not turned into a sign.
    EXPECT_EQ(length->text(), QStringLiteral("1.5-"));
    // The field belongs to fm, so the pointer must be cleared before fm is destroyed at the end of
    // the test.
    ToolbarNumericKeypad::KeypadTargetControl = nullptr;
}

}  // namespace

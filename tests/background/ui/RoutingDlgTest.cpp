/*
 * Checks that the routing dialog builds its form with the expected texts, and that clicking its
 * buttons or calling its entry points neither leaves a window open nor raises a message box.
 */
#include "background/ui/RoutingDlg.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

#include "forms/MessageDialogs.h"
#include "shell/FeatureMenus.h"
#include "support/TestSupport.h"

TEST(RoutingDlg, TheFormHoldsItsControlsAndEveryHandlerDoesNothing) {
    ZelkTest::ResetBoxes();
    TRoutingDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Routing"));
    EXPECT_EQ(dlg.FromEastingE->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.ToNorthingE->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.FromCursorBtn->toolTip(), QStringLiteral("Get coordiante from drawing area"));
    // The dialog is never shown by the test itself, so the visibility check further down catches a
    // button or call that opens it.
    for (QPushButton* b : {dlg.ImportRouteBtn, dlg.OpenInGoogleMapsBtn, dlg.FromCursorBtn, dlg.ToCursorBtn,
                           dlg.CancelBtn, dlg.CloseBtn, dlg.HelpBtn})
        b->click();
    dlg.Command();
    dlg.UpdateCoordinate();
    EXPECT_FALSE(TRoutingDlg::CommandXml());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // The menu item has no routine: it shows nothing.
    EXPECT_FALSE(FeatureMenus::HasRoutine(QStringLiteral("TRoutingDlg.Command")));
}

// Boxes asked for while the map window's paint is under way: its input waits
// until the paint is over, so a box then could never be answered.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

#include "document/WorkState.h"
#include "forms/PaintSafety.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"
#include "support/TestSupport.h"

namespace {

TEST(PaintSafeBoxes, AnErrorDuringTheMapsPaintOpensOnceAfterIt)
{
    ZelkTest::ResetBoxes();
    const bool saved = Painting;
    const auto restore = qScopeGuard([saved] {
        Painting = saved;
        ZelkTest::ResetBoxes();
    });
    Painting = true;
    for (int band = 0; band < 3; ++band)
        ErrorMessage(QStringLiteral("Band failed"), QString(), 0, false);
    // A question cannot wait: its caller goes on with the answer.
    ZelkTest::QueueAnswers({Platform::IDNO});
    EXPECT_EQ(AskYesNo(QStringLiteral("Go on?"), QString(), 0), Platform::IDNO);
    QCoreApplication::processEvents();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u) << "only the question";
    Painting = saved;
    ASSERT_TRUE(QTest::qWaitFor([] { return ZelkTest::ShownBoxes().size() >= 2; }, ZelkTest::WaitMs));
    QCoreApplication::processEvents();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Text, QStringLiteral("Band failed"));
}

}

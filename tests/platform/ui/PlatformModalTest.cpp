// A dialog opened from another modal dialog stands above it, whatever window
// it was made for, and keeps its owner.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

TEST(RunModal, ADialogOpenedFromAModalOneStandsAboveIt)
{
    // The answerer stands for the window in other tests: the real modal run here.
    struct TRestore {
        ~TRestore() {
            ZelkTest::InstallRecordingAnswerers();
            if (ZelkTest::InstallInterfaceAnswerers)
                ZelkTest::InstallInterfaceAnswerers();
        }
    } restore;
    QWidget main;
    QDialog manager(&main), info(&main);
    main.show();
    QWindow* above = nullptr;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, &manager, [&] {
        QTimer::singleShot(0, &info, [&] {
            above = info.windowHandle() ? info.windowHandle()->transientParent() : nullptr;
            owner = info.parentWidget();
            info.reject();
        });
        Platform::RunModal(info);
        manager.reject();
    });
    Platform::SetModalAnswerer(nullptr);
    Platform::RunModal(manager);
    ASSERT_NE(manager.windowHandle(), nullptr);
    EXPECT_EQ(above, manager.windowHandle());
    EXPECT_EQ(owner, &main);
    // Afterwards it stands for its own window again.
    ASSERT_NE(info.windowHandle(), nullptr);
    EXPECT_NE(info.windowHandle()->transientParent(), manager.windowHandle());
}

}  // namespace

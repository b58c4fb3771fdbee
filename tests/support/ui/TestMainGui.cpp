// Test programs of the interface start here: the same temporary home as the
// model tests, an offscreen QApplication, the real message box behind the
// recording answerer, and modal dialogs answered Rejected.
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/RegistryZelk.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/ui/PlatformMessageBox.h"
#include "render/KmdRenderDocument.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
    RegistryZelk::KeepSettingsDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (!ZelkTest::PrepareTestHome(home))
        return 2;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelkTest"));
    Platform::InstallWidgetMessageBox();
    ZelkTest::InstallInterfaceAnswerers = [] {
        Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    };
    ZelkTest::InstallRecordingAnswerers();
    // The program names its internal errors so before a language file loads.
    s_InternalError = QStringLiteral("Internal error");
    InstallDocumentHooks();
    InstallRenderHooks();
    return RUN_ALL_TESTS();
}

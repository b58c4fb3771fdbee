// Test programs of the interface start here: the same temporary home as the
// model tests, an offscreen QApplication, the real message box behind the
// recording answerer, modal dialogs answered Rejected, and Qt's warnings
// about painters and backing stores failing the test that caused them.
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/RegistryZelk.h"
#include "document/Kmd.h"
#include "forms/PaintSafety.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/ui/PlatformMessageBox.h"
#include "platform/ui/PlatformWebView.h"
#include "render/KmdRenderDocument.h"
#include "support/TestSupport.h"
#include "support/ui/DialogDump.h"
#include "wholemap/ModelHooks.h"

namespace {

QtMessageHandler PreviousHandler = nullptr;

// A painter left active, a second painter on one device, a repaint inside a
// paint: each is a fault that a screen turns into a crash sooner or later.
void FailOnPainterWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && ZelkTest::IsPainterWarning(message))
        ADD_FAILURE() << "Qt: " << message.toStdString();
    if (PreviousHandler)
        PreviousHandler(type, context, message);
}

}  // namespace

namespace ZelkTest {
QString WebViewModuleFolder();
}

// Qt WebEngine, which the web-map dialogs load, frees some of its own objects
// with a sized delete of another size; AddressSanitizer would stop every
// program that opens one. Our code keeps the check in the model's programs.
#if defined(__SANITIZE_ADDRESS__)
#define ZELK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_ASAN 1
#endif
#endif
#ifdef ZELK_ASAN
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

int main(int argc, char** argv) {
    RegistryZelk::KeepSettingsDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (!ZelkTest::PrepareTestHome(home))
        return 2;
    PreviousHandler = qInstallMessageHandler(FailOnPainterWarnings);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelkTest"));
    Platform::InstallWidgetMessageBox();
    PaintSafety::InstallPaintSafeBoxes();
    ZelkTest::InstallInterfaceAnswerers = [] {
        Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    };
    ZelkTest::InstallRecordingAnswerers();
    // The program names its internal errors so before a language file loads.
    s_InternalError = QStringLiteral("Internal error");
    InstallModelHooks();
    ZelkTest::InstallDialogDump();
    Platform::WebViewModuleFolder = ZelkTest::WebViewModuleFolder();
    return RUN_ALL_TESTS();
}

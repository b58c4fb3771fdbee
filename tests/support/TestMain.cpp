// Test programs of the model start here: each gets its own temporary home for
// settings, user data, work and temporary files, and an offscreen GUI without
// widgets, so a model test needs no screen and no widget.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "document/Kmd.h"
#include "languages/Strings.h"
#include "render/KmdRenderDocument.h"
#include "support/TestSupport.h"
#include "wholemap/ModelHooks.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (!ZelkTest::PrepareTestHome(home))
        return 2;
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("ZelkTest"));
    ZelkTest::InstallRecordingAnswerers();
    // The program names its internal errors so before a language file loads.
    s_InternalError = QStringLiteral("Internal error");
    InstallModelHooks();
    return RUN_ALL_TESTS();
}

// Test programs start here: each gets its own temporary home for settings,
// user data, work and temporary files, and an offscreen GUI.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "document/Kmd.h"
#include "render/KmdRenderDocument.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QString root = home.path();
    for (const char* sub : {"config", "data", "cache", "runtime", "tmp"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    qputenv("TMPDIR", QFile::encodeName(root + "/tmp"));
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelkTest"));
    ZelkTest::InstallRecordingAnswerers();
    InstallDocumentHooks();
    InstallRenderHooks();
    return RUN_ALL_TESTS();
}

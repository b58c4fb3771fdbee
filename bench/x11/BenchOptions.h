// BenchOptions.h — the command line of the X11 benchmarks: "--name=value"
// options and bare flags, and the X server they need.
#pragma once
#include <cstdio>
#include <cstring>
#include <QByteArray>
#include <QGuiApplication>
#include <QString>

namespace BenchOptions {

inline QString Option(int argc, char** argv, const char* name, const QString& fallback) {
    const QByteArray prefix = QByteArray("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.constData(), size_t(prefix.size())) == 0)
            return QString::fromLocal8Bit(argv[i] + prefix.size());
    return fallback;
}

// True when the application runs on an X server; else says so, naming the
// script that starts the benchmark with one.
inline bool OnX11(const char* script) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    std::fprintf(stderr, "this benchmark needs an X server: QT_QPA_PLATFORM=xcb and DISPLAY (see %s)\n", script);
    return false;
}

inline bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

}

// BenchOptions.h — the command line of the X11 benchmarks: "--name=value"
// options and bare flags.
#pragma once
#include <cstring>
#include <QByteArray>
#include <QString>

namespace BenchOptions {

inline QString Option(int argc, char** argv, const char* name, const QString& fallback) {
    const QByteArray prefix = QByteArray("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.constData(), size_t(prefix.size())) == 0)
            return QString::fromLocal8Bit(argv[i] + prefix.size());
    return fallback;
}

inline bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

}

// Entry point of the program.
#include <cstdio>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "platform/PlatformVersion.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", qPrintable(Platform::ProgramVersionText()));
            return 0;
        }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelk"));
    QMainWindow frame;
    frame.setWindowTitle(Platform::ProgramVersionText());
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.resize(1200, 800);
    frame.show();
    return app.exec();
}

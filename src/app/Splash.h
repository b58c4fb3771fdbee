// Splash.h — the way from the process entry to the running program: the
// start-up checks, the language, the hand-over to a running instance, and
// the splash window with its progress while the windows are made.
#pragma once
#include <memory>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "forms/DpiSys.h"

class QLabel;
class QProgressBar;

// True when this process is the program's main instance.
extern bool FirstInstance;

// Exit codes of the process.
enum : int {
    ExitNormal = 0,
    ExitStringsNotAssigned = 1,
    ExitHandedOver = 2,
    ExitInvalidLanguageFile = 3,
    ExitMissingResources = 4,
};

class TSplashForm : public QWidget {
public:
    TSplashForm();
    // Gives each visible picture control the product picture of its Tag,
    // drawn for the screen's density; a failure leaves it as it was.
    void SetPixelByDpi();
    QLabel* ProductImg;
    QLabel* VersionStringL;
    QLabel* Version1L;
    QProgressBar* ProgressBar1;
    TImageCollection EditionImageCollection;
    TVirtualImageList VirtualEditionImageList;
};

namespace SingleInstance { class TInstanceServer; }

namespace Splash {

extern TSplashForm* SplashForm;

// Runs the start-up sequence with the process's arguments (the program path
// first). Returns -1 to go on, else the exit code the process ends with.
// handOver receives the texts later instances hand over.
int StartupSequence(const QStringList& arguments);

// The joined parameters that go to a running instance.
QString HandOverText(const QStringList& arguments);

// A text handed over, taken apart as the running instance reads it:
// "-c <centre> " and then "-s <scale> " in front of a map file name (blanks
// allowed in the name), or the name of an XML script.
struct THandOver {
    enum TKind { Nothing, Map, Script };
    TKind Kind = Nothing;
    QString FileName;
    QString CenterText;  // for the command line's view-centre split, "" when not given
    QString ScaleText;   // for its scale split, "" when not given
};
THandOver ParseHandOver(const QString& text);

// The server of the main instance (empty for a further instance).
SingleInstance::TInstanceServer* InstanceServer();
void SetHandOverHandler(std::function<void(const QString&)> handler);

// Each creation of the main window and of a feature dialog moves it on.
void UpdateProgressbar();
int ProgressPosition();
// The main window is up: the splash goes.
void CloseSplash();

// Waits, shows the fatal text with its error code and returns the exit code.
int ErrorAndHalt(const QString& text, const QString& detail, int code, int exitCode);

// How long ErrorAndHalt waits before its message (tests shorten it).
extern int HaltDelayMs;

}

/*
 * Carries the process from its arguments to the point where the windows can be made.
 * StartupSequence checks resources, then language strings, then looks for a running instance, and
 * each of these steps can end the run with an exit code. A process that goes on as the first
 * instance listens for texts from later ones, which reach the handler set through
 * SetHandOverHandler and can be split by ParseHandOver. The splash made here lives until
 * CloseSplash, and UpdateProgressbar advances it in between.
 */
#include "app/Splash.h"

#include <cmath>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include "app/CheckZelkResources.h"
#include "app/CommandLine.h"
#include "shell/Config.h"
#include "shell/RegistryZelk.h"
#include "app/SingleInstance.h"
#include "forms/Icons.h"
#include "languages/Strings.h"
#include "languages/ValidateStringFile.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/TrimControlChars.h"
#include "online/Http.h"
#include "print/PrinterSys.h"
#include "platform/PlatformMessages.h"

bool FirstInstance = true;

namespace Splash {
namespace {

// The progress reaches 100 at this many windows; a fixed number.
constexpr int kProgressDivisor = 231;
int FormsCreated = 0;
std::unique_ptr<SingleInstance::TInstanceServer> Server;
// Looked up when a text arrives, not when the server is made, so it may be set after
// StartupSequence. A text that comes while it is empty is dropped.
std::function<void(const QString&)> HandOverHandler;

void WarningBox(const QString& text) {
    Platform::TMessageBoxRequest box;
    box.Text = text;
    box.Caption = QApplication::applicationName();
    box.Style = Platform::MB_OK | Platform::MB_ICONWARNING;
    Platform::RunMessageBox(box);
}

}  // namespace

TSplashForm* SplashForm = nullptr;
int HaltDelayMs = 5000;

// Drops the program path and joins the rest with single blanks. The borders between arguments are
// lost: "-s", "5", "my map.kmd" become "-s 5 my map.kmd", which is why ParseHandOver works from
// the front and the file extension.
QString HandOverText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

namespace {

QString TrimBlanksAndControls(const QString& s) { return TrimControlChars(s); }

// Takes "<switch> <value> " off the front of text into value.
void TakeOption(QString& text, const char* option, QString& value) {
    if (!text.startsWith(QLatin1String(option)) || text.size() <= 4)
        return;
    // The search starts behind the three characters of the switch and its blank. In "-c 12,34 -s 5
    // a.kmd" the blank is found at 8, so the value is "12,34" and "-s 5 a.kmd" remains. Without a
    // second blank nothing is taken: "-c a.kmd" stays whole as the file name.
    const qsizetype blank = text.indexOf(QLatin1Char(' '), 3);
    if (blank < 0)
        return;
    value = TrimBlanksAndControls(text.mid(3, blank - 3));
    text = TrimBlanksAndControls(text.mid(blank + 1));
}

}  // namespace

// The ending decides the kind, in upper or lower case; with any other ending the result stays
// Nothing with empty texts. Options are split off only for a map, so a script's text is its file
// name as a whole.
THandOver ParseHandOver(const QString& handedOver) {
    THandOver h;
    QString text = TrimBlanksAndControls(handedOver);
    if (text.endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive)) {
        // Only this order is understood: -c before -s.
        TakeOption(text, "-c ", h.CenterText);
        TakeOption(text, "-s ", h.ScaleText);
        h.Kind = THandOver::Map;
        h.FileName = text;
    } else if (text.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
        h.Kind = THandOver::Script;
        h.FileName = text;
    }
    return h;
}

SingleInstance::TInstanceServer* InstanceServer() { return Server.get(); }

void SetHandOverHandler(std::function<void(const QString&)> handler) { HandOverHandler = std::move(handler); }

// Blocks the calling thread for HaltDelayMs before the box appears. It doesn't end the process
// itself: the caller must pass the returned exit code on.
int ErrorAndHalt(const QString& text, const QString& detail, int code, int exitCode) {
    QThread::msleep(ulong(HaltDelayMs));
    QString message = text;
    if (!detail.isEmpty())
        message += QLatin1Char(' ') + detail;
    message += QStringLiteral("\r\nError code (") + QString::number(code) + QLatin1Char(')');
    WarningBox(message);
    return exitCode;
}

int StartupSequence(const QStringList& arguments) {
    FirstInstance = true;
    FormsCreated = 0;
    if (!CheckZelkResources::Command())
        return ExitMissingResources;

    LanguageName = QStringLiteral("English");
    QString chosen;
    // The user's setting wins; the machine-wide one is read only when the first read fails, and
    // English stays when both do.
    if (RegistryZelk::OpenKeyAndReadString(Platform::TRegRoot::CurrentUser, RegistryZelk::InstallationKey(),
                                           QStringLiteral("Language"), chosen) ||
        RegistryZelk::OpenKeyAndReadString(Platform::TRegRoot::LocalMachine, RegistryZelk::InstallationKey(),
                                           QStringLiteral("Language"), chosen))
        LanguageName = chosen;
    if (!GetStrings(LanguageName)) {
        // The text is a literal because the translated strings could not be loaded.
        WarningBox(QStringLiteral("Error in string resource (") + LanguageName + QStringLiteral(")."));
        return ExitStringsNotAssigned;
    }
    if (!IsValidStringFile())
        return ErrorAndHalt(QStringLiteral("Error in string resource. Invalid translation (") + s_UsedLanguage +
                                QStringLiteral(")."),
                            QString(), 208, ExitInvalidLanguageFile);
    Config::GetVersionCaption();

    // A script run without a display neither hands over nor takes a hand-over.
    const bool headlessScript = CommandLine::HeadlessScriptRun();
    if (!headlessScript && !arguments.join(QLatin1Char(' ')).contains(QLatin1String("/NewInstance"))) {
        const bool hasParameters = arguments.size() > 1;
        // Without parameters an empty text goes across, which only asks whether an instance is
        // there. This process then goes on as a further instance, with FirstInstance false and no
        // server.
        const auto found = SingleInstance::FindRunningInstance(hasParameters ? HandOverText(arguments) : QString());
        if (found != SingleInstance::TSearch::NoInstance) {
            FirstInstance = false;
            if (hasParameters)
                return ExitHandedOver;
        }
    }
    if (FirstInstance && !headlessScript)
        Server = std::make_unique<SingleInstance::TInstanceServer>([](const QString& text) {
            if (HandOverHandler)
                HandOverHandler(text);
        });

    // Nobody sees a splash of a run without a display: none is made.
    if (!headlessScript) {
        // Paired with the restore in CloseSplash; both depend on the splash, so a headless run
        // never touches the cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SplashForm = new TSplashForm;
        SplashForm->VersionStringL->setText(GetProgramTitleAndBuildDate(true));
        SplashForm->Version1L->setText(QStringLiteral("Version  2020 (Build ") +
                                       QString::number(GetZelkBuildNumber()) + QStringLiteral(")  -  64-bit"));
        SplashForm->ProductImg->setVisible(true);
        SplashForm->SetPixelByDpi();
        SplashForm->show();
        // Draws at once, as the event loop may not get a turn while the windows are being made.
        SplashForm->repaint();
    }
    InitHttp();
    // The command line is parsed by the main window when it opens its files.
    PrinterSys::InitPaperFormat();
    return -1;
}

void UpdateProgressbar() {
    // Counted even without a splash, so ProgressPosition stays right in a headless run.
    ++FormsCreated;
    if (!SplashForm)
        return;
    SplashForm->ProgressBar1->setValue(ProgressPosition());
    SplashForm->repaint();
}

int ProgressPosition() {
    // For example, 115 windows give 49.8, rounded to 50; 240 would give 104 and are held at 100,
    // the end of the bar's range.
    return std::min(100, int(std::lround(FormsCreated * 100.0 / kProgressDivisor)));
}

void CloseSplash() {
    // Makes a second call harmless, and keeps the cursor from being restored when no splash had
    // set it.
    if (!SplashForm)
        return;
    QApplication::restoreOverrideCursor();
    SplashForm->close();
    SplashForm->deleteLater();
    // The form itself is deleted later by the event loop; clearing the pointer now keeps
    // UpdateProgressbar away from it.
    SplashForm = nullptr;
}

}  // namespace Splash

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashForm"));
    auto* layout = new QVBoxLayout(this);
    EditionImageCollection.LoadPictures(QStringLiteral("Edition"), Icons::CollectionPictures(QStringLiteral("Edition")));
    VirtualEditionImageList.Collection = &EditionImageCollection;
    VirtualEditionImageList.Width = 246;   // the picture's 82 by 24 units, three pixels each
    VirtualEditionImageList.Height = 72;
    ProductImg = new QLabel(this);
    ProductImg->setObjectName(QStringLiteral("ProductImg"));
    ProductImg->setProperty("Tag", 0);
    ProductImg->setAlignment(Qt::AlignCenter);
    // Keeps the picture's room in the layout while the label is still empty; SetPixelByDpi fills
    // it later.
    ProductImg->setMinimumHeight(VirtualEditionImageList.Height);
    VersionStringL = new QLabel(this);
    Version1L = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProductImg);
    layout->addWidget(VersionStringL);
    layout->addWidget(Version1L);
    layout->addWidget(ProgressBar1);
    resize(480, 240);
}

void TSplashForm::SetPixelByDpi() {
    TDpiAware::LoadResizedPictureToAllImages(this, VirtualEditionImageList);
}

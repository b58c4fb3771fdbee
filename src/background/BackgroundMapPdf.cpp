// BackgroundMapPdf.cpp — PDF pages into JPEG files through Ghostscript.
#include "background/BackgroundMapPdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include "background/BackgroundMapOptions.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "settings/Settings.h"

namespace BackgroundMapPdf {

// Turns the first page of a PDF into a JPEG by running Ghostscript as a child process.
// ConvertPdfToJpg finds the program, resolves the record to an absolute source path and lets
// RunOutsideProgram write into a uniquely named temporary file, which MoveOutputOnto then puts in
// the place of the ".jpg". The record is changed last, so a failed conversion leaves it naming the
// PDF. RunOutsideProgram knows nothing of PDFs: it starts any program, waits in a local event loop
// and reports only whether the program ended well.
QString GhostScriptProgram() {
    const QString chosen = GhostScriptFilePath.trimmed();
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::findExecutable(QStringLiteral("gs"));
}

QStringList GhostScriptArguments(const QString& sourcePdf, const QString& outputJpeg) {
    QString output = outputJpeg;
    // The whole path is covered, folders included: "plan%1.jpg" is passed as "plan%%1.jpg", which
    // Ghostscript writes as "plan%1.jpg" again.
    output.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return {QStringLiteral("-dSAFER"),
            QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-dFirstPage=1"),
            QStringLiteral("-dLastPage=1"),
            QStringLiteral("-dJPEGQ=100"),
            QStringLiteral("-r600"),
            QStringLiteral("-sDEVICE=jpeg"),
            QStringLiteral("-sOutputFile=") + output,
            QFileInfo(sourcePdf).absoluteFilePath()};
}

QString ChangeExtension(const QString& fileName, const QString& ext) {
    // A dot counts only behind the last separator of either kind. In "maps.v2/plan" the dot is at
    // 4 and the slash at 7, so ext is appended to the full name instead of cutting the folder.
    const int slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? fileName.left(dot) : fileName) + ext;
}

bool MoveOutputOnto(const QString& temporary, const QString& target) {
    // QFile::rename does not overwrite, so an older target has to go first. When it cannot be
    // removed, the temporary file stays where it is and the caller deletes it.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::rename(temporary, target);
}

bool RunOutsideProgram(const QString& program, const QStringList& arguments, int timeoutMs, const QString& status,
                       bool* stopped) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // A program that reads its input meets the end at once instead of waiting for somebody to
    // type.
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // A program that cannot be started never emits finished, so without this the loop would run
    // until the time-out. Other errors, such as a crash, are followed by finished and need no
    // handling here.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    // The program tells nothing of how far it is, so the bar is a busy one
    // and the hint counts the seconds it has run (the time-out is no end it
    // works towards). Escape stops it at any moment; the question is asked
    // while the program runs on, and the window answers meanwhile.
    QString shown = status;
    shown.replace(QLatin1Char(';'), QLatin1Char(','));   // ";" is the hint's gap for the seconds
    LongWork::ShowProgressOnStatusBar(status, shown + QStringLiteral(" (; s)"), -1, 1, true);
    BackgroundMapOptions::TLoadProgressGuard progress;
    progress.Shown = true;
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    // Escape and the time-out are looked at four times a second, so a run may pass timeoutMs by
    // about one tick, and by longer while the stop question is open.
    tick.setInterval(250);
    bool asking = false, stop = false;
    int steps = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (asking)
            return;   // the stop question is open: its answer decides
        LongWork::Progress(int(clock.elapsed() / 1000), ++steps);
        // Ticks keep arriving while the question waits for its answer; the flag keeps them from
        // opening a second one.
        asking = true;
        stop = BackgroundMapOptions::StopLoadingAtEscape();
        asking = false;
        if (stop || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    process.start(program, arguments);
    tick.start();
    // A failed start can be reported from within start itself. The quit sent then reaches a loop
    // that is not running yet and has no effect, so exec must not be entered afterwards.
    if (!ended)
        loop.exec();
    tick.stop();
    // The program may end while the question is open; a Yes given after that is no stop, and the
    // exit code decides.
    if (stopped)
        *stopped = stop && !ended;
    if (!ended || process.state() != QProcess::NotRunning) {
        process.kill();
        // Waiting after the kill lets the process be gone before its QProcess is destroyed and
        // before the caller removes the output file.
        process.waitForFinished(5000);
        return false;
    }
    return process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

bool ConvertPdfToJpg(const TKmd& kmd, QString& record) {
    try {
        const QString program = GhostScriptProgram();
        if (program.isEmpty()) {
            ErrorMessage(QStringLiteral("A PDF background map is shown through Ghostscript, which is not installed (or "
                                        "not set in the options). The PDF was not opened."),
                         QString(), 0, false);
            return false;
        }
        if (!QFileInfo(program).isFile()) {
            ErrorMessage(QStringLiteral("A PDF background map is shown through Ghostscript, which was not found at "
                                        "\"%1\". The PDF was not opened.")
                             .arg(QDir::toNativeSeparators(program)),
                         QString(), 0, false);
            return false;
        }
        const QString source = QFileInfo(BackgroundMapOptions::BackgroundMapFileName(kmd, record)).absoluteFilePath();
        if (!QFileInfo(source).isFile())
            return false;
        const QString target = ChangeExtension(source, QStringLiteral(".jpg"));
        // The temporary file lies in the target's own folder, so the final rename stays within one
        // file system.
        const QString temporary =
            target + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
        bool stopped = false;
        const bool ran = RunOutsideProgram(program, GhostScriptArguments(source, temporary), PdfTimeoutMs,
                                           s_Create + QStringLiteral("  ") + QFileInfo(target).fileName(), &stopped);
        // The move comes last and runs only when the other two tests pass. An exit code of 0 with
        // no output still counts as failed, since a missing file has size 0.
        if (!ran || QFileInfo(temporary).size() <= 0 || !MoveOutputOnto(temporary, target)) {
            QFile::remove(temporary);
            if (!stopped)   // the user's own stop needs no box
                ErrorMessage(QStringLiteral("Convert to JPG failed or took too long"), source, 0);
            return false;
        }
        // The extension is changed in the field's own text, so a relative name stays relative:
        // "maps/plan.pdf" becomes "maps/plan.jpg".
        SetFirstField(record, ChangeExtension(GetFirstField(record), QStringLiteral(".jpg")));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapPdf.ConvertPdfToJpg"), QString::fromUtf8(e.what()));
        return false;
    }
}

}

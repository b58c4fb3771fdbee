// GpsLogger.cpp — the NMEA log file.
#include "devices/GpsLogger.h"

#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"

namespace {

bool ReadRawNumber(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

// A free name in the folder: a second connection within the minute gets "_2",
// a third "_3", so no earlier log of the minute is replaced.
QString NewLogFileName(const QString& folder) {
    const QDateTime now = TGpsLogger::NowHook ? TGpsLogger::NowHook() : QDateTime::currentDateTime();
    const QString stem = QStringLiteral("gps_log_file_") + now.toString(QStringLiteral("yyyy-MM-dd_HH.mm"));
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".nmea"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".nmea"));
    return path;
}

}

TGpsLogger::TGpsLogger() = default;
TGpsLogger::~TGpsLogger() = default;

TGpsLogger& GpsLogger() {
    static TGpsLogger logger;
    return logger;
}

bool TGpsLogger::CheckFolder() {
    try {
        if (!GpsLogFolder.trimmed().isEmpty() && QFileInfo(GpsLogFolder).isDir())
            return true;
        // Switched off before asking, so that cancelling, a missing hook or an unusable choice all
        // leave logging off; only an existing folder turns it on again.
        GpsLog = false;
        if (AskOkCancel(s_GpsLogFolderRelink, GpsLogFolder, 0) != Platform::IDOK)
            return false;
        QString chosen;
        if (!RelinkFolderHook || !RelinkFolderHook(GpsLogFolder, chosen) || !QFileInfo(chosen).isDir())
            return false;
        GpsLogFolder = chosen;
        GpsLog = true;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGpsLogger.CheckFolder"), ExceptionText(e));
        return false;
    }
}

void TGpsLogger::GpsLogInit() {
    if (IsOpen)
        return;
    try {
        if (!CheckFolder())
            return;
        auto file = std::make_unique<QFile>(NewLogFileName(GpsLogFolder));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            GpsLog = false;
            ErrorMessage(s_CannotCreateGpsLogFile + QLatin1Char(' ') + s_GpsLogHasBeenTurnedOff, file->fileName(), 0,
                         false);
            return;
        }
        // Taken over only once the open has succeeded, so IsOpen implies a usable LogFile.
        LogFile = std::move(file);
        IsOpen = true;
        LastTime = LastLatitude = LastLongitude = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsLog.GpsLogInit"), ExceptionText(e));
    }
}

// Yields the raw NMEA numbers, not degrees or seconds, and ignores the hemisphere letters.
// "$GPGGA,120000,4807.038,N,01131.000,E" splits into 6 fields and gives 120000, 4807.038 and 1131.
// RMC has a status field after the time, which moves both coordinates one place on.
bool ReadLogLineTimeAndPosition(const QString& sentence, const QString& type, double& time, double& latitude,
                                double& longitude) {
    const QStringList f = sentence.split(QLatin1Char(','));
    if (f.size() <= 5 || (type != QLatin1String("GGA") && type != QLatin1String("RMC")))
        return false;
    if (!ReadRawNumber(f[1], time))
        return false;
    int lat = -1, lon = -1;
    if (f[0].contains(QLatin1String("GGA"))) {
        lat = 2;
        lon = 4;
    } else if (f[0].contains(QLatin1String("RMC"))) {
        lat = 3;
        lon = 5;
    } else {
        return false;
    }
    return ReadRawNumber(f[lat], latitude) && ReadRawNumber(f[lon], longitude);
}

// GpsLog is not tested here: while no file is open, each call tries to open one.
void TGpsLogger::WriteToFile(const QString& sentence) {
    try {
        if (!IsOpen)
            GpsLogInit();
        if (!IsOpen)
            return;
        const QString s = sentence.trimmed();
        if (s.isEmpty())
            return;
        // In "$GPGGA,120000" the time starts at index 7, so a comma found right there means that
        // the time is empty.
        const qsizetype end = s.indexOf(QLatin1Char(','), 7);
        if (s.size() <= 7 || end == 7)
            return;
        const QString type = s.mid(3, 3);
        if (type != QLatin1String("GGA") && type != QLatin1String("RMC") && type != QLatin1String("GSA"))
            return;
        double time = 0, lat = 0, lon = 0;
        if (!ReadLogLineTimeAndPosition(s, type, time, lat, lon))
            return;
        // Time is raw hhmmss, so the difference equals seconds only within one minute. A GGA and
        // an RMC of the same second differ by 0, and the later one is skipped. A receiver standing
        // still is logged every 5 seconds, a moving one as soon as 0.5 has passed. The position
        // threshold is in minutes of arc, about 2 cm of latitude.
        const double dt = std::fabs(time - LastTime);
        const bool moved = std::fabs(lat - LastLatitude) >= 0.00001 || std::fabs(lon - LastLongitude) >= 0.00001;
        if (dt < 0.5 || (dt < 5 && !moved))
            return;
        // The bytes as received: the buffer holds each byte as the character of the same code.
        LogFile->write(s.toLatin1() + "\r\n");
        // Hands the line to the system at once, so it survives if the program ends abnormally.
        LogFile->flush();
        // Updated only after a write, so slow drift adds up against the last logged position
        // instead of being lost between skipped sentences.
        LastTime = time;
        LastLatitude = lat;
        LastLongitude = lon;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGpsLogger.WriteToFile"), ExceptionText(e));
    }
}

// Not final: the next WriteToFile opens a new file under a free name.
void TGpsLogger::Close() {
    try {
        if (!IsOpen)
            return;
        LogFile->close();
        LogFile.reset();
        IsOpen = false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGpsLogger.Close"), ExceptionText(e));
    }
}

QString TGpsLogger::FileName() const { return IsOpen && LogFile ? LogFile->fileName() : QString(); }

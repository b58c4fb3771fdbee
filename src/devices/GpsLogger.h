// GpsLogger.h — the NMEA log of real-time GPS: the GGA and RMC sentences a
// serial receiver sends, thinned to those whose time or position moved on,
// one file per connection in the folder "GpsLogFolder".
#pragma once
#include <functional>
#include <memory>
#include <QDateTime>
#include <QString>

class QFile;

class TGpsLogger {
public:
    TGpsLogger();
    ~TGpsLogger();

    bool IsOpen = false;
    std::unique_ptr<QFile> LogFile;
    // Raw fields of the last written sentence: hhmmss.ss, ddmm.mmmm, dddmm.mmmm.
    double LastTime = 0;
    double LastLongitude = 0;
    double LastLatitude = 0;

    // The log folder exists; otherwise "GpsLog" goes off and the user may
    // choose another folder, which turns it on again.
    static bool CheckFolder();
    // Opens a new log file unless one is open.
    void GpsLogInit();
    // Writes one received sentence when it qualifies.
    void WriteToFile(const QString& sentence);
    void Close();
    // The path of the open file, empty while none is.
    QString FileName() const;

    // The local time that names a new file (tests put their own in).
    static inline std::function<QDateTime()> NowHook;
    // Offers another folder for a missing one; true with the chosen folder.
    static inline std::function<bool(const QString& oldFolder, QString& newFolder)> RelinkFolderHook;
};

// The time and position fields of a GGA or RMC sentence, as raw numbers.
bool ReadLogLineTimeAndPosition(const QString& sentence, const QString& type, double& time, double& latitude,
                                double& longitude);

// The one log of the program.
TGpsLogger& GpsLogger();

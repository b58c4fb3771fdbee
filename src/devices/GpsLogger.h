// GpsLogger.h — the log file of received GPS positions. Not built yet.
#pragma once

class TGpsLogger {
public:
    static void Close() {}
};

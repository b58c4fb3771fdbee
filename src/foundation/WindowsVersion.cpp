/*
 * Answers version questions from a record filled with fixed values, without asking the system. The
 * overloads that take no record fill one and hand it to the overload that holds the rule.
 */
#include "foundation/WindowsVersion.h"

void GetWindowsVersionInfo(TOSVersionInfoEx& version) {
    version = TOSVersionInfoEx{};
    version.dwMajorVersion = 10;
    version.dwMinorVersion = 0;
    version.wProductType = VER_NT_WORKSTATION;
}

bool GetOldWindowsVersionName(const TOSVersionInfoEx& v, QString& name) {
    if (v.dwMajorVersion <= 4) {
        name = QStringLiteral("95/98/ME");
        return true;
    }
    if (v.dwMajorVersion == 5 && v.dwMinorVersion == 0) {
        name = QStringLiteral("2000");
        return true;
    }
    // Service pack 2 gives "XP SP 2", while service pack 3 falls through to false and leaves the
    // name untouched.
    if (v.dwMajorVersion == 5 && v.dwMinorVersion == 1 && v.wServicePackMajor < 3) {
        name = QStringLiteral("XP SP ") + QString::number(v.wServicePackMajor);
        return true;
    }
    if (v.dwMajorVersion == 6 && v.dwMinorVersion == 0 && v.wProductType == VER_NT_WORKSTATION &&
        v.wServicePackMajor == 0) {
        name = QStringLiteral("Vista SP ") + QString::number(v.wServicePackMajor);
        return true;
    }
    return false;
}

bool GetOldWindowsVersionName(QString& name) {
    TOSVersionInfoEx v;
    GetWindowsVersionInfo(v);
    return GetOldWindowsVersionName(v, name);
}

// Both parts must hold: 6.1 passes, 6.0 fails on its minor number, and so does the fixed 10.0.
bool IsWindows7OrLater(const TOSVersionInfoEx& v) { return v.dwMajorVersion > 5 && v.dwMinorVersion != 0; }

bool IsWindows7OrLater() {
    TOSVersionInfoEx v;
    GetWindowsVersionInfo(v);
    return IsWindows7OrLater(v);
}

// A case-sensitive prefix test, so "Windows 8.1" passes through "Windows 8".
bool IsWindowsVistaOrLater(const QString& d) {
    for (const char* start : {"Windows Vista", "Windows 7", "Windows 8", "Windows 10", "Windows 11"})
        if (d.startsWith(QLatin1String(start), Qt::CaseSensitive))
            return true;
    return false;
}

bool IsWindowsVistaOrLater() { return true; }

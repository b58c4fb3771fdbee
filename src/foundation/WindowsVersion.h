// WindowsVersion.h — questions about the system the program runs on: is it
// supported, may the taskbar button show progress, is the modern dialog font
// there. The running system is always a supported one.
#pragma once
#include <cstdint>
#include <QString>

// The fields of the system's version record that the questions read.
struct TOSVersionInfoEx {
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    QString szCSDVersion;          // service-pack text
    uint16_t wServicePackMajor = 0;
    uint16_t wServicePackMinor = 0;
    uint16_t wSuiteMask = 0;
    uint8_t wProductType = 0;      // 1 = workstation
};

constexpr uint8_t VER_NT_WORKSTATION = 1;

// The running system. It has no such version numbers of its own, so it
// reports a current supported version (10.0, workstation).
void GetWindowsVersionInfo(TOSVersionInfoEx& version);

// True, with the name, for a version the program refuses to run on.
bool GetOldWindowsVersionName(QString& name);
bool GetOldWindowsVersionName(const TOSVersionInfoEx& version, QString& name);

// Whether the taskbar-button progress may be used: only 6.1 to 6.3.
bool IsWindows7OrLater();
bool IsWindows7OrLater(const TOSVersionInfoEx& version);

// Whether the modern dialog font is there: true on the running system.
bool IsWindowsVistaOrLater();
// The test on a system description text ("Windows 10 …").
bool IsWindowsVistaOrLater(const QString& systemDescription);

// Scan.h — Background Map > Scan...: one picture from a scanner through SANE,
// saved as a PNG file and added as a visible background map. The picture
// stays in memory until it is saved; nothing is left in the temporary folder.
#pragma once
#include <functional>
#include <QImage>
#include <QString>
#include <QStringList>

class QDialog;

namespace Scan {

// The whole command: device, scan with a Cancel button, file name, map.
void Command();

// Saves the scanned picture under the chosen name when it ends in ".png" and
// adds it; false (with the report) otherwise.
bool SaveAndAdd(const QImage& picture, const QString& chosen);
// The folder and name proposed for the PNG.
QString ProposedFileName();

// The scanner's handle while a scan runs; nullptr otherwise.
void* CurrentHandle();
// Called with the opened scanner's SANE handle before the scan starts (tests
// set the test backend's options on it).
inline std::function<void(void* handle)> OpenedHook;

}

void InstallScan();
void UninstallScan();

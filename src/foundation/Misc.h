// Misc.h — the program's version and title, and small helpers many units share.
#pragma once
#include <cstdint>
#include <span>
#include <QChar>
#include <QDate>
#include <QString>

// The version information of the program file, in this order.
struct TEXEVersionData {
    QString CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTrademarks,
        OriginalFileName, ProductName, ProductVersion, Comments, PrivateBuild, SpecialBuild;
};

// ---- Version and title --------------------------------------------------------
// kind 0 the company name, 1 the copyright, else empty. Raises when the
// program has no version information.
QString GetExeVersionInfo(int kind);
// The four numbers of the file version joined by "."; empty without version information.
QString GetZelkVersion();
// Release × 65536 + build; 0 without version information.
int GetZelkBuildNumber();
// True only for exactly four integer pieces.
bool SplitVersionString(const QString& text, int& major, int& minor, int& release, int& build);
// "ZELK ", the version, " - ", "Ruzadidazazo", " 64-bit": the caption of every box.
QString GetProgramTitle();
// "ZELK ", the version, "  -  Build Date ", the date, and the copyright up to its first ",".
QString GetProgramTitleAndBuildDate(bool withCopyright);

// ---- Helpers ------------------------------------------------------------------
// "yyyy-mm-dd"; StrToDateYMD raises EConvertError on a text it cannot read.
QString DateToStrYMD(const QDate& date);
QDate StrToDateYMD(const QString& text);
// "1.00 MB" with the locale decimal separator.
QString BytesToMBStr(int32_t bytes);
// Red, green and blue turned over; the top byte becomes 0.
uint32_t InvertColor(uint32_t color);
void SwapIntegers(int32_t& a, int32_t& b);
// Sorts values[left..right] ascending in place.
void QuickSortIntegers(std::span<int32_t> values, int left, int right);

// Key filters of edit controls.
bool IsDigitChar(QChar c);
bool IsUpperCaseLetter(QChar c);
bool IsLowerCaseLetter(QChar c);
bool IsBackspaceOrDelete(QChar c);
bool IsBlankChar(QChar c);
bool IsMinusChar(QChar c);
// Ctrl+C, Ctrl+V, Ctrl+X.
bool IsClipboardControlChar(QChar c);

// Opens a file or address with its associated program; failures are reported.
// showCommand is kept for callers; the desktop decides how the program shows.
void OpenExternalFile(const QString& fileName, int showCommand);
// False for a missing file; true when it cannot be had for reading and
// writing alone (read-only, or locked by another program).
bool IsFileInUse(const QString& fileName);
// Display name of an object type from the interface strings.
QString GetObjectTypeText(int objectType, bool asIdentifier);
// Asks whether to go on with a position outside the map area; true for OK.
bool ConfirmOutOfArea();
// False (take the second spelling of "a|b" texts) only for an English
// language on a system whose language is a non-US English one.
bool PreferFirstAlternative(const QString& languageName);

bool AlwaysTrue();
// Guards features that stay off.
bool AlwaysFalse();

// ---- Diagnostic hooks: accept their arguments and have no effect ----------------
void DebugOutput(const QString& text);
void DebugObjectMessage(uint32_t objectIndex, const QString& text);
void DebugStep();
void DebugStart();
void WritePointWgs84ToDebugFile(int32_t x, int32_t y);

// The current map's conversion of a map coordinate to WGS84 degrees, installed
// by the coordinate systems while a map with one is open.
enum class TWgs84Conversion { NoCoordinateSystem, Converted, Failed };
using TWgs84ConversionHook = TWgs84Conversion (*)(int32_t x, int32_t y, double& latitude, double& longitude);
void SetWgs84ConversionHook(TWgs84ConversionHook hook);

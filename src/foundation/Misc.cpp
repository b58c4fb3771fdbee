#include "foundation/Misc.h"

#include <stdexcept>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/file.h>

#include "foundation/StringNames.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformLocale.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformShell.h"
#include "platform/PlatformVersion.h"

namespace {

constexpr int kOutOfAreaHelpContext = 1235;

TWgs84ConversionHook Wgs84Conversion = nullptr;

// The whole version information, as the program file carries it.
TEXEVersionData ReadVersionData() {
    if (!Platform::HasVersionResource())
        throw std::runtime_error("The specified resource type cannot be found in the image file.");
    TEXEVersionData data;
    data.CompanyName = Platform::ProgramCompanyName;
    data.FileDescription = Platform::ProgramFileDescription;
    data.FileVersion = Platform::ProgramVersionText();
    data.InternalName = Platform::ProgramInternalName;
    data.LegalCopyright = Platform::ProgramLegalCopyright;
    data.OriginalFileName = Platform::ProgramInternalName;
    data.ProductName = Platform::ProgramProductName;
    data.ProductVersion = Platform::ProgramVersionText();
    return data;
}

void OutputDebugText(const QString&) {}

}  // namespace

// ---- Version and title --------------------------------------------------------

QString GetExeVersionInfo(int kind) {
    const TEXEVersionData data = ReadVersionData();
    switch (kind) {
    case 0: return data.CompanyName;
    case 1: return data.LegalCopyright;
    default: return QString();
    }
}

QString GetZelkVersion() {
    try {
        if (!Platform::HasVersionResource())
            return QString();
        return Platform::ProgramVersionText();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Misc.GetZelkVersion\r\n") + QString::fromUtf8(e.what()));
        return QString();
    }
}

int GetZelkBuildNumber() {
    try {
        if (!Platform::HasVersionResource())
            return 0;
        const Platform::TFileVersion v = Platform::ProgramFileVersion();
        return int(v.Release) * 65536 + int(v.Build);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Misc.GetZelkBuildNumber\r\n") + QString::fromUtf8(e.what()));
        return 0;
    }
}

bool SplitVersionString(const QString& text, int& major, int& minor, int& release, int& build) {
    try {
        QStringList pieces;
        SplitString(text, QStringLiteral("."), &pieces, 1);
        if (pieces.size() != 4)
            return false;
        int32_t numbers[4];
        for (int i = 0; i < 4; ++i)
            if (!TryTextToInt(pieces[i], numbers[i]))
                return false;
        major = numbers[0];
        minor = numbers[1];
        release = numbers[2];
        build = numbers[3];
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Misc.SplitVersionString\r\n") + QString::fromUtf8(e.what()));
        return false;
    }
}

QString GetProgramTitle() {
    return QStringLiteral("ZELK ") + GetZelkVersion() + QStringLiteral(" - ") + QStringLiteral("Ruzadidazazo") +
           QStringLiteral(" 64-bit");
}

QString GetProgramTitleAndBuildDate(bool withCopyright) {
    QString title = QStringLiteral("ZELK ") + GetZelkVersion() + QStringLiteral("  -  Build Date ") +
                    Platform::ProgramBuildDate;
    if (withCopyright) {
        // Without version information there is no copyright to show.
        const QString copyright = Platform::HasVersionResource() ? GetExeVersionInfo(1) : QString();
        const qsizetype comma = copyright.indexOf(u',');
        title += QStringLiteral("  -  ") + (comma >= 0 ? copyright.left(comma) : QString());
    }
    return title;
}

// ---- Helpers ------------------------------------------------------------------

QString DateToStrYMD(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QDate StrToDateYMD(const QString& text) {
    // Year, month and day with "-" between, as the platform's date parser reads them.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    QDate date;
    if (m.hasMatch()) {
        int year = m.captured(1).toInt();
        if (m.captured(1).size() <= 2)
            year += year < 50 ? 2000 : 1900;  // two-digit years as the platform takes them
        date = QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
    }
    if (!date.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return date;
}

QString BytesToMBStr(int32_t bytes) { return FloatToFixedStr(bytes / 1048576.0, 2) + QStringLiteral(" MB"); }

uint32_t InvertColor(uint32_t color) { return ~color & 0x00FFFFFFu; }

void SwapIntegers(int32_t& a, int32_t& b) { std::swap(a, b); }

void QuickSortIntegers(std::span<int32_t> values, int left, int right) {
    // Bounds outside the array would sort memory that is not there.
    left = std::max(left, 0);
    right = std::min(right, int(values.size()) - 1);
    if (left >= right)
        return;
    const int32_t pivot = values[size_t((left + right) / 2)];
    int i = left, j = right;
    do {
        while (values[size_t(i)] < pivot)
            ++i;
        while (values[size_t(j)] > pivot)
            --j;
        if (i <= j) {
            std::swap(values[size_t(i)], values[size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (left < j)
        QuickSortIntegers(values, left, j);
    if (i < right)
        QuickSortIntegers(values, i, right);
}

bool IsDigitChar(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsUpperCaseLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsLowerCaseLetter(QChar c) { return c >= u'a' && c <= u'z'; }
bool IsBackspaceOrDelete(QChar c) { return c.unicode() == 8 || c.unicode() == 127; }
bool IsBlankChar(QChar c) { return c == u' '; }
bool IsMinusChar(QChar c) { return c == u'-'; }
bool IsClipboardControlChar(QChar c) { return c.unicode() == 3 || c.unicode() == 22 || c.unicode() == 24; }

void OpenExternalFile(const QString& fileName, int) {
    QString error;
    if (!Platform::OpenWithAssociatedProgram(fileName, error))
        InternalErrorMessage(QStringLiteral("Misc.OpenExternalFile: ") + fileName + QStringLiteral("\r\n") + error);
}

bool IsFileInUse(const QString& fileName) {
    try {
        if (!QFileInfo::exists(fileName))
            return false;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadWrite))
            return true;
        // Another program that holds a lock on it is using it.
        const int handle = file.handle();
        if (::flock(handle, LOCK_EX | LOCK_NB) != 0)
            return true;
        ::flock(handle, LOCK_UN);
        return false;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("Misc.IsFileInUse.Filename: ") + fileName);
        return false;
    }
}

QString GetObjectTypeText(int objectType, bool asIdentifier) {
    const QString objectWord = QStringLiteral("_") + s_Object;
    switch (objectType) {
    case 1: return asIdentifier ? s_Point + objectWord : s_PointObject;
    case 2: return asIdentifier ? s_Line + objectWord : s_LineObject;
    case 3: return asIdentifier ? s_Area + objectWord : s_AreaObject;
    case 4:
    case 5: return asIdentifier ? s_Text + objectWord : s_TextObject;
    case 6: return asIdentifier ? s_Line + s_Text + objectWord : s_LineTextObject;
    case 7: return asIdentifier ? s_Rectangle + objectWord : s_RectangleObject;
    case 11: return s_Circle;
    case 12: return s_Dot;
    default: return QString();
    }
}

bool ConfirmOutOfArea() { return AskOkCancel(s_OutOfArea, QString(), kOutOfAreaHelpContext) == Platform::IDOK; }

bool PreferFirstAlternative(const QString& languageName) {
    static constexpr int NonUsEnglish[] = {2057,  3081,  5129,  6153,  7177,  12297,
                                           13321, 14345, 15369, 16393, 17417, 18441};
    if (!languageName.contains(QStringLiteral("English")))
        return true;
    const int system = Platform::SystemDefaultLanguageId();
    return std::find(std::begin(NonUsEnglish), std::end(NonUsEnglish), system) == std::end(NonUsEnglish);
}

bool AlwaysTrue() { return true; }
bool AlwaysFalse() { return false; }

// ---- Diagnostic hooks -----------------------------------------------------------

void DebugOutput(const QString&) {}
void DebugObjectMessage(uint32_t, const QString&) {}
void DebugStep() {}
void DebugStart() {}

void SetWgs84ConversionHook(TWgs84ConversionHook hook) { Wgs84Conversion = hook; }

void WritePointWgs84ToDebugFile(int32_t x, int32_t y) {
    if (!Wgs84Conversion)
        return;
    double latitude = 0, longitude = 0;
    switch (Wgs84Conversion(x, y, latitude, longitude)) {
    case TWgs84Conversion::NoCoordinateSystem:
        return;
    case TWgs84Conversion::Failed:
        InternalErrorMessage(QStringLiteral("WritePointWgs84ToDebugFile"));
        return;
    case TWgs84Conversion::Converted:
        OutputDebugText(FloatToPointStr(latitude, 8) + QStringLiteral("; ") + FloatToPointStr(longitude, 8));
        return;
    }
}

// ImportCsvAndXyzFiles.cpp — delimited point lists into map objects.
#include "exchange/ImportCsvAndXyzFiles.h"

#include <cmath>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

namespace ImportCsvAndXyzFiles {

namespace {

// Passed both to the error box of CsvReport and to the box of ShowSummary, so errors and the final
// counts open the same help topic.
constexpr int CsvHelpContext = 1129;
const QString CsvCommand = QStringLiteral("TImportCsvAndXyzFilesDlg.Command: ");
const QString CsvImportFile = QStringLiteral("TImportCsvAndXyzFilesDlg.ImportFile: ");

// How the bytes of a file become text: the byte-order mark, else UTF-8 when
// the whole file is valid UTF-8, else the 8-bit code page of the settings.
enum class TCsvEncoding { Utf8, Utf16Le, Utf16Be, Legacy };

// A file read line by line with a bounded line length, so that a file of any
// size takes the same memory. Lines end at LF, CR LF or a lone CR.
class TCsvLineReader {
public:
    // Must succeed before any other call: it fixes Encoding for the whole file and leaves the file
    // position at the first byte of text. False means only that the file could not be opened.
    bool Open(const QString& fileName) {
        File.setFileName(fileName);
        if (!File.open(QIODevice::ReadOnly))
            return false;
        // Peeking leaves the position at 0, so a file without a mark keeps its first bytes, and
        // each branch skips just its own mark of 3 or 2 bytes. A mark left in the text would
        // become part of the first field, which then would not read as a number.
        const QByteArray head = File.peek(3);
        if (head.startsWith("\xEF\xBB\xBF")) {
            Encoding = TCsvEncoding::Utf8;
            File.skip(3);
        } else if (head.startsWith("\xFF\xFE")) {
            Encoding = TCsvEncoding::Utf16Le;
            File.skip(2);
        } else if (head.startsWith("\xFE\xFF")) {
            Encoding = TCsvEncoding::Utf16Be;
            File.skip(2);
        } else {
            Encoding = IsValidUtf8() ? TCsvEncoding::Utf8 : TCsvEncoding::Legacy;
        }
        return true;
    }
    int64_t Size() const { return File.size(); }
    // The file is read ahead in blocks, so File.pos() alone would run in front of the lines
    // delivered. With 1048576 bytes read and buffered and At at 300, the result is 300.
    int64_t Position() const { return File.pos() - Buffer.size() + At; }
    // False at the end of the file; tooLong when the line passed the limit
    // (the rest of it is skipped).
    bool ReadLine(QString& line, bool& tooLong) {
        tooLong = false;
        QByteArray bytes;
        const int unit = Encoding == TCsvEncoding::Utf16Le || Encoding == TCsvEncoding::Utf16Be ? 2 : 1;
        // The limit counts bytes, before decoding: a UTF-8 character takes at most 4 and a UTF-16
        // unit 2, so no line within MaxLineLength is refused here. The exact test on characters
        // follows after Decode.
        const qsizetype limit = MaxLineLength * (unit == 2 ? 2 : 4);
        bool any = false;
        // The LF of a CR LF whose CR ended the line before.
        if (AfterCr) {
            // The LF is dropped at the start of the next call and not right after the CR, because
            // it may lie in a block not read yet. The size is tested again after Fill, which can
            // bring less than a whole unit.
            AfterCr = false;
            if ((At + unit <= Buffer.size() || Fill()) && At + unit <= Buffer.size() && IsLineEnd(At, '\n'))
                At += unit;
        }
        for (;;) {
            if (At >= Buffer.size() && !Fill())
                break;
            any = true;
            qsizetype end = -1;
            if (unit == 1) {
                const char* from = Buffer.constData() + At;
                const size_t left = size_t(Buffer.size() - At);
                const void* lf = std::memchr(from, '\n', left);
                // The search for CR stops at the LF already found, so a file with plain LF ends is
                // not scanned to the end of the buffer for each line. In "ab\r\ncd" LF is at 3 and
                // CR at 2, so end is 2 and the next call drops the LF.
                const void* cr = std::memchr(from, '\r', lf ? size_t(static_cast<const char*>(lf) - from) : left);
                const void* first = cr ? cr : lf;
                end = first ? static_cast<const char*>(first) - Buffer.constData() : -1;
            } else {
                // Steps by whole units, because a byte search could match half of a character or
                // the second half of one and the first of the next.
                for (qsizetype i = At; i + unit <= Buffer.size(); i += unit)
                    if (IsLineEnd(i, '\n') || IsLineEnd(i, '\r')) {
                        end = i;
                        break;
                    }
            }
            // Without a line end in the buffer, all whole units up to its end belong to this line,
            // and the loop goes on with the next block. A line may therefore span several blocks.
            const qsizetype stop = end >= 0 ? end : Buffer.size() - (Buffer.size() - At) % unit;
            if (!tooLong) {
                bytes.append(Buffer.constData() + At, stop - At);
                if (bytes.size() > limit) {
                    // The bytes collected are dropped but the loop runs on to the line end, so the
                    // next call starts at a true line start. Such a line comes back empty with
                    // tooLong set, and callers must test tooLong before they judge the line by its
                    // length.
                    tooLong = true;
                    bytes.clear();
                }
            }
            if (end >= 0) {
                AfterCr = IsLineEnd(end, '\r');
                At = end + unit;
                break;
            }
            if (stop == At) {
                // An odd byte at the end of a UTF-16 file: keep it for the next fill.
                if (!Fill())
                    break;
                continue;
            }
            At = stop;
        }
        // Reached without any byte only at the end of the file. A last line without a line end is
        // still delivered, and a final line end adds no empty line: "1;2\n3;4" and "1;2\n3;4\n"
        // both give two lines.
        if (!any)
            return false;
        line = Decode(bytes);
        if (line.size() > MaxLineLength)
            tooLong = true;
        return true;
    }

private:
    // Reads in blocks of 1 MiB to keep memory bounded. One decoder serves all blocks, since it
    // remembers a character cut at a block border; a new one per block would take the two halves
    // for errors.
    bool IsValidUtf8() {
        QStringDecoder d(QStringConverter::Utf8);
        while (!File.atEnd()) {
            // The decoding runs only when its result is taken.
            const QString chunk = d.decode(File.read(1 << 20));
            if (d.hasError())
                break;
        }
        const bool ok = !d.hasError();
        // The test has moved the position, and ReadLine must begin at the first byte.
        File.seek(0);
        return ok;
    }
    // Puts the next block behind the bytes not yet consumed and restarts At at 0, so indices into
    // Buffer taken before the call are no longer valid. At the end of the file it returns false
    // and leaves Buffer and At as they were.
    bool Fill() {
        const QByteArray rest = Buffer.mid(At);
        const QByteArray more = File.read(1 << 20);
        if (more.isEmpty())
            return false;
        Buffer = rest + more;
        At = 0;
        return true;
    }
    // The caller makes sure that a whole unit lies at i. In UTF-16 both bytes are compared: U+010A
    // is stored as 0A 01 in little-endian order and must not pass for a line feed.
    bool IsLineEnd(qsizetype i, char end) const {
        const char* b = Buffer.constData() + i;
        switch (Encoding) {
        case TCsvEncoding::Utf16Le: return b[0] == end && b[1] == 0;
        case TCsvEncoding::Utf16Be: return b[0] == 0 && b[1] == end;
        default: return b[0] == end;
        }
    }
    QString Decode(const QByteArray& b) const {
        switch (Encoding) {
        case TCsvEncoding::Utf8: return QString::fromUtf8(b);
        case TCsvEncoding::Utf16Le: return QStringDecoder(QStringConverter::Utf16LE).decode(b);
        case TCsvEncoding::Utf16Be: return QStringDecoder(QStringConverter::Utf16BE).decode(b);
        case TCsvEncoding::Legacy: return AnsiCodePage::ToUnicode(b);
        }
        return QString();
    }

    QFile File;
    TCsvEncoding Encoding = TCsvEncoding::Utf8;
    QByteArray Buffer;
    // Index in Buffer of the first byte not yet consumed; it stays between 0 and Buffer.size().
    qsizetype At = 0;
    // Carries over from one ReadLine to the next that the last line ended in CR, so that a
    // following LF does not count as an empty line.
    bool AfterCr = false;
};

QString CsvQuoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Reports through an ordinary error box: the text names the file and what is
// wrong with it in words; where in the program it was found goes to the log.
void CsvReport(const QString& text, const QString& where) {
    SilentErrorLog(where + text);
    ErrorMessage(text, QString(), CsvHelpContext, false);
}

QString CsvName(const QString& fileName) { return CsvQuoted(QDir::toNativeSeparators(fileName)); }

// The counts run on over all files of one Command, so the number named for a failing second file
// includes the objects made from the first.
QString CsvKept(const TCounts& counts) {
    if (counts.iPointUsed == 0)
        return QStringLiteral("No object was made from it.");
    return counts.iPointUsed == 1 ? QStringLiteral("The object made before it was kept.")
                                  : QStringLiteral("The %1 objects made before it were kept.").arg(counts.iPointUsed);
}

// Why a line cannot be cut into the fields the settings read, in words.
QString CsvWhyInvalid(bool tooLong, qsizetype fieldCount, const TSettings& s) {
    if (tooLong)
        return QStringLiteral("it is longer than %1 characters").arg(MaxLineLength);
    if (fieldCount > MaxFieldCount)
        return QStringLiteral("it has %1 fields, more than the %2 a line may have").arg(fieldCount).arg(MaxFieldCount);
    struct Wanted { int field; const char* name; };
    // Field numbers count from 1, and 0 stands for a field not used, which can never exceed
    // fieldCount and so is not listed. With fields 1, 2, 3 and 4 wanted and a line of 2, the text
    // reads "it has 2 fields, so the height (field 3) and the text (field 4) are missing".
    const Wanted wanted[] = {{s.EastingField, "easting"}, {s.NorthingField, "northing"},
                             {s.HeightField, "height"}, {s.TextField, "text"}};
    QStringList missing;
    for (const Wanted& w : wanted)
        if (w.field > fieldCount)
            missing << QStringLiteral("the %1 (field %2)").arg(QLatin1String(w.name)).arg(w.field);
    return QStringLiteral("it has %1 field%2, so %3 %4 missing")
        .arg(fieldCount)
        .arg(fieldCount == 1 ? QString() : QStringLiteral("s"))
        .arg(missing.join(QStringLiteral(" and ")))
        .arg(missing.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

// The finite test also refuses texts that convert to infinity or NaN, which would otherwise go on
// into the coordinate calculation.
bool CsvNumber(const QString& field, double& v) { return TryTextToFloat(field.trimmed(), v) && std::isfinite(v); }

bool CsvEndsWith(const QString& f, const char* ext) { return f.endsWith(QLatin1String(ext), Qt::CaseInsensitive); }

// The progress calls take int; a larger value is capped instead of wrapping to a negative one.
int LongWorkInt(int64_t v) { return int(std::min<int64_t>(v, INT32_MAX)); }

}  // namespace

bool Check(const QString& fileName) { return CsvEndsWith(fileName, ".xyz") || CsvEndsWith(fileName, ".csv"); }

// A null QChar means the line is too short to judge. The order decides when several candidates
// occur: "1,5;2,5" gives ';', so decimal commas do not split the numbers.
QChar DetectSeparator(const QString& line) {
    if (line.size() <= 5)
        return QChar();
    for (const QChar c : {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(','), QLatin1Char('|')})
        if (line.contains(c))
            return c;
    // Returned even when the line contains no blank; Command notices that case because the split
    // then gives a single field.
    return QLatin1Char(' ');
}

// False only when the file cannot be opened. An empty file gives true and an empty line, and
// Command tells the two apart by the file size.
bool ReadFirstLine(const QString& fileName, QString& line) {
    line.clear();
    TCsvLineReader r;
    if (!r.Open(fileName))
        return false;
    bool tooLong = false;
    if (r.ReadLine(line, tooLong) && tooLong)
        line = line.left(MaxLineLength);
    return true;
}

void LoadData(int32_t& pointSymbol, int32_t& textSymbol) {
    // Set before anything can fail, so without a map or after an exception a number not read stays
    // -1.
    pointSymbol = textSymbol = -1;
    try {
        if (!CurrentKmd)
            return;
        pointSymbol = GetIntField(CurrentKmd->ImportCsvPar, QLatin1Char('n'), -1);
        textSymbol = GetIntField(CurrentKmd->ImportCsvPar, QLatin1Char('t'), -1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TImportCsvAndXyzFilesDlg.LoadData"), ExceptionText(e));
    }
}

void SaveData(int32_t pointSymbol, int32_t textSymbol) {
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        // A number of 0 or less means nothing was chosen, and the number stored earlier is kept.
        if (pointSymbol > 0)
            SetIntField(kmd->ImportCsvPar, QLatin1Char('n'), pointSymbol);
        if (textSymbol > 0)
            SetIntField(kmd->ImportCsvPar, QLatin1Char('t'), textSymbol);
        kmd->SavePStringType(kmd->ImportCsvPar, ImportCsvRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TImportCsvAndXyzFilesDlg.SaveData"), ExceptionText(e));
    }
}

// Appends the objects of one file to the current map and adds to counts, which it does not reset.
// False stops the whole import: the file did not open, a line was invalid, the user aborted or an
// exception came. Objects already made stay in the map. A point that cannot be placed is merely
// counted and does not stop anything.
bool ImportFile(const QString& fileName, const TSettings& s, QChar separator, TCounts& counts) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    TCsvLineReader reader;
    if (!reader.Open(fileName)) {
        CsvReport(QStringLiteral("Can not open file %1: it is missing or cannot be read. Nothing was imported from it; "
                                 "the files after it were not read.").arg(CsvName(fileName)),
                  CsvImportFile);
        return false;
    }
    // The file size is the total: counting lines first would read the file twice.
    const int64_t size = std::max<int64_t>(reader.Size(), 1);
    // Scales sizes beyond the int range down to it. A file of 4294967294 bytes gets 0.5, so
    // position 1000 is shown as 500; smaller files keep 1.0. The total and the positions must use
    // the same factor.
    const double progressScale = size > INT32_MAX ? double(INT32_MAX) / double(size) : 1.0;
    LongWork::ShowProgressOnStatusBar(s_Importing, QString(), LongWorkInt(int64_t(size * progressScale)), 1000, true);
    LongWork::ForgetAbort();
    UserAbort = false;
    bool result = true;
    try {
        // The highest field number used is the least number of fields a line must have. Unused
        // fields are 0 and do not raise it, while easting and northing must be 1 or more, since
        // they are used as index plus 1 without a test.
        const int least = std::max({s.EastingField, s.NorthingField, s.HeightField, s.TextField});
        const TScaleAndCooSystem& cs = *kmd->ScaleCs;
        const TRealWorldToMap toMap(cs);
        TCooTransformation tr;
        // Lives until the end of the try block, so it has ended before the catch handler or
        // CloseProgress runs, whichever way the loop is left.
        TKmd::TObjectBatch batch(*kmd);
        QString line;
        bool tooLong = false;
        for (int64_t number = 1; reader.ReadLine(line, tooLong); ++number) {
            // Tested before the lines are filtered, so header and short lines count too, and
            // number is the true line number shown in the error text. An abort gives no message
            // here, it only returns false.
            if (number % 1000 == 0) {
                LongWork::Progress(LongWorkInt(int64_t(reader.Position() * progressScale)),
                                   LongWorkInt(int64_t(reader.Position() * progressScale)));
                LongWork::TestAbort();
                if (UserAbort) {
                    result = false;
                    break;
                }
            }
            if (number == 1 && s.isFirstLineHeader)
                continue;
            // Blank and very short lines are passed over without being counted. A line that is too
            // long may arrive empty, so it is let through to be reported below.
            if (!tooLong && line.size() <= 6)
                continue;
            // Empty parts are kept, so two blanks in a row enclose an empty field: "1  2" gives
            // three fields, and 2 is field 3.
            const QStringList fields = tooLong ? QStringList() : line.split(separator);
            if (tooLong || fields.size() < least || fields.size() > MaxFieldCount) {
                CsvReport(QStringLiteral("Invalid data in line %1 of %2: %3.\r\n%4\r\n%5 The rest of this file and the "
                                         "files after it were not read.")
                              .arg(number)
                              .arg(CsvName(fileName), CsvWhyInvalid(tooLong, fields.size(), s), line.left(200),
                                   CsvKept(counts)),
                          CsvImportFile);
                result = false;
                break;
            }
            double e = 0, n = 0;
            if (!CsvNumber(fields[s.EastingField - 1], e) || !CsvNumber(fields[s.NorthingField - 1], n)) {
                // Text where a number should be costs only this line, unlike a missing field,
                // which ends the import.
                ++counts.iPointNotUsed;
                continue;
            }
            if (s.Wgs84) {
                double z = 0, ge = 0, gn = 0;
                bool ok = false;
                try {
                    // Takes the northing value before the easting value. An exception is caught
                    // for the single point, so a position that cannot be converted is counted and
                    // the loop goes on.
                    ok = tr.CalculateCoo(n, e, 0, ge, gn, z, cs.GridZone, false);
                } catch (const std::exception&) {
                    ok = false;
                }
                if (!ok || !std::isfinite(ge) || !std::isfinite(gn)) {
                    ++counts.iPointNotUsed;
                    continue;
                }
                e = ge;
                n = gn;
            }
            TPoint p;
            // The unit factor applies to the values after the WGS 84 conversion as well, not only
            // to those taken straight from the file.
            if (!toMap.Map(e * s.EastingNorthingUnitFactor, n * s.EastingNorthingUnitFactor, p)
                || !CheckPointInsideDrawingArea(p)) {
                ++counts.iPointNotUsed;
                continue;
            }
            // A missing or unreadable height does not reject the point; it gets height 0.
            double height = 0;
            if (s.HeightField > 0 && !CsvNumber(fields[s.HeightField - 1], height))
                height = 0;
            if (s.isCreatePointObjects) {
                // LMain is the shared work object that AppendObject puts into the map, so it is
                // set up anew for each object, and the height is set after that and before the
                // append.
                LMain.Init(s.PointSymbolNumber, otPoint, 0, 0);
                LMain.AddPoint(p);
                LMain.SetHeightMeter(height);
                if (kmd->AppendObject(0, 0, isNormal, true, true))
                    ++counts.iPointUsed;
            }
            // Independent of the point object: a line can give both, and each counts. Ten lines
            // with both options on give iPointUsed 20, while iPointNotUsed counts lines.
            if (s.isCreateTextObjects && s.TextField > 0) {
                LMain.NewTextObject(s.TextSymbolNumber, p, fields[s.TextField - 1].left(TZelkObject::MaxTextLength));
                LMain.SetHeightMeter(height);
                if (kmd->AppendObject(0, 0, isNormal, true, true))
                    ++counts.iPointUsed;
            }
        }
    } catch (const std::exception& e) {
        CsvReport(QStringLiteral("%1 could not be read to its end (%2). %3 The files after it were not read.")
                      .arg(CsvName(fileName), ExceptionText(e), CsvKept(counts)),
                  CsvImportFile);
        result = false;
    }
    LongWork::CloseProgress();
    return result;
}

void ShowSummary(const TCounts& c) {
    ShowMessageBox(s_ImportedPoints + QStringLiteral(": ") + QString::number(c.iPointUsed) + QStringLiteral("\r\n")
                       + s_NotImportedPoints + QStringLiteral(": ") + QString::number(c.iPointNotUsed),
                   QString(), CsvHelpContext, Platform::MB_OK, false);
}

// Checks everything it can before the first object is made, then asks the dialog, then imports
// file by file and stops at the first failure. False means a failure or an abort.
bool Command(const QStringList& files) {
    if (!CurrentKmd || !MapIsOpen)
        return false;
    try {
        if (files.isEmpty()) {
            CsvReport(QStringLiteral("File list is empty! No file was given to import, so nothing was imported."),
                      CsvCommand);
            return false;
        }
        // The whole list is checked first, so a wrong name in last place is found before any file
        // has changed the map.
        for (const QString& f : files)
            if (!Check(f)) {
                CsvReport(QStringLiteral("Invalid file %1 in list! Only files whose names end in .csv or .xyz can be "
                                         "imported here. Nothing was imported.").arg(CsvName(f)),
                          CsvCommand);
                return false;
            }
        if (!CurrentKmd->ScaleCs->IsRealWorldCord) {
            CsvReport(QStringLiteral("No real world coordinate settings! The map has no real-world coordinates, so the "
                                     "points cannot be placed; nothing was imported. Please change settings in "
                                     "'Map' -> 'Scale and Coordinate System'."),
                      CsvCommand);
            return false;
        }
        QString first;
        if (!ReadFirstLine(files.first(), first)) {
            CsvReport(QStringLiteral("Can not open file %1: it is missing or cannot be read. Nothing was imported.")
                          .arg(CsvName(files.first())),
                      CsvImportFile);
            return false;
        }
        // Up to 3 bytes also covers a file that holds nothing but a byte-order mark.
        if (first.isEmpty() && QFile(files.first()).size() <= 3) {
            CsvReport(QStringLiteral("The file %1 is empty: nothing was imported.").arg(CsvName(files.first())), CsvCommand);
            return false;
        }
        TPrepared p;
        // Found in the first file only and used for all of them, as are the field numbers chosen
        // in the dialog.
        p.cSeparator = DetectSeparator(first);
        if (p.cSeparator.isNull()) {
            CsvReport(QStringLiteral("Separator not found in file %1: its first line has 5 characters or fewer, too few "
                                     "to tell how the fields are separated. Nothing was imported.")
                          .arg(CsvName(files.first())),
                      CsvCommand);
            return false;
        }
        p.Fields = first.split(p.cSeparator);
        if (p.Fields.size() <= 1) {
            CsvReport(QStringLiteral("Invalid separator in file %1: its first line is a single field, with no ';', tab, "
                                     "',', '|' or blank between fields. Nothing was imported.")
                          .arg(CsvName(files.first())),
                      CsvCommand);
            return false;
        }
        // Shortens only what the dialog gets; ImportFile refuses a line with more fields unless it
        // is skipped as the header.
        if (p.Fields.size() > MaxFieldCount)
            p.Fields = p.Fields.mid(0, MaxFieldCount);
        LoadData(p.LastPointSymbol, p.LastTextSymbol);
        TSettings s;
        // Cancel is not a failure, so the result is true although nothing was imported; the same
        // holds when no dialog is installed.
        if (!DialogHook || !DialogHook(p, s))
            return true;
        TCounts counts;
        for (const QString& f : files)
            if (!ImportFile(f, s, p.cSeparator, counts)) {
                // Objects made before the stop remain, so they are flushed and drawn here too;
                // only the summary and the saving of the symbol choice are left out.
                CurrentKmd->FlushWork();
                RedrawScreen();
                return false;
            }
        SaveData(s.SelectedPointSymbol, s.SelectedTextSymbol);
        CurrentKmd->FlushWork();
        ShowSummary(counts);
        RedrawScreen();
        return true;
    } catch (const std::exception& e) {
        CsvReport(QStringLiteral("The import of the point files stopped (%1); the objects made before it stay.")
                      .arg(ExceptionText(e)),
                  CsvCommand);
        return false;
    }
}

}  // namespace ImportCsvAndXyzFiles

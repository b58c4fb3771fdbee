/*
 * Turns a map file of version 9, 10 or 11 into a work file in steps that depend on each other,
 * each failed step ending the conversion. Strings are read before objects: most go straight into
 * the work file, while those tied to an object wait in lists under its old number. The object pass
 * then takes them out, fills the shared LMain and MainObjectIndex for one object and appends it,
 * so both hold only the object in hand. A damaged object is reported and left out, and the pass
 * goes on.
 */
#include "document/Convert11.h"

#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "languages/Strings.h"
#include "document/Convert12.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/KmdFileParts.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace Convert11 {

namespace {

constexpr int32_t CourseRecType = 2;
constexpr int Convert11HelpOpenFailed = 1106;   // the help page of a map that fails to open
// Serves versions 9 and 10 too: TObject9 has the same size and keeps Sym, Otp, Ang, nItem, nText,
// Col, LineWidth and DiamFlags at the same offsets. Its _Res2 lies at offset 28, where Height is
// read. Mark, SnappingMark and ServerObjectId do not line up, and the object pass sets those
// itself instead of copying them.
constexpr uint32_t ObjectHeaderSize = sizeof(TObject11);

QString Number(uint64_t v) { return QString::number(v); }

// A string waiting for the object it belongs to; Number is its string number
// in the work file when it was appended there (layout objects).
struct TWaiting {
    QString Text;
    // -1 marks a string that was not appended and so has nothing to delete in the work file.
    int32_t Number = -1;
};

// Strings by old object number, each number's strings in list order: the
// first match is taken and leaves the list.
class TWaitingList {
public:
    void Add(uint32_t objIndex, const QString& s, int32_t number = -1) { Items[objIndex].push_back({s, number}); }
    // Returns false and leaves w alone when nothing waits for the number. An entry is erased with
    // its last string, so a deque found here is never empty and front() is valid. With two strings
    // under number 7, the first call gives the earlier one and the second call the later one.
    bool Take(uint32_t objIndex, TWaiting& w)
    {
        auto it = Items.find(objIndex);
        if (it == Items.end())
            return false;
        w = std::move(it->second.front());
        it->second.pop_front();
        if (it->second.empty())
            Items.erase(it);
        return true;
    }

private:
    std::unordered_map<uint32_t, std::deque<TWaiting>> Items;
};

QString DecodeRecord(int version, const QByteArray& bytes)
{
    if (version >= 11)
        return Convert12::Utf8Record(bytes);
    // The 8-bit text ends at the first zero byte, or fills the whole record when there is none.
    const qsizetype zero = bytes.indexOf('\0');
    return AnsiCodePage::ToUnicode(bytes.constData(), zero < 0 ? bytes.size() : zero);
}

QString TrimmedOfControls(const QString& s)
{
    // Cuts spaces as well as control characters, at the ends only; line breaks inside stay. Text
    // made up of nothing else gives an empty string.
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= 0x20)
        ++a;
    while (b > a && s[b - 1].unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}

}

QString ThreeDecimals(QString value)
{
    const qsizetype point = value.indexOf(QLatin1Char('.'));
    const qsizetype p = point + 1;   // counted from 1, 0 without a point
    // The zeros go in directly behind the point, before the digits already there, so the part
    // after it keeps its value as a whole number: 2.25 has p = 2 and two digits, and one insertion
    // makes 2.025. Three or more digits stay as they are.
    while (value.size() - p < 3)
        value.insert(p, QLatin1Char('0'));
    return value;
}

QString ConvertCsObjectString(const QString& s)
{
    QString r = s;
    // Field a must be set before the next line: the sort string is built from r with the code
    // already in a, and it then overwrites the first field the code came from.
    SetStrField(r, QLatin1Char('a'), GetFirstField(s));
    SetFirstField(r, KmdFileParts::CourseObjectSortString(r));
    for (char16_t code = u'b'; code <= u'h'; ++code) {
        const QString value = GetStrField(r, QChar(code));
        // Empty fields are skipped because ThreeDecimals would turn an empty value into 000 and so
        // create a field that was not there.
        if (!value.isEmpty())
            SetStrField(r, QChar(code), ThreeDecimals(value));
    }
    return r;
}

QString ConvertDisplayString(const QString& s)
{
    QString r = s;
    // A record without field v counts as 17 + 119 = 136 and is written with 148.
    SetIntField(r, QLatin1Char('v'), GetIntField(s, QLatin1Char('v'), DefaultScrollBarWidth + 119) + 12);
    return r;
}

bool OpenZelk9_10_11File(TKmd& Kmd, const QString& FileName, bool /*AsTemplate*/)
{
    const KmdFileParts::TLayoutObjectsListKept keepLayout(Kmd);
    const QString unit = QStringLiteral("Convert11.OpenZelk9_10_11File");
    Convert12::TOldMapReader reader(Kmd, unit);
    // Taken once, so all objects of the file get the same creation date.
    const double startTime = DateTimeToFileDate(QDateTime::currentDateTime());
    TFileHeader11 old;
    if (!reader.Step(QStringLiteral(".ReadFileHeader"), [&] {
        // Each step that fails says why itself.
        if (!reader.Open(FileName))
            return false;
        if (!reader.ReadAt(0, &old, sizeof old)) {
            RefuseMapFile(s_NotAMapFile, FileName);
            return false;
        }
        // Only 11.0.0 is refused; 11.0.1, for instance, goes on.
        if (old.Version == 11 && old.Subversion == 0 && old.SubSubversion == 0) {
            SilentErrorLog(QStringLiteral("Convert11.OpenZelk9_10_11File: ZELK 11 Beta file ") + FileName);
            ErrorMessage(QStringLiteral("This map file was written by a Beta release of ZELK 11, which this version "
                                        "cannot open. Open it in ZELK 11 and save it there first."),
                         QStringLiteral("\n\"") + FileName + QLatin1Char('"'), Convert11HelpOpenFailed, false);
            return false;
        }
        // Types 1 and 3 both become 1, any other type becomes 0.
        const uint8_t fileType = old.FileType == 1 || old.FileType == 3 ? 1 : 0;
        return reader.CreateWorkFile(fileType, FileName);
    }))
        return false;
    const int version = old.Version;

    TWaitingList csObjects, csPreviews, databaseStrings, layoutObjects;
    std::vector<QString> layoutTextFormats;
    bool relayWarning = false;
    if (!reader.Step(QStringLiteral(".ReadStrings"), [&] {
        return reader.ReadStrings(
            old.FirstStringIndexBlockPosition, QStringLiteral("FirstStringIndexBlk pointer out of file!"),
            [&](const TStringIndex& e, const QByteArray& bytes) {
                QString s = DecodeRecord(version, bytes);
                // Returns the new string's number. The callback has no result to report failure
                // with, so a failed append leaves it by exception.
                auto append = [&](const QString& text, int32_t type) {
                    const int32_t n = Kmd.AppendParString(text, type, e.ObjIndex);
                    if (n < 0)
                        throw std::runtime_error("append");
                    return n;
                };
                switch (e.RecType) {
                case CsObjectRecType:
                    s = ConvertCsObjectString(s);
                    // Text blocks become strings of their own type at once; the other
                    // course-setting strings wait for their object.
                    if (GetCharField(s, QLatin1Char('Y')) == QLatin1Char('t'))
                        append(s, TextBlockRecType);
                    else
                        csObjects.Add(e.ObjIndex, s);
                    break;
                case DisplayRecType:
                    append(ConvertDisplayString(s), DisplayRecType);
                    break;
                case CsPreviewRecType:
                    csPreviews.Add(e.ObjIndex, s);
                    break;
                case DatabaseRecType:
                    databaseStrings.Add(e.ObjIndex, s);
                    break;
                case LayoutObjectsRecType:
                    // Appended now and also kept waiting with its number, because only the object
                    // pass can tell whether the object is a layout object and the string may stay.
                    layoutObjects.Add(e.ObjIndex, s, append(s, LayoutObjectsRecType));
                    break;
                case LayoutTextFormatRecType:
                    // Kept in reading order, since objects refer to a format by its place in this
                    // list.
                    layoutTextFormats.push_back(s);
                    break;
                default:
                    if (e.RecType == CourseRecType) {
                        const QString y = GetStrField(s, QLatin1Char('Y'));
                        // Only remembers that such a course occurred, so that one warning covers
                        // them all after reading.
                        relayWarning = relayWarning || y.startsWith(QLatin1Char('o')) || y.startsWith(QLatin1Char('s'));
                    }
                    append(s, e.RecType);
                    break;
                }
            });
    }))
        return false;

    // Map notes: one string per line before, one record now.
    try {
        TNumStringList notes;
        if (Kmd.LoadPStringList(notes, MapNotesLineRecType) && notes.IsNotEmpty()) {
            QStringList lines;
            for (int i = 0; i < notes.Count(); ++i)
                lines << notes.Strings(i);
            // Saved before the line strings are deleted, so an exception while saving leaves the
            // lines in place. It is logged and the conversion goes on.
            Kmd.SavePStringType(TrimmedOfControls(lines.join(QStringLiteral("\r\n"))), MapNotesRecType);
            for (int i = 0; i < notes.Count(); ++i)
                Kmd.DeletePString(notes.GetNum(i));
        }
    } catch (const std::exception&) {
        InternalErrorMessage(unit + QStringLiteral(".ConvertMapNotes"));
    }
    if (KmdFeatures::IsCourseSetting(Kmd) && relayWarning)
        WarningMessage(s_CourseSettingRelayCoursesWarning, QString(), 0);

    if (!reader.Step(QStringLiteral(".LoadAllSymbols.SymbolIndex: "), [&] {
        return reader.ReadSymbols(version, old.FirstSymbolIndexBlockPosition);
    }))
        return false;

    if (!reader.Step(QStringLiteral(".ReadObjects"), [&] {
        return reader.ReadObjectIndex(old.ObjectIndexBlockPosition, [&](const TObjectIndex& e, uint32_t number) {
            TObjectIndex& m = MainObjectIndex;
            m = TObjectIndex();
            m.rc = e.rc;
            m.Pos = e.Pos;
            m.Len = e.Len;
            m.Sym = e.Sym;
            m.ObjType = e.ObjType;
            m.EncryptedMode = e.EncryptedMode;
            m.Status = e.Status;
            m.ViewType = e.ViewType;
            m.Color = e.Color;
            m.ImpLayer = e.ImpLayer;
            TObject11 header;
            if (!reader.ReadPlainObjectHeader(e, number, &header, ObjectHeaderSize))
                return;
            if (header.nItem < 1) {
                reader.Lost(&TFileDamage::Objects, QStringLiteral("Object %1: has no items").arg(number));
                return;
            }
            // nText is taken as unsigned, so a stored -1 means 65535, and the sum is made in 64
            // bits. An object with nItem 5 and nText 2 reads 7 items.
            const uint64_t items = uint64_t(uint32_t(header.nItem)) + uint16_t(header.nText);
            if (!reader.ReadObjectItems(e, number, ObjectHeaderSize, items, LMain.Poly))
                return;
            LMain.ClearObjectHeader();
            LMain.Sym = header.Sym;
            LMain.Otp = header.Otp;
            LMain._Customer = header._Customer;
            LMain.Ang = header.Ang;
            LMain.nItem = uint32_t(header.nItem);
            LMain.nText = uint16_t(header.nText);
            LMain.Col = header.Col;
            LMain.LineWidth = header.LineWidth;
            LMain.DiamFlags = header.DiamFlags;
            LMain.Height = header.Height;
            LMain._ServerObjectId = -1;
            LMain.Mark = 0;
            LMain.SnappingMark = 0;
            LMain.SetCreationDate(startTime);
            LMain.PolyToAllStrings();

            TWaiting w;
            if (csObjects.Take(number, w)) {
                LMain.ObjectString = w.Text;
                LMain.ObjectStringType = ostCsObject;
            }
            // Comes after the course-setting string, so a preview string replaces it when an
            // object has both.
            if (csPreviews.Take(number, w)) {
                LMain.ObjectString = w.Text;
                LMain.ObjectStringType = ostCsPreview;
            }
            if (databaseStrings.Take(number, w)) {
                if (GetFirstField(w.Text).isEmpty())
                    reader.Lost(&TFileDamage::Strings, QStringLiteral("Invalid database string left out: ")
                                      + QLatin1Char('"') + w.Text + QLatin1Char('"') + QStringLiteral("\nObjectIndex: ") + Number(Kmd.nIndex + 1));
                else
                    LMain.DatabaseString = w.Text;
            }
            // For a layout object the string appended earlier stays in the work file; for any
            // other symbol it is deleted again by its number.
            if (layoutObjects.Take(number, w)) {
                if (e.Sym == symLayoutObject) {
                    LMain.ObjectStringType = ostLayout;
                    if (!GetBoolField(w.Text, QLatin1Char('r'), true)) {
                        // The place is a raw byte of the index entry and may lie past the list:
                        // with 3 formats, places 0 to 2 find one and 3 gives an empty string, as
                        // does an object that is not text.
                        const size_t place = reinterpret_cast<const uint8_t*>(&e)[LayoutTextFormatByte];
                        const bool isText = LMain.Otp == otUnformattedText || LMain.Otp == otFormattedText;
                        LMain.ObjectString = isText && place < layoutTextFormats.size() ? layoutTextFormats[place] : QString();
                    }
                } else {
                    Kmd.DeletePString(w.Number);
                }
            }
            if (!Kmd.AppendObject(e.ViewType, e.ImpLayer, e.Status, false, true))
                reader.Lost(&TFileDamage::Objects, QStringLiteral("Object %1: cannot be appended to the work file").arg(number));
        });
    }))
        return false;
    return reader.Finish();
}

}

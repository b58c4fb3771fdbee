/*
 * Converts a map file of version 6, 7 or 8 into a new work file, reading the old records through
 * one reader and appending their converted form to the document. The header, colour table and
 * settings are read and checked first, because a fault there refuses the file, while a broken
 * symbol, string or object is counted as damage and left out. Colours, notes, symbols, strings,
 * settings and objects then follow in that order. Strings that belong to an object wait in memory,
 * or are noted under its old number, until the object has been appended and has its new number.
 * Objects therefore come last, and their texts also need the converted symbols for the character
 * set.
 */
#include "document/Convert8.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <QFileInfo>

#include "languages/Strings.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Convert11.h"
#include "document/Convert12.h"
#include "document/Convert8Symbols.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFileParts.h"
#include "document/LongWork.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/Symbols.h"

namespace Convert8 {

namespace {

// Prefix of the internal error messages; most callers add the step, such as ".ReadSymbols".
const QString Unit = QStringLiteral("Convert8.OpenZelk6_7_8File");

constexpr int HelpOpenFailed = 1106;
constexpr int32_t CsObjectRecType = 1;
constexpr int32_t ClassRecType = 3;
constexpr int32_t DbDatasetRecType = 4;
constexpr int32_t DatabaseRecType = 5;
constexpr int32_t CsPreviewRecType = 7;
constexpr int32_t BackgroundMapRecType = 8;
constexpr int32_t ColorRecType = 9;
constexpr int32_t SpotColorRecType = 10;
constexpr int32_t ZoomRecType = 12;
constexpr int32_t PrintRecType = 1026;
constexpr int32_t ViewRecType = 1030;
constexpr int32_t CsOptionsRecType = 1031;
constexpr int32_t ScaleRecType = 1039;
constexpr int32_t MapNotesRecType = 1061;
// Divisor for stored coordinates: 51200 is written as 2.
constexpr double MapUnitsPerMm = 25600;
// A four-byte link to the next block, then 256 four-byte record positions: 1028 bytes, the same as
// the int32_t block[257] that ReadSymbols fills.
constexpr uint32_t SymbolIndexBlockSize8 = 4 + 256 * 4;
constexpr uint32_t ObjectHeaderSize8 = sizeof(TObject8);
// Counted in units of 8 bytes, the size of one coordinate pair. ConvertObject takes a larger count
// as no text at all.
constexpr int32_t MaxObjectTextUnits8 = 8192;
// A string entry's own bytes in its block, counted with its record.
constexpr uint32_t StringEntrySize = sizeof(TStringIndex);
// The character set of the texts, in the reserved byte of text and line-text
// records that the old records kept it in.
constexpr size_t CharsetByte = 835;

struct TRenumbering { int32_t Old, New; };
// The old numbers are in the form OldSymbolNumber returns, so that step must come first: a stored
// 8151 becomes 815001 and then 14002.
constexpr TRenumbering CsRenumbering[] = {
    {801000, 16001}, {802000, 16002}, {810000, 15001}, {815000, 15002}, {815001, 14002},
    {815002, 14003}, {815003, 14001}, {815004, 15004}, {816000, 15003}, {817000, 15005},
    {820000, 17001}, {821000, 17002}, {822000, 17003}, {823000, 17004}, {824000, 17005},
    {825000, 17006}, {826000, 17007}, {830000, 703000}, {830001, 703001}, {831000, 704000},
};

QString Number(int64_t v) { return QString::number(v); }

// Strings waiting for the object they belong to, by old object number, each
// number's strings in file order: the first is taken and leaves the list.
class TWaitingStrings {
public:
    void Add(uint32_t objIndex, const QString& s) { Items[objIndex].push_back(s); }
    // Returns false and leaves s as it was when nothing waits for this object.
    bool Take(uint32_t objIndex, QString& s)
    {
        auto it = Items.find(objIndex);
        if (it == Items.end())
            return false;
        s = std::move(it->second.front());
        it->second.pop_front();
        // An emptied list is erased at once, so a number found in the map has at least one string
        // and front() is valid.
        if (it->second.empty())
            Items.erase(it);
        return true;
    }

private:
    std::unordered_map<uint32_t, std::deque<QString>> Items;
};

// 8-bit text up to its first zero byte.
QString AnsiText(const char* bytes, qsizetype length, int32_t codePage = 0)
{
    // Without a zero byte the full length is converted, so callers need not terminate their
    // buffers; a leading zero gives an empty text.
    const void* zero = std::memchr(bytes, 0, size_t(length));
    if (zero)
        length = static_cast<const char*>(zero) - bytes;
    return AnsiCodePage::ToUnicode(bytes, length, codePage);
}

// The file cannot be converted: one message that names it. A version we
// convert that cannot be read is damaged, and says what is wrong with it.
void Refuse(const QString& fileName, int version, const QString& damage = QString())
{
    // The damage text is used for versions 6 to 8. When the header could not be read the caller
    // passes the document's original version instead, which may lie outside that range and then
    // gets the general message.
    if (damage.isEmpty() || version < 6 || version > 8) {
        ErrorMessage(MergeMessageParts(s_ZelkCannotOpenThisZelkXFile, QString::number(version)),
                     QStringLiteral("\n\"") + fileName + QLatin1Char('"'), HelpOpenFailed, false);
        return;
    }
    ErrorMessage(QStringLiteral("The map file is damaged: %1. It cannot be opened; the file was not changed.").arg(damage),
                 QStringLiteral("\n\"") + fileName + QLatin1Char('"'), HelpOpenFailed, false);
}

QString MapUnitsField(QChar code, double v) { return MakeFloatField(code, v / MapUnitsPerMm, 6); }

// The text of LMain from the 8-bit bytes after its coordinates, in the code
// page of its text symbol's character set.
void TextToUnicode(TKmd& Kmd)
{
    // Needs LMain.Sym, nItem and nText set and Poly filled with coordinates and text. If the
    // conversion throws, the object goes on with an empty text.
    try {
        int32_t charset = 0;
        const TBaseSym* sm = nullptr;
        // Charset 0 stays in force when the symbol is missing, is of another type or is too short.
        // The size is tested before the byte is read, to stay inside the record.
        if (Kmd.GetSymInfo(LMain.Sym, sm) && sm && (sm->Otp == stTextSym || sm->Otp == stLineTextSym)
            && sm->Size >= int32_t(sizeof(TLTextSym)))
            charset = sm->Bytes()[CharsetByte];
        const int32_t codePage = AnsiCodePage::CharsetToCodePage(charset);
        // The text starts right after the last coordinate, and nText counts units of 8 bytes: 3
        // units give 24 bytes to search for the closing zero.
        const auto* bytes = reinterpret_cast<const char*>(LMain.Poly.data() + LMain.nItem);
        LMain.Text = AnsiText(bytes, qsizetype(LMain.nText) * 8, codePage);
    } catch (const std::exception& e) {
        LMain.Text.clear();
        InternalErrorMessage(QStringLiteral("Covert8.TextToUnicode"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

// Points CurrentKmd at the document being converted for the services that
// work on the current document; the previous one comes back at the end.
class TCurrentDocument {
public:
    // The destructor does the restoring, so the previous document comes back on an exception too.
    // Copying is barred because a copy would restore it a second time, at the wrong moment.
    explicit TCurrentDocument(TKmd& kmd) : Saved(CurrentKmd) { CurrentKmd = &kmd; }
    ~TCurrentDocument() { CurrentKmd = Saved; }
    TCurrentDocument(const TCurrentDocument&) = delete;
    TCurrentDocument& operator=(const TCurrentDocument&) = delete;

private:
    TKmd* Saved;
};

// An index entry kept with its decoded text, so that the strings can be looked through as a whole
// before the first one is converted.
struct TOldString {
    TStringIndex Entry;
    QString Text;
};

// The state of converting one file. It fills up as Run goes from step to step, so an instance
// serves a single run, and the document must outlive it.
class TConversion {
public:
    TConversion(TKmd& kmd, const QString& fileName, bool asTemplate)
        : Kmd(kmd), FileName(fileName), AsTemplate(asTemplate), Reader(kmd, Unit)
    {
    }
    // Runs on whichever path Run ends, so the progress display does not stay behind after an
    // error.
    ~TConversion() { LongWork::CloseProgress(); }

    bool Run();

private:
    TKmd& Kmd;
    const QString FileName;
    const bool AsTemplate;
    Convert12::TOldMapReader Reader;
    TFileHeader8 Old;
    // Stays 0 until the header has been read, which Run uses to tell that no version is known.
    int Version = 0;
    QString Damage;   // what is wrong with a file of a version we convert
    // Applies to symbols and objects alike: if just one side were renumbered, objects would no
    // longer match their symbols.
    bool Renumber = false;
    std::unique_ptr<TSymbolHeader8> SymbolHeader = std::make_unique<TSymbolHeader8>();
    TSetup8 Setup{};
    // Names in table order, decoded once, since colours and background maps refer to a separation
    // by its index.
    QStringList Separations;
    // Filled by ConvertStrings and emptied by ConvertObject, which stores the text in the object
    // itself instead of as a string record.
    TWaitingStrings CsObjects, CsPreviews, DatabaseStrings;
    // The work file's strings that belong to an old object, by its number.
    std::unordered_map<uint32_t, std::vector<int32_t>> StringsOfObject;

    bool ReadFixedParts();
    void WriteColors();
    bool WriteMapNotes();
    void ReadSymbols();
    std::vector<TOldString> ReadStringRecords();
    void ConvertStrings();
    bool WriteSettings();
    void ReadObjects();
    bool ConvertObject(const TObjectIndex8& e, uint32_t oldNumber);
    int32_t Append(const QString& s, int32_t recType, uint32_t objIndex);
};

// On false, Damage tells what is wrong; it stays empty when the version is not one converted here,
// and the user then gets the general message.
bool TConversion::ReadFixedParts()
{
    const auto damaged = [this](const char* why) {
        Damage = QLatin1String(why);
        return false;
    };
    if (!Reader.ReadAt(0, &Old, sizeof Old))
        return damaged("it is shorter than its header");
    Version = Old.Version;
    if (Version < 6 || Version > 8)
        return false;
    // Tested before the cast to unsigned further down, which would turn a negative position into a
    // huge offset.
    if (Old.SetupPosition < 0)
        return damaged("its settings lie outside the file");
    Renumber = Version == 8 && Old.FileType == 3;
    if (!Reader.ReadAt(SymbolHeaderPosition8, SymbolHeader.get(), sizeof(TSymbolHeader8)))
        return damaged("it ends inside its colour table");
    const TSymbolHeader8& sh = *SymbolHeader;
    // These counts bound later loops over fixed-size arrays, so a value out of range would read
    // past their ends.
    if (sh.ColorCount < 0 || sh.ColorCount > MaxColors8 || sh.SeparationCount < 0 || sh.SeparationCount > MaxSeparations8)
        return damaged("its colour table holds impossible counts");
    // Fields past the bytes the file gives stay 0, whatever file came before.
    const int32_t setupBytes = std::min<int32_t>(Old.SetupSize, int32_t(sizeof(TSetup8)));
    // A size of 0 or less skips the read and leaves the settings zeroed; a size above the
    // structure is cut to it.
    if (setupBytes > 0 && !Reader.ReadAt(uint32_t(Old.SetupPosition), &Setup, uint32_t(setupBytes)))
        return damaged("its settings lie past the end of the file, which looks cut off");
    // Bounds the loop over ZoomList in WriteSettings.
    if (Setup.ZoomCount < 0 || Setup.ZoomCount > MaxZoomEntries8)
        return damaged("its settings hold impossible counts");
    for (int j = 0; j < sh.SeparationCount; ++j)
        Separations << ShortStringToText(sh.Separations[j].Name, int(sizeof sh.Separations[j].Name));
    return true;
}

// Writes the string with the object's old number for now and throws when it cannot be added, which
// ends the calling step.
int32_t TConversion::Append(const QString& s, int32_t recType, uint32_t objIndex)
{
    const int32_t n = Kmd.AppendParString(s, recType, objIndex);
    if (n < 0)
        throw std::runtime_error("append");
    // Remembered so that ConvertObject can put in the new object number. Index 0 means no object,
    // so there is nothing to correct later.
    if (objIndex != 0)
        StringsOfObject[objIndex].push_back(n);
    return n;
}

void TConversion::WriteColors()
{
    const TSymbolHeader8& sh = *SymbolHeader;
    // Shares are stored in half steps: 55 is written as 27.5 and 200 as 100.
    auto half = [](uint8_t v) { return v / 2.0; };
    for (int i = 0; i < sh.ColorCount; ++i) {
        const TColorEntry8& c = sh.Colors[i];
        QString s = ShortStringToText(c.Name, int(sizeof c.Name));
        if (s.trimmed().isEmpty())
            s = QStringLiteral("NO COLOR NAME");
        s += MakeIntField(QLatin1Char('n'), c.Number) + MakeFloatField(QLatin1Char('c'), half(c.Cyan), 1)
             + MakeFloatField(QLatin1Char('m'), half(c.Magenta), 1) + MakeFloatField(QLatin1Char('y'), half(c.Yellow), 1)
             + MakeFloatField(QLatin1Char('k'), half(c.Black), 1) + MakeBoolField(QLatin1Char('o'), c.Overprint != 0);
        // A share above 200, more than 100 after halving, means no entry for that separation. Each
        // name is followed directly by its own share, which ties the two together.
        for (int j = 0; j < sh.SeparationCount; ++j)
            if (c.SeparationShares[j] <= 200)
                s += MakeStrField(QLatin1Char('s'), Separations[j]) + MakeFloatField(QLatin1Char('p'), half(c.SeparationShares[j]), 1);
        Append(s, ColorRecType, 0);
    }
    for (int j = 0; j < sh.SeparationCount; ++j) {
        const TSeparation8& p = sh.Separations[j];
        // The angle is stored in tenths, so 450 is written as 45. The number n is the index in the
        // table.
        const QString s = Separations[j] + MakeBoolField(QLatin1Char('v'), true) + MakeIntField(QLatin1Char('n'), j)
                          + MakeFloatField(QLatin1Char('c'), half(p.Cyan), 1) + MakeFloatField(QLatin1Char('m'), half(p.Magenta), 1)
                          + MakeFloatField(QLatin1Char('y'), half(p.Yellow), 1) + MakeFloatField(QLatin1Char('k'), half(p.Black), 1)
                          + MakeIntField(QLatin1Char('f'), p.ScreenFrequency)
                          + MakeFloatField(QLatin1Char('a'), p.ScreenAngle / 10.0, 1);
        Append(s, SpotColorRecType, 0);
    }
}

bool TConversion::WriteMapNotes()
{
    if (Old.NotesSize <= 0)
        return true;
    // The size is put to the reader before the buffer is allocated, so a size it refuses costs no
    // memory.
    if (Old.NotesPosition < 0 || !Reader.Take(uint32_t(Old.NotesSize))) {
        Damage = QStringLiteral("its map notes are larger than the file");
        return false;
    }
    QByteArray bytes(qsizetype(Old.NotesSize), '\0');
    if (!Reader.ReadAt(uint32_t(Old.NotesPosition), bytes.data(), uint32_t(Old.NotesSize))) {
        Damage = QStringLiteral("its map notes lie past the end of the file, which looks cut off");
        return false;
    }
    return Kmd.SavePStringType(AnsiText(bytes.constData(), bytes.size()), MapNotesRecType);
}

// Follows the chain of index blocks and appends each symbol that converts. A bad record costs that
// one symbol, and the slots after it are still read.
void TConversion::ReadSymbols()
{
    const uint32_t size = Reader.FileSize();
    std::unordered_set<uint32_t> blocks, records;
    // Kept in 64 bits so that adding a block size to a position near the 32-bit limit cannot
    // overflow.
    int64_t pos = Old.FirstSymbolIndexBlockPosition;
    int index = 0;
    if (pos > 0 && pos + SymbolIndexBlockSize8 > size)
        Reader.Lost(&TFileDamage::IndexBlocks, QStringLiteral("Symbol index block at position %1 lies past the end of the file").arg(pos));
    while (pos > 0 && pos + SymbolIndexBlockSize8 <= size) {
        // A link back to a block already read would otherwise keep the loop going for ever.
        if (!blocks.insert(uint32_t(pos)).second) {
            Reader.Lost(&TFileDamage::Repairs, QStringLiteral("Symbol index chain leads back to position ") + Number(pos));
            break;
        }
        int32_t block[257];
        if (!Reader.Take(SymbolIndexBlockSize8) || !Reader.ReadAt(uint32_t(pos), block, SymbolIndexBlockSize8))
            break;
        // Slot 0 holds the link, so records start at 1. The index runs on across blocks, empty
        // slots included: the first slot of the second block is symbol 256.
        for (int i = 1; i <= 256; ++i, ++index) {
            const int64_t at = block[i];
            if (at <= 0)
                continue;
            // The fixed head must fit before it is read, since it gives the type and the size of
            // the whole record.
            if (at + Convert8Symbols::HeadSize8 > size) {
                Reader.Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1: record at position %2 lies past the end of the file").arg(index).arg(at));
                continue;
            }
            // Two slots may point at one record; the second is counted as lost, so the symbol is
            // not added twice.
            if (!records.insert(uint32_t(at)).second) {
                Reader.Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1: record at position %2 read before").arg(index).arg(at));
                continue;
            }
            Convert8Symbols::TBaseSym8 head;
            if (!Reader.ReadAt(uint32_t(at), &head, sizeof head) || head.Otp < 1 || head.Otp > 7) {
                Reader.Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1: record at position %2 holds no symbol type").arg(index).arg(at));
                continue;
            }
            // A size smaller than the head is raised to it, so the buffer handed to ReadSymbol
            // holds at least a full head.
            const int32_t recordSize = std::max<int32_t>(head.Size, Convert8Symbols::HeadSize8);
            QString why;
            // A record cut off or past reading is damage like any other: it
            // is counted, and the symbols after it are read.
            if (at + recordSize > size) {
                why = QStringLiteral("record of %1 bytes runs past the end of the file").arg(head.Size);
            } else {
                // A refusal here ends the reading of symbols; those already appended stay.
                if (!Reader.Take(uint32_t(recordSize)))
                    return;
                QByteArray record(qsizetype(recordSize), '\0');
                PBaseSym sm = nullptr;
                // A failed read leaves the reason empty, and the general text below fills it in.
                const Convert8Symbols::TRead read = Reader.ReadAt(uint32_t(at), record.data(), uint32_t(recordSize))
                                                        ? Convert8Symbols::ReadSymbol(Version, Renumber, record, sm, why)
                                                        : Convert8Symbols::TRead::Failed;
                if (read == Convert8Symbols::TRead::Converted) {
                    if (Symbols::AppendSymbol(&Kmd, sm) == 0) {
                        InternalErrorMessage(Unit + QStringLiteral(".ReadSymbols"), QStringLiteral("\nAppendSymbol: ") + Number(index));
                        return;
                    }
                    continue;
                }
                // A record skipped without a reason is no damage and is not counted; one skipped
                // with a reason is reported like a failure.
                if (read == Convert8Symbols::TRead::Skipped && why.isEmpty())
                    continue;
                if (why.isEmpty())
                    why = QStringLiteral("record cannot be read");
            }
            Reader.Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1 at position %2 left out: ").arg(index).arg(at) + why);
        }
        pos = block[0];
    }
}

// Collects the strings without converting them. When reading stops early, those found so far are
// returned and used.
std::vector<TOldString> TConversion::ReadStringRecords()
{
    std::vector<TOldString> strings;
    const uint32_t size = Reader.FileSize();
    std::unordered_set<uint32_t> visited;
    int64_t pos = Old.FirstStringIndexBlockPosition;
    auto block = std::make_unique<TStringIndexBlockFile>();
    if (pos > 0 && pos + int64_t(sizeof(TStringIndexBlockFile)) > size)
        Reader.Lost(&TFileDamage::IndexBlocks, QStringLiteral("String index block at position %1 lies past the end of the file").arg(pos));
    while (pos > 0 && pos + int64_t(sizeof(TStringIndexBlockFile)) <= size) {
        if (!visited.insert(uint32_t(pos)).second) {
            Reader.Lost(&TFileDamage::Repairs, QStringLiteral("String index chain leads back to position ") + Number(pos));
            break;
        }
        if (!Reader.Take(sizeof(TStringIndexBlockFile)) || !Reader.ReadAt(uint32_t(pos), block.get(), sizeof(TStringIndexBlockFile)))
            break;
        for (const TStringIndex& e : block->Table) {
            // An entry without a position or with a type of 0 or less is passed over without being
            // counted as damage.
            if (e.Pos == 0 || e.RecType <= 0)
                continue;
            // The sum is formed in 64 bits: in 32 bits a position near the limit plus the length
            // could wrap to a small number and pass the test.
            if (e.Len < 1 || e.Len > MaxStringLength8 || uint64_t(e.Pos) + e.Len > size) {
                Reader.Lost(&TFileDamage::Strings, QStringLiteral("Settings record of type %1 at position %2 (%3 bytes) lies past the end of the file or has no length")
                                                       .arg(e.RecType)
                                                       .arg(e.Pos)
                                                       .arg(e.Len));
                continue;
            }
            if (!Reader.Take(e.Len + StringEntrySize))
                return strings;
            QByteArray bytes(qsizetype(e.Len), '\0');
            if (!Reader.ReadAt(e.Pos, bytes.data(), e.Len))
                continue;
            strings.push_back({e, AnsiText(bytes.constData(), bytes.size())});
        }
        pos = block->NextBlock;
    }
    return strings;
}

// Sorts the strings by type: some are rewritten, some wait for their object, and unknown types are
// copied unchanged.
void TConversion::ConvertStrings()
{
    const std::vector<TOldString> strings = ReadStringRecords();
    // Course-setting files with classes keep the option off.
    bool noClasses = true;
    // A full pass ahead of the conversion, because the class records may come after the options
    // record whose field depends on them. For other file types the option stays on.
    if (Old.FileType == 3)
        for (const TOldString& s : strings)
            noClasses = noClasses && s.Entry.RecType != ClassRecType;
    // Ends in exactly the slash it needs, so that a table name can be appended directly; a root
    // folder already has one.
    QString mapFolder = QFileInfo(Kmd.FileName).absolutePath();
    if (!mapFolder.endsWith(QLatin1Char('/')))
        mapFolder += QLatin1Char('/');
    for (const TOldString& s : strings) {
        const uint32_t objIndex = s.Entry.ObjIndex;
        QString text = s.Text;
        switch (s.Entry.RecType) {
        case ViewRecType:
            // WriteSettings adds its fields to this text, so the strings must be converted before
            // the settings are written.
            Kmd.View->ParameterString = text;
            Append(text, ViewRecType, objIndex);
            break;
        case CsObjectRecType:
            CsObjects.Add(objIndex, ConvertOldCsObjectString(text));
            break;
        case CsPreviewRecType:
            CsPreviews.Add(objIndex, text);
            break;
        case DatabaseRecType:
            DatabaseStrings.Add(objIndex, text);
            break;
        case BackgroundMapRecType:
            Append(ConvertOldBackgroundMapString(text, Separations), BackgroundMapRecType, objIndex);
            break;
        case DbDatasetRecType:
            Append(ConvertOldDatabaseDatasetString(text, mapFolder), DbDatasetRecType, objIndex);
            break;
        case CsOptionsRecType:
            SetBoolField(text, QLatin1Char('a'), noClasses);
            Append(text, CsOptionsRecType, objIndex);
            break;
        default:
            Append(text, s.Entry.RecType, objIndex);
            break;
        }
    }
}

// Turns the fixed settings block into parameter strings. The references change the document's own
// strings, so what is in memory matches what is saved.
bool TConversion::WriteSettings()
{
    const TSetup8& u = Setup;
    QString& view = Kmd.View->ParameterString;
    // Added to the text taken over from the file's view record, if it had one.
    view += MapUnitsField(QLatin1Char('x'), u.ViewX) + MapUnitsField(QLatin1Char('y'), u.ViewY)
            + MakeFloatField(QLatin1Char('z'), u.Zoom, 6) + MakeBoolField(QLatin1Char('h'), u.ViewH != 0)
            + MakeBoolField(QLatin1Char('d'), u.ViewD != 0);
    if (!Kmd.SavePStringType(view, ViewRecType))
        return false;

    Kmd.PrintPar += MakeFloatField(QLatin1Char('a'), u.PrintA, 2) + MapUnitsField(QLatin1Char('L'), u.PrintL)
                    + MapUnitsField(QLatin1Char('B'), u.PrintB) + MapUnitsField(QLatin1Char('R'), u.PrintR)
                    + MapUnitsField(QLatin1Char('T'), u.PrintT) + MapUnitsField(QLatin1Char('x'), u.PrintX)
                    + MapUnitsField(QLatin1Char('y'), u.PrintY) + MakeBoolField(QLatin1Char('g'), u.PrintG != 0)
                    + MakeIntField(QLatin1Char('d'), u.PrintD) + MakeIntField(QLatin1Char('i'), u.PrintI)
                    + MakeIntField(QLatin1Char('w'), u.PrintW);
    if (!Kmd.SavePStringType(Kmd.PrintPar, PrintRecType))
        return false;

    // Goes backwards, so with three entries the order written is 2, 1, 0 and the first of the list
    // ends up last.
    for (int i = u.ZoomCount - 1; i >= 0; --i) {
        const TZoomEntry8& z = u.ZoomList[i];
        Append(MapUnitsField(QLatin1Char('x'), z.X) + MapUnitsField(QLatin1Char('y'), z.Y)
                   + MakeFloatField(QLatin1Char('z'), z.Zoom, 6),
               ZoomRecType, 0);
    }

    QString& scale = Kmd.ScaleCs->ParameterString;
    // Assigned and not added: anything the scale string held before is replaced.
    scale = MakeFloatField(QLatin1Char('m'), u.ScaleM, 2) + MakeFloatField(QLatin1Char('g'), u.ScaleG, 2)
            + MakeBoolField(QLatin1Char('r'), u.ScaleR != 0) + MakeFloatField(QLatin1Char('x'), u.ScaleX, 2)
            + MakeFloatField(QLatin1Char('y'), u.ScaleY, 2) + MakeFloatField(QLatin1Char('a'), u.ScaleA, 6)
            + MakeFloatField(QLatin1Char('d'), u.ScaleD, 2);
    return Kmd.SavePStringType(scale, ScaleRecType);
}

// False means that the reader refuses more data and ends the whole object pass. An unused or
// damaged entry returns true, so the next one is still tried; a failed append throws.
bool TConversion::ConvertObject(const TObjectIndex8& e, uint32_t oldNumber)
{
    const uint32_t size = Reader.FileSize();
    uint32_t len = e.Len;
    // Versions 6 and 7 may give the record's bytes with its header instead.
    if (Version <= 7 && len >= 40)
        len = (len - ObjectHeaderSize8) / 8;
    // Tested after the conversion of len, so an entry whose bytes cover no more than the header
    // counts as unused too.
    if (e.Sym == 0 || e.Pos <= 0 || len == 0)
        return true;   // an unused entry
    auto lost = [&](const QString& why) {
        Reader.Lost(&TFileDamage::Objects, QStringLiteral("Object %1: record at position %2 ").arg(oldNumber).arg(e.Pos) + why);
        return true;
    };
    if (int64_t(e.Pos) + 8 * int64_t(len) + ObjectHeaderSize8 > size)
        return lost(QStringLiteral("runs past the end of the file"));
    TObject8 h;
    if (!Reader.ReadAt(uint32_t(e.Pos), &h, sizeof h))
        return lost(QStringLiteral("cannot be read"));
    // A text count past the limit is dropped, but the object keeps its coordinates.
    const uint32_t nText = h.nText > MaxObjectTextUnits8 ? 0 : h.nText;
    const uint32_t items = uint32_t(h.nItem) + nText;
    // Coordinates and text share the record: 5 coordinates and 3 text units need an entry of at
    // least 8.
    if (h.nItem == 0 || items > len)
        return lost(QStringLiteral("holds no coordinates or more than its entry gives"));
    if (!Reader.Take(ObjectHeaderSize8 + 8 * uint64_t(items)))
        return false;

    // The index entry and LMain are shared by successive objects, so both are reset before the new
    // values go in.
    static_cast<TObjectIndex&>(MainObjectIndex) = TObjectIndex();
    LMain.Init(0, 0, 0, 0);
    int32_t sym = OldSymbolNumber(h.Sym);
    // Must follow the same rule as the symbols in ReadSymbols, or the object would point to a
    // number that no longer exists.
    if (Renumber)
        sym = RenumberOldCsSymbol(sym);
    LMain.Sym = sym;
    // The type follows the text actually kept: a line with text becomes line text, and formatted
    // text without any becomes a rectangle, which includes text dropped for its count.
    LMain.Otp = h.Otp == otLine && nText > 0 ? uint8_t(otLineText)
                : h.Otp == otFormattedText && nText == 0 ? uint8_t(otRectangle)
                                                          : h.Otp;
    // Brought into -1800 to 1800 before it is narrowed to 16 bits: 1900 becomes -1700, while both
    // limits stay as they are.
    int32_t ang = h.Ang;
    while (ang < -1800)
        ang += 3600;
    while (ang > 1800)
        ang -= 3600;
    LMain.Ang = int16_t(ang);
    LMain.nItem = h.nItem;
    LMain.nText = uint16_t(nText);
    // Room for the text as well, since one read brings in the coordinates and the text behind
    // them.
    EnsurePolyCapacity(LMain.Poly, items);
    if (!Reader.ReadAt(uint32_t(e.Pos) + ObjectHeaderSize8, LMain.Poly.data(), 8 * items))
        return lost(QStringLiteral("cannot be read"));
    // A point object has just its first coordinate adjusted. The loop must not run past nItem,
    // because text bytes follow there.
    const uint32_t flagged = LMain.Otp == otPoint ? 1 : LMain.nItem;
    for (uint32_t i = 0; i < flagged; ++i) {
        TPoint& p = LMain.Poly[i];
        // Keeps the upper bits and cuts an oversized low byte to three bits for x and four for y:
        // an x ending in 0x09 then ends in 0x01, a y ending in 0x13 in 0x03.
        if ((p.x & 0xFF) > 7)
            p.x = (p.x & ~0xFF) | (p.x & 7);
        if ((p.y & 0xFF) > 15)
            p.y = (p.y & ~0xFF) | (p.y & 15);
    }
    if (nText > 0) {
        // Bit 0 tells how the text is stored: when it is clear, the bytes go through the code page
        // of the symbol.
        if (h.Flags & 1)
            LMain.PolyToAllStrings();
        else
            TextToUnicode(Kmd);
    }
    // Cleared after the text has been converted, because TextToUnicode still needs the count.
    LMain.nText = 0;

    uint8_t viewType = 0;
    QString s;
    if (CsObjects.Take(oldNumber, s)) {
        LMain.ObjectString = s;
        LMain.ObjectStringType = ostCsObject;
        viewType = 1;
    }
    // Uses the same field as the course object string above, so if both wait for one number the
    // preview wins and the view type becomes 3.
    if (CsPreviews.Take(oldNumber, s)) {
        LMain.ObjectString = s;
        LMain.ObjectStringType = ostCsPreview;
        viewType = 3;
    }
    if (DatabaseStrings.Take(oldNumber, s)) {
        // A string with an empty first field is counted as lost, but the object is still
        // converted. The object is not appended yet, so its coming number is nIndex + 1.
        if (GetFirstField(s).isEmpty())
            Reader.Lost(&TFileDamage::Strings, QStringLiteral("Invalid database string of object %1 left out: \"%2\"")
                                                      .arg(Kmd.nIndex + 1)
                                                      .arg(s));
        else
            LMain.DatabaseString = s;
    }
    // No entry of a new work file is free, so there is nothing to reuse for
    // course-setting objects: the search for one would only make it quadratic.
    if (!Kmd.AppendObject(viewType, 0, isNormal, false, true))
        throw std::runtime_error("AppendObject");
    const QString layer = ShortStringToText(h.ImpLayer, int(sizeof h.ImpLayer));
    if (!layer.isEmpty()) {
        // The layer lookup works on the current document, so this one takes that place for the
        // length of the block.
        TCurrentDocument current(Kmd);
        MainObjectIndex.ImpLayer = int16_t(GetImpLayerNumber(layer, !AsTemplate));
        // AppendObject ran before the layer number was set, so the index entry is saved again.
        Kmd.SaveObjectIndex(Kmd.nIndex);
    }
    // The object's strings name it by its new number.
    auto strings = StringsOfObject.find(oldNumber);
    if (strings != StringsOfObject.end()) {
        for (int32_t n : strings->second)
            if (TStringIndex* entry = Kmd.StringEntry(n))
                entry->ObjIndex = Kmd.nIndex;
        // What remains in the map at the end belongs to objects that were not converted; Run
        // relies on this to clear their numbers.
        StringsOfObject.erase(strings);
    }
    return true;
}

namespace {

// The entries with an object that a block cut by the end of the file still shows.
uint32_t VisibleEntriesOfCutBlock8(Convert12::TOldMapReader& reader, uint32_t pos, uint32_t size)
{
    auto block = std::make_unique<TObjectIndexBlock8>();
    // The caller must make sure that pos lies before size, or the subtraction would wrap.
    const uint32_t part = std::min<uint32_t>(size - pos, uint32_t(sizeof(TObjectIndexBlock8)));
    if (!reader.ReadAt(pos, block.get(), part))
        return 0;
    uint32_t shown = 0;
    // Counts entries that lie wholly inside the part read: entry p ends 4 + (p + 1) entry sizes
    // into the block, after the link.
    for (uint32_t p = 0; p < 256 && 4 + sizeof(TObjectIndex8) * (p + 1) <= part; ++p)
        shown += block->Entries[p].Sym != 0 ? 1 : 0;
    return shown;
}

}

// Walks the chain twice, first over the links for the progress total, then over the full blocks to
// convert their objects.
void TConversion::ReadObjects()
{
    const uint32_t size = Reader.FileSize();
    const int64_t first = Old.ObjectIndexBlockPosition;
    // The progress total: the blocks of the chain, their links alone read.
    int64_t blocks = 0;
    {
        std::unordered_set<uint32_t> visited;
        int64_t pos = first;
        // The block limit and the visited set both end the walk on a damaged chain that would not
        // stop by itself.
        while (pos > 0 && pos + 4 < size && blocks < MaxObjectIndexBlocks && visited.insert(uint32_t(pos)).second) {
            int32_t next = 0;
            if (!Reader.ReadAt(uint32_t(pos), &next, 4))
                break;
            ++blocks;
            pos = next;
        }
    }
    // An upper bound, since unused slots count too: three blocks give 768.
    const int total = int(std::min<int64_t>(256 * blocks, INT32_MAX));
    LongWork::ShowProgressOnStatusBar(s_Converting, s_ObjConverted, total, 10000, false);

    try {
        std::unordered_set<uint32_t> visited;
        auto block = std::make_unique<TObjectIndexBlock8>();
        int64_t pos = first;
        uint32_t read = 0;
        int converted = 0;
        while (pos > 0) {
            if (pos + int64_t(sizeof(TObjectIndexBlock8)) > size) {
                // Its objects go with it; those a cut still shows are counted.
                Reader.Lost(&TFileDamage::IndexBlocks, QStringLiteral("Object index block at position %1 lies past the end of the file").arg(pos));
                // Called with the number of blocks read before this one. A block that starts past
                // the end shows no entries.
                Reader.Damage.LoseObjectBlock(read, pos < size ? VisibleEntriesOfCutBlock8(Reader, uint32_t(pos), uint32_t(size)) : 0);
                break;
            }
            if (read >= MaxObjectIndexBlocks)
                break;
            if (!visited.insert(uint32_t(pos)).second) {
                Reader.Lost(&TFileDamage::Repairs, QStringLiteral("Object index chain leads back to position ") + Number(pos));
                break;
            }
            if (!Reader.Take(sizeof(TObjectIndexBlock8)) || !Reader.ReadAt(uint32_t(pos), block.get(), sizeof(TObjectIndexBlock8)))
                break;
            for (uint32_t p = 0; p < 256; ++p) {
                const uint32_t before = Kmd.nIndex;
                // Old numbers start at 1 and count unused slots as well, because strings name an
                // object by its slot: the first slot of the second block is 257.
                if (!ConvertObject(block->Entries[p], read * 256 + p + 1))
                    return;
                // ConvertObject also returns true for entries it skips, so the changed object
                // count is what tells that one was added.
                if (Kmd.nIndex != before)
                    LongWork::Progress(++converted, int(std::min<int64_t>(int64_t(read) * 256 + p + 1, INT32_MAX)));
            }
            ++read;
            pos = block->NextBlock;
            LongWork::TestAbort();
            // Asked once per block; the exception leaves the loop and is reported by the handler
            // below.
            if (UserAbort)
                throw std::runtime_error("Escape");
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(Unit + QStringLiteral(".ReadObjects"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

// Colours, notes and settings that cannot be written end the run. Trouble with symbols, strings or
// objects is reported, and the map opens with what could be converted.
bool TConversion::Run()
{
    if (!Reader.Open(FileName))
        return false;   // said by the reader
    // Comes before the work file is created, so a refused file leaves none behind.
    if (!ReadFixedParts()) {
        Refuse(FileName, Version ? Version : Kmd.GetOriginalVersion(), Damage);
        return false;
    }
    // Only version 8 looks at bit 0 of the type: 1 and 3 give 1, while 0 and 2 give 0.
    const uint8_t fileType = Version == 8 && (Old.FileType & 1) ? 1 : 0;
    if (!Reader.CreateWorkFile(fileType, FileName))
        return false;   // said by the reader
    if (!Kmd.LoadKmd(true)) {
        InternalErrorMessage(Unit + QStringLiteral(".CreateWorkFile"), QLatin1Char('\n') + FileName);
        return false;
    }
    // A step that cannot be written leaves no map to open: said once, by step.
    auto failed = [&](const char* step) {
        InternalErrorMessage(Unit + QLatin1Char('.') + QLatin1String(step), QLatin1Char('\n') + FileName);
        return false;
    };
    try {
        WriteColors();
    } catch (const std::exception&) {
        return failed("WriteColors");
    }
    try {
        if (!WriteMapNotes()) {
            Refuse(FileName, Version, Damage);
            return false;
        }
    } catch (const std::exception&) {
        return failed("WriteMapNotes");
    }
    try {
        ReadSymbols();
    } catch (const std::exception& e) {
        InternalErrorMessage(Unit + QStringLiteral(".ReadSymbols"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
    // After the symbols are appended and before the objects, whose texts look up their symbol by
    // number.
    Kmd.BuildSymTable();
    try {
        ConvertStrings();
    } catch (const std::exception& e) {
        InternalErrorMessage(Unit + QStringLiteral(".ReadStrings"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
    try {
        if (!WriteSettings())
            return failed("WriteSettings");
    } catch (const std::exception&) {
        return failed("WriteSettings");
    }
    ReadObjects();
    // Strings of objects that were not converted would name other objects
    // under the new numbers: they name none.
    for (const auto& [old, numbers] : StringsOfObject)
        for (int32_t n : numbers)
            if (TStringIndex* entry = Kmd.StringEntry(n))
                entry->ObjIndex = 0;
    // The renumbered entries go back to their blocks; deleted ones are free in the file.
    for (const auto& block : Kmd.StIndexList) {
        if (!block)
            continue;
        // The negative types of deleted strings are set to 0 in a copy, so the table in memory
        // keeps its marks.
        TStringIndex table[StringsPerIndexBlock];
        std::memcpy(table, block->Block.Table, sizeof table);
        for (TStringIndex& e : table)
            e.RecType = std::max(e.RecType, 0);
        // The offset of 4 steps over the block's link, which stays as written.
        if (!Kmd.WorkFile.WriteAt(block->BlockPos + 4, table, sizeof table))
            return failed("WriteStringIndexBlocks");
    }
    // No flush to disk: until the first edit the old map holds everything.
    return Reader.Finish();
}

}

// Moves the last decimal digit behind three places: 1013 becomes 101003. Division truncates toward
// zero, so a small negative number such as -3 stays -3.
int32_t OldSymbolNumber(int16_t old) { return (old / 10) * 1000 + old % 10; }

// Expects a number already widened by OldSymbolNumber; one not in the table comes back unchanged.
int32_t RenumberOldCsSymbol(int32_t number)
{
    for (const TRenumbering& r : CsRenumbering)
        if (r.Old == number)
            return r.New;
    return number;
}

// Rebuilds the string field by field with the first field as it is, then hands it to the version
// 11 conversion for the remaining changes.
QString ConvertOldCsObjectString(const QString& s)
{
    QString r = GetFirstField(s);
    int position = FirstFieldEnd(s);
    while (position < s.size()) {
        QChar code;
        QString value;
        ReadNextField(s, code, value, position);
        // Gives these values a decimal point before their last digit: "125" becomes "12.5". A
        // single character has nothing to put before the point and stays.
        if (code >= QLatin1Char('b') && code <= QLatin1Char('h') && value.size() >= 2)
            value.insert(value.size() - 1, QLatin1Char('.'));
        else if (code == QLatin1Char('Y') && value == QLatin1String("t"))
            value = QStringLiteral("u");
        r += QLatin1Char('\t') + code + value;
    }
    return Convert11::ConvertCsObjectString(r);
}

// Replaces the separation index by its name; a missing or out-of-range index gives an empty name.
QString ConvertOldBackgroundMapString(const QString& s, const QStringList& separations)
{
    QString r = s;
    const int32_t p = GetIntField(r, QLatin1Char('p'), -1);
    SetStrField(r, QLatin1Char('p'), p < 0 || p >= separations.size() ? QString() : separations[p]);
    // Offsets and scales are divided by 100, so x 250 becomes 2.5. A missing u or v counts as 1
    // and is written as 0.01.
    SetFloatField(r, QLatin1Char('x'), GetFloatField(r, QLatin1Char('x'), 0) / 100, 6);
    SetFloatField(r, QLatin1Char('y'), GetFloatField(r, QLatin1Char('y'), 0) / 100, 6);
    SetFloatField(r, QLatin1Char('u'), GetFloatField(r, QLatin1Char('u'), 1) / 100, 10);
    SetFloatField(r, QLatin1Char('v'), GetFloatField(r, QLatin1Char('v'), 1) / 100, 10);
    // One old angle field serves for both: a keeps its value and b gets a copy.
    SetFloatField(r, QLatin1Char('b'), GetFloatField(r, QLatin1Char('a'), 0), 8);
    return r;
}

// Completes field e to a full table path. An empty one gets the map's folder, a folder gets the
// table name added, and a file name stays as it is.
QString ConvertOldDatabaseDatasetString(const QString& s, const QString& mapFolder)
{
    QString r = s;
    const QString e = GetStrField(r, QLatin1Char('e'));
    const QString table = GetFirstField(r) + QStringLiteral(".dbf");
    if (e.isEmpty()) {
        SetStrField(r, QLatin1Char('e'), mapFolder + table);
        return r;
    }
    // Old files name Windows folders; a name of this system may use "/".
    const qsizetype backslash = e.lastIndexOf(QLatin1Char('\\'));
    const qsizetype slash = e.lastIndexOf(QLatin1Char('/'));
    const qsizetype separator = std::max(backslash, slash);
    // No dot after the last separator means that e names a folder: "C:\Data" with table "roads"
    // becomes "C:\Data\roads.dbf". A dot earlier in the path does not count, and the separator
    // added is the kind used last.
    if (separator >= 0 && e.lastIndexOf(QLatin1Char('.')) < separator)
        SetStrField(r, QLatin1Char('e'), e + (backslash > slash ? QLatin1Char('\\') : QLatin1Char('/')) + table);
    return r;
}

bool OpenZelk6_7_8File(TKmd& Kmd, const QString& FileName, bool AsTemplate)
{
    // Declared before the conversion, so it is destroyed after it and covers the whole run.
    const KmdFileParts::TLayoutObjectsListKept keepLayout(Kmd);
    TConversion conversion(Kmd, FileName, AsTemplate);
    return conversion.Run();
}

}

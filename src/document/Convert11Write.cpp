// Convert11Write.cpp — the current document written as a file of version 11,
// 10 or 9: the 48-byte header, 40-byte object headers, object strings as
// parameter strings, and the strings that changed their meaning since.
#include "document/Convert11.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>
#include <QRegularExpression>

#include "document/Convert11Symbols.h"
#include "document/Convert12.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/MapSubsetWriter.h"
#include "document/OlderVersionWriter.h"
#include "document/BufferedReplacement.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace Convert11 {

namespace {

// An object header of versions 9 to 11 with the fields they share taken
// from the object, all else 0.
template <class THeader>
THeader OlderHeader(const TZelkObject& object)
{
    // Designated initializers require THeader to declare these fields in this order. The counts
    // are narrowed to the widths of the old header, and WriteObject calls this after
    // TextStringToPoly, so they describe what Poly then holds.
    return THeader{.Sym = object.Sym, .Otp = object.Otp, .Ang = object.Ang, .nItem = int32_t(object.nItem),
                   .nText = int16_t(object.nText), .Col = object.Col, .LineWidth = object.LineWidth,
                   .DiamFlags = object.DiamFlags};
}

constexpr int32_t ScaleRecType = 1039;

// WriteStrings goes through these arrays from front to back, so their order is the order of the
// strings in the file.
constexpr int32_t ListTypes11[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 18, 19, 23, 24, 26, 27, 28, 29, 30};
// The same as ListTypes11 without types 27 and 28.
constexpr int32_t ListTypes9[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 18, 19, 23, 24, 26, 29, 30};
// Types loaded as one text each. All three versions share this array; WriteStrings adapts or
// splits some of the texts for the target version.
constexpr int32_t SingleTypes11[] = {1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035,
                                     1037, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1050, 1051,
                                     1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064,
                                     1065, 1066, 1067, 1068, 1086, 1069, 1070, 1071, 1072};

// A string of an object, with the object's index in the document.
struct TObjectString {
    QString Text;
    uint32_t ObjIndex = 0;
};

QString FillGap(const QString& text, const QString& value)
{
    // The first semicolon is the gap: "Object ; changed" with the value 7 gives "Object 7
    // changed". A text without one gets the value at its end, after a blank.
    const qsizetype gap = text.indexOf(QLatin1Char(';'));
    return gap < 0 ? text + QLatin1Char(' ') + value : text.left(gap) + value + text.mid(gap + 1);
}

// The object's index, a blank and its text in quotes, on one line.
QString ObjectAndText(uint32_t l, const QString& text)
{
    // Trimming comes first, so a line break at the end leaves no bar behind. The pair \r\n must be
    // replaced before the single characters, or it would give two bars. Index 7 with the lines A
    // and B becomes 7 "A|B".
    QString t = text.trimmed();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    t.replace(QLatin1Char('\n'), QLatin1Char('|'));
    t.replace(QLatin1Char('\r'), QLatin1Char('|'));
    return QString::number(l) + QLatin1Char(' ') + QLatin1Char('"') + t + QLatin1Char('"');
}

// The display record's field v as the older versions count it.
QString LowerDisplayString(const QString& s)
{
    QString r = s;
    // A stored 140 becomes 128. When the field is missing, the default is lowered in the same way,
    // to DefaultScrollBarWidth + 107.
    SetIntField(r, QLatin1Char('v'), GetIntField(s, QLatin1Char('v'), DefaultScrollBarWidth + 119) - 12);
    return r;
}

// Grids 13001, 14001 and 15001 are 13000, 14000 and 15000 in versions 9 and 10.
QString OlderScaleString(const QString& s)
{
    QString r = s;
    // A missing field gives 0 and, like other grids, leaves the text unchanged.
    const int32_t grid = GetIntField(s, QLatin1Char('i'), 0);
    if (grid == 13001 || grid == 14001 || grid == 15001)
        SetIntField(r, QLatin1Char('i'), grid - 1);
    return r;
}

// Writes one file and is then used up. The object pass collects strings, text formats and loss
// flags in the members, and the string pass and the loss report read them later, so these passes
// cannot change places.
class TOlderFile {
public:
    TOlderFile(TKmd& doc, int version)
        : Doc(doc), Version(version),
          W(version == 11 ? QStringLiteral("Convert11.MakeZelk11File") : QStringLiteral("Convert9.MakeZelk9_10File"),
            version, sizeof(TFileHeader11))
    {
    }

    bool Write(const QString& fileName);

private:
    TKmd& Doc;
    const int Version;
    Convert12::TOlderVersionWriter W;
    Convert11Symbols::TSymbolLosses SymbolLosses;
    QStringList ObjectLosses;
    std::vector<TObjectString> CsObjects, CsPreviews, DatabaseStrings;
    // Distinct formats in the order of their first use. The position in this list is the number an
    // object's index entry stores.
    QStringList LayoutTextFormats;
    bool LayoutObjectLeftOut = false;
    // This flag and the next are set for version 9 alone.
    bool VirtualGap = false;
    bool PointHeight = false;

    Convert12::TStringRecordEncoder Encoder() const
    {
        // Strings of version 11 are stored as UTF-8, those of versions 9 and 10 in the 8-bit code
        // page. The string writers all ask here, so one file does not mix the two.
        return Version == 11 ? &Convert12::Utf8StringRecord : &Convert12::AnsiStringRecord;
    }
    QByteArray Record(const QString& s) const { return Encoder()(s); }
    void WriteSymbols();
    bool WriteObject(TZelkObject& object, const TMainObjectIndex& index);
    void WriteStrings();
    void WriteList(int32_t type, const std::vector<TObjectString>& strings);
    void WriteSingle(int32_t type, const QString& text);
};

void TOlderFile::WriteSymbols()
{
    const TSymList& list = Doc.Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        // The try stands inside the loop, so a symbol that throws is reported with its list
        // position and the ones after it are still written.
        try {
            TBaseSym* sm = list.GetSym(i);
            if (!sm)
                continue;
            W.AppendSymbol(Version == 11 ? Convert11Symbols::WriteSymbol11(sm, SymbolLosses)
                                         : Convert11Symbols::WriteSymbol9(Version, sm, SymbolLosses));
        } catch (const EReplacementWriteFailed&) {
            throw;   // the disk refused: the whole file fails, said once
        } catch (const std::exception&) {
            InternalErrorMessage(W.Unit + QStringLiteral(".SaveSymbol"), QLatin1Char('\n') + QString::number(i));
        }
    }
    W.FinishSymbols();
}

bool TOlderFile::WriteObject(TZelkObject& object, const TMainObjectIndex& index)
{
    const uint32_t l = index.Index;
    // Returns before any string is collected, so the object's database and object strings are not
    // listed either.
    if (Version <= 10 && object.Sym == symLayoutObject) {
        LayoutObjectLeftOut = true;
        return false;
    }
    if (!object.DatabaseString.isEmpty())
        DatabaseStrings.push_back({object.DatabaseString, l});
    int32_t formatPlace = -1;
    if (!object.ObjectString.isEmpty()) {
        const QString& os = object.ObjectString;
        switch (object.ObjectStringType) {
        case ostCsObject: CsObjects.push_back({os, l}); break;
        case ostCsPreview: CsPreviews.push_back({os, l}); break;
        case ostLayout:
            // Versions 9 and 10 take nothing from a layout string, so formatPlace stays -1 for
            // them.
            if (Version < 11)
                break;
            if (object.Otp == otUnformattedText || object.Otp == otFormattedText) {
                // A format is the first field plus field s, and equal formats share one place:
                // texts with the formats A, B and A get 0, 1 and 0.
                QString format = GetFirstField(os);
                SetStrField(format, QLatin1Char('s'), GetStrField(os, QLatin1Char('s')));
                formatPlace = int32_t(LayoutTextFormats.indexOf(format));
                if (formatPlace < 0) {
                    formatPlace = int32_t(LayoutTextFormats.size());
                    LayoutTextFormats << format;
                }
                // Fields a, b and i are not copied into the format above, so a value other than
                // the default is lost and reported with the object's text.
                if (GetIntField(os, QLatin1Char('a'), 0) != 0 || GetStrField(os, QLatin1Char('b')) == QLatin1String("1")
                    || GetStrField(os, QLatin1Char('i')) == QLatin1String("1"))
                    ObjectLosses << FillGap(s_LayoutTextObjectAlignmentBoldItalicRemoved, ObjectAndText(l, object.Text));
            }
            // A missing field counts as 100 and is no loss.
            if (GetIntField(os, QLatin1Char('o'), 100) != 100)
                ObjectLosses << FillGap(s_LayoutObjectOpacityRemoved, ObjectAndText(l, object.Text));
            break;
        default: break;
        }
    }
    if (Version == 9) {
        // Once set, a flag stays set, so the user gets one line however many objects are
        // concerned. Version 10 needs no height flag because its header stores the height.
        PointHeight = PointHeight || (object.Otp == otPoint && object.Height != 0);
        VirtualGap = VirtualGap || object.HasVirtualGap();
    }
    // Has to run before the counts are read and Poly is written, because the texts are stored as
    // part of Poly. PolyToAllStrings is its counterpart after the write.
    object.TextStringToPoly();
    const uint32_t items = object.nItem + object.nText;
    // Either kind of header is copied into this zeroed buffer, and its full TObject11 size is
    // written for each version. A TObject9 therefore must not be larger.
    unsigned char header[sizeof(TObject11)] = {};
    if (Version == 11) {
        TObject11 h = OlderHeader<TObject11>(object);
        h._Customer = object._Customer;
        h.Height = object.Height;
        std::memcpy(header, &h, sizeof h);
    } else {
        TObject9 h = OlderHeader<TObject9>(object);
        h.Customer = object._Customer;
        h.Mark = object.Mark;
        // Version 10 carries the height in this field. Version 9 gets 0, the loss that PointHeight
        // records for point objects.
        h._Res2 = Version == 10 ? object.Height : 0;
        std::memcpy(header, &h, sizeof h);
    }
    TObjectIndex entry = Convert12::OlderObjectEntry(index);
    // A place past 255 does not fit the byte: the object then names the first format.
    if (formatPlace > 0 && formatPlace <= 255)
        reinterpret_cast<uint8_t*>(&entry)[LayoutTextFormatByte] = uint8_t(formatPlace);
    // An item of Poly takes 8 bytes, so 5 coordinates and 2 text items give 56 bytes.
    const uint32_t n = W.AppendObject(header, sizeof header, object.Poly.data(), size_t(items) * 8, entry);
    object.PolyToAllStrings();
    // Pairs the document's index with the one in the new file. The collected strings still hold
    // the old index l, so the pair has to be known before the strings are written.
    ObjectIndexReplacementList.Add(l, n);
    return true;
}

// Strings that belong to objects carry the object's new index; a string
// whose object was not written is kept as a deleted one.
void TOlderFile::WriteList(int32_t type, const std::vector<TObjectString>& strings)
{
    const bool ofObjects = type == CsObjectRecType || type == DatabaseRecType || type == CsPreviewRecType
                           || type == LayoutObjectsRecType;
    // For types that do not belong to objects the index is passed as 0. Text blocks also come with
    // 0, although they are written under the type of course-setting objects.
    for (const TObjectString& s : strings)
        Convert12::AppendListString(W, Encoder(), type, s.Text, ofObjects ? s.ObjIndex : 0, QChar());
}

void TOlderFile::WriteSingle(int32_t type, const QString& text)
{
    // An error in one string is reported with its text and ends that string alone; the caller goes
    // on with the next type.
    try {
        if (!text.isEmpty())
            W.AppendString(Record(text), type, 0);
    } catch (const EReplacementWriteFailed&) {
        throw;   // the disk refused: the whole file fails, said once
    } catch (const std::exception&) {
        InternalErrorMessage(W.Unit + QStringLiteral(".SaveParameterString"), QStringLiteral("\nParameter string: ") + text);
    }
}

void TOlderFile::WriteStrings()
{
    // Text blocks are course-setting object strings again; the code goes
    // back into the first field.
    std::vector<TObjectString> csList = CsObjects;
    // Text blocks have no object behind them, hence the index 0. They join a copy of the list, so
    // CsObjects keeps its texts unchanged for the search for field b in Write.
    TNumStringList blocks;
    if (Doc.LoadPStringList(blocks, TextBlockRecType))
        for (int k = 0; k < blocks.Count(); ++k)
            csList.push_back({blocks.Strings(k), 0});
    for (TObjectString& s : csList) {
        // The code must be read before the fields change. With 31 in field a, the first field
        // becomes 31, and the loop then deletes a fields until none is left.
        const QString code = GetStrField(s.Text, QLatin1Char('a'));
        SetFirstField(s.Text, code);
        while (HasField(s.Text, QLatin1Char('a')))
            DeleteField(s.Text, QLatin1Char('a'));
    }

    // The two arrays differ in length and so in type, which the conditional cannot join; as
    // vectors they can be. The const reference keeps the temporary alive for the loop.
    const auto& types = Version == 11 ? std::vector<int32_t>(std::begin(ListTypes11), std::end(ListTypes11))
                                      : std::vector<int32_t>(std::begin(ListTypes9), std::end(ListTypes9));
    for (const int32_t type : types) {
        // The first four branches use what was collected for this file, the last one loads the
        // document's own strings of the type.
        if (type == CsObjectRecType) {
            WriteList(type, csList);
        } else if (type == DatabaseRecType) {
            WriteList(type, DatabaseStrings);
        } else if (type == CsPreviewRecType) {
            WriteList(type, CsPreviews);
        } else if (type == LayoutTextFormatRecType) {
            // Written in list order, because the places stored in the object entries count from
            // the first of these strings. The list is empty for versions 9 and 10.
            for (const QString& f : LayoutTextFormats)
                WriteSingle(type, f);
        } else {
            TNumStringList strings;
            if (!Doc.LoadPStringList(strings, type))
                continue;
            std::vector<TObjectString> list;
            for (int k = 0; k < strings.Count(); ++k) {
                const TStringIndex* e = Doc.StringEntry(strings.GetNum(k));
                // A layout object string takes its object index from its index entry, or 0 when
                // there is no entry.
                list.push_back({strings.Strings(k), type == LayoutObjectsRecType && e ? e->ObjIndex : 0});
            }
            WriteList(type, list);
        }
    }

    for (const int32_t type : SingleTypes11) {
        QString text;
        Doc.LoadPString(text, type);
        if (type == DisplayRecType) {
            text = LowerDisplayString(text);
        } else if (type == ScaleRecType && Version <= 10) {
            text = OlderScaleString(text);
        } else if (type == MapNotesRecType && Version <= 10) {
            // Versions 9 and 10 keep map notes as one string per line.
            const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            // The pattern tries \r\n first, so such a pair counts as one break. A, an empty line
            // and B give two strings, as empty lines are left out. The continue keeps the
            // undivided text from being written as well.
            if (!text.isEmpty())
                for (const QString& line : lines)
                    if (!line.isEmpty())
                        W.AppendString(Record(line), MapNotesLineRecType, 0);
            continue;
        }
        WriteSingle(type, text);
    }
    W.FinishStrings();
}

bool TOlderFile::Write(const QString& fileName)
{
    try {
        if (!W.Begin(fileName))
            return false;
        // Objects go before strings, since the object pass supplies the object strings, the layout
        // text formats and the new object indexes.
        WriteSymbols();
        Convert12::WriteObjects(Doc, W, [&](TZelkObject& o, const TMainObjectIndex& e) { return WriteObject(o, e); });
        WriteStrings();

        W.Lost << SymbolLosses.Lines;
        if (Version == 11) {
            W.Lost << ObjectLosses;
        } else {
            // Set for version 9 alone, so version 10 does not report it although this branch
            // serves both.
            if (VirtualGap)
                W.Lost << s_VirtualGapDeleted;
            if (Version == 9 && SymbolLosses.AlignmentChanged)
                W.Lost << s_TextAlignmentChanged;
            if (Version == 9 && SymbolLosses.PointSymbolRemoved)
                W.Lost << s_TextPointSymbolRemoved;
            if (PointHeight)
                W.Lost << s_HeightPointObjectsRemoved;
            if (Version == 9 && KmdFeatures::IsCourseSetting(Doc)) {
                // One course-setting object with a non-empty field b is enough for the line. Text
                // blocks are not searched.
                const bool trail = std::any_of(CsObjects.begin(), CsObjects.end(), [](const TObjectString& s) {
                    return !GetStrField(s.Text, QLatin1Char('b')).isEmpty();
                });
                if (trail)
                    W.Lost << s_TrailOrMacroOFeaturesRemoved;
            }
            TNumStringList layoutObjects;
            // A left-out object or a non-empty list of layout object strings is enough, and the
            // line is added once for both. The list is loaded just when no object was left out.
            if (LayoutObjectLeftOut || (Doc.LoadPStringList(layoutObjects, LayoutObjectsRecType) && layoutObjects.IsNotEmpty()))
                W.Lost << s_LayoutObjectDeleted;
        }
        Convert12::AddCommonLosses(Doc, W);

        // The header can be filled only now, because the positions of the first symbol, object and
        // string blocks come from the passes above. It goes to offset 0, and FileNamePosition
        // equals its size, so the file name follows directly behind it.
        TFileHeader11 h;
        h.ZELKMark = ZelkFileMark;
        h.FileType = Doc.FileHeader.FileType;
        h.Version = int16_t(Version);
        h.Subversion = Version == 11 ? 6 : 11;
        h.SubSubversion = Version == 11 ? 18 : 0;
        h.FirstSymbolIndexBlockPosition = W.FirstSymbolBlock;
        h.ObjectIndexBlockPosition = W.FirstObjectBlock;
        h.FileLevel = Version == 11 ? 1 : 0;
        h.FirstStringIndexBlockPosition = W.FirstStringBlock;
        h.FileNamePosition = sizeof(TFileHeader11);
        h.FileNameSize = W.FileNameSize;
        W.WriteAt(0, &h, sizeof h);
        // TellUser is reached only after a successful Commit, so losses are not listed for a file
        // that did not come about.
        if (!W.Commit())
            return false;
    } catch (const std::exception& e) {
        // Write failures that the passes throw again arrive here, so they are reported once for
        // the whole file.
        W.ReportFailure(e);
        return false;
    }
    W.TellUser();
    return true;
}

}

bool WriteOlderFile(uint8_t Version, const QString& FileName)
{
    // Without an open document, or with a version outside 9 to 11, the result is false before any
    // file is begun.
    if (!CurrentKmd || Version < 9 || Version > 11)
        return false;
    // A new object for each call starts with empty lists and cleared flags, so losses of an
    // earlier export do not show up again.
    TOlderFile file(*CurrentKmd, Version);
    return file.Write(FileName);
}

bool MakeZelk11File(uint8_t Version, const QString& FileName)
{
    (void)Version;   // the header always says 11
    return WriteOlderFile(11, FileName);
}

}

// KmdPStrings.cpp — the parameter strings of a document: their records in the
// work file, how they are placed and moved, and which field or list owns each
// record type when a file is loaded or saved.
#include <map>
#include <unordered_set>

#include "coords/ScaleAndCooSystem.h"
#include "document/EkmdCrypt.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"
#include "document/View.h"

namespace {

constexpr int32_t ViewRecType = 1030;
constexpr int32_t DisplayRecType = 1024;
constexpr int32_t LayoutObjectsRecType = 27;
constexpr int32_t ThematicObjectsRecType = 34;
// Position given to NoteChainEnd as the place of the bad link when the first index block itself is
// unusable. For later blocks that place is the position of the block before, whose first four
// bytes are the link.
constexpr uint32_t HeaderStringIndexField = 32;

// Sizes of a record stored anew: appended strings keep two zero bytes and a
// multiple of 16, rewritten ones that move one zero byte and a multiple of 64.
constexpr uint32_t AppendSize(uint32_t utf8Length) { return (utf8Length + 17) / 16 * 16; }
// One zero byte has to fit: 63 bytes of text take 64, 64 bytes take 128. By the append rule above
// 14 bytes take 16 and 15 take 32.
constexpr uint32_t RewriteSize(uint32_t utf8Length) { return (utf8Length + 1 + 63) / 64 * 64; }

// Maps a record type to the function that finds its field or list in a given document. The table
// is shared by all documents, so it holds functions that take the document and no pointers into
// one.
std::map<int32_t, TKmd::TPStringOwner>& Owners()
{
    // Built at the first call, so a registration that runs during static initialisation elsewhere
    // still finds the built-in entries in place and adds to them or replaces them.
    static std::map<int32_t, TKmd::TPStringOwner> owners = [] {
        std::map<int32_t, TKmd::TPStringOwner> m;
        // Each entry sets one of the two functions and leaves the other null. Loading relies on
        // this: without a list function it calls the single one unchecked.
        auto single = [&](int32_t t, TKmd::TSingleStringOwner f, bool saved = true) { m[t] = {f, nullptr, saved}; };
        auto list = [&](int32_t t, TKmd::TStringListOwner f, bool saved = true) { m[t] = {nullptr, f, saved}; };
        single(1024, [](TKmd& k) { return &k.DisplayPar; });
        single(1025, [](TKmd& k) { return &k.TivPar; });
        single(1026, [](TKmd& k) { return &k.PrintPar; });
        single(1029, [](TKmd& k) { return &k.EpsPar; });
        // Some owners reach through View, ScaleCs or Symbols, so these have to exist before the
        // strings of a document are loaded or saved.
        single(1030, [](TKmd& k) { return &k.View->ParameterString; });
        single(1032, [](TKmd& k) { return &k.TiffPar; });
        single(1033, [](TKmd& k) { return &k.TilesPar; });
        single(1035, [](TKmd& k) { return &k.ExportPar; });
        single(1039, [](TKmd& k) { return &k.ScaleCs->ParameterString; });
        single(1041, [](TKmd& k) { return &k.SelectedSpotColors; });
        single(1042, [](TKmd& k) { return &k.XmlScriptPar; });
        single(1043, [](TKmd& k) { return &k.BackupPar; });
        single(1044, [](TKmd& k) { return &k.ExportPartOfMapPar; });
        single(1046, [](TKmd& k) { return &k.GpsImportFilePar; });
        single(1047, [](TKmd& k) { return &k.ImportCsvPar; });
        single(1050, [](TKmd& k) { return &k.GpxExportPar; });
        single(1051, [](TKmd& k) { return &k.KmlExportPar; });
        single(1053, [](TKmd& k) { return &k.ScaleCs->UserDefinedCoordinateSystemPs; });
        single(1054, [](TKmd& k) { return &k.GraticulePar; });
        single(1055, [](TKmd& k) { return &k.GraticuleNameIndexPar; });
        single(1056, [](TKmd& k) { return &k.KmzExportPar; });
        single(1057, [](TKmd& k) { return &k.LegendPar; });
        single(1058, [](TKmd& k) { return &k.View->RulersPs; });
        single(1059, [](TKmd& k) { return &k.View->RulerGuidesPs; });
        single(1061, [](TKmd& k) { return &k.MapNotes; });
        single(1062, [](TKmd& k) { return &k.SendFileByEmail; });
        single(1063, [](TKmd& k) { return &k.MapGridPar; });
        single(1069, [](TKmd& k) { return &k.ShapeExportPar; });
        single(1070, [](TKmd& k) { return &k.DxfExportPar; });
        single(1072, [](TKmd& k) { return &k.MapRoutingPar; });
        single(1074, [](TKmd& k) { return &k.SmoothPar; });
        single(1075, [](TKmd& k) { return &k.GeneralizePar; });
        single(1076, [](TKmd& k) { return &k.PolylineToCurvePar; });
        single(1077, [](TKmd& k) { return &k.IntersectionPar; });
        single(1082, [](TKmd& k) { return &k.SelectObjectsByDatePar; });
        single(1084, [](TKmd& k) { return &k.WmsPar; });
        single(1091, [](TKmd& k) { return &k.Symbols->AreaBoundingFeaturesSymbols; });
        list(12, [](TKmd& k) { return &k.View->ZoomList; });
        list(15, [](TKmd& k) { return &k.Symbols->SymTreeList; });
        list(18, [](TKmd& k) { return &k.View->BookmarkList; });
        list(26, [](TKmd& k) { return &k.View->RulerGuidesList; });
        list(36, [](TKmd& k) { return &k.Symbols->StatusManagerList; });
        list(55, [](TKmd& k) { return &k.Symbols->TranslationList; });
        list(6, [](TKmd& k) { return &k.TivMapFileList; });
        list(9, [](TKmd& k) { return &k.ColorList; });
        list(10, [](TKmd& k) { return &k.SpotColorList; });
        list(13, [](TKmd& k) { return &k.ImpLayerList; });
        list(14, [](TKmd& k) { return &k.TivFindList; });
        list(19, [](TKmd& k) { return &k.SelectionList; });
        list(23, [](TKmd& k) { return &k.GroupList; });
        list(24, [](TKmd& k) { return &k.RecentDocsList; });
        list(29, [](TKmd& k) { return &k.PrintAndExportRectangleList; });
        list(53, [](TKmd& k) { return &k.DockingPanelList; });
        list(57, [](TKmd& k) { return &k.BackgroundMapMobileList; });
        list(58, [](TKmd& k) { return &k.MobileDataTransferApiProjects; });
        return m;
    }();
    return owners;
}

// Save order of the lists and of the single strings.
constexpr int32_t ListSaveOrder[] = {9, 10, 31, 2, 3, 6, 8, 35, 12, 13, 14, 15, 18, 23, 19, 24, 26, 27, 29, 30,
                                     32, 33, 34, 36, 55, 53, 57, 58};
// A type without a registered owner is skipped in both orders. The reverse matters when a type is
// added: with an owner but no place in these arrays it is loaded, yet SaveAllParameterStrings does
// not write it.
constexpr int32_t SingleSaveOrder[] = {
    1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1037, 1039, 1040, 1041,
    1042, 1051, 1043, 1044, 1045, 1046, 1047, 1050, 1053, 1054, 1055, 1056, 1069, 1070, 1057, 1058,
    1059, 1060, 1061, 1072, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1071, 1074, 1075, 1076, 1079,
    1080, 1081, 1077, 1078, 1082, 1083, 1084, 1085, 1086, 1087, 1090, 1091, 1088, 1089, 1093};

// The scale and coordinate-system record reads and writes its string here.
QString LoadPStringForOwner(TKmd* owner, int recordType)
{
    // Stays empty when the document has no record of this type, since LoadPString clears it first.
    QString s;
    owner->LoadPString(s, recordType);
    return s;
}

void SavePStringTypeForOwner(TKmd* owner, const QString& s, int recordType) { owner->SavePStringType(s, recordType); }

}

// Connects TScaleAndCooSystem to the string records through two free functions. It has to run
// before that class is to read or write its strings this way; running it again sets the same
// pointers.
void InstallParameterStringHooks()
{
    TScaleAndCooSystem::LoadPStringHook = &LoadPStringForOwner;
    TScaleAndCooSystem::SavePStringTypeHook = &SavePStringTypeForOwner;
}

// Replaces whatever owner the type had, list or single, for all documents. Register before a file
// is loaded: records of a type without an owner stay in the index, but their text reaches no
// field. With saved false the string is loaded and SaveAllParameterStrings passes it over.
void TKmd::RegisterSingleStringOwner(int32_t RecType, TSingleStringOwner owner, bool saved)
{
    Owners()[RecType] = {owner, nullptr, saved};
}

// The owner function has to return a list for each document that is loaded or saved, because both
// paths use its result without a null check.
void TKmd::RegisterStringListOwner(int32_t RecType, TStringListOwner owner, bool saved)
{
    Owners()[RecType] = {nullptr, owner, saved};
}

// Gives nullptr both for a type without an owner and for one owned by a single string.
TNumStringList* TKmd::OwnedPStringList(int32_t RecType)
{
    const TPStringOwner* owner = PStringOwner(RecType);
    return owner && owner->List ? owner->List(*this) : nullptr;
}

// The pointer leads into the shared map. It stays valid when other types are registered, as
// std::map does not move its elements; registering the same type again changes the entry it points
// to.
const TKmd::TPStringOwner* TKmd::PStringOwner(int32_t RecType)
{
    const auto& owners = Owners();
    const auto it = owners.find(RecType);
    return it == owners.end() ? nullptr : &it->second;
}

// Entries are numbered through all blocks in chain order: with S entries per block, number S + 3
// is slot 3 of the second block. Blocks are held by pointer, so an entry's address survives the
// appending of further blocks, but not a new LoadParameterStrings, which clears the list.
TStringIndex* TKmd::StringEntry(int32_t n)
{
    if (n < 0 || n >= NumberOfStringEntries())
        return nullptr;
    return &StIndexList[size_t(n / StringsPerIndexBlock)]->Block.Table[n % StringsPerIndexBlock];
}

// Deleted strings are free in the file; only memory remembers their type.
bool TKmd::WriteStringIndexBlock(const TStIndexBlock& block)
{
    // Works on a copy, so that the negative types of deleted strings stay in memory while the file
    // gets 0 for them.
    TStringIndex table[StringsPerIndexBlock];
    std::memcpy(table, block.Block.Table, sizeof table);
    for (TStringIndex& e : table)
        if (e.RecType < 0)
            e.RecType = 0;
    // The first four bytes of a block are the link to the next one; they are skipped and stay as
    // the file has them.
    return WorkFile.WriteAt(block.BlockPos + 4, table, sizeof table);
}

// Writes the text padded with zeros over the whole record, so nothing of a longer former text
// remains behind it. Text beyond len is cut off, which is why callers pass a len with room for at
// least one zero byte.
bool TKmd::WriteStringRecord(uint32_t pos, const QByteArray& utf8, uint32_t len)
{
    QByteArray record(qsizetype(len), '\0');
    std::memcpy(record.data(), utf8.constData(), size_t(std::min<qsizetype>(utf8.size(), len)));
    // An encrypted map's strings are never written in clear.
    if (Crypter->IsEncoded && !Crypter->Crypt(pos, record.data(), len))
        return false;
    return WorkFile.WriteAt(pos, record.constData(), len);
}

// Fills s only on success; on failure the caller's string stays as it was. The number n and where
// serve the message alone.
bool TKmd::ReadStringRecord(const TStringIndex& entry, int32_t n, QString& s, const QString& where)
{
    const uint32_t fileSize = WorkFile.Size();
    if (entry.Pos >= fileSize)
        return false;
    uint32_t len = entry.Len;
    // Added in 64 bits, because a damaged entry could wrap round: position 4294967000 plus length
    // 1000 would give 704 in 32 bits and pass as inside the file.
    if (uint64_t(entry.Pos) + len > fileSize) {
        InternalErrorMessage(where + QStringLiteral(": Paramater string outside file."),
                             QStringLiteral("\nIndexInBlock %1\nWorkFile.fSize: %2\nSIBlock.Table[i].Len: %3\nSIBlock.Table[i].Pos: %4")
                                 .arg(n).arg(fileSize).arg(entry.Len).arg(entry.Pos));
        // Reads what is there: with a file of 1000 bytes, a record at 960 of length 64 gives 40
        // bytes. A record that starts past the end was refused above without a message.
        len = fileSize - entry.Pos;
    }
    QByteArray bytes(qsizetype(len), '\0');
    if (!WorkFile.ReadAt(entry.Pos, bytes.data(), len))
        return false;
    // Crypt gets the record's own position, the same value that WriteStringRecord passed when it
    // stored the text.
    if (Crypter->IsEncoded && !Crypter->Crypt(entry.Pos, bytes.data(), len))
        return false;
    s = DecodeUtf8Slot(bytes);
    return true;
}

// Writes the new block at the end of the file first and links it afterwards. If the first write
// fails, no link points to a block that is not there.
bool TKmd::AppendStringIndexBlock()
{
    const uint32_t pos = WorkFile.Size();
    auto block = std::make_unique<TStIndexBlock>();
    block->BlockPos = pos;
    if (!WorkFile.WriteAt(pos, &block->Block, sizeof(TStringIndexBlockFile)))
        return false;
    if (StIndexList.empty()) {
        // The first block has no predecessor, so the file header carries its position.
        FileHeader.FirstStringIndexBlockPosition = pos;
        if (!FileHeader.Write(WorkFile))
            return false;
    } else {
        TStIndexBlock& previous = *StIndexList.back();
        // The link is the first field of the block, so four bytes at its start are enough. Memory
        // follows once the file has it.
        if (!WorkFile.WriteAt(previous.BlockPos, &pos, 4))
            return false;
        previous.Block.NextBlock = pos;
    }
    StIndexList.push_back(std::move(block));
    return true;
}

// Stores a string under a free entry and returns the entry's number, or -1 after a message. A
// failed step throws to the handler at the end, so callers need to check just for a negative
// number.
int32_t TKmd::AppendParString(const QString& s, int32_t RecType, uint32_t ObjIndex)
{
    try {
        const QByteArray utf8 = s.toUtf8();
        const uint32_t need = AppendSize(uint32_t(utf8.size()));
        int32_t n = -1;
        // No free entry lies below FreeStringHint, so code that frees one must lower the hint, as
        // ClearPString and SavePStringList do. Strings from DeletePString have a negative type and
        // are passed over here.
        for (int32_t i = std::max(0, FreeStringHint); i < NumberOfStringEntries() && n < 0; ++i)
            if (StringEntry(i)->RecType == 0)
                n = i;
        if (n < 0) {
            if (!AppendStringIndexBlock())
                throw std::runtime_error("no string index block");
            // The count now includes the new block, so this is its first entry.
            n = NumberOfStringEntries() - StringsPerIndexBlock;
        }
        TStringIndex& entry = *StringEntry(n);
        // A free entry keeps its old space if that is large enough. For 20 bytes of text need is
        // 32: an entry with 64 bytes is written in place, one with 16 gets a new record at the end
        // of the file.
        const uint32_t pos = entry.Len >= need && entry.Pos != 0 ? entry.Pos : WorkFile.Size();
        // The entry keeps its full reserve, 64 bytes in that example, so that a longer text can
        // later be rewritten in place.
        const uint32_t len = std::max(need, entry.Len);
        // The text first: a failed write leaves the entry as it was.
        if (!WriteStringRecord(pos, utf8, len))
            throw std::runtime_error("write");
        const TStringIndex old = entry;
        entry = {pos, len, RecType, ObjIndex};
        // Only this entry changed, and the file holds the rest of its block as
        // memory does (each change writes its block): the entry alone is
        // written, not the whole block for every string of a long list.
        TStringIndex stored = entry;
        if (stored.RecType < 0)
            stored.RecType = 0;
        const TStIndexBlock& block = *StIndexList[size_t(n / StringsPerIndexBlock)];
        // Slot 3 of a block at 1000 lies at 1004 + 3 * sizeof(TStringIndex); the 4 is the link in
        // front of the table.
        const uint32_t at = block.BlockPos + 4 + uint32_t(n % StringsPerIndexBlock) * uint32_t(sizeof(TStringIndex));
        if (!WorkFile.WriteAt(at, &stored, sizeof stored)) {
            // Memory must match what the file holds, so the entry goes back to being free.
            entry = old;
            throw std::runtime_error("write");
        }
        FileChanged = true;
        // Entries below n are taken: the next search starts after it.
        if (RecType != 0)
            FreeStringHint = n + 1;
        return n;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TKmd.AppendParString: Can not append paramter string!"),
                             QStringLiteral("\n%1: ").arg(RecType) + InDoubleQuotes(s));
        return -1;
    }
}

// Replaces the text of entry n; its number, type and object index stay, so lists that refer to the
// number remain right. The text is rewritten in place if it fits, otherwise it moves to the end of
// the file.
bool TKmd::SavePString(int32_t n, const QString& s)
{
    TStringIndex* entry = StringEntry(n);
    if (!entry) {
        InternalErrorMessage(MergeMessageParts(QStringLiteral("Index.SavePString (n:;)"), QString::number(n)));
        return false;
    }
    const QByteArray utf8 = s.toUtf8();
    // With Len 16, a text of 15 bytes needs 16 and stays in place. One of 16 bytes needs 17 and
    // moves to a record of 64.
    const uint32_t need = uint32_t(utf8.size()) + 1;
    const uint32_t moved = RewriteSize(uint32_t(utf8.size()));
    bool ok;
    // Layout records shrink into a fresh record, so that their old large one
    // does not stay reserved for ever.
    if (entry->Len < need || entry->Pos == 0 || (entry->RecType == LayoutObjectsRecType && moved < entry->Len)) {
        // The old record is left untouched until the index points to the new one, so a failure on
        // the way keeps the former text readable. A layout record of 1024 bytes whose text is now
        // 100 bytes long comes this way too, into 128 bytes.
        const uint32_t pos = WorkFile.Size();
        ok = WriteStringRecord(pos, utf8, moved);
        if (ok) {
            const TStringIndex old = *entry;
            entry->Pos = pos;
            entry->Len = moved;
            ok = WriteStringIndexBlock(*StIndexList[size_t(n / StringsPerIndexBlock)]);
            if (!ok)
                *entry = old;
        }
    } else {
        // Position and length do not change here, so the index block needs no writing.
        ok = WriteStringRecord(entry->Pos, utf8, entry->Len);
    }
    if (!ok) {
        InternalErrorMessage(QStringLiteral("Index.SavePString: ") + s);
        return false;
    }
    FileChanged = true;
    return true;
}

// Meant for types with a single string: rewrites the first record of the type, the one LoadPString
// reads. If that fails it tries further records of the type and then a new one.
bool TKmd::SavePStringType(const QString& s, int32_t RecType)
{
    FileChanged = true;
    for (int32_t n = 0; n < NumberOfStringEntries(); ++n) {
        const TStringIndex* e = StringEntry(n);
        if (e->Pos != 0 && e->RecType == RecType && SavePString(n, s))
            return true;
    }
    // An empty string gets no record of its own, but it does overwrite one that exists.
    return s.isEmpty() || AppendParString(s, RecType, 0) >= 0;
}

// Deletes the string in the file while memory keeps its type with a minus sign: type 27 becomes 0
// on disk and -27 here. After the file is loaded again the entry is plainly free.
bool TKmd::DeletePString(int32_t n)
{
    TStringIndex* entry = StringEntry(n);
    if (!entry) {
        InternalErrorMessage(MergeMessageParts(QStringLiteral("DeletePString (n:;)"), QString::number(n)));
        return false;
    }
    const int32_t old = entry->RecType;
    entry->RecType = 0;
    if (!WriteStringIndexBlock(*StIndexList[size_t(n / StringsPerIndexBlock)])) {
        // The file still has the string, so memory must keep it too.
        entry->RecType = old;
        InternalErrorMessage(QStringLiteral("Index.DeletePString: ") + QString::number(n));
        return false;
    }
    // Kept, but not reused, so that the object it belongs to can come back.
    entry->RecType = old > 0 ? -old : old;
    FileChanged = true;
    return true;
}

// Frees the entry for good: unlike after DeletePString, the next AppendParString may take it and
// write over its text. Position and length stay, as they are the space to be reused.
bool TKmd::ClearPString(int32_t n)
{
    TStringIndex* entry = StringEntry(n);
    if (!entry) {
        InternalErrorMessage(MergeMessageParts(QStringLiteral("ClearPString (n:;)"), QString::number(n)));
        return false;
    }
    const int32_t old = entry->RecType;
    entry->RecType = 0;
    if (!WriteStringIndexBlock(*StIndexList[size_t(n / StringsPerIndexBlock)])) {
        entry->RecType = old;
        InternalErrorMessage(QStringLiteral("Index.ClearPString: ") + QString::number(n));
        return false;
    }
    FreeStringHint = std::min(FreeStringHint, n);
    FileChanged = true;
    return true;
}

// Takes the first record of the type in entry order. The string comes back empty when there is
// none or it cannot be read; there is no other sign of failure.
void TKmd::LoadPString(QString& s, int32_t RecType)
{
    s.clear();
    for (int32_t n = 0; n < NumberOfStringEntries(); ++n) {
        const TStringIndex* e = StringEntry(n);
        if (e->Pos != 0 && e->RecType == RecType) {
            ReadStringRecord(*e, n, s, QStringLiteral("Index.LoadPString"));
            return;
        }
    }
}

// Fills the list in entry order and gives each string its entry number, by which it is later found
// again. If a read fails, the strings loaded so far stay in the list and the result is false.
bool TKmd::LoadPStringList(TNumStringList& list, int recType)
{
    list.Clear();
    try {
        const uint32_t fileSize = WorkFile.Size();
        for (int32_t n = 0; n < NumberOfStringEntries(); ++n) {
            const TStringIndex* e = StringEntry(n);
            if (e->Pos == 0 || e->RecType != recType)
                continue;
            // Here a record that runs past the end is left out whole, where LoadPString would take
            // the part inside the file.
            if (e->Pos >= fileSize || uint64_t(e->Pos) + e->Len > fileSize) {
                InternalErrorMessage(QStringLiteral("Index.LoadPStringList: Paramater string outside file."),
                                     QStringLiteral("\nIndexInBlock %1\nWorkFile.fSize: %2\nSIBlock.Table[i].Len: %3\nSIBlock.Table[i].Pos: %4")
                                         .arg(n).arg(fileSize).arg(e->Len).arg(e->Pos));
                continue;
            }
            QString s;
            if (!ReadStringRecord(*e, n, s, QStringLiteral("Index.LoadPStringList")))
                throw std::runtime_error("read");
            list.AddNum(s, n);
        }
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("Index.LoadPStringList: ") + QString::number(recType));
        return false;
    }
    return true;
}

// The new strings are written before the old ones are freed: a failed write
// leaves the stored list as it was, never a part of it.
bool TKmd::SavePStringList(TNumStringList& list, int recType)
{
    // The old entries are noted before anything is appended; afterwards they could not be told
    // from the new ones, which have the same type.
    std::vector<int32_t> old;
    for (int32_t n = 0; n < NumberOfStringEntries(); ++n) {
        const TStringIndex* e = StringEntry(n);
        if (e->Pos != 0 && e->RecType == recType)
            old.push_back(n);
    }
    std::vector<int32_t> added;
    added.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const QString& s = list.Strings(i);
        // For these types the entry also names its object, which is how FindObjectParString and
        // GetObjectIndexFromParStringIndex connect the two. 0 means no object; a negative field is
        // stored as 0 as well.
        uint32_t objIndex = 0;
        if (recType == ThematicObjectsRecType
            || (recType == LayoutObjectsRecType && !GetBoolField(s, QLatin1Char('r'), false)))
            objIndex = uint32_t(std::max(0, GetIntField(s, QLatin1Char('n'), 0)));
        const int32_t n = AppendParString(s, recType, objIndex);
        if (n < 0) {
            // Takes back the strings appended so far, so that the old list alone remains.
            for (int32_t a : added)
                ClearPString(a);
            InternalErrorMessage(QStringLiteral("Index.SavePStringList: ") + QString::number(recType));
            return false;
        }
        added.push_back(n);
    }
    FileChanged = true;
    // Collects the blocks, so that each is written once however many of its entries are freed.
    // ClearPString would write the block for each string.
    std::unordered_set<size_t> touched;
    for (int32_t n : old) {
        StringEntry(n)->RecType = 0;
        FreeStringHint = std::min(FreeStringHint, n);
        touched.insert(size_t(n / StringsPerIndexBlock));
    }
    bool ok = true;
    // The write stands before && so that the remaining blocks are still written after one has
    // failed.
    for (size_t b : touched)
        ok = WriteStringIndexBlock(*StIndexList[b]) && ok;
    // The strings now live under new entries. With the old numbers, later calls would reach
    // entries that are free or taken by another string.
    for (int i = 0; i < list.Count(); ++i)
        list.SetNum(i, added[size_t(i)]);
    if (!ok)
        InternalErrorMessage(QStringLiteral("Index.SavePStringList: ") + QString::number(recType));
    return ok;
}

// Writes the owned strings from memory to their records. It goes on after a failure, so one bad
// type does not keep the others from being saved; the result is true if all succeeded.
bool TKmd::SaveAllParameterStrings()
{
    bool ok = true;
    for (int32_t t : ListSaveOrder)
        if (const TPStringOwner* owner = PStringOwner(t); owner && owner->List && owner->Saved)
            ok = SavePStringList(*owner->List(*this), t) && ok;
    for (int32_t t : SingleSaveOrder)
        if (const TPStringOwner* owner = PStringOwner(t); owner && owner->Single && owner->Saved)
            ok = SavePStringType(*owner->Single(*this), t) && ok;
    return ok;
}

// Rebuilds the index from the chain of blocks and hands each string to its owner. Damaged links
// and records are dropped and loading goes on; false comes from a block that cannot be read or
// from an exception, and then part of the strings may already be in place.
bool TKmd::LoadParameterStrings()
{
    // A first block past the end is damage like any other: the chain ends there.
    uint32_t pos = FileHeader.FirstStringIndexBlockPosition;
    try {
        StIndexList.clear();
        FreeStringHint = 0;
        // Lists are emptied because AddNum below adds to them. Single strings are not reset in
        // this loop: one without a record in the file keeps the value it has unless StringsLoading
        // changes it.
        for (const auto& [type, owner] : Owners())
            if (owner.List)
                owner.List(*this)->Clear();
        KmdParts::StringsLoading(*this);
        // Of several display records the first one counts, which is also the one SavePStringType
        // rewrites.
        bool displayTaken = false;
        // Blocks and records must each take bytes of their own: a link that
        // leads back or overlaps ends the chain, a record outside the file or
        // over another is left out. So no more strings can come out of a file
        // than it holds.
        std::unordered_set<uint32_t> starts;
        uint32_t linkAt = HeaderStringIndexField;
        while (pos != 0) {
            if (!Bounds.Claim(pos, sizeof(TStringIndexBlockFile))) {
                NoteChainEnd("String", pos, linkAt, sizeof(TStringIndexBlockFile), starts.count(pos) != 0);
                // Cuts the chain in memory at the last good block, so that the next
                // AppendStringIndexBlock continues from there, or starts a new chain if no block
                // was good.
                if (StIndexList.empty())
                    FileHeader.FirstStringIndexBlockPosition = 0;
                else
                    StIndexList.back()->Block.NextBlock = 0;
                break;
            }
            starts.insert(pos);
            auto block = std::make_unique<TStIndexBlock>();
            if (!WorkFile.ReadAt(pos, &block->Block, sizeof(TStringIndexBlockFile))) {
                InternalErrorMessage(QStringLiteral("TKmd.LoadParameterStrings"),
                                     QStringLiteral("\nStringIndexBlock unreadable at position %1").arg(pos));
                return false;
            }
            block->BlockPos = pos;
            // Number of this block's first entry. It is right because the block joins StIndexList
            // only after its entries are read: for the third block it is twice the block size.
            const int32_t first = NumberOfStringEntries();
            bool cleared = false;
            for (int p = 0; p < StringsPerIndexBlock; ++p) {
                TStringIndex& e = block->Block.Table[p];
                if (e.RecType < 0)
                    e.RecType = 0;
                if (e.Pos == 0 || e.RecType == 0)
                    continue;
                if (!Bounds.Claim(e.Pos, e.Len)) {
                    ++Damage.Strings;
                    Damage.Note(QStringLiteral("Settings record %1 (type %2) at %3 (%4 bytes) lies outside the file, "
                                               "in the header or over other records")
                                    .arg(first + p)
                                    .arg(e.RecType)
                                    .arg(e.Pos)
                                    .arg(e.Len));
                    // The whole entry is emptied, position and length too; otherwise its bad space
                    // would be offered for reuse. The block is then written back once, after the
                    // loop.
                    e = TStringIndex();
                    cleared = true;
                    continue;
                }
                const TPStringOwner* owner = PStringOwner(e.RecType);
                // The record is already claimed, so its bytes stay protected and its entry stays
                // in the index though no field takes the text.
                if (!owner)
                    continue;
                QString s;
                if (!ReadStringRecord(e, first + p, s, QStringLiteral("Index.LoadParameterStrings")))
                    continue;
                if (owner->List) {
                    owner->List(*this)->AddNum(s, first + p);
                } else if (e.RecType != DisplayRecType || !displayTaken) {
                    *owner->Single(*this) = s;
                    displayTaken = displayTaken || e.RecType == DisplayRecType;
                }
            }
            if (cleared)
                WriteStringIndexBlock(*block);
            linkAt = pos;
            pos = block->Block.NextBlock;
            StIndexList.push_back(std::move(block));
        }
        // Free entries keep their space for reuse: one that points outside the
        // file or over a block or record would have a new string written there.
        for (auto& block : StIndexList) {
            // This needs a pass of its own after the chain is read: a free entry in an early block
            // may overlap a record that a later block claims.
            bool cleared = false;
            for (TStringIndex& e : block->Block.Table)
                if (e.RecType == 0 && e.Pos != 0 && (!Bounds.Inside(e.Pos, e.Len) || Bounds.OverlapsClaimed(e.Pos, e.Len))) {
                    e = TStringIndex();
                    cleared = true;
                }
            if (cleared)
                WriteStringIndexBlock(*block);
        }
        KmdParts::StringsLoaded(*this);
        if (FileHeader.FileType == 3)
            FileHeader.FileType = 1;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.LoadParameterStrings"), QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

// Loads MainObjectIndex with the object that string n belongs to. Object indexes run from 1 to
// nIndex, and 0 means the string has none.
bool TKmd::GetObjectIndexFromParStringIndex(int32_t n)
{
    const TStringIndex* e = StringEntry(n);
    if (!e || e->ObjIndex == 0 || e->ObjIndex > nIndex)
        return false;
    const TObjectIndex* object = Entry(e->ObjIndex);
    if (!object) {
        InternalErrorMessage(QStringLiteral("TKmd.GetObjectIndexFromParStringIndex"));
        return false;
    }
    // Copies the base part and then sets the index number separately. This happens before the
    // status is judged, so MainObjectIndex may have changed even when the result is false.
    static_cast<TObjectIndex&>(MainObjectIndex) = *object;
    MainObjectIndex.Index = e->ObjIndex;
    // A string removed by DeletePString has a negative type and gives false, whatever the state of
    // its object.
    return object->Status >= isNormal && object->Status <= isDeletedForUndo && e->RecType > 0;
}

// Finds the place in List of the string that belongs to an object of the current document.
// Position goes in as a guess and comes out as the answer, or as -1 if there is none; without a
// current document it is left alone.
bool FindObjectParString(uint32_t ObjIndex, int32_t RecType, const TNumStringList& List, int& Position)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    auto matches = [&](int32_t n) {
        const TStringIndex* e = kmd->StringEntry(n);
        return e && e->ObjIndex == ObjIndex && e->RecType == RecType;
    };
    // A caller that passes the last known position is spared the search through all entries as
    // long as it still fits.
    if (List.InRange(Position) && matches(List.GetNum(Position)))
        return true;
    Position = -1;
    for (int32_t n = 0; n < kmd->NumberOfStringEntries(); ++n) {
        const TStringIndex* e = kmd->StringEntry(n);
        if (e->Pos == 0 || !matches(n))
            continue;
        // List places are not entry numbers: if the list holds entries 4, 9 and 12 and entry 9
        // matches, Position becomes 1.
        for (int i = 0; i < List.Count(); ++i)
            if (List.GetNum(i) == n) {
                Position = i;
                return true;
            }
    }
    return false;
}

// Puts the state of the view into its two records. Without an open map it returns false and shows
// no message.
bool TKmd::SaveViewInParameterStrings()
{
    if (!MapIsOpen)
        return false;
    try {
        // Built from empty, so the view string has just the fields set here. DisplayPar below is
        // changed in place and keeps its other fields.
        QString v;
        // QString::number writes a decimal point in any locale, so the string reads the same on
        // another system.
        auto real = [](double d) { return QString::number(d, 'f', 6); };
        // Stored in millimetres: an offset of 5 * MapUnitsPerMm becomes 5.000000.
        SetStrField(v, QLatin1Char('x'), real(View->Offset.x / double(MapUnitsPerMm)));
        SetStrField(v, QLatin1Char('y'), real(View->Offset.y / double(MapUnitsPerMm)));
        SetStrField(v, QLatin1Char('z'), real(View->Zoom));
        SetIntField(v, QLatin1Char('v'), View->ViewMode);
        SetIntField(v, QLatin1Char('m'), View->DraftPercMap);
        SetIntField(v, QLatin1Char('t'), View->DraftPercBackgroundMap);
        SetIntField(v, QLatin1Char('b'), View->DraftPercMapOnlyFavorites);
        SetIntField(v, QLatin1Char('c'), View->DraftPercBackgroundMapOnlyFavorites);
        SetBoolField(v, QLatin1Char('h'), View->HatchAreas);
        SetBoolField(v, QLatin1Char('k'), View->KeyLine);
        SetBoolField(v, QLatin1Char('p'), View->PrecisionZelk10);
        SetBoolField(v, QLatin1Char('d'), KmdParts::FlagSet(*this, KmdParts::fBackgroundMapsHidden));
        SetBoolField(v, QLatin1Char('i'), HideMap);
        SetBoolField(v, QLatin1Char('l'), KmdParts::FlagSet(*this, KmdParts::fLayoutHidden));
        // The owner of this record type is View->ParameterString. Without this line
        // SaveAllParameterStrings would write the former view back over the new one.
        View->ParameterString = v;
        SetIntField(DisplayPar, QLatin1Char('s'), Symbols->SymIndex);
        SetIntField(DisplayPar, QLatin1Char('g'), Symbols->SymTreeGroup);
        // If the view cannot be saved, the display string is not tried, and both failures end in
        // the message below.
        if (SavePStringType(v, ViewRecType) && SavePStringType(DisplayPar, DisplayRecType))
            return true;
    } catch (const std::exception&) {
    }
    InternalErrorMessage(QStringLiteral("Index.SaveViewInParameterStrings"));
    return false;
}

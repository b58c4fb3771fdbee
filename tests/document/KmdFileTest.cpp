/*
 * Pins down the binary layout of the map file's records and the small conversions around them,
 * without opening a map. The first test compares struct offsets with fixed numbers, since a
 * record's bytes only match the file if each field sits at its place. The others feed hand-made
 * bytes or values to the header, the object index entry and the string size helpers, and compare
 * the results. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "document/KmdFile.h"
#include "symbols/Config.h"

// Each field where the file's tables put it.
TEST(KmdFileRecords, FieldsLieAtTheOffsetsOfTheFormat) {
    // The name only serves the failure message; both offsets count bytes from the start of the
    // struct.
    struct Case { const char* field; size_t actual; size_t expected; };
    // An inserted, resized or reordered member, or padding added by the compiler, shifts the
    // offsets after it and shows up here. Neighbouring rows give the room a field has: Entry.Pos
    // at 16 and Entry.Len at 20 leave four bytes for Pos. Not every member has a row; after
    // Symbol.Selected at 10 the next one listed is Symbol.Extent at 16.
    const Case cases[] = {
        {"Header.ZELKMark", offsetof(TFileHeader, ZELKMark), 0},
        {"Header.FileType", offsetof(TFileHeader, FileType), 2},
        {"Header.FileStatus", offsetof(TFileHeader, FileStatus), 3},
        {"Header.Version", offsetof(TFileHeader, Version), 4},
        {"Header.Subversion", offsetof(TFileHeader, Subversion), 6},
        {"Header.SubSubversion", offsetof(TFileHeader, SubSubversion), 7},
        {"Header.FirstSymbolIndexBlockPosition", offsetof(TFileHeader, FirstSymbolIndexBlockPosition), 8},
        {"Header.ObjectIndexBlockPosition", offsetof(TFileHeader, ObjectIndexBlockPosition), 12},
        {"Header._OfflineSyncSerial", offsetof(TFileHeader, _OfflineSyncSerial), 16},
        {"Header.CurrentFileVersion", offsetof(TFileHeader, CurrentFileVersion), 20},
        {"Header.CryptInfoPosition", offsetof(TFileHeader, CryptInfoPosition), 24},
        {"Header.CryptInfoSize", offsetof(TFileHeader, CryptInfoSize), 28},
        {"Header.FirstStringIndexBlockPosition", offsetof(TFileHeader, FirstStringIndexBlockPosition), 32},
        {"Header.FileNamePosition", offsetof(TFileHeader, FileNamePosition), 36},
        {"Header.FileNameSize", offsetof(TFileHeader, FileNameSize), 40},
        {"Header.Res0", offsetof(TFileHeader, Res0), 44},
        {"Header.Res", offsetof(TFileHeader, Res), 48},
        {"Header.SketchLayerHeaderPosition", offsetof(TFileHeader, SketchLayerHeaderPosition), 52},
        {"Header.MrHeaderPosition", offsetof(TFileHeader, MrHeaderPosition), 56},
        {"Entry.rc", offsetof(TObjectIndex, rc), 0},
        {"Entry.Pos", offsetof(TObjectIndex, Pos), 16},
        {"Entry.Len", offsetof(TObjectIndex, Len), 20},
        {"Entry.Sym", offsetof(TObjectIndex, Sym), 24},
        {"Entry.ObjType", offsetof(TObjectIndex, ObjType), 28},
        {"Entry.EncryptedMode", offsetof(TObjectIndex, EncryptedMode), 29},
        {"Entry.Status", offsetof(TObjectIndex, Status), 30},
        {"Entry.ViewType", offsetof(TObjectIndex, ViewType), 31},
        {"Entry.Color", offsetof(TObjectIndex, Color), 32},
        {"Entry.Group", offsetof(TObjectIndex, Group), 34},
        {"Entry.ImpLayer", offsetof(TObjectIndex, ImpLayer), 36},
        {"Entry.DbDatasetHash", offsetof(TObjectIndex, DbDatasetHash), 38},
        {"Entry.DbKeyHash", offsetof(TObjectIndex, DbKeyHash), 39},
        {"ObjectBlock.pNextIndexBlock", offsetof(TObjectIndexBlockFile, pNextIndexBlock), 0},
        {"ObjectBlock.TableObjectIndex", offsetof(TObjectIndexBlockFile, TableObjectIndex), 4},
        {"Object.Sym", offsetof(TObjectHeader, Sym), 0},
        {"Object.Otp", offsetof(TObjectHeader, Otp), 4},
        {"Object._Customer", offsetof(TObjectHeader, _Customer), 5},
        {"Object.Ang", offsetof(TObjectHeader, Ang), 6},
        {"Object.Col", offsetof(TObjectHeader, Col), 8},
        {"Object.LineWidth", offsetof(TObjectHeader, LineWidth), 12},
        {"Object.DiamFlags", offsetof(TObjectHeader, DiamFlags), 14},
        {"Object._ServerObjectId", offsetof(TObjectHeader, _ServerObjectId), 16},
        {"Object.Height", offsetof(TObjectHeader, Height), 20},
        {"Object.CreationDate1", offsetof(TObjectHeader, CreationDate1), 24},
        {"Object.CreationDate2", offsetof(TObjectHeader, CreationDate2), 28},
        {"Object.MultirepresentationId", offsetof(TObjectHeader, MultirepresentationId), 32},
        {"Object.ModificationDate1", offsetof(TObjectHeader, ModificationDate1), 36},
        {"Object.ModificationDate2", offsetof(TObjectHeader, ModificationDate2), 40},
        {"Object.nItem", offsetof(TObjectHeader, nItem), 44},
        {"Object.nText", offsetof(TObjectHeader, nText), 48},
        {"Object.nObjectString", offsetof(TObjectHeader, nObjectString), 50},
        {"Object.nDatabaseString", offsetof(TObjectHeader, nDatabaseString), 52},
        {"Object.ObjectStringType", offsetof(TObjectHeader, ObjectStringType), 54},
        {"Object.Res1", offsetof(TObjectHeader, Res1), 55},
        {"String.Pos", offsetof(TStringIndex, Pos), 0},
        {"String.Len", offsetof(TStringIndex, Len), 4},
        {"String.RecType", offsetof(TStringIndex, RecType), 8},
        {"String.ObjIndex", offsetof(TStringIndex, ObjIndex), 12},
        {"StringBlock.NextBlock", offsetof(TStringIndexBlockFile, NextBlock), 0},
        {"StringBlock.Table", offsetof(TStringIndexBlockFile, Table), 4},
        {"SymbolBlock.NextBlock", offsetof(TSymbolIndexBlock, NextBlock), 0},
        {"SymbolBlock.Positions", offsetof(TSymbolIndexBlock, Positions), 4},
        {"Symbol.Size", offsetof(TBaseSym, Size), 0},
        {"Symbol.SymNum", offsetof(TBaseSym, SymNum), 4},
        {"Symbol.Otp", offsetof(TBaseSym, Otp), 8},
        {"Symbol.Selected", offsetof(TBaseSym, Selected), 10},
        {"Symbol.Extent", offsetof(TBaseSym, Extent), 16},
        {"Symbol.FilePos", offsetof(TBaseSym, FilePos), 20},
        {"Symbol.nColors", offsetof(TBaseSym, nColors), 26},
        {"Symbol.Colors", offsetof(TBaseSym, Colors), 28},
        {"Symbol.Description", offsetof(TBaseSym, Description), 56},
        {"Symbol.IconBits", offsetof(TBaseSym, IconBits), 184},
        {"Symbol.SymbolTreeGroup", offsetof(TBaseSym, SymbolTreeGroup), 668},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run lists all shifted fields. The
    // first one in a struct is usually the cause of the rest.
    for (const Case& c : cases) {
        // Adds the field's name to a failure, which would otherwise show just two numbers.
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(KmdFileRecords, HeaderBytesAreLittleEndianAndShortInputLeavesZeros) {
    // The last header field in the table above starts at 56, and four bytes for it make 60.
    QByteArray bytes(60, '\0');
    // The low byte comes first: 0x1C and 0x0E make 0x0E1C, which is 3612.
    bytes[0] = char(0x1C);
    bytes[1] = char(0x0E);
    bytes[4] = char(0xE2);   // 2018 = 0x07E2
    bytes[5] = char(0x07);
    bytes[12] = char(0x78);  // object index at 0x12345678
    bytes[13] = char(0x56);
    bytes[14] = char(0x34);
    bytes[15] = char(0x12);
    TFileHeader h;
    h.FromBytes(bytes);
    EXPECT_EQ(h.ZELKMark, 3612);
    EXPECT_EQ(h.Version, 2018);
    EXPECT_EQ(h.ObjectIndexBlockPosition, 0x12345678u);
    // The way back must give the same 60 bytes, so fields that were read as zero are written as
    // zeros and nothing is dropped at the end.
    EXPECT_EQ(h.ToBytes(), bytes);

    // Six bytes end just after Version, which takes bytes 4 and 5. The object index position at
    // byte 12 is cut off. Since h still holds 0x12345678 from the first read, the zero expected
    // below proves that FromBytes clears old values as well.
    h.FromBytes(bytes.left(6));
    EXPECT_EQ(h.Version, 2018);
    EXPECT_EQ(h.ObjectIndexBlockPosition, 0u);
}

TEST(KmdFileRecords, EntryStatusAsWrittenHidesPreviewsAndDropsTemporaries) {
    struct Case { uint8_t status, viewType, inFile; };
    // With view type 0 the status passes through unchanged. View types 2 and 3 turn a status of 1
    // or 3 into 2, and view type 4 gives 0 whatever the status is.
    const Case cases[] = {
        {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {0, 0, 0},
        {1, 2, 2}, {3, 3, 2}, {1, 4, 0}, {3, 4, 0}, {0, 4, 0},
    };
    for (const Case& c : cases) {
        TObjectIndex e;
        e.Status = c.status;
        e.ViewType = c.viewType;
        // The casts to int matter for the message: a uint8_t would be streamed as a character.
        EXPECT_EQ(e.StatusInFile(), c.inFile) << int(c.status) << "/" << int(c.viewType);
    }
}

TEST(KmdFileRecords, PackedStringsAndFileNameSlotsTakeWholeUnits) {
    // An empty string takes no items at all. Otherwise the sizes fit two bytes a character plus a
    // closing zero, rounded up to 64 bytes and counted in items of 8 bytes. So 31 characters need
    // exactly 64 bytes, or 8 items, while 32 need 66 and take 128. For 32760 characters, 65522
    // bytes round up to 65536, which is 8192 items.
    EXPECT_EQ(PackedStringItems(0), 0u);
    EXPECT_EQ(PackedStringItems(31), 8u);     // 64 bytes
    EXPECT_EQ(PackedStringItems(32), 16u);    // 128 bytes
    EXPECT_EQ(PackedStringItems(32760), 8192u);
    // Unlike a packed string, an empty name still takes a whole slot. The closing zero counts too:
    // 127 bytes and the zero fill 128, and 128 bytes need a second unit.
    EXPECT_EQ(FileNameSlotSize(0), 128u);
    EXPECT_EQ(FileNameSlotSize(127), 128u);
    EXPECT_EQ(FileNameSlotSize(128), 256u);
    // The length 19 is given because the constructor would otherwise stop at the first zero. It
    // covers 13 bytes of name, a space, a line feed, three zeros and the literal's own closing
    // zero. The space inside the name stays; the white space and zeros after it go.
    EXPECT_EQ(DecodeUtf8Slot(QByteArray("/maps/a b.kmd \n\0\0\0", 19)), QStringLiteral("/maps/a b.kmd"));
}

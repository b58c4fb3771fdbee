// SymbolHost.h — what the symbol and colour model needs of the map document
// that owns it, and which document is the current one.
#pragma once
#include <cstdint>
#include <QByteArray>

class TSymbols;
class TColors;
class TNumStringList;
class TZelkObject;
class TFileBounds;
struct TFileDamage;

// The fields of one object-index entry that symbol queries read.
struct TSymbolObjectEntry {
    int32_t Sym = 0;
    uint8_t ObjType = 0;
    uint8_t Status = 0;   // 0 deleted, 1 normal, 2 hidden, 3 deleted for undo
    int16_t Color = -1;
};

class TSymbolHost {
public:
    virtual ~TSymbolHost() = default;

    virtual TSymbols& HostSymbols() = 0;
    virtual TColors& HostColors() = 0;

    // The document's work file. Read and write are false (or throw) on failure.
    virtual uint32_t SymWorkFileSize() = 0;
    virtual bool SymWorkFileRead(uint32_t pos, void* data, uint32_t count) = 0;
    virtual bool SymWorkFileWrite(uint32_t pos, const void* data, uint32_t count) = 0;
    // The in-memory file header's first symbol index block (byte 8 of the header).
    virtual uint32_t FirstSymbolIndexBlockPosition() = 0;
    virtual void SetFirstSymbolIndexBlockPosition(uint32_t pos) = 0;
    virtual void SetFileChanged() = 0;

    // Encrypted maps cipher the head and the rest of a record apart; pos is
    // where the bytes lie in the work file.
    virtual bool IsSymbolEncryption() { return false; }
    virtual QByteArray EncryptSymbolBytes(const QByteArray& plain, uint32_t /*pos*/) { return plain; }
    virtual QByteArray DecryptSymbolBytes(const QByteArray& cipher, uint32_t /*pos*/) { return cipher; }

    // Object index, numbered 1 .. ObjectCount().
    virtual int ObjectCount() = 0;
    virtual bool GetObjectEntry(int l, TSymbolObjectEntry& e) = 0;
    // Reads object l; writes it back over entry l (modification date updated).
    virtual bool HostGetObject(int l, TZelkObject& obj) = 0;
    virtual bool HostSaveObject(int l, const TZelkObject& obj) = 0;

    // Colour table (type 9) and spot colours (type 10) as parameter strings.
    virtual TNumStringList& HostColorList() = 0;
    virtual TNumStringList& HostSpotColorList() = 0;
    // Replaces all stored strings of the type by the list's items, storing each
    // item's new string index in its number; reloads a list from the file.
    virtual bool SavePStringList(TNumStringList& list, int recType) = 0;
    virtual bool LoadPStringList(TNumStringList& list, int recType) = 0;

    // The index extents of objects with symbols in the range follow a changed symbol.
    virtual void UpdateSymInfo(int32_t /*first*/, int32_t /*last*/) {}
    // The work file is a copy of another file (symbols are then written plain).
    virtual bool WorkFileDiffersFromMapFile() { return false; }
    // While the file is loaded: the ranges its blocks and records take, and
    // what was left out. Without them the loader keeps its own bounds.
    virtual TFileBounds* SymFileBounds() { return nullptr; }
    virtual TFileDamage* SymFileDamage() { return nullptr; }
};

constexpr int ColorRecType = 9;
constexpr int SpotColorRecType = 10;

// The current document (none when no map is open). The document unit installs
// the hook; tests install their own.
TSymbolHost* CurrentSymbolHost();
using TCurrentSymbolHostHook = TSymbolHost* (*)();
// Returns the hook installed before, so that a test can put it back.
TCurrentSymbolHostHook SetCurrentSymbolHostHook(TCurrentSymbolHostHook hook);
TCurrentSymbolHostHook GetCurrentSymbolHostHook();

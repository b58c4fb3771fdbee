// MapSubsetWriter.h — a new map file made from chosen objects of the current
// document, with its parameter strings, symbols and embedded elevation model,
// and the list that renumbers what refers to objects by index.
//
// The new file is written into a hidden temporary beside its target and put
// in the target's place only when every step succeeded: a failed writing
// leaves whatever the target held before. A scratch copy is written straight.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

class TZelkObject;

// For each object written, its index in the open map and in the new file,
// in the order written; an old index may come more than once.
class TObjectIndexReplacementList {
public:
    void Add(uint32_t OldIndex, uint32_t NewIndex);
    // The new index of the first pair of OldIndex.
    bool Find(uint32_t OldIndex, uint32_t& NewIndex) const;
    // The first pair of OldIndex at or after place Start; Next is the place after it.
    bool FindNext(uint32_t Start, uint32_t& Next, uint32_t OldIndex, uint32_t& NewIndex) const;
    // Rewrites field 'o' (object indices each followed by ";") into the new
    // numbering; pieces without a pair go, and an empty list removes the field.
    void Replace(QString& ParameterString) const;
    void Reset();
    uint32_t Count() const { return uint32_t(OldIndices.size()); }

private:
    void SortPlaces() const;
    std::vector<uint32_t> OldIndices;
    std::vector<uint32_t> NewIndices;
    // Pairs added in rising order of the old index (every walk over the map
    // does so) are searched in place; others through a sorted copy.
    bool Rising = true;
    mutable std::vector<uint32_t> SortedPlaces;
    mutable bool SortedValid = false;
};

extern TObjectIndexReplacementList ObjectIndexReplacementList;

namespace MapSubsetWriter {

// Starts a new map file for the current document. FileType goes into the
// header, NameInHeader into its file-name slot. False, after the error box
// s_ReadOnlyWrite, when FileName exists and cannot be written.
bool CreateSubsetFile(const QString& FileName, const QString& NameInHeader, uint8_t FileType);
// As CreateSubsetFile, for a scratch copy in a folder of our own that this
// run reads back and deletes: FileName must not exist yet and is written
// straight, with no replacement and no flush to the disk. A failed writing
// deletes it.
bool CreateSubsetScratchFile(const QString& FileName, const QString& NameInHeader, uint8_t FileType);
// The next object's entry goes at place Count mod 256 of the index block
// whose link field lies at LinkPosition; empties the replacement list.
void ResetSubsetObjectIndex(uint32_t LinkPosition, uint32_t Count);
// Appends one object read through TKmd::GetObject (MainObjectIndex holds its
// entry), as a normal visible object, and marks the symbols it needs. A line
// of one coordinate or an area of two is left out (true, no pair).
bool SaveSubsetObject(TZelkObject& Obj);
// Object l of the document the file is made from, as TKmd::GetObject reads
// it and SaveSubsetObject appends it; one that cannot be read is left out
// (true, no pair). A plain record (no strings, not enciphered) is copied from
// its bytes without being read into an object; Obj is room for the others.
bool SaveSubsetObjectAt(uint32_t l, TZelkObject& Obj);
// As SaveSubsetObject, but keeps Status and ViewType of MainObjectIndex,
// marks no symbol and records the pair under EditObjectIndex.
bool SaveSubsetEditObject(TZelkObject& Obj);
// Marks a symbol (and what it draws with) as used before any object needs
// it, so SaveSubsetSymbols writes it with the used ones.
void MarkSubsetSymbolUsed(int32_t SymNum);
bool SaveSubsetEmbeddedDem();
bool SaveSubsetParameterStrings(bool OmitCourseSetting, bool OmitBackgroundMapsAndLayout);
bool SaveSubsetSymbols(bool AllSymbols, bool ClearCourseSettingFields);
bool SaveSubsetSketchLayer();
// Ends the writing: the new file replaces the target when no step failed,
// else it is deleted and the target stays as it was. True when the new file
// is in place. Empties the replacement list.
bool CloseSubsetFile();

// The caller's own part of the writing failed: CloseSubsetFile deletes the
// new file as after a failed step.
void AbandonSubsetFile(const QString& Reason);

// A step has failed since CreateSubsetFile; later steps do nothing and
// return false.
bool HasFailed();
// What went wrong first, for the caller's report; empty when nothing did.
QString FailureReason();
// Size of the new file written so far.
uint32_t SubsetFileSize();
// Objects written so far.
uint32_t SubsetObjectCount();
// Bytes the writer holds before they go to the file; 0 writes each at once.
constexpr size_t DefaultBufferLimit = 16u << 20;
size_t& BufferLimit();
// Run after every 256 string entries walked: the interface may keep itself
// responsive there. Empty by default.
std::function<void()>& IdleHook();

}

// Kmd.h — the open map document: its map file and work file, the header copy,
// the object index, the string index and one of every per-map model.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QString>

#include "document/FileBounds.h"
#include "document/KmdFile.h"
#include "document/KmdParts.h"
#include "document/MatrixPolyRect.h"
#include "document/WorkFile.h"
#include "document/ZelkObject.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "symbols/SymbolHost.h"

// The parts the features own are declared with their registry (KmdParts.h).
class TView;
class TSymbols;
class TSymbolLookups;
class TScaleAndCooSystem;
class TEkmdCrypter;
class TEkmdCryptInfo;
class TImageObjects;
class TColors;
struct TBaseSym;

// An object index block in memory: the file's bytes and what is kept beside them.
struct TObjectIndexBlock : TObjectIndexBlockFile {
    LRect rcIndexBlock;            // union of the live entries' extents
    int16_t nBlockObj = 0;         // live entries
    int16_t _Res = 0;
    uint32_t BlockFilePos = 0;     // file position of entry 0
    std::bitset<256> Selected;
    bool ExtentToRedo = false;     // in a batch: rcIndexBlock may be wider than its entries
};

// A string index block in memory, with the position its entries go back to.
struct TStIndexBlock {
    TStringIndexBlockFile Block;
    uint32_t BlockPos = 0;
};

class TKmd : public TSymbolHost {
public:
    TKmd();
    ~TKmd() override;
    TKmd(const TKmd&) = delete;
    TKmd& operator=(const TKmd&) = delete;

    int32_t FOriginalVersion = 0;
    int32_t Usage = 1;
    bool FileChanged = false;
    QString FileName;
    TWorkFile WorkFile;
    TFileHeader FileHeader;
    bool HideMap = false;
    int32_t OffsetShiftX = 0;
    int32_t OffsetShiftY = 0;
    double OffsetShiftAngle = 0;
    std::vector<std::unique_ptr<TObjectIndexBlock>> ObjectIndexBlockList;   // up to 65,536
    uint32_t nIndex = 0;
    std::vector<std::unique_ptr<TStIndexBlock>> StIndexList;
    bool EditLayout = false;
    uint32_t FindObjectIndex = 0;
    int32_t FindLastSymbolNumber = 0;
    QString DisplayPar;            // type 1024
    bool hasTransparentColor = false;
    TExpId ExpId;
    std::unique_ptr<TDem, TKmdPartDelete> Dem;
    std::unique_ptr<TKmdLas, TKmdPartDelete> Las;
    std::unique_ptr<TView> View;
    std::unique_ptr<TSymbols> Symbols;
    std::unique_ptr<TLayout, TKmdPartDelete> Layout;
    std::unique_ptr<TCs, TKmdPartDelete> Cs;
    std::unique_ptr<TDb, TKmdPartDelete> Db;
    std::unique_ptr<TBackgroundMap, TKmdPartDelete> Bm;
    std::unique_ptr<TLayers, TKmdPartDelete> Layers;
    std::unique_ptr<TScaleAndCooSystem> ScaleCs;
    std::unique_ptr<TEkmdCrypter> Crypter;
    std::unique_ptr<TEkmdCryptInfo> CryptInfo;
    std::unique_ptr<TImageObjects> ImageObjects;
    bool IsThematicMap = false;
    std::unique_ptr<TThematicMap, TKmdPartDelete> ThematicMap;
    std::unique_ptr<TPrint, TKmdPartDelete> Print;
    std::unique_ptr<TExport, TKmdPartDelete> Export;
    std::unique_ptr<TColors> Colors;
    std::unique_ptr<TFileFeaturesRunnability, TKmdPartDelete> FileFeaturesRunnability;
    std::unique_ptr<TSketchLayer, TKmdPartDelete> SketchLayer;
    // Colour table (type 9) and spot colours (type 10), one parameter string each.
    TNumStringList ColorList;
    TNumStringList SpotColorList;
    // The document's own settings strings (types 1025 and up) and lists.
    QString TivPar, PrintPar, EpsPar, TiffPar, TilesPar, ExportPar, SelectedSpotColors, XmlScriptPar, BackupPar,
        ExportPartOfMapPar, GpsImportFilePar, ImportCsvPar, GpxExportPar, KmlExportPar, GraticulePar,
        GraticuleNameIndexPar, KmzExportPar, LegendPar, MapNotes, SendFileByEmail, MapGridPar, ShapeExportPar,
        DxfExportPar, MapRoutingPar, SmoothPar, GeneralizePar, PolylineToCurvePar, IntersectionPar,
        SelectObjectsByDatePar, WmsPar;
    TNumStringList TivMapFileList, ImpLayerList, TivFindList, SelectionList, GroupList, RecentDocsList,
        PrintAndExportRectangleList, DockingPanelList, BackgroundMapMobileList, MobileDataTransferApiProjects,
        RasterTemplateList;

    // Opening and loading.
    bool LoadKmd(bool AsTemplate);
    void Init(bool AsSecondary);
    bool ConfirmConversion();
    int32_t GetOriginalVersion() const { return FOriginalVersion; }
    bool IsSameFilename(const QString& fileName);
    bool SaveFileNameInHeader(const QString& fileName);
    void FlushWork() { WorkFile.Flush(); }
    // The work file is a copy of the map file, not the file itself.
    bool WorksOnCopy() const { return WorkFile.FileName() != FileName; }
    bool LoadObjectIndices();
    bool LoadParameterStrings();
    bool LoadSymbols();
    // What loading left out of a damaged file; reported once at opening.
    TFileDamage Damage;
    // What converting an older version left out, reported with Damage.
    TFileDamage ConversionDamage;
    // While loading: the ranges the file's blocks and records take.
    TFileBounds Bounds;
    bool LoadingFile = false;
    // One pass over every object entry: entries whose record lies outside
    // the file, in the header, over an index block or another record, or is
    // enciphered, are cleared; entries whose extent does not cover their
    // object get it computed anew.
    void CheckObjectEntries();
    // Ends an index chain before the block at pos, in memory and in the work
    // file; seenBefore: the chain leads back to a block it already holds.
    void NoteChainEnd(const char* chain, uint32_t pos, uint32_t linkAt, uint32_t blockSize, bool seenBefore);
    // The live entries an object index block cut by the end of the file still shows.
    uint32_t LiveEntriesOfLostBlock(uint32_t pos);

    // Symbols.
    void BuildSymTable();
    // The record of symbol n; the special numbers -5 to -2 get a record made
    // from the edit object, unknown numbers the unknown-symbol record (false).
    bool GetSymInfo(int32_t n, const TBaseSym*& record);
    // While set (an append run), GetSymInfo asks these instead of the table.
    TSymbolLookups* SymInfoLookups = nullptr;
    QString GetSymbolNumberAndDescription(int32_t n);
    bool SymbolExists(int32_t n);
    bool GetSymbolFromSymNumber(int32_t n, const TBaseSym*& record);
    uint8_t GetSymOtp(int32_t n);
    bool IsPointSymbol(int32_t n) { return GetSymOtp(n) == 1; }
    bool IsLineSymbol(int32_t n) { return GetSymOtp(n) == 2; }
    bool IsAreaSymbol(int32_t n) { return GetSymOtp(n) == 3; }
    bool IsTextSymbol(int32_t n) { return GetSymOtp(n) == 4; }
    bool IsLineTextSymbol(int32_t n) { return GetSymOtp(n) == 6; }
    bool IsRectangleSymbol(int32_t n) { return GetSymOtp(n) == 7; }
    int32_t GetSymExtent(int32_t n);
    QString GetSymDescription(int32_t n);
    // The colours of an object as the object information shows them.
    QString GetColorString(const TZelkObject& object);
    bool IsSymbolSelected(int32_t n);
    bool IsOneSymbolSelectedOrSymEditorOrEditLayout();
    bool IsNotSymEditorOrEditLayout();
    static bool ValidateObjectType(uint8_t objectType, uint8_t symbolType);
    // The active symbol, or every selected one when none is active.
    void AddToSymbolFavorites();
    void RemoveFromSymbolFavorites();
    bool IsSymbolInSymbolFavorites(bool bAllSelectedSymbols);
    void RemoveFromSymbolTree();
    void RemoveGroupDuplicatesFromSymbolTree();
    bool IsSelectedSymbolInSymbolTree();

    // Colours: a position is one in ColorList, a number a colour number.
    bool ColorExists(int32_t number);
    bool GetColorInfo(int position, int32_t& number, TCmyk& cmyk);
    bool GetColorInfo(int position, int32_t& number, TCmykFloat& cmyk);
    bool GetColorInfo(int32_t number, TCmyk& cmyk);
    int32_t GetColorOpaque(int32_t number);
    QString GetColorName(int32_t number);
    // Half-percent steps, 0 .. 200.
    bool GetSpotColorPerc(int position, int spotPosition, int32_t& perc);
    bool AddColorTop(QString s, int32_t& number);
    bool IsColorUsedInSymbols(int position);
    bool IsColorUsedInMap(int position);

    // Extent of the normal objects (and the sketch layer) grown by 0.5 mm,
    // clamped to the drawing area (or to the coordinate range when
    // clampToDrawingArea is false); false when nothing was joined.
    bool MapExtent(LRect& rc, bool clampToDrawingArea);
    bool CheckMapExtentInsideDrawingArea();
    // The map rectangle the current work window shows, less a border.
    LRect GetCurrentView(int32_t borderPixels);
    bool IsNewKmdMapOffset();
    bool IsNewKmdMapGrid();
    // A map-file background map's extent turned and shifted into the current map.
    void AdjustMapExtent2OffsetShift(LRect& rc);
    // Places KmdBackgroundObject of this background map into the current map
    // and its extent into MainObjectIndex; false when it leaves the drawing area.
    bool KmdBackgroundMapAdjust();

    QString GetViewModeAsString();
    // Multiple representations are not supported.
    bool IsMultirepresentationActive() { return false; }
    bool IsMultirepresentationActiveAndNotSymbolEditor() { return false; }
    bool IsMrActiveAndObjectInCurrentRepresentation(uint32_t /*l*/) { return false; }
    bool IsMrActiveAndCurrentProjectNotOriginal() { return false; }
    bool IsMrActiveAndCurrentProjectOriginal() { return false; }
    void SetMrOverallMapEditing() {}
    void ResetMrOverallMapEditing() {}
    // Objects between two progress updates, at least 1.
    int32_t GetProgressBarSteps(int32_t nSteps);
    void CalculateExtent(TZelkObject& object);

    // What the symbol and colour model works through.
    TSymbols& HostSymbols() override { return *Symbols; }
    TColors& HostColors() override { return *Colors; }
    uint32_t SymWorkFileSize() override { return WorkFile.Size(); }
    bool SymWorkFileRead(uint32_t pos, void* data, uint32_t count) override { return WorkFile.ReadAt(pos, data, count); }
    bool SymWorkFileWrite(uint32_t pos, const void* data, uint32_t count) override { return WorkFile.WriteAt(pos, data, count); }
    uint32_t FirstSymbolIndexBlockPosition() override { return FileHeader.FirstSymbolIndexBlockPosition; }
    void SetFirstSymbolIndexBlockPosition(uint32_t pos) override { FileHeader.FirstSymbolIndexBlockPosition = pos; }
    void SetFileChanged() override { FileChanged = true; }
    int ObjectCount() override { return int(nIndex); }
    bool GetObjectEntry(int l, TSymbolObjectEntry& e) override;
    bool HostGetObject(int l, TZelkObject& obj) override;
    bool HostSaveObject(int l, const TZelkObject& obj) override;
    TNumStringList& HostColorList() override { return ColorList; }
    TNumStringList& HostSpotColorList() override { return SpotColorList; }
    bool SavePStringList(TNumStringList& list, int recType) override;
    bool LoadPStringList(TNumStringList& list, int recType) override;

    // Parameter-string storage. n is a string number: block * 256 + place.
    int32_t AppendParString(const QString& s, int32_t RecType, uint32_t ObjIndex);
    bool SavePString(int32_t n, const QString& s);
    bool SavePStringType(const QString& s, int32_t RecType);
    bool DeletePString(int32_t n);
    bool ClearPString(int32_t n);
    void LoadPString(QString& s, int32_t RecType);
    bool SaveAllParameterStrings();
    bool GetObjectIndexFromParStringIndex(int32_t n);
    bool SaveViewInParameterStrings();
    // Entry n in memory, or null outside the index.
    TStringIndex* StringEntry(int32_t n);
    // Forgets the string index in memory (a new work file gets its own).
    void ClearStringIndex()
    {
        StIndexList.clear();
        FreeStringHint = 0;
    }
    int32_t NumberOfStringEntries() const { return int32_t(StIndexList.size()) * StringsPerIndexBlock; }

    // Owners of single strings and of string lists by record type. Types
    // without an owner keep their strings in the file untouched.
    using TSingleStringOwner = QString* (*)(TKmd&);
    using TStringListOwner = TNumStringList* (*)(TKmd&);
    struct TPStringOwner {
        TSingleStringOwner Single = nullptr;
        TStringListOwner List = nullptr;
        bool Saved = true;          // written by SaveAllParameterStrings
    };
    static void RegisterSingleStringOwner(int32_t RecType, TSingleStringOwner owner, bool saved = true);
    static void RegisterStringListOwner(int32_t RecType, TStringListOwner owner, bool saved = true);
    static const TPStringOwner* PStringOwner(int32_t RecType);
    // This document's list of record type RecType, or null when no part owns one.
    TNumStringList* OwnedPStringList(int32_t RecType);
    // The symbols of a copy are written back plain, never an encrypted map's.
    bool WorkFileDiffersFromMapFile() override { return WorksOnCopy() && !IsSymbolEncryption(); }
    TFileBounds* SymFileBounds() override { return LoadingFile ? &Bounds : nullptr; }
    TFileDamage* SymFileDamage() override { return LoadingFile ? &Damage : nullptr; }
    // An encrypted map's symbol records are enciphered where they lie.
    bool IsSymbolEncryption() override;
    QByteArray EncryptSymbolBytes(const QByteArray& plain, uint32_t pos) override;
    QByteArray DecryptSymbolBytes(const QByteArray& cipher, uint32_t pos) override;

    // The object index and object access.
    bool GetObjectIndex(uint32_t l, bool checkDeletedForUndo);
    bool UpdateObjectIndexTable(uint32_t l);
    bool SaveObjectIndex(uint32_t l);
    void BuildObjectIndex(TZelkObject& object);
    // BuildObjectIndex of a record as it lies, with its coordinates items: one
    // without strings whose shape the index leaves as it is (no rectangle).
    void BuildObjectIndexOfRecord(const TZelkObjectHeader& record, const TPoint* items);
    uint32_t GetNumberOfObjectIndexLists() const { return (nIndex + 255) / 256; }
    bool GetObject(uint32_t l, TZelkObject& object, bool checkDeletedForUndo);
    // GetObject for several readers at once (the renderer's bands): the entry
    // is read in place, not into MainObjectIndex, and the record through the
    // work file's shared reads; nothing is reported (false on any fault).
    // Enciphered records are refused. Call PrepareSharedReads first, while
    // no one reads.
    void PrepareSharedReads() { WorkFile.MapForSharedReads(); }
    bool GetObjectShared(uint32_t l, TZelkObject& object) const;
    bool GetLMainObject(uint32_t l);
    QString GetObjectString(uint32_t l);
    bool SaveObject(uint32_t l, bool IsDbUpdateSpecialFields, bool IsUpdateModificationDate);
    bool AppendObject(uint8_t ViewType, int16_t ImpLayer, uint8_t Status, bool optimizeCS,
                      bool IsUpdateModificationDate);
    bool AppendObjectTemporary() { return AppendObject(vtTemporary, 0, isNormal, true, true); }
    void DeleteObject(uint32_t l);
    void RestoreObject(uint32_t l);
    void UpdateSymInfo(int32_t fromSym, int32_t toSym) override;
    bool HasMapObjects() const;
    // Undo data stays out of saved maps: in a copy of the work file just
    // written, every entry deleted for undo becomes a free entry and its
    // record bytes zeros. The work file keeps them, so undo goes on working.
    bool WipeUndoDataInSavedCopy(const QString& savedCopy);

    // Entry l in memory (1-based), or null when its block does not exist.
    // Inline: every pass over the objects asks for each entry.
    TObjectIndex* Entry(uint32_t l)
    {
        TObjectIndexBlock* block = l != 0 ? Block((l - 1) / 256) : nullptr;
        return block ? &block->TableObjectIndex[(l - 1) % 256] : nullptr;
    }
    TObjectIndexBlock* Block(uint32_t b) { return b < ObjectIndexBlockList.size() ? ObjectIndexBlockList[b].get() : nullptr; }
    void UpdateObjectIndexBlock(TObjectIndexBlock& block);
    // Many objects saved at once: the work file holds its writes back
    // (TWorkFile::BeginBatch), and a block's extent only grows until the last
    // batch ends, when each block touched is measured once. False from
    // EndObjectBatch when held writes failed.
    void BeginObjectBatch();
    bool EndObjectBatch();
    class TObjectBatch {
    public:
        explicit TObjectBatch(TKmd& kmd) : Kmd(kmd) { Kmd.BeginObjectBatch(); }
        ~TObjectBatch() { Kmd.EndObjectBatch(); }
        TObjectBatch(const TObjectBatch&) = delete;
        TObjectBatch& operator=(const TObjectBatch&) = delete;
    private:
        TKmd& Kmd;
    };
    // Many objects appended in a row, inside an object batch: the records and
    // the new index blocks between them are laid out in memory exactly where
    // AppendObject would put them, entries filled in place, and reach the work
    // file in one write every few megabytes instead of several held writes an
    // object. Nothing else may write the work file while bytes are pending:
    // Flush first.
    class TAppendRun {
    public:
        explicit TAppendRun(TKmd& kmd);
        ~TAppendRun();
        TAppendRun(const TAppendRun&) = delete;
        TAppendRun& operator=(const TAppendRun&) = delete;
        // AppendObject(0, impLayer, isNormal, true, true) for object (its
        // strings packed and unpacked again), the entry's group set; where
        // AppendObject would do more (course objects reuse deleted entries,
        // layout and thematic objects join their lists) it runs itself on
        // LMain, a copy of object.
        bool Append(TZelkObject& object, int16_t impLayer, int16_t group);
        // Append of a record that needs no decoding, read where it lies in
        // another map: one without strings and not a rectangle (which Append
        // squares), not a course, layout or thematic object, whose items fit
        // its entry from. header is the record's own with its new symbol.
        // The items are copied once into the pending bytes, finished as a
        // read finishes them (FinishObjectRecord) and moved there by place;
        // when place refuses (the object would leave the drawing area)
        // nothing is appended and outside is set. The bytes and entry are
        // those Append gives the object the record reads as.
        using TPlaceItems = bool (*)(const void* context, uint8_t objectType, TPoint* items, uint32_t count);
        bool AppendRecord(const TObjectIndex& from, const TZelkObjectHeader& header, const void* items,
                          int16_t impLayer, int16_t group, TPlaceItems place, const void* context, bool& outside);
        // Writes what is pending; false when the write failed.
        bool Flush();

    private:
        uint32_t Tail() const { return Start + uint32_t(Used); }
        // count more bytes at the end of the pending ones, not cleared.
        char* Extend(size_t count);
        // data at pos: into the pending bytes where they hold it, else the work file.
        bool Write(uint32_t pos, const void* data, uint32_t count);
        bool AppendBlock();
        bool SaveEntry(uint32_t l);
        // What follows the record of entry l in the pending bytes.
        bool Commit(uint32_t l, const QString& databaseString);
        TKmd& Kmd;
        std::unique_ptr<TSymbolLookups> Lookups;
        TSymbolLookups* OuterLookups = nullptr;
        uint32_t Start = 0;        // the work file position of Bytes[0]
        std::unique_ptr<char[]> Bytes;
        size_t Used = 0, Capacity = 0;
        // The clock as read for the run's latest 256 objects.
        double Now = 0;
        uint32_t Dated = 0;
        // A record placed before the index block it must follow is written.
        std::vector<char> Scratch;
    };

private:
    int32_t ObjectBatchDepth = 0;
    std::vector<TObjectIndexBlock*> ExtentsToRedo;
    // No string entry below this one is free: appending many strings stays linear.
    int32_t FreeStringHint = 0;
    bool AppendObjectIndexBlock();
    bool AppendStringIndexBlock();
    bool WriteStringIndexBlock(const TStIndexBlock& block);
    bool WriteStringRecord(uint32_t pos, const QByteArray& utf8, uint32_t len);
    // Reads the record of an entry; false (reported) when it lies outside the file.
    bool ReadStringRecord(const TStringIndex& entry, int32_t n, QString& s, const QString& where);
    bool ReadObjectRecord(uint32_t l, const TObjectIndex& entry, TZelkObject& object, bool shared = false);
    // The entry's colour of an object (true when its symbol is found), and
    // its symbol, type and extent.
    bool IndexColor(const TZelkObjectHeader& object, const TBaseSym*& sym);
    void IndexExtent(const TZelkObjectHeader& object, const TPoint* poly, const TBaseSym* sym, bool symFound);
    bool WriteObjectRecord(uint32_t pos, TZelkObject& object, bool IsUpdateModificationDate);
    void ReportObjectIndexOutOfRange(const QString& where, uint32_t l);
    void RestoreObjectPString(uint32_t l);
};

// Object types and symbol types that go together.
bool IsObjectTypeCompatible(uint8_t objectType, uint8_t symbolType);

// The object of a map-file background map being placed into the current map.
extern TZelkObject KmdBackgroundObject;

// The offset shift of Kmd, drawn as a background map, relative to the current document.
void SetKmdBackgroundMapOffsetShift(TKmd* Kmd);

// Import layers and layers of the current document. The number of the layer
// of that name (0 for an empty name), added when asked and absent. An object
// stores its layer in 16 bits: once a number reaches MaxImpLayerNumber no
// layer is added and the answer is 0.
constexpr int32_t MaxImpLayerNumber = 32767;
int32_t GetImpLayerNumber(const QString& name, bool add);
int32_t GetImpLayerListIndex(int32_t number);
int32_t GetLayerIndexByName(const QString& name);

// The symbol editor shows the elements of the edited symbol as graphic
// objects of the current document. Units of 8 bytes the elements take.
int32_t GetSymEditLen();
// The normal objects as symbol elements, appended to buffer.
void GetSymEditObjects(std::vector<uint8_t>& buffer);
// Appends each element of the first units 8-byte units of buffer as a graphic object.
void SymbolElementsToObjects(const uint8_t* buffer, int32_t units);

// A new block of size bytes, zeroed unless the caller fills every byte;
// false (with the error box when report) when the memory cannot be had.
bool GetMemoryOrReport(std::unique_ptr<uint8_t[]>& p, uint64_t size, bool report, const QString& where,
                       bool zeroed = true);

// The renderer installs its measuring text layout, which sets the coordinates
// that outline an unformatted text object.
inline void (*CalculateTextExtentHook)(TKmd& kmd, TZelkObject& object) = nullptr;

// Told whenever an object's index entry is written (the object was saved,
// appended or deleted); the contour smoothing keeps its index of lines fresh.
inline void (*ObjectEntryChangedHook)(TKmd& kmd, uint32_t l) = nullptr;

// The work window tells its client size in pixels; without one the view is empty.
inline void (*CurrentWorkWindowSizeHook)(int32_t& width, int32_t& height) = nullptr;

enum TTransparencyType : uint8_t {
    ttGifColorIndex, ttPngGrayscale, ttPngTruecolor, ttPngAlphaForPaletteIndex, ttTiffExtraSampleAssociatedAlpha,
};

struct TRasterTransparency {
    TTransparencyType TransparencyType = ttGifColorIndex;
    uint8_t ColorIndex = 0;
    uint16_t Greyscale = 0, Red = 0, Green = 0, Blue = 0;
    uint8_t AlphaForPaletteIndex[256] = {};
};

// A bitmap shared by the documents that use it as a raster template.
class TRaster {
public:
    TRaster() = default;
    TRaster(const TRaster&) = delete;
    TRaster& operator=(const TRaster&) = delete;

    int32_t Usage = 1;
    int32_t Width = 0, Height = 0, BitCount = 0;
    std::unique_ptr<uint8_t[]> Bits;
    uint8_t Red[256] = {}, Green[256] = {}, Blue[256] = {};
    bool IsTransparentColor = false;
    TRasterTransparency Transparency;
};

// The position in List of the string of RecType that belongs to object
// ObjIndex of the current document; Position is tried first.
bool FindObjectParString(uint32_t ObjIndex, int32_t RecType, const TNumStringList& List, int& Position);

// The current document; most commands work on it.
inline TKmd* CurrentKmd = nullptr;
void SetCurrentKmd(TKmd* kmd);
// Connects the symbol model and the scale settings to the documents; the
// program and the test programs call it once at start.
void InstallDocumentHooks();
void InstallParameterStringHooks();

// While false (an encrypted map's password is being asked), OpenKmd opens
// nothing and fails.
inline bool MapOpeningAllowed = true;

// Every open document by name, with its usage count.
struct TOpenDocument {
    QString Name;
    TKmd* Kmd;
};
std::vector<TOpenDocument>& OpenDocumentList();

// Opens FileName as the document DocumentName, or takes the open one of that
// name. Kmd receives the document; on failure it keeps its previous value.
bool OpenKmd(const QString& FileName, const QString& DocumentName, bool AsSecondary, bool AsTemplate,
             TKmd*& Kmd, bool Quiet);
bool OpenZelk2018File(TKmd& Kmd, const QString& FileName, bool AsSecondary, bool AsTemplate);
// The messages of a map that cannot be opened, shared by the readers of every
// version: text's gap gets the quoted file name; the other names the
// temporary folder, not the map.
void RefuseMapFile(const QString& text, const QString& fileName);
void ReportTempFolderUnusable();
// The first free "zelk_temp" + number + ".~cd" in the temporary folder. The
// name is only a suggestion: the work file itself is created exclusively.
QString GetTempWorkFileName();
// Creates the work file of a document exclusively and locked, trying the next
// number when another instance took one; false when none can be had.
bool CreateWorkFile(TWorkFile& workFile);
void ReleaseMap(TKmd*& Kmd);
// At exit: every open document is freed whatever its usage; their work files
// were deleted when the main window closed.
void FreeOpenDocuments();

// Writes a new, empty map file of the current version: the header and the
// file-name slot.
bool WriteNewMapFile(const QString& fileName, bool courseSetting);

void ProcessKmdFileAndAllKmdBackgroundMapsRec(TKmd* Kmd, std::vector<TKmd*>& Visited,
                                              const std::function<void(TKmd*)>& Callback);
void CheckAndDeleteTempRouteFolder(const QString& Folder);
void HideAllObjects();
void RestoreFromCoursePreview();
void RestoreFromSymbolEditor();
void SetObjectStatusByCheckingRouteVisibility(uint32_t block, uint32_t place);
// The document window installs its redraw here.
inline void (*RedrawScreenHook)() = nullptr;
void RedrawScreen();
// Version numbers of the program written into headers.
uint8_t ProgramSubversion();
uint8_t ProgramSubSubversion();
int32_t ProgramRes0();

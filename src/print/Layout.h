// Layout.h — the layout of a document and its list of layout objects:
// raster images placed on the map and layout elements (map objects).
//
// A layout object string (type 27): first field, then r (1 image, 0 element),
// s (shown), n (element: its object index), x, y (image centre, mm), u, v
// (pixel size, mm, default 0.1), a, b (directions of the image's axes,
// degrees), F (embedded picture as Base64), c (linked picture: folder
// relative to the map's), d (dimming), t (transparent). Position 0 is the top.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "foundation/StringLists.h"

class TKmd;
class TRaster;
class TZelkObject;

class TLayout {
public:
    explicit TLayout(TKmd* owner);
    ~TLayout();
    TLayout(const TLayout&) = delete;
    TLayout& operator=(const TLayout&) = delete;

    TKmd* o;                              // the owning document
    TNumStringList ObjectsList;           // type 27; number = string number in the map file
    TNumStringList& ObjectList = ObjectsList;   // the older name of the same list
    // The picture cache: key (full file name, or the digest of F) → raster, owned here.
    using TImageCache = std::map<QString, std::unique_ptr<TRaster>>;
    TImageCache ImageObjectsList;
    // The selected images: first field → position in ObjectsList.
    TNumStringList SelectedImagesList;
    LRect SelectedImagesExtent{};
    bool Hide = false;
    // Whether a hidden layout is shown when an element is added: 0 not asked, 1 yes, 2 no.
    int32_t ShowLayoutWhenAddingLayoutObjects = 0;
    QString LastLayoutImageObjectPath;    // where a missing linked picture was last found
    bool DoAbortLoadingAllLayoutImageObjects = false;
    bool DoAbortSearchingAllLayoutImageObjects = false;
    // An open batch of appended elements (LayoutObjects::TLayoutObjectsBatch)
    // and the object indices that have a string.
    int32_t ElementBatchDepth = 0;
    std::unordered_set<uint32_t> ElementBatchIndices;
    // While above 0, appended and deleted objects leave the list alone.
    int32_t ListKept = 0;

    // One value per code: the first field, then the codes A-Z and a-z in
    // that order with the value of their first occurrence; empty values go.
    static QString FixDoubleValuesInParameterString(const QString& s);

    void AddImageObject(bool embed);
    void ConvertLinkedImageToEmbedded(int position);
    void LoadAllImages();
    void UnloadAllImages();
    // Toggles the selection of the image at a position of ObjectsList (all
    // images of its file name go together) and rebuilds the move records.
    void AddImageToSelection(int position);
    // The move records and SelectedImagesExtent from SelectedImagesList.
    void RebuildMoveImageList();
    void ClearImagesSelection();
    bool IsImageSelected() const { return SelectedImagesList.IsNotEmpty(); }
    static bool IsEmbeddedRasterImage(const QString& s);
    static bool IsRasterImage(const QString& s);
    int GetSelectedImagesCount() const { return SelectedImagesList.Count(); }
    void ResetLastLayoutImageObjectPath() { LastLayoutImageObjectPath.clear(); }
    // Strings whose s is not "0"; 0 when no document is open.
    int CheckNumberOfLayoutObjectsVisible() const;
    void GetLayoutExtent(LRect& /*rc*/) const {}
    void MarkLayoutElements() const {}
    // The element's type name, with the text of a text element (tabs as three
    // blanks, cut to 80 characters and "..."); empty for a negative position.
    static QString GetLayoutObjectDescription(const TZelkObject& object, int position);
    // Fresh descriptions and n for every element string of the list (not written).
    void UpdateLayoutObjectsListDescription();
    // Some image is shown, and the layout is not hidden.
    bool HasVisibleRasterObject() const;
    bool HasEmbeddedRasterObjects() const;
    // Layout > Hide.
    void ToggleHide();
    // Layout > Delete: every layout object of the map goes; true when done.
    bool Delete();

    // The cache key of an embedded picture: the SHA-1 of its F text, computed
    // once per string. Strings are shared, so a string seen before is known
    // by its data; the memo holds each string it knows, which keeps that
    // data from being reused for another text.
    QString EmbeddedKey(const QString& s);

private:
    struct TKnownDigest {
        QString Held;
        QString Key;
    };
    std::unordered_map<const void*, TKnownDigest> Digests;
};

namespace LayoutObjects {

// Keep the layout-object list in step with appended, deleted and restored
// objects: only objects of symbol -4 have a string.
void AddObjectToLayoutObjectsList(TKmd* kmd, uint32_t objectIndex);
void DeleteObjectFromLayoutObjectsList(TKmd* kmd, uint32_t objectIndex);

// Commands that append many elements open a batch: each element's string is
// listed at once, the list is saved and described once when the last batch ends.
void BeginLayoutObjectsBatch(TKmd* kmd);
void EndLayoutObjectsBatch(TKmd* kmd);
class TLayoutObjectsBatch {
public:
    explicit TLayoutObjectsBatch(TKmd* kmd) : Kmd(kmd) { BeginLayoutObjectsBatch(Kmd); }
    ~TLayoutObjectsBatch() { EndLayoutObjectsBatch(Kmd); }
    TLayoutObjectsBatch(const TLayoutObjectsBatch&) = delete;
    TLayoutObjectsBatch& operator=(const TLayoutObjectsBatch&) = delete;
private:
    TKmd* Kmd;
};

// A map file's converter copies the layout strings itself: while it
// appends the objects, the list does not follow them.
class TLayoutObjectsListKept {
public:
    explicit TLayoutObjectsListKept(TLayout* layout) : Layout(layout) { if (Layout) ++Layout->ListKept; }
    ~TLayoutObjectsListKept() { if (Layout) --Layout->ListKept; }
    TLayoutObjectsListKept(const TLayoutObjectsListKept&) = delete;
    TLayoutObjectsListKept& operator=(const TLayoutObjectsListKept&) = delete;
private:
    TLayout* Layout;
};

// Field r is not "0" (anything but an element).
bool IsRasterImageObject(const QString& layoutString);

// Files named in a map come from outside: the largest image file read and
// the most pixels decoded.
constexpr int64_t MaxImageFileBytes = int64_t(1) << 30;
constexpr int64_t MaxImagePixels = int64_t(20000) * 20000;

// Reads the image the layout string's first field names (made absolute
// against the map's folder) into Raster: 1-bit and 8-bit images with their
// palette, everything else as 24 bits. Only a regular file below the size
// limits is read; false with a reason otherwise.
bool LoadLayoutObject(const QString& mapFileName, const QString& layoutString, TRaster& Raster, QString& error);
void UnloadLayoutObject(TRaster& Raster);
// The map rectangle the rotated image covers; false when its placement is degenerate.
bool LayoutImageObjectExtentFromString(const QString& layoutString, const TRaster& Raster, LRect& extent);

// The box of an image string placed with CurrentRaster's size: centre
// x, y; half sizes from u, v (default 0.1 mm) and the axis directions a, b.
bool LayoutImageObjectExtentFromString(const QString& layoutString, LRect& extent);

// The picture of a string into the document's cache and CurrentRaster; a
// missing linked file is searched first. False for element strings.
bool LoadLayoutObject(TKmd& kmd, QString& layoutString, int mode);
// Releases the picture of an image string.
void UnloadLayoutObject(TKmd& kmd, const QString& layoutString);
void HideLayoutImageObject(TKmd& kmd, int position);
// Looks for the missing linked picture at a position: the folder where the
// last one was found, the folder in c, then the user. True when found and stored.
bool SearchLayoutImageObject(TKmd& kmd, int position);
bool SearchAndSaveLayoutImageObject(TKmd& kmd, int position, const QString& fileName);

// True while LoadLayoutObject runs: the layout editor does not refill meanwhile.
inline bool LayoutObjectLoading = false;

}

// Makes every document's layout and connects its list, switch and objects;
// answers what the core asks of it, its thematic map and colour layers
// (document/KmdLayout.h, KmdFileParts.h) and connects background-map loading.
void InstallLayoutPart();

// LayoutImageObjects.h — the pictures of the layout: adding them linked or
// embedded, the document's picture cache, releasing, hiding, converting a
// link into an embedded copy, their extent, the width question of images
// without resolution and the scaling with the map.
//
// Drawing one picture:
//     if (LoadLayoutImageObject(kmd, s, 2)) {           // CurrentRaster is its raster
//         LRect rc; LayoutObjects::LayoutImageObjectExtentFromString(s, rc);
//         ... draw CurrentRaster ...
//         UnloadLayoutImageObjects(kmd, s);
//     }
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "platform/PlatformFileChoice.h"

class TKmd;

namespace LayoutImageObjects {

// What the interface installs; without a hook nothing is asked and the
// step that needs it does nothing.
struct THooks {
    Platform::TChooseFiles ChooseFiles;
    // The one-file dialog of the search.
    Platform::TChooseFile ChooseFile;
    // An input box; false when cancelled. value holds the proposal and receives the answer.
    std::function<bool(const QString& caption, const QString& prompt, QString& value)> InputBox;
    // The status bar's hide-status cells.
    std::function<void()> HideStatusChanged;
};
THooks& Hooks();

// The folder of the picture added last (kept until the program ends).
inline QString LayoutImageObjectFolder;
// That folder, else the map file's, else the user's map folder; with a trailing "/".
QString GetLayoutImageObjectPath(const TKmd* kmd);

// The file a picture string names, expanded against the map file's folder.
QString LayoutImageFileName(const TKmd& kmd, const QString& s);
// The cache key of a string: the digest of F for an embedded picture, else the full file name.
QString ImageCacheKey(TKmd& kmd, const QString& s);

// The file dialog, then NewLayoutImageObject for each chosen file.
void AddLayoutImageObject(bool embed);
// Adds one picture to the current document at the top of the layout; false
// when it cannot be read or placed.
bool NewLayoutImageObject(const QString& fileName, bool embed);
// Puts the picture of a string into the cache and makes it CurrentRaster.
// Mode 1 places a new picture (the reader writes x, y, u, v, a, b), mode 2
// keeps the placement. Each success holds one use of the cached raster.
bool LoadLayoutImageObject(TKmd& kmd, QString& s, int mode);
// Gives back one use; the last frees the raster. CurrentRaster becomes none.
void UnloadLayoutImageObjects(TKmd& kmd, const QString& s);
// Every shown picture, last first; missing files are searched, failures hidden.
void LoadAllLayoutImages(TKmd& kmd);
void UnloadAllLayoutImages(TKmd& kmd);
// The editor's reload: clears the search state first.
void LoadAllLayoutObjects(TKmd& kmd);
void ConvertLinkedImageToEmbedded(TKmd& kmd, int position);
// s becomes "0"; the item and its stored string are rewritten.
void HideLayoutImageObject(TKmd& kmd, int position);
// Grows rc (valid: rc holds something) by every shown picture's extent.
void LayoutImagesGetExtent(TKmd& kmd, LRect& rc, bool& valid);
// Asks the width in mm of a picture of W pixels, proposing W / R × 25.4;
// on a confirmed number w, R becomes Round(W / w × 25.4). False when R is unchanged.
bool InputQueryImageWidth(int32_t pixelWidth, int32_t& resolution);
// x, y, u, v times factor (8 decimals) for every string that has any of them; the list is saved.
void ScaleLayoutImages(TKmd& kmd, double factor);
// Field c: the path from mapFolder to the folder of the first field; empty
// (when present) for the same folder or a bare name.
void SetLayoutImageRelativePath(const QString& mapFolder, QString& s);

}

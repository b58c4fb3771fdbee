// Layout.cpp — the layout of a document: its parameter strings, raster images and their extent.
#include "print/Layout.h"

#include <cmath>
#include <cstring>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFileParts.h"
#include "document/KmdLayout.h"
#include "document/KmdParts.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "print/Layers.h"
#include "print/LayoutImageObjects.h"
#include "print/LayoutMoveImage.h"
#include "print/ThematicMap.h"
#include "render/RasterTransform.h"
#include "symbols/SymbolSys.h"

namespace {
// Loads layout pictures into rasters and keeps a document's list of layout elements and pictures
// in step with its objects, stored strings and selection. Object changes arrive through the
// routines that InstallLayoutPart registers, pass ListToChange, and end in a saved list and, while
// the layout is edited, a reloaded editor. Elements (r is 0) belong to an object; pictures (r is
// 1) name a file or carry their data. The loading flag, the current raster and the move records
// are shared by all documents, so code here restores or checks them around its work.
const QString CrLf = QStringLiteral("\r\n");
}

namespace LayoutObjects {

namespace {

// Rows are packed to whole bytes with no further padding: 10 pixels at 1 bit take (10 + 7) / 8 = 2
// bytes, at 24 bits 30 bytes. The readers and writers of Bits in this function's caller compute
// the same stride, so a change here must be made there too. The palette is left alone.
void Allocate(TRaster& r, int32_t w, int32_t h, int32_t bits) {
    r.Width = w;
    r.Height = h;
    r.BitCount = bits;
    const size_t stride = (size_t(w) * size_t(bits) + 7) / 8;
    r.Bits = std::make_unique<uint8_t[]>(stride * size_t(h));
}

// Palette images keep their 1 or 8 bits and their colour table; every other format becomes 24 bit.
// The size must already have been checked, because the buffer is allocated from it directly.
void FillFromImage(const QImage& source, TRaster& r) {
    const int32_t w = source.width(), h = source.height();
    if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_Indexed8) {
        const bool mono = source.format() == QImage::Format_Mono;
        Allocate(r, w, h, mono ? 1 : 8);
        const QList<QRgb> table = source.colorTable();
        // All 256 entries are written even for a shorter table, so that no colour of an earlier
        // picture stays in a reused raster; the entries past the table's end are black.
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            r.Red[i] = uint8_t(qRed(c));
            r.Green[i] = uint8_t(qGreen(c));
            r.Blue[i] = uint8_t(qBlue(c));
        }
        const size_t stride = (size_t(w) * size_t(r.BitCount) + 7) / 8;
        // QImage pads its scan lines to 4 bytes while the raster does not, so the rows are copied
        // one by one. A mono row 10 pixels wide has 4 bytes in the image and 2 here.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(r.Bits.get() + size_t(y) * stride, source.constScanLine(y), stride);
        return;
    }
    // Transparent pixels lie on white, as on paper.
    QImage rgb(w, h, QImage::Format_RGB888);
    rgb.fill(Qt::white);
    if (source.hasAlphaChannel()) {
        // The ARGB32 format holds colours not multiplied by alpha, which the blend below relies
        // on; with premultiplied values alpha would count twice.
        QImage copy = source.convertToFormat(QImage::Format_ARGB32);
        for (int32_t y = 0; y < h; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
            uchar* out = rgb.scanLine(y);
            for (int32_t x = 0; x < w; ++x) {
                const int a = qAlpha(in[x]);
                // Weighted mean of the colour and white: alpha 255 leaves the colour, alpha 0
                // gives 255, and a red of 0 with alpha 128 gives 255 * 127 / 255 = 127.
                out[3 * x] = uchar((qRed(in[x]) * a + 255 * (255 - a)) / 255);
                out[3 * x + 1] = uchar((qGreen(in[x]) * a + 255 * (255 - a)) / 255);
                out[3 * x + 2] = uchar((qBlue(in[x]) * a + 255 * (255 - a)) / 255);
            }
        }
    } else {
        rgb = source.convertToFormat(QImage::Format_RGB888);
    }
    Allocate(r, w, h, 24);
    const size_t stride = size_t(w) * 3;
    for (int32_t y = 0; y < h; ++y) {
        const uchar* in = rgb.constScanLine(y);
        uint8_t* out = r.Bits.get() + size_t(y) * stride;
        for (int32_t x = 0; x < w; ++x) {   // blue, green, red
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
}

}

// On failure the raster stays empty and error holds the reason with the path. All checks on the
// file and its size come before the pixels are decoded, so a huge picture is turned down without
// its memory being taken.
bool LoadLayoutObject(const QString& mapFileName, const QString& layoutString, TRaster& Raster, QString& error) {
    UnloadLayoutObject(Raster);
    const QString named = ExpandToFileFolder(GetFirstField(layoutString), mapFileName);
    const QFileInfo info(named);
    // The canonical path has symbolic links resolved and is empty when nothing exists there. The
    // checks that follow therefore apply to the file that is really opened, not to a link.
    const QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        error = QStringLiteral("not found: ") + named;
        return false;
    }
    const QFileInfo target(path);
    if (!target.isFile()) {
        error = QStringLiteral("not a regular file: ") + path;
        return false;
    }
    if (target.size() > MaxImageFileBytes) {
        error = QStringLiteral("file too large: ") + path;
        return false;
    }
    QImageReader reader(path);
    // The limit is in megabytes: four bytes for each pixel allowed, divided down and raised by one
    // so that the rounding does not refuse a picture of exactly the greatest size.
    reader.setAllocationLimit(int(MaxImagePixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    // The reader takes the size from the header and returns an invalid one when it cannot tell,
    // which is refused as well. The product is formed in 64 bits, as two large int values would
    // overflow.
    if (!size.isValid() || size.isEmpty() || int64_t(size.width()) * size.height() > MaxImagePixels) {
        error = QStringLiteral("image size not accepted: ") + path;
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = reader.errorString() + QStringLiteral(": ") + path;
        return false;
    }
    FillFromImage(image, Raster);
    return true;
}

// Zero sizes go with the missing buffer, so width and height do not promise pixels that are gone.
// The palette keeps its old entries until the next palette picture overwrites them.
void UnloadLayoutObject(TRaster& Raster) {
    Raster.Bits.reset();
    Raster.Width = Raster.Height = Raster.BitCount = 0;
}

bool LayoutImageObjectExtentFromString(const QString& layoutString, const TRaster& Raster, LRect& extent) {
    // Placed as a background map is, in the map's own coordinates.
    Redraw::TRasterPlacement p;
    // A string without a usable placement leaves extent untouched and gives false. The raster is
    // needed only for its width and height, which must be those of the loaded picture.
    if (!Redraw::RasterPlacementFromString(layoutString, nullptr, p))
        return false;
    extent = Redraw::RasterPlacementExtent(p, Raster.Width, Raster.Height);
    return true;
}

namespace {

constexpr int32_t LayoutRecType = 27;
constexpr int32_t HelpLayoutIsHidden = 1261;

QString What(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// True only when the field is exactly this one character. An empty field matches neither 0 nor 1,
// so !Is(s, 'r', '0') and Is(s, 'r', '1') differ for strings with no r field; the callers choose
// between them on purpose.
bool Is(const QString& s, char16_t code, char16_t value) {
    const QString v = GetStrField(s, QChar(code));
    return v.size() == 1 && v[0] == QChar(value);
}

// The object a stored string names: its string entry's object field.
uint32_t ObjectOfString(const TKmd& kmd, int32_t n) {
    // StringEntry is not const, hence the cast; the entry is only read here. Object indices count
    // from 1 up to and including nIndex, which leaves 0 free to mean that there is no object.
    const TStringIndex* e = const_cast<TKmd&>(kmd).StringEntry(n);
    return e && e->RecType == LayoutRecType && e->ObjIndex >= 1 && e->ObjIndex <= kmd.nIndex ? e->ObjIndex : 0;
}

// The list position of the element string of object l; -1 when none.
int FindElementString(const TKmd& kmd, const TNumStringList& list, uint32_t l) {
    // A linear search that passes over pictures, since they belong to no object. Either the n
    // field or the object in the string index is enough for a match, because n may lag behind
    // until RefreshElementStrings renews it. The index l must not be 0, as an element string
    // without n would match it.
    for (int i = 0; i < list.Count(); ++i) {
        const QString& s = list.Strings(i);
        if (Is(s, u'r', u'1'))
            continue;
        if (uint32_t(GetIntField(s, QLatin1Char('n'), 0)) == l || ObjectOfString(kmd, list.GetNum(i)) == l)
            return i;
    }
    return -1;
}

// Fresh description and n of every element string that names a live object;
// written to the file too when asked.
void RefreshElementStrings(TKmd& kmd, bool write) {
    TNumStringList& list = kmd.Layout->ObjectsList;
    // Looking up a string's object moves the global MainObjectIndex, which is why it is kept here
    // and put back after the loop; the caller's current object would otherwise change.
    const TMainObjectIndex keep = MainObjectIndex;
    TZelkObject object;
    for (int i = 0; i < list.Count(); ++i) {
        const int32_t n = list.GetNum(i);
        uint32_t l = 0;
        if (n >= 0) {
            // For a stored string the string index decides and the old n is overwritten below.
            // Strings whose object cannot be found keep their text.
            if (!kmd.GetObjectIndexFromParStringIndex(n))
                continue;
            l = MainObjectIndex.Index;
        } else {
            // Listed in a batch and not stored yet: its n is its object.
            const QString& s = list.Strings(i);
            if (Is(s, u'r', u'1'))
                continue;
            l = uint32_t(GetIntField(s, QLatin1Char('n'), 0));
            // An unstored string has only its n to go by, so the index is checked for range and
            // for a live entry before it is used.
            const TObjectIndex* e = kmd.Entry(l);
            if (l == 0 || l > kmd.nIndex || !e || !e->IsLive())
                continue;
        }
        // Only a text's description needs more of the object than its entry.
        const TObjectIndex* entry = kmd.Entry(l);
        if (!entry)
            continue;
        // Reading a whole object costs far more than reading its entry, so only the two text types
        // are loaded. For the others the type alone is set; the Text left over from an earlier
        // pass is not read for them.
        if (entry->ObjType == otUnformattedText || entry->ObjType == otFormattedText) {
            if (!kmd.GetObject(l, object, true))
                continue;
        } else {
            object.Otp = entry->ObjType;
        }
        QString s = list.Strings(i);
        SetFirstField(s, TLayout::GetLayoutObjectDescription(object, i));
        SetIntField(s, QLatin1Char('n'), int32_t(l));
        // An unchanged string is neither set nor saved again, which spares the list and the file
        // needless writes when most descriptions are still right.
        if (s == list.Strings(i))
            continue;
        list.SetStrings(i, s);
        if (write)
            kmd.SavePString(n, s);
    }
    MainObjectIndex = keep;
}

// Steps 7 and 8 of adding an element: the hidden-layout question, the editor.
void AfterElementsAdded(TKmd& kmd) {
    TLayout& layout = *kmd.Layout;
    // ShowLayoutWhenAddingLayoutObjects holds the answer: 0 not asked yet, 1 show, 2 leave hidden.
    // The question comes once, and later additions reuse the answer until ToggleHide sets it back
    // to 0.
    if (layout.Hide && layout.ShowLayoutWhenAddingLayoutObjects == 0)
        layout.ShowLayoutWhenAddingLayoutObjects =
            AskYesNo(s_LayoutIsHidden, QStringLiteral(" ") + s_Show + QStringLiteral("?"), HelpLayoutIsHidden)
                    == Platform::IDYES
                ? 1
                : 2;
    if (layout.Hide && layout.ShowLayoutWhenAddingLayoutObjects == 1) {
        layout.Hide = false;
        RedrawScreen();
    }
    // The editor reloads only when it is open and no picture is being loaded, as loading may
    // itself change the list and would reload it in between.
    if (kmd.EditLayout && !LayoutObjectLoading) {
        if (Undo::LayoutEditorReloadHook)
            Undo::LayoutEditorReloadHook();
        RedrawScreen();
    }
}

}

// ---- Element strings ---------------------------------------------------------

namespace {

// The layout whose objects list follows a change of the object: none without
// a layout, where the object is no layout object or while the list is kept
// as it stands.
TLayout* ListToChange(TKmd* kmd, uint32_t objectIndex) {
    // ListKept is a count, not a flag: the list follows object changes again only when every
    // request to keep it has been taken back. The object's entry must still carry its symbol at
    // the time of the call.
    if (!kmd || !kmd->Layout)
        return nullptr;
    const TObjectIndex* e = kmd->Entry(objectIndex);
    return e && e->Sym == symLayoutObject && kmd->Layout->ListKept <= 0 ? kmd->Layout.get() : nullptr;
}

}

// Outside a batch the string is appended, described and saved at once. Within a batch it is only
// listed with number -1 and EndLayoutObjectsBatch does the rest. An object already listed gets no
// second string in either case, but its description is still renewed and the list saved.
void AddObjectToLayoutObjectsList(TKmd* kmd, uint32_t objectIndex) {
    try {
        TLayout* const listed = ListToChange(kmd, objectIndex);
        if (!listed)
            return;
        TLayout& layout = *listed;
        QString s;
        SetStrField(s, QLatin1Char('r'), QStringLiteral("0"));
        SetStrField(s, QLatin1Char('s'), QStringLiteral("1"));
        SetIntField(s, QLatin1Char('n'), int32_t(objectIndex));
        if (layout.ElementBatchDepth > 0) {
            // Saved, numbered and described once at the batch's end.
            if (layout.ElementBatchIndices.insert(objectIndex).second)
                layout.ObjectsList.InsertNum(0, s, -1);
            return;
        }
        // When the string cannot be stored, AppendParString gives a negative number and nothing is
        // listed; the strings already there are still refreshed and saved.
        if (FindElementString(*kmd, layout.ObjectsList, objectIndex) < 0) {
            const int32_t n = kmd->AppendParString(s, LayoutRecType, objectIndex);
            if (n >= 0)
                layout.ObjectsList.InsertNum(0, s, n);
        }
        // Descriptions and n from the string index, before the save takes
        // the object indices from n: one write of each string.
        RefreshElementStrings(*kmd, false);
        kmd->SavePStringList(layout.ObjectsList, LayoutRecType);
        if (MainObjectIndex.Index != 0 && MainObjectIndex.Index <= kmd->nIndex)
            kmd->GetLMainObject(MainObjectIndex.Index);
        AfterElementsAdded(*kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.AddObjectToLayoutObjectsList"), What(e));
    }
}

// Pair each call with EndLayoutObjectsBatch; pairs may be nested and only the outermost does any
// work. It gathers the objects already listed once, so adding 1000 elements does not search the
// list 1000 times.
void BeginLayoutObjectsBatch(TKmd* kmd) {
    if (!kmd || !kmd->Layout)
        return;
    TLayout& layout = *kmd->Layout;
    if (layout.ElementBatchDepth++ > 0)
        return;
    layout.ElementBatchIndices.clear();
    for (int i = 0; i < layout.ObjectsList.Count(); ++i) {
        const QString& s = layout.ObjectsList.Strings(i);
        if (Is(s, u'r', u'1'))
            continue;
        // Both the n field and the object in the string index are entered, the same two matches
        // FindElementString accepts, so an element whose n is out of date is not listed twice.
        layout.ElementBatchIndices.insert(uint32_t(GetIntField(s, QLatin1Char('n'), 0)));
        if (const uint32_t l = ObjectOfString(*kmd, layout.ObjectsList.GetNum(i)))
            layout.ElementBatchIndices.insert(l);
    }
}

// Only the call that brings the depth back to 0 finishes the batch; a call without a matching
// begin returns at once and cannot make the depth negative. The depth is lowered before any work
// that may throw, so an error does not leave the batch open.
void EndLayoutObjectsBatch(TKmd* kmd) {
    if (!kmd || !kmd->Layout || kmd->Layout->ElementBatchDepth <= 0)
        return;
    TLayout& layout = *kmd->Layout;
    if (--layout.ElementBatchDepth > 0)
        return;
    layout.ElementBatchIndices.clear();
    try {
        // Strings listed in the batch have no number yet: the save gives them one.
        bool added = false;
        // One string with a negative number is enough to need the save, so the search stops there.
        // A batch that added nothing leaves before any file write or question.
        for (int i = 0; i < layout.ObjectsList.Count() && !added; ++i)
            added = layout.ObjectsList.GetNum(i) < 0;
        if (!added)
            return;
        RefreshElementStrings(*kmd, false);
        {
            // Thousands of small string writes go out together.
            TWorkFile::TBatch writes(kmd->WorkFile);
            kmd->SavePStringList(layout.ObjectsList, LayoutRecType);
        }
        AfterElementsAdded(*kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.AddObjectToLayoutObjectsList"), What(e));
    }
}

// Must run while the object's entry still exists, because ListToChange reads the symbol from it. A
// string listed in an open batch has number -1 and is only taken from the list, not from the file.
void DeleteObjectFromLayoutObjectsList(TKmd* kmd, uint32_t objectIndex) {
    try {
        TLayout* const listed = ListToChange(kmd, objectIndex);
        if (!listed)
            return;
        TLayout& layout = *listed;
        const int position = FindElementString(*kmd, layout.ObjectsList, objectIndex);
        if (position >= 0) {
            const int32_t n = layout.ObjectsList.GetNum(position);
            if (n >= 0)
                kmd->DeletePString(n);
            layout.ObjectsList.Delete(position);
            // Taken out of the batch set as well, or an object added again under the same index
            // within the batch would be thought listed and get no string.
            layout.ElementBatchIndices.erase(objectIndex);
        }
        if (kmd->EditLayout && !LayoutObjectLoading) {
            if (Undo::LayoutEditorReloadHook)
                Undo::LayoutEditorReloadHook();
            if (LayoutImageObjects::Hooks().HideStatusChanged)
                LayoutImageObjects::Hooks().HideStatusChanged();
            RedrawScreen();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.DeleteObjectFromLayoutObjectsList") + CrLf + kmd->FileName,
                             What(e));
    }
}

// A string with no r field counts as a picture here, while TLayout::IsRasterImage asks for r to be
// 1. UnloadLayoutObject uses the same wide test.
bool IsRasterImageObject(const QString& layoutString) { return !Is(layoutString, u'r', u'0'); }

// ---- Extent ------------------------------------------------------------------

bool LayoutImageObjectExtentFromString(const QString& layoutString, LRect& extent) {
    try {
        // The size comes from the global CurrentRaster, so the picture has to be loaded before
        // this is called; without one the call reports an error and gives false.
        const TRaster* raster = CurrentRaster;
        if (!raster)
            throw std::runtime_error("no raster");
        const int32_t X = int32_t(std::nearbyint(GetFloatField(layoutString, QLatin1Char('x'), 0) * 25600));
        const int32_t Y = int32_t(std::nearbyint(GetFloatField(layoutString, QLatin1Char('y'), 0) * 25600));
        const double U = GetFloatField(layoutString, QLatin1Char('u'), 0.1) * 25600;
        const double V = GetFloatField(layoutString, QLatin1Char('v'), 0.1) * 25600;
        const double alpha = GetFloatField(layoutString, QLatin1Char('a'), 0) * M_PI / 180;
        const double beta = GetFloatField(layoutString, QLatin1Char('b'), 0) * M_PI / 180;
        // m and l are half the picture's width and height in map units. With 200 by 100 pixels, u
        // and v of 0.1 and no rotation, m is 100 * 2560 = 256000 and l is 128000, so the extent is
        // X ± 256000 and Y ± 128000. With a and b both 90 the two swap.
        const double m = raster->Width / 2.0 * U, l = raster->Height / 2.0 * V;
        // Opposite corners lie symmetrically about the centre, so the absolute values of two
        // neighbouring corners cover all four.
        const double r1 = std::fabs(m * std::cos(alpha) - l * std::sin(beta));
        const double r2 = std::fabs(-m * std::cos(alpha) - l * std::sin(beta));
        const double t1 = std::fabs(m * std::sin(alpha) + l * std::cos(beta));
        const double t2 = std::fabs(-m * std::sin(alpha) + l * std::cos(beta));
        const double w = std::nearbyint(std::max(r1, r2)), h = std::nearbyint(std::max(t1, t2));
        // Compared as doubles before the narrowing below. When |X| + w fits, both X - w and X + w
        // fit, and likewise for Y, so the four casts cannot overflow.
        if (!std::isfinite(w) || !std::isfinite(h) || std::fabs(X) + w > INT32_MAX || std::fabs(Y) + h > INT32_MAX)
            throw std::runtime_error("placement out of range");
        extent = {int32_t(X - w), int32_t(Y - h), int32_t(X + w), int32_t(Y + h)};
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.LayoutImageObjectExtentFromString") + CrLf + layoutString,
                             What(e));
        return false;
    }
}

// ---- Loading with search, hiding ---------------------------------------------

bool LoadLayoutObject(TKmd& kmd, QString& layoutString, int mode) {
    if (!layoutString.contains(QLatin1Char('.')))
        return false;
    // The old value is restored at the end rather than set to false, so a load within another load
    // does not end the outer one's loading state. Exceptions are caught before that point, so it
    // is restored after an error too.
    const bool wasLoading = LayoutObjectLoading;
    LayoutObjectLoading = true;
    bool ok = false;
    try {
        if (Is(layoutString, u'r', u'1')) {
            // An embedded picture needs no file and a linked one whose file is there needs no
            // search, so both go straight to loading.
            if (!kmd.Layout->EmbeddedKey(layoutString).isEmpty()
                || QFileInfo(LayoutImageObjects::LayoutImageFileName(kmd, layoutString)).isFile()) {
                ok = LayoutImageObjects::LoadLayoutImageObject(kmd, layoutString, mode);
            } else {
                // The search works on a list position, which is found by the full text; a string
                // that differs from its list entry in any field is not searched for.
                const TNumStringList& list = kmd.Layout->ObjectsList;
                int position = -1;
                for (int i = 0; i < list.Count() && position < 0; ++i)
                    if (list.Strings(i) == layoutString)
                        position = i;
                if (position >= 0 && SearchLayoutImageObject(kmd, position)) {
                    // The search has rewritten the list entry with the file it found, so the
                    // string is read again; the old text would still name the missing file.
                    layoutString = list.Strings(position);
                    ok = LayoutImageObjects::LoadLayoutImageObject(kmd, layoutString, mode);
                }
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.LoadLayoutObject"), What(e));
        ok = false;
    }
    LayoutObjectLoading = wasLoading;
    return ok;
}

void UnloadLayoutObject(TKmd& kmd, const QString& layoutString) {
    try {
        if (!Is(layoutString, u'r', u'0'))
            LayoutImageObjects::UnloadLayoutImageObjects(kmd, layoutString);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.UnloadLayoutObject"), What(e));
    }
}

void HideLayoutImageObject(TKmd& kmd, int position) {
    try {
        LayoutImageObjects::HideLayoutImageObject(kmd, position);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.HideLayoutImageObject"), What(e));
    }
}

namespace {

std::vector<std::pair<QString, QString>> SearchFilters() {
    return {{s_LayoutImageFiles, QStringLiteral("*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff")},
            {QStringLiteral("BMP (*.bmp)"), QStringLiteral("*.bmp")},
            {QStringLiteral("GIF (*.gif)"), QStringLiteral("*.gif")},
            {QStringLiteral("JPEG (*.jpg;*.jpeg)"), QStringLiteral("*.jpg;*.jpeg")},
            {QStringLiteral("PNG (*.png)"), QStringLiteral("*.png")},
            {QStringLiteral("TIFF (*.tif;*.tiff)"), QStringLiteral("*.tif;*.tiff")}};
}

QString BareFileName(const QString& name) {
    // Names may have been stored with either kind of slash: img\a.png and img/a.png both give
    // a.png. Without a slash lastIndexOf gives -1, and mid(0) returns the whole name.
    const QString s = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
}

QString MapFolder(const TKmd& kmd) {
    return kmd.FileName.isEmpty() ? QString() : QFileInfo(kmd.FileName).absolutePath();
}

}

// The position must be in range; the caller checks it. The new name goes into the list first, then
// into the file if the string has a number there.
bool SearchAndSaveLayoutImageObject(TKmd& kmd, int position, const QString& fileName) {
    try {
        TNumStringList& list = kmd.Layout->ObjectsList;
        QString s = list.Strings(position);
        SetFirstField(s, BackgroundMapOptions::StoredFileName(kmd, fileName));
        LayoutImageObjects::SetLayoutImageRelativePath(MapFolder(kmd), s);
        list.SetStrings(position, s);
        if (list.GetNum(position) >= 0)
            kmd.SavePString(list.GetNum(position), s);
        const QString first = GetFirstField(s);
        // The next missing picture is looked for in this folder first. A stored name without a
        // slash tells no folder, so the memory is emptied instead of keeping an older one.
        kmd.Layout->LastLayoutImageObjectPath =
            first.contains(QLatin1Char('/')) ? QFileInfo(first).absolutePath() + QLatin1Char('/') : QString();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.SearchAndSaveLayoutImageObject"), What(e));
        return false;
    }
}

bool SearchLayoutImageObject(TKmd& kmd, int position) {
    try {
        TLayout& layout = *kmd.Layout;
        if (!layout.ObjectsList.InRange(position))
            return false;
        const QString s = layout.ObjectsList.Strings(position);
        if (!layout.EmbeddedKey(s).isEmpty())
            return false;
        const QString name = BareFileName(GetFirstField(s));
        if (name.isEmpty())
            return false;
        if (!layout.LastLayoutImageObjectPath.isEmpty()) {
            const QString there = QDir(layout.LastLayoutImageObjectPath).filePath(name);
            if (QFileInfo(there).isFile())
                return SearchAndSaveLayoutImageObject(kmd, position, there);
        }
        const QString c = GetStrField(s, QLatin1Char('c'));
        QString found;
        if (!c.isEmpty() && !kmd.FileName.isEmpty()
            && ExistsCombinedFileName(MapFolder(kmd) + QLatin1Char('/'), c + name, found))
            return SearchAndSaveLayoutImageObject(kmd, position, found);
        // Set once the user has refused all further questions. It stands after the two silent
        // steps, so those still run for every picture.
        if (layout.DoAbortSearchingAllLayoutImageObjects)
            return false;
        const QString proposal = kmd.FileName.isEmpty() ? QDir(Platform::UserDataFolder()).filePath(name)
                                                        : QDir(MapFolder(kmd)).filePath(name);
        const int answer = AskYesNoNoToAll(s_LayoutImageSearch, GetFirstField(s), 0);
        if (answer == Platform::IDYES) {
            if (!LayoutImageObjects::Hooks().ChooseFile)
                return false;
            const QString chosen = LayoutImageObjects::Hooks().ChooseFile(s_AddLayoutImage, proposal, SearchFilters());
            return !chosen.isEmpty() && SearchAndSaveLayoutImageObject(kmd, position, chosen);
        }
        // No skips this picture alone; any answer other than yes or no stops the questions for the
        // rest of the list.
        if (answer != Platform::IDNO)
            layout.DoAbortSearchingAllLayoutImageObjects = true;
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutObjects.SearchLayoutImageObject") + CrLf + kmd.FileName
                                 + QLatin1Char('|') + QString::number(position),
                             What(e));
        return false;
    }
}

// ---- Hooks -------------------------------------------------------------------

void InstallLayoutHooks() {
    // Each of these hooks is set only when still empty, so one installed earlier by someone else
    // stays in place.
    BackgroundMapOptions::THooks& bm = BackgroundMapOptions::Hooks();
    if (!bm.LoadLayoutImages)
        bm.LoadLayoutImages = [](TKmd& kmd) { LayoutImageObjects::LoadAllLayoutImages(kmd); };
    if (!bm.UnloadLayoutImages)
        bm.UnloadLayoutImages = [](TKmd& kmd) { LayoutImageObjects::UnloadAllLayoutImages(kmd); };
    if (!bm.LayoutImagesExtent)
        bm.LayoutImagesExtent = [](TKmd& kmd, LRect& rc, bool& valid) {
            LayoutImageObjects::LayoutImagesGetExtent(kmd, rc, valid);
        };
    if (!IsLayoutImageSelectedHook)
        IsLayoutImageSelectedHook = [] { return CurrentKmd && CurrentKmd->Layout && CurrentKmd->Layout->IsImageSelected(); };
}

void InstallLayoutFileHooks() {
    // Calls with keep true and false must come in pairs. While the count is above 0, ListToChange
    // gives no layout and neither adding nor deleting an object touches the list.
    KmdFileParts::KeepLayoutObjectsListHook = [](TKmd& kmd, bool keep) {
        if (kmd.Layout)
            kmd.Layout->ListKept += keep ? 1 : -1;
    };
    KmdFileParts::HasEmbeddedLayoutImagesHook = [](const TKmd& kmd) {
        return kmd.Layout && kmd.Layout->HasEmbeddedRasterObjects();
    };
    KmdFileParts::LayoutStringFieldsOnceHook = &TLayout::FixDoubleValuesInParameterString;
}

}

// ---- TLayout -----------------------------------------------------------------

using namespace LayoutObjects;

TLayout::TLayout(TKmd* owner) : o(owner) {}

TLayout::~TLayout() {
    // The move records and CurrentRaster are globals that outlive the layout. The records are
    // dropped if they are this layout's, and CurrentRaster is cleared if it points to one of its
    // rasters, which are freed right after this body; otherwise both would refer to a layout that
    // is gone.
    if (LayoutMoveImage::MoveImageListOwner == this) {
        LayoutMoveImage::MoveImageListOwner = nullptr;
        LayoutMoveImage::MoveImageList.clear();
    }
    for (auto& [key, raster] : ImageObjectsList)
        if (CurrentRaster == raster.get())
            CurrentRaster = nullptr;
}

QString TLayout::FixDoubleValuesInParameterString(const QString& s) {
    try {
        return FirstValueOfEachField(s);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayout.FixDoubleValuesInParameterString"), CrLf + What(e));
        return s;
    }
}

void TLayout::AddImageObject(bool embed) { LayoutImageObjects::AddLayoutImageObject(embed); }

void TLayout::ConvertLinkedImageToEmbedded(int position) {
    if (o)
        LayoutImageObjects::ConvertLinkedImageToEmbedded(*o, position);
}

void TLayout::LoadAllImages() {
    if (o)
        LayoutImageObjects::LoadAllLayoutImages(*o);
}

void TLayout::UnloadAllImages() {
    if (o)
        LayoutImageObjects::UnloadAllLayoutImages(*o);
}

void TLayout::AddImageToSelection(int position) {
    if (!o)
        return;
    try {
        if (!ObjectsList.InRange(position))
            return;
        const QString name = GetFirstField(ObjectsList.Strings(position));
        const int selected = SelectedImagesList.IndexOfFirst(name);
        if (selected >= 0 && selected <= ObjectsList.High())
            SelectedImagesList.Delete(selected);
        else
            SelectedImagesList.AddNum(name, position);
        RebuildMoveImageList();
        if (IsImageSelected())
            LRectUnion(SelectionExtent, SelectedImagesExtent);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayout.AddImageToSelection"), What(e));
    }
}

// Builds one record for each selected picture in the order of SelectedImagesList, so both lists
// share their indices. A position no longer in the objects list still gets a record, with an empty
// string, to keep that match. The extent is emptied first and then gathered record by record.
void TLayout::RebuildMoveImageList() {
    auto& records = LayoutMoveImage::MoveImageList;
    records.clear();
    LayoutMoveImage::MoveImageListOwner = this;
    for (int i = 0; i < SelectedImagesList.Count(); ++i) {
        TMoveImageList r;
        r.Index = SelectedImagesList.GetNum(i);
        if (ObjectsList.InRange(r.Index))
            r.ParameterString = ObjectsList.Strings(r.Index);
        records.push_back(r);
    }
    SelectedImagesExtent = LRect();
    for (size_t i = 0; i < records.size(); ++i)
        LayoutMoveImage::UpdateSelectedImagesExtent(int(i));
}

void TLayout::ClearImagesSelection() {
    try {
        // The records and marks of another document's selection stay its own.
        const bool own = LayoutMoveImage::MoveImageListOwner == this || !LayoutMoveImage::MoveImageListOwner;
        // Marks and stretch frame are removed while the selection and its records still stand; the
        // lists are emptied only after that.
        if (EditSys::ImageMarksShown && own)
            LayoutMoveImage::EraseImageMarks();
        if (EditSys::StretchMarked && IsImageSelected())
            EditSys::UnmarkStretch();
        SelectedImagesList.Clear();
        if (own)
            LayoutMoveImage::MoveImageList.clear();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayout.ClearImagesSelection"), What(e));
    }
}

bool TLayout::IsEmbeddedRasterImage(const QString& s) { return !GetStrField(s, QLatin1Char('F')).isEmpty(); }

bool TLayout::IsRasterImage(const QString& s) { return Is(s, u'r', u'1'); }

// An element counts as visible unless its s field is 0, so a missing s counts too, whereas
// HasVisibleRasterObject asks for s to be 1. Hide plays no part in this count.
int TLayout::CheckNumberOfLayoutObjectsVisible() const {
    if (!MapIsOpen || !o)
        return 0;
    int n = 0;
    for (int i = 0; i < ObjectsList.Count(); ++i)
        if (!Is(ObjectsList.Strings(i), u's', u'0'))
            ++n;
    return n;
}

QString TLayout::GetLayoutObjectDescription(const TZelkObject& object, int position) {
    try {
        if (position < 0)
            return QString();
        QString description = GetObjectTypeText(object.Otp, false);
        if (object.Otp == otUnformattedText || object.Otp == otFormattedText) {
            QString text = object.Text;
            // A tab starts the next field of a parameter string, so one left in the text would cut
            // the description short and add a stray field. The tabs are replaced before the cut,
            // so each counts as three of the 80 characters.
            text.replace(QLatin1Char('\t'), QStringLiteral("   "));
            if (text.size() > 80)
                text = text.left(80) + QStringLiteral("...");
            description += QStringLiteral(" (") + text + QLatin1Char(')');
        }
        return description;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayout.GetLayoutObjectDescription"), What(e));
        return QString();
    }
}

void TLayout::UpdateLayoutObjectsListDescription() {
    if (!o)
        return;
    try {
        RefreshElementStrings(*o, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayout.UpdateLayoutObjectsListDescription()"), What(e));
    }
}

bool TLayout::HasVisibleRasterObject() const {
    if (Hide)
        return false;
    for (int i = 0; i < ObjectsList.Count(); ++i) {
        const QString& s = ObjectsList.Strings(i);
        if (Is(s, u'r', u'1') && Is(s, u's', u'1'))
            return true;
    }
    return false;
}

bool TLayout::HasEmbeddedRasterObjects() const {
    for (int i = 0; i < ObjectsList.Count(); ++i) {
        const QString& s = ObjectsList.Strings(i);
        if (Is(s, u'r', u'1') && IsEmbeddedRasterImage(s))
            return true;
    }
    return false;
}

// Goes through the index from 1 to nIndex and deletes the live objects with the layout symbol. An
// object that cannot be loaded is left in place.
bool TLayout::Delete() {
    if (!o)
        return false;
    try {
        for (uint32_t l = 1; l <= o->nIndex; ++l) {
            const TObjectIndex* e = o->Entry(l);
            // The undo step keeps the object as loaded.
            if (e && e->IsLive() && e->Sym == symLayoutObject && o->GetLMainObject(l))
                o->DeleteObject(l);
        }
        o->FileChanged = true;
        RedrawScreen();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayout.Delete"), What(e));
        return false;
    }
}

void TLayout::ToggleHide() {
    Hide = !Hide;
    // The remembered answer belonged to the former state; setting it to 0 makes the next element
    // added to a hidden layout ask again.
    ShowLayoutWhenAddingLayoutObjects = 0;
    if (LayoutImageObjects::Hooks().HideStatusChanged)
        LayoutImageObjects::Hooks().HideStatusChanged();
    RedrawScreen();
    if (o)
        o->FileChanged = true;
}

// The F field's text without copying it: the view ends at the next tab.
static QStringView FieldView(const QString& s, QChar code) {
    // The result points into s and is valid only as long as s lives unchanged. In "a.png", tab,
    // "r1", tab, "Fxyz" the key tab plus F gives "xyz"; the first field has no tab before it and
    // so cannot match.
    const QChar key[2] = {QLatin1Char('\t'), code};
    const qsizetype at = s.indexOf(QStringView(key, 2));
    if (at < 0)
        return {};
    const qsizetype from = at + 2;
    qsizetype to = s.indexOf(QLatin1Char('\t'), from);
    if (to < 0)
        to = s.size();
    return QStringView(s).mid(from, to - from);
}

QString TLayout::EmbeddedKey(const QString& s) {
    // The memo is keyed by the address of the string's characters, which makes a hit cost no
    // hashing of a possibly very long field. This holds because each entry keeps a shared copy:
    // the buffer is neither freed nor changed while the entry exists, so its address cannot come
    // to mean another text.
    const auto it = Digests.find(s.constData());
    if (it != Digests.end() && it->second.Held.size() == s.size())
        return it->second.Key;
    const QStringView f = FieldView(s, QLatin1Char('F'));
    QString key;
    // The hash covers the UTF-16 bytes of the field, two for each character. Equal picture data
    // thus give the same key in different strings, and an empty key means that the string has no
    // embedded picture.
    if (!f.isEmpty())
        key = QStringLiteral("sha1:")
              + QString::fromLatin1(QCryptographicHash::hash(
                                        QByteArrayView(reinterpret_cast<const char*>(f.utf16()), f.size() * 2),
                                        QCryptographicHash::Sha1)
                                        .toHex());
    // Strings no one else holds any more are forgotten; the memo stays small.
    for (auto k = Digests.begin(); k != Digests.end();)
        k = k->second.Held.isDetached() ? Digests.erase(k) : std::next(k);
    // Reached when 256 strings are still held elsewhere. Everything is dropped then, which costs
    // only new hashing, as the keys come out the same.
    if (Digests.size() >= 256)
        Digests.clear();
    Digests[s.constData()] = {s, key};
    return key;
}

// Defined where TLayout is a complete type, so that delete runs its destructor.
void TKmdPartDelete::operator()(TLayout* part) const { delete part; }

namespace {

constexpr int32_t LayoutPartObjectsRecType = KmdLayout::LayoutObjectsRecType;

// A linked picture names a file; element strings name none, and an embedded picture carries its own.
bool NamesLinkedPicture(const QString& record)
{
    return TLayout::IsRasterImage(record) && !TLayout::IsEmbeddedRasterImage(record);
}

}

// What else the core asks of this part, installed with it.
namespace LayoutObjects { void InstallLayoutHooks(); }
namespace LayoutObjects { void InstallLayoutFileHooks(); }
void InstallLayoutSelectionHooks();

void InstallLayoutPart()
{
    // The routines are the core's only way into the layout for these events. Create comes first in
    // a document's life; FolderMoved and ObjectStringRestored use kmd.Layout without a check and
    // rely on it.
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.Layout = std::make_unique<TLayout>(&kmd); };
    r.Flag = [](TKmd& kmd, KmdParts::TFlag flag) -> bool* {
        // Hands out the address of Hide itself, so the core reads and sets the same value the
        // layout uses; any other flag gives null.
        return flag == KmdParts::fLayoutHidden && kmd.Layout ? &kmd.Layout->Hide : nullptr;
    };
    // Embedded rasters need version 6.
    r.FileVersion = [](const TKmd& kmd) { return kmd.Layout && kmd.Layout->HasEmbeddedRasterObjects() ? 6 : 0; };
    r.FolderMoved = [](TKmd& kmd, const QString& oldFolder, const QString& newFolder) {
        Files::MoveFileReferences(kmd, kmd.Layout->ObjectsList, oldFolder, newFolder, &NamesLinkedPicture);
    };
    r.ObjectAppended = [](TKmd& kmd, uint32_t l, int32_t sym) {
        if (sym == symLayoutObject)
            LayoutObjects::AddObjectToLayoutObjectsList(&kmd, l);
    };
    r.ObjectDeleted = [](TKmd& kmd, uint32_t l, int32_t sym) {
        if (kmd.EditLayout || sym == symLayoutObject)
            LayoutObjects::DeleteObjectFromLayoutObjectsList(&kmd, l);
    };
    r.ObjectStringRestored = [](TKmd& kmd, uint32_t l, int32_t recType, int32_t n, const QString& s) {
        if (recType != LayoutPartObjectsRecType)
            return;
        // The string comes back into the list; adding then finds it there.
        kmd.Layout->ObjectsList.InsertNum(0, s, n);
        LayoutObjects::AddObjectToLayoutObjectsList(&kmd, l);
    };
    r.SelectionCleared = [](TKmd& kmd) {
        if (kmd.Layout)
            kmd.Layout->ClearImagesSelection();
    };
    KmdParts::Install(KmdParts::pLayout, r);
    TKmd::RegisterStringListOwner(LayoutPartObjectsRecType, [](TKmd& k) { return &k.Layout->ObjectList; });
    LayoutObjects::InstallLayoutHooks();
    LayoutObjects::InstallLayoutFileHooks();
    InstallLayoutSelectionHooks();
}

void InstallLayoutSelectionHooks()
{
    KmdLayout::THooks& h = KmdLayout::Hooks;
    h.IsRasterImageObject = LayoutObjects::IsRasterImageObject;
    h.ImageExtent = [](TKmd& kmd, const QString& entry, LRect& extent) {
        // Loading may replace the file name in the string, so a copy is passed and the list entry
        // handed in stays as it is. The extent is taken between load and unload because it reads
        // the size from the current raster.
        QString image = entry;
        if (!LayoutObjects::LoadLayoutObject(kmd, image, 2))
            return false;
        const bool placed = LayoutObjects::LayoutImageObjectExtentFromString(image, extent);
        LayoutObjects::UnloadLayoutObject(kmd, image);
        return placed;
    };
    h.AddImageToSelection = [](TKmd& kmd, int position) { kmd.Layout->AddImageToSelection(position); };
    h.SelectedImagesExtent = [](const TKmd& kmd) { return kmd.Layout ? kmd.Layout->SelectedImagesExtent : LRect{}; };
    h.ShowImageMarks = LayoutMoveImage::ShowImageMarks;
    h.HideImageMarks = LayoutMoveImage::HideImageMarks;
    h.IsOnSelectedImage = [](TPoint P) {
        // The records are shared by all documents and may still be another one's, so they are
        // brought to the current document before the point is tested against them.
        LayoutMoveImage::EnsureRecordsOfCurrentDocument();
        for (const TMoveImageList& r : LayoutMoveImage::MoveImageList)
            if (IsPointInLRect(r.Extent, P))
                return true;
        return false;
    };
    h.IsThematicObjectSelectable = [](const TKmd& kmd, const QString& objectString) {
        // A document without layers makes no thematic object selectable; with them an object is
        // selectable only at status 0, neither protected nor hidden.
        return kmd.Layers && kmd.Layers->IsSelectable(objectString);
    };
}

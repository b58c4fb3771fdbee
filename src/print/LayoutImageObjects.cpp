// LayoutImageObjects.cpp — the layout's pictures: adding, the picture cache, hiding, extent, scaling.
#include "print/LayoutImageObjects.h"

#include <cmath>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/Gif.h"
#include "background/Png.h"
#include "background/Tiff.h"
#include "background/ZelkJpeg.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "foundation/Base64Encoding.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "print/Layout.h"
#include "symbols/SymbolSys.h"

namespace LayoutImageObjects {

namespace {

// Ties the picture strings of the layout list to decoded rasters. A string names a file or carries
// its bytes in F; a reader decodes it into CurrentRaster, and the cache in ImageObjectsList lets
// strings with the same key share one raster by counting uses. Each successful load must be
// matched by one unload with the same string, or a raster stays in memory or goes while others
// still count on it. Adding, converting, hiding and scaling rewrite strings in the list and then
// store them through the document.
constexpr int32_t LayoutRecType = 27;

QString What(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// True only for a value of exactly one character: with value '1', a missing field and "10" both
// fail.
bool Is(const QString& s, char16_t code, char16_t value) {
    const QString v = GetStrField(s, QChar(code));
    return v.size() == 1 && v[0] == QChar(value);
}

// The walks that load and unload all pictures use this same test, so a picture with s "0" takes no
// use and gives none back.
bool IsShownImage(const QString& s) { return Is(s, u'r', u'1') && Is(s, u's', u'1'); }

// Empty for a document without a file name; SetLayoutImageRelativePath then writes an empty c.
QString MapFolder(const TKmd& kmd) {
    return kmd.FileName.isEmpty() ? QString() : QFileInfo(kmd.FileName).absolutePath();
}

// Later steps look for the last "/" only, so names written with backslashes have to be converted
// first.
QString Slashed(const QString& name) { return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString FolderOfName(const QString& name) {
    const QString s = Slashed(name);
    const qsizetype at = s.lastIndexOf(QLatin1Char('/'));
    // The slash is kept in the cut so that "/a.png" gives "/" and not an empty text; cleanPath
    // drops it from longer folders, so "/maps/img/a.png" gives "/maps/img". A bare name gives an
    // empty folder.
    return at < 0 ? QString() : QDir::cleanPath(s.left(at + 1));
}

std::vector<std::pair<QString, QString>> AddFilters() {
    return {{s_LayoutImageFiles, QStringLiteral("*.bmp;*.gif;*.jpg;*.jpeg;*.png")},
            {QStringLiteral("BMP (*.bmp)"), QStringLiteral("*.bmp")},
            {QStringLiteral("GIF (*.gif)"), QStringLiteral("*.gif")},
            {QStringLiteral("JPEG (*.jpg;*.jpeg)"), QStringLiteral("*.jpg;*.jpeg")},
            {QStringLiteral("PNG (*.png)"), QStringLiteral("*.png")}};
}

// The reader of an extension into CurrentRaster; false when none applies or it fails.
bool ReadPicture(QString& s, const QString& fullName, const QString& extension, int mode, QBuffer* stream) {
    const bool useStream = stream != nullptr;
    // Only an embedded picture without resolution asks its width: the
    // reader's resolution is the proposal, a cancelled box keeps it.
    struct TWidthQuery {
        // The hook is one global for all readers. The destructor puts the former one back on every
        // way out, including an exception thrown by a reader.
        std::function<bool(int32_t, double&)> Saved = BackgroundMapResol::InputQueryImageWidthHook;
        TWidthQuery() {
            // Turns the answered resolution back into a width. With 1200 pixels at 300 dpi the box
            // proposes 101.6 mm; the answer 50.8 makes dpi 600 and the width 50.8, while a
            // cancelled box leaves 300 and so 101.6.
            BackgroundMapResol::InputQueryImageWidthHook = [](int32_t width, double& widthMm) {
                // The fallback keeps dpi above 0, which InputQueryImageWidth demands and the
                // division below needs.
                int32_t dpi = BackgroundMapDpi > 0 ? BackgroundMapDpi : 600;
                InputQueryImageWidth(width, dpi);
                widthMm = width / double(dpi) * 25.4;
                return true;
            };
        }
        ~TWidthQuery() { BackgroundMapResol::InputQueryImageWidthHook = Saved; }
    } widthQuery;
    if (!useStream) {
        // A linked file comes from outside: a regular file within the limit only.
        const QFileInfo info(fullName);
        // isFile is also false for a missing file and for a folder, so these fail before a reader
        // starts.
        if (!info.isFile() || info.size() > LayoutObjects::MaxImageFileBytes)
            return false;
    }
    // The comparisons are exact; they work for "BMP" too because LoadLayoutImageObject passes the
    // extension in lower case.
    if (extension == QLatin1String("bmp"))
        return Bmp::LoadBmpBackgroundMap(s, fullName, mode, useStream, stream);
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff"))
        return Tiff::LoadTiffBackgroundMap(s, fullName, mode, true, stream);
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return ZelkJpeg::LoadJpegBackgroundMap(s, fullName, mode, useStream, stream);
    if (extension == QLatin1String("gif"))
        return Gif::LoadGifBackgroundMap(s, fullName, mode, useStream, stream);
    if (extension == QLatin1String("png"))
        return Png::LoadPngBackgroundMap(s, fullName, mode, useStream, stream);
    // An unknown or empty extension counts as a failed read, and the caller drops its new raster.
    return false;
}

// The picture's bytes when it is embedded; an F that decodes to nothing counts as linked.
bool DecodeEmbedded(const QString& s, QBuffer& stream) {
    const QString f = GetStrField(s, QLatin1Char('F'));
    if (f.isEmpty())
        return false;
    if (!stream.open(QIODevice::ReadWrite))
        return false;
    // On false, LoadLayoutImageObject goes on as for a linked picture: it reads the named file and
    // caches the raster under that name.
    return Base64Encoding::GetMemoryStreamFromString(f, stream);
}

// The key a loaded string is cached under: the digest, unless its F gave
// no picture and it was cached by its file name.
TLayout::TImageCache::iterator FindCached(TKmd& kmd, const QString& s) {
    auto& cache = kmd.Layout->ImageObjectsList;
    const QString embedded = kmd.Layout->EmbeddedKey(s);
    // The digest is tried first, the file name second. Loading and unloading both search this way,
    // so they meet the same entry; the result is end() when neither key is cached.
    if (!embedded.isEmpty()) {
        const auto it = cache.find(embedded);
        if (it != cache.end())
            return it;
    }
    return cache.find(LayoutImageFileName(kmd, s));
}

}

THooks& Hooks() {
    // Built on the first call and shared by the whole program, so hooks can be installed before
    // anything else here has run.
    static THooks hooks;
    return hooks;
}

QString GetLayoutImageObjectPath(const TKmd* kmd) {
    // Adds the slash only where it is missing, so the root "/" does not become "//".
    auto slashed = [](const QString& f) { return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'); };
    if (!LayoutImageObjectFolder.isEmpty())
        return slashed(Slashed(LayoutImageObjectFolder));
    // A null kmd and a document without a file name both fall through to the home folder.
    if (kmd && !kmd->FileName.isEmpty())
        return slashed(MapFolder(*kmd));
    return slashed(QDir::homePath());
}

QString LayoutImageFileName(const TKmd& kmd, const QString& s) {
    return BackgroundMapOptions::BackgroundMapFileName(kmd, s);
}

QString ImageCacheKey(TKmd& kmd, const QString& s) {
    // Gives the digest even when F does not decode and the raster sits under its file name;
    // FindCached is the one that covers both keys.
    const QString embedded = kmd.Layout->EmbeddedKey(s);
    return embedded.isEmpty() ? LayoutImageFileName(kmd, s) : embedded;
}

// ---- Loading and releasing ---------------------------------------------------

bool LoadLayoutImageObject(TKmd& kmd, QString& s, int mode) {
    try {
        // Without a dot there can be no file extension to choose a reader by. The whole string is
        // searched, so a dot in another field passes as well and the extension decides later.
        if (!s.contains(QLatin1Char('.')))
            return false;
        auto& cache = kmd.Layout->ImageObjectsList;
        // A draw of a cached picture costs one look-up: nothing is decoded.
        auto cached = FindCached(kmd, s);
        // A new picture is read even when it is cached, because only the reader can write the
        // placement fields into s.
        if (cached != cache.end() && mode != BackgroundMapOptions::lmNew) {
            CurrentRaster = cached->second.get();
            // This use belongs to the caller until UnloadLayoutImageObjects takes it back.
            ++CurrentRaster->Usage;
            return true;
        }
        // The name is needed for embedded pictures too: its extension chooses the reader for the
        // decoded bytes.
        const QString full = LayoutImageFileName(kmd, s);
        const QString extension = QFileInfo(full).suffix().toLower();
        QBuffer stream;
        const bool embedded = DecodeEmbedded(s, stream);
        // The key follows what was really decoded: a string whose F gave nothing is cached by its
        // file name. It is taken before the reader gets s, which it may change.
        const QString key = embedded ? kmd.Layout->EmbeddedKey(s) : full;
        cached = cache.find(key);
        auto raster = std::make_unique<TRaster>();
        // The readers fill the raster through this global, while the local pointer keeps the
        // ownership until the cache takes over.
        CurrentRaster = raster.get();
        if (!ReadPicture(s, full, extension, mode, embedded ? &stream : nullptr)) {
            // The new raster is freed on return, so the global must not go on pointing to it.
            CurrentRaster = nullptr;
            return false;
        }
        if (cached == cache.end()) {
            // Has to come before the move, which leaves the local pointer null; the object itself
            // keeps its address inside the cache. Usage is not touched on this path, so the first
            // use is the value the new raster brings.
            CurrentRaster = raster.get();
            cache[key] = std::move(raster);
            return true;
        }
        // Read again in mode 1: the cached raster takes the new pixels and keeps its users.
        TRaster& target = *cached->second;
        // The fields are copied into the existing object instead of replacing it, so pointers from
        // earlier loads stay valid and see the new pixels.
        const int32_t usage = target.Usage;
        target.Width = raster->Width;
        target.Height = raster->Height;
        target.BitCount = raster->BitCount;
        target.Bits = std::move(raster->Bits);
        std::copy(std::begin(raster->Red), std::end(raster->Red), target.Red);
        std::copy(std::begin(raster->Green), std::end(raster->Green), target.Green);
        std::copy(std::begin(raster->Blue), std::end(raster->Blue), target.Blue);
        target.IsTransparentColor = raster->IsTransparentColor;
        target.Transparency = raster->Transparency;
        // The users so far plus this load: an entry with 2 uses has 3 afterwards.
        target.Usage = usage + 1;
        CurrentRaster = &target;
        return true;
    } catch (const std::exception& e) {
        // The new raster may already be gone through unwinding, so the pointer is cleared before
        // the message is shown.
        CurrentRaster = nullptr;
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.LoadLayoutImageObject"), What(e));
        return false;
    }
}

void UnloadLayoutImageObjects(TKmd& kmd, const QString& s) {
    try {
        auto& cache = kmd.Layout->ImageObjectsList;
        // The entry is found from the string, so F and the file name must still be those of the
        // load, apart from changes that leave the key the same.
        const auto it = FindCached(kmd, s);
        // With two uses the first call leaves 1 and keeps the raster; the second reaches 0 and
        // erases the entry, which frees it.
        if (it != cache.end() && --it->second->Usage <= 0)
            cache.erase(it);
        // Cleared even when the raster stays cached, so a caller has to load again before it
        // draws.
        CurrentRaster = nullptr;
    } catch (const std::exception& e) {
        CurrentRaster = nullptr;
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.UnloadLayoutImageObjects"), What(e));
    }
}

namespace {

void LoadAll(TKmd& kmd) {
    TLayout& layout = *kmd.Layout;
    TNumStringList& list = layout.ObjectsList;
    for (int i = list.Count() - 1; i >= 0; --i) {
        // The count is checked again on each turn, in case an earlier turn has shortened the list.
        if (i >= list.Count() || !IsShownImage(list.Strings(i)))
            continue;
        const QString s = list.Strings(i);
        // An embedded picture needs no file, so neither a missing file nor an abort hides it at
        // this point.
        const bool embedded = !layout.EmbeddedKey(s).isEmpty();
        // Read anew for each picture, so an abort during one search takes effect on the next: the
        // remaining linked pictures are hidden without a look for their files.
        const bool aborted = layout.DoAbortLoadingAllLayoutImageObjects || layout.DoAbortSearchingAllLayoutImageObjects;
        // The search runs only when the named file is not there, as the operands are evaluated
        // from left to right.
        if (embedded
            || (!aborted
                && (QFileInfo(LayoutImageFileName(kmd, s)).isFile() || LayoutObjects::SearchLayoutImageObject(kmd, i)))) {
            // Taken from the list again because the search may have rewritten the string at this
            // position.
            QString again = list.Strings(i);
            // A success keeps its use until UnloadAllLayoutImages; a failure holds none, and
            // hiding it keeps that walk from giving back too much.
            if (!LoadLayoutImageObject(kmd, again, BackgroundMapOptions::lmReload))
                HideLayoutImageObject(kmd, i);
        } else {
            HideLayoutImageObject(kmd, i);
        }
    }
    // The rasters stay cached; only the pointer to the last one read is dropped.
    CurrentRaster = nullptr;
}

}

void LoadAllLayoutImages(TKmd& kmd) {
    try {
        // The abort flags are left as they are, so an earlier abort still hides the linked
        // pictures here. LoadAllLayoutObjects resets them first.
        LoadAll(kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.LoadAllLayoutImages:") + QStringLiteral("\r\n")
                                 + kmd.FileName,
                             What(e));
    }
}

void LoadAllLayoutObjects(TKmd& kmd) {
    try {
        if (BackgroundMapOptions::Hooks().SetRasterBufferSize)
            BackgroundMapOptions::Hooks().SetRasterBufferSize();
        kmd.Layout->LastLayoutImageObjectPath.clear();
        // Both flags must be down before LoadAll, otherwise it would hide every linked picture at
        // once.
        kmd.Layout->DoAbortLoadingAllLayoutImageObjects = false;
        kmd.Layout->DoAbortSearchingAllLayoutImageObjects = false;
        LoadAll(kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutEdit.LoadAllLayoutObjects"), What(e));
    }
}

void UnloadAllLayoutImages(TKmd& kmd) {
    try {
        const TNumStringList& list = kmd.Layout->ObjectsList;
        for (int i = list.Count() - 1; i >= 0; --i)
            if (IsShownImage(list.Strings(i)))
                UnloadLayoutImageObjects(kmd, list.Strings(i));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.UnloadAllLayoutImages"), What(e));
    }
}

// ---- Adding ------------------------------------------------------------------

void SetLayoutImageRelativePath(const QString& mapFolder, QString& s) {
    const QString folder = FolderOfName(GetFirstField(s));
    const QString map = QDir::cleanPath(Slashed(mapFolder));
    // Both sides are cleaned paths with "/", so plain text comparison is enough for equal
    // spelling; upper and lower case still count as different.
    if (!folder.isEmpty() && !map.isEmpty() && folder != map) {
        // For the map folder "/maps", a picture in "/maps/img" gives "img/" and one in "/pics"
        // gives "../pics/".
        QString relative = QDir(map).relativeFilePath(folder);
        if (!relative.endsWith(QLatin1Char('/')))
            relative += QLatin1Char('/');
        SetStrField(s, QLatin1Char('c'), relative);
    } else {
        // Written also in this case so that a path left from another folder does not stay in c.
        SetStrField(s, QLatin1Char('c'), QString());
    }
}

bool NewLayoutImageObject(const QString& fileName, bool embed) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Layout)
        return false;
    try {
        QString s = BackgroundMapOptions::StoredFileName(*kmd, fileName);
        // r and s must both be 1, or IsShownImage would leave the new picture out of all later
        // walks.
        SetStrField(s, QLatin1Char('r'), QStringLiteral("1"));
        SetStrField(s, QLatin1Char('s'), QStringLiteral("1"));
        if (embed) {
            // The stored string loses trailing line ends: the text ends with its last group.
            const QString f = Base64Encoding::GetStringFromFile(fileName).trimmed();
            // An empty text means there are no bytes to embed; nothing has been loaded or stored
            // yet.
            if (f.isEmpty())
                return false;
            SetStrField(s, QLatin1Char('F'), f);
        } else {
            SetLayoutImageRelativePath(MapFolder(*kmd), s);
        }
        // Has to come before the string is stored, because the reader completes s with the
        // placement.
        if (!LoadLayoutImageObject(*kmd, s, BackgroundMapOptions::lmNew))
            return false;
        // Only the pointer is dropped. The use taken by the load stays with the new list item
        // until it is unloaded.
        CurrentRaster = nullptr;
        // Must be read before the embedded name is shortened below, which removes the folder.
        LayoutImageObjectFolder = FolderOfName(GetFirstField(s));
        if (embed) {
            const QString first = Slashed(GetFirstField(s));
            // "C:\pics\a.png" becomes "a.png"; a bare name stays, since lastIndexOf gives -1 and
            // the cut starts at 0. The extension remains for choosing the reader, and the digest
            // key does not depend on the name.
            SetFirstField(s, first.mid(first.lastIndexOf(QLatin1Char('/')) + 1));
        }
        TNumStringList& list = kmd->Layout->ObjectsList;
        const int32_t n = kmd->AppendParString(s, LayoutRecType, 0);
        // A negative number means that no record was made, so the list gets no item for it.
        if (n >= 0) {
            // The list keeps the record number beside the string; later changes use it to rewrite
            // the same record.
            list.AddNum(s, n);
            list.MoveItemToTop(list.High());
        }
        // Saved after the move to the top, so that the stored order includes it.
        kmd->SavePStringList(list, LayoutRecType);
        if (Undo::LayoutEditorReloadHook)
            Undo::LayoutEditorReloadHook();
        RedrawScreen();
        return n >= 0;
    } catch (const std::exception& e) {
        CurrentRaster = nullptr;
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.NewLayoutImageObject"), What(e));
        return false;
    }
}

void AddLayoutImageObject(bool embed) {
    try {
        if (!CurrentKmd || !Hooks().ChooseFiles)
            return;
        const QStringList files = Hooks().ChooseFiles(s_AddLayoutImage, GetLayoutImageObjectPath(CurrentKmd), AddFilters());
        // The result is not looked at: a file that fails does not keep the following ones from
        // being added.
        for (const QString& file : files)
            NewLayoutImageObject(file, embed);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.AddLayoutImageObject"), What(e));
    }
}

// ---- Changing strings --------------------------------------------------------

void ConvertLinkedImageToEmbedded(TKmd& kmd, int position) {
    try {
        TNumStringList& list = kmd.Layout->ObjectsList;
        if (!list.InRange(position))
            return;
        QString s = list.Strings(position);
        // A string that already has an F is left alone, even if that F does not decode.
        if (!Is(s, u'r', u'1') || !GetStrField(s, QLatin1Char('F')).isEmpty())
            return;
        // Expanded from the old first field, which is replaced by the bare name further down.
        const QString full = LayoutImageFileName(kmd, s);
        const QFileInfo info(full);
        // The same limit as for reading a linked file, checked before the whole file is turned
        // into text.
        if (!info.isFile() || info.size() > LayoutObjects::MaxImageFileBytes)
            return;
        const QString f = Base64Encoding::GetStringFromFile(full).trimmed();
        if (f.isEmpty())
            return;
        SetStrField(s, QLatin1Char('F'), f);
        // The folder is no longer needed, but the name must keep its extension because that
        // selects the reader of the embedded bytes.
        SetFirstField(s, info.fileName());
        list.SetStrings(position, s);
        // An item with a negative number has no stored record, so only the list changes.
        if (list.GetNum(position) >= 0)
            kmd.SavePString(list.GetNum(position), s);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.ConvertLinkedImageToEmbedded"), What(e));
    }
}

void HideLayoutImageObject(TKmd& kmd, int position) {
    try {
        TNumStringList& list = kmd.Layout->ObjectsList;
        if (!list.InRange(position))
            return;
        QString s = list.Strings(position);
        // Only s changes, so file and placement survive for showing the picture again. The cache
        // is not touched: a caller that holds a use has to return it itself, since
        // UnloadAllLayoutImages passes over hidden items.
        SetStrField(s, QLatin1Char('s'), QStringLiteral("0"));
        list.SetStrings(position, s);
        if (list.GetNum(position) >= 0)
            kmd.SavePString(list.GetNum(position), s);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.HideLayoutImageObject"), What(e));
    }
}

void LayoutImagesGetExtent(TKmd& kmd, LRect& rc, bool& valid) {
    try {
        // A hidden layout or an open symbol editor adds nothing; rc and valid keep the caller's
        // values.
        if (!kmd.Layout || kmd.Layout->Hide || (kmd.Symbols && kmd.Symbols->SymEditor))
            return;
        const TNumStringList& list = kmd.Layout->ObjectsList;
        for (int i = list.Count() - 1; i >= 0; --i) {
            // Loading takes the string by reference and may write to it, so it works on a copy and
            // the list stays unchanged.
            QString s = list.Strings(i);
            if (!IsShownImage(s) || !LoadLayoutImageObject(kmd, s, BackgroundMapOptions::lmReload))
                continue;
            LRect r;
            // Asked between load and unload, while CurrentRaster is the raster of this picture.
            if (BackgroundMapOptions::BackgroundMapExtentFromString(s, r)) {
                // The shift must be applied before the union, so that rc and r are in the same
                // coordinates.
                if (kmd.IsNewKmdMapOffset())
                    kmd.AdjustMapExtent2OffsetShift(r);
                // While valid is false the content of rc means nothing, so the first extent
                // replaces it instead of being joined to it.
                if (valid) {
                    LRectUnion(rc, r);
                } else {
                    rc = r;
                    valid = true;
                }
            }
            // Runs also when no extent was found, since the load above took a use either way.
            UnloadLayoutImageObjects(kmd, s);
        }
    } catch (const std::exception& e) {
        CurrentRaster = nullptr;
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.LayoutImagesGetExtent"), What(e));
    }
}

bool InputQueryImageWidth(int32_t pixelWidth, int32_t& resolution) {
    try {
        // Guards the division below. The throw ends in this function's own handler, as a message
        // and false.
        if (resolution <= 0 || pixelWidth <= 0)
            throw std::runtime_error("no size");
        // 1000 pixels at 300 dpi are proposed as 84.7 mm. Confirming that rounded value gives
        // 299.88, which rounds back to 300.
        QString value = FloatToFixedStr(double(pixelWidth) / resolution * 25.4, 1);
        if (!Hooks().InputBox || !Hooks().InputBox(s_LayoutImage, s_ImageWidth + QStringLiteral(" (mm):"), value))
            return false;
        double width = 0;
        // Text that is no number ends quietly, unlike a width of 0 or less, which is reported.
        if (!TryTextToFloat(value, width))
            return false;
        // Written as a negation so that NaN is refused too.
        if (!(width > 0) || !std::isfinite(width))
            throw std::runtime_error("width 0");
        const double r = std::nearbyint(pixelWidth / width * 25.4);
        // 100 pixels over 10000 mm round to 0 and are refused; the upper limit keeps the cast
        // below within int32_t.
        if (!(r >= 1) || r > 1e9)
            throw std::runtime_error("resolution out of range");
        resolution = int32_t(r);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.InputQueryImageWidth"), What(e));
        return false;
    }
}

void ScaleLayoutImages(TKmd& kmd, double factor) {
    try {
        TNumStringList& list = kmd.Layout->ObjectsList;
        // The order matters: entries 2 and 3 are the pixel sizes, which get a default further
        // down.
        const QChar codes[] = {QLatin1Char('x'), QLatin1Char('y'), QLatin1Char('u'), QLatin1Char('v')};
        for (int i = 0; i < list.Count(); ++i) {
            QString s = list.Strings(i);
            double values[4];
            bool any = false;
            for (int k = 0; k < 4; ++k) {
                values[k] = GetFloatField(s, codes[k], 0);
                any = any || values[k] != 0;
            }
            // Strings where all four are absent or 0 are not rewritten.
            if (!any)
                continue;
            // An absent pixel size is the default 0.1 mm, not 0: scaled, it must not vanish.
            for (int k = 2; k < 4; ++k)
                if (!HasField(s, codes[k]))
                    values[k] = 0.1;
            // All four are written, including those that were absent: x 10 alone with factor 2
            // becomes x 20, y 0, u 0.2 and v 0.2. A u or v that is present as 0 stays 0.
            for (int k = 0; k < 4; ++k)
                SetFloatField(s, codes[k], values[k] * factor, 8);
            list.SetStrings(i, s);
        }
        // One save after the loop stores the whole list, instead of one write per string.
        kmd.SavePStringList(list, LayoutRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutImageObjects.ScaleLayoutImages"), What(e));
    }
}

}

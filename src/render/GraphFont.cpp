/*
 * Turns face names from maps into Qt fonts and keeps the list of scalable families with their em
 * metrics. A requested name goes first to an installed family or its metric twin, and the font
 * objects are then built from the result. For outlines, a font file is reassembled from the raw
 * font's tables and used if it draws like the original. The font list, its lookups and the current
 * font are per thread and filled on first use, while the rebuilt files are shared under a mutex.
 * Selecting a font records the request, resolves it to a list index and measures that face when
 * needed.
 */
#include "render/GraphFont.h"

#include <cmath>
#include <cstring>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include "foundation/Messages.h"
#include "symbols/Symbols.h"

namespace {

const struct { const char* face; const char* twin; } Twins[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

}

// An installed name wins over its twin. A name with neither comes back unchanged, which leaves the
// substitution to Qt.
QString GraphFontFamily(const QString& faceName)
{
    const auto& twins = Twins;
    const QStringList families = QFontDatabase::families();
    if (families.contains(faceName, Qt::CaseInsensitive))
        return faceName;
    for (const auto& t : twins)
        if (faceName.compare(QLatin1String(t.face), Qt::CaseInsensitive) == 0
            && families.contains(QLatin1String(t.twin), Qt::CaseInsensitive))
            return QLatin1String(t.twin);
    return faceName;
}

// The sign of size is dropped and 0 becomes 1, because Qt accepts only positive pixel sizes: -40
// gives 40. Weight is reduced to two steps, so 550 is still normal and 551 is bold.
QFont CreateGraphFont(const QString& faceName, int size, int weight, int /*escapement*/, int /*orientation*/,
                      bool italic)
{
    QFont font(GraphFontFamily(faceName));
    font.setPixelSize(size == 0 ? 1 : std::abs(size));
    font.setWeight(weight > 550 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setKerning(false);
    return font;
}

QRawFont CreateGraphRawFont(const QString& faceName, int pixelSize, int weight, bool italic)
{
    QFont font = CreateGraphFont(faceName, pixelSize, weight, 0, 0, italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without merging, a character the face lacks is not borrowed from another font, so the glyph
    // indices all belong to this one face.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    return QRawFont::fromFont(font);
}

namespace {

// The font file rebuilt from the tables the raw font gives: every table a
// reader may look at, in tag order, each on a four-byte boundary.
QByteArray FontFileOf(const QRawFont& raw)
{
    // The order is by byte value, capitals before small letters, and the table directory is
    // written in it. A new tag must go in at its sorted place, since readers may search the
    // directory by halving.
    static const char* const tags[] = {
        "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "DSIG", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS",
        "GSUB", "HVAR", "JSTF", "LTSH", "MATH", "MERG", "MVAR", "OS/2", "PCLT", "STAT", "SVG ", "VDMX", "VORG",
        "VVAR", "avar", "cmap", "cvar", "cvt ", "fpgm", "fvar", "gasp", "glyf", "gvar", "hdmx", "head", "hhea",
        "hmtx", "kern", "loca", "maxp", "meta", "name", "post", "prep", "sbix", "vhea", "vmtx"};
    QList<std::pair<const char*, QByteArray>> tables;
    bool cff = false;
    for (const char* tag : tags) {
        QByteArray data = raw.fontTable(tag);
        if (data.isEmpty())
            continue;
        cff = cff || std::strncmp(tag, "CFF", 3) == 0;
        tables.append({tag, std::move(data)});
    }
    const auto count = quint16(tables.size());
    // Finds the largest power of two not above the count, for the directory's search fields. With
    // 18 tables range is 16 and selector 4, so the fields become 256, 4 and 32.
    quint16 range = 1, selector = 0;
    while (range * 2 <= count) {
        range *= 2;
        ++selector;
    }
    // Header and directory get their full size before any table is appended, so the offsets taken
    // below are final.
    QByteArray file(12 + 16 * count, '\0');
    char* head = file.data();
    qToBigEndian<quint32>(cff ? 0x4F54544Fu : 0x00010000u, head);
    qToBigEndian<quint16>(count, head + 4);
    qToBigEndian<quint16>(quint16(range * 16), head + 6);
    qToBigEndian<quint16>(selector, head + 8);
    qToBigEndian<quint16>(quint16(count * 16 - range * 16), head + 10);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QByteArray& data = tables[i].second;
        while (file.size() % 4)
            file.append('\0');
        quint32 sum = 0;
        for (qsizetype k = 0; k < data.size(); k += 4) {
            quint32 word = 0;
            // Bytes past the end count as zero, as the checksum is defined over whole big-endian
            // words. A table of 5 bytes adds two words, the second holding its last byte at the
            // top.
            for (qsizetype b = k; b < k + 4; ++b)
                word = (word << 8) | (b < data.size() ? quint8(data[b]) : 0u);
            sum += word;
        }
        const qsizetype at = file.size();
        // The pointer is fetched anew for each table because append may move the buffer.
        char* record = file.data() + 12 + 16 * i;
        std::memcpy(record, tables[i].first, 4);
        qToBigEndian<quint32>(sum, record + 4);
        qToBigEndian<quint32>(quint32(at), record + 8);
        qToBigEndian<quint32>(quint32(data.size()), record + 12);
        file.append(data);
    }
    return file;
}

// Rebuilt files by face, weight and slant, shared by every thread; an empty
// one where the rebuilt face draws differently from the shared one.
QMutex OutlineFilesLock;
QHash<QString, QByteArray> OutlineFiles;

// Whether two fonts give the same boxes: a made-up slant or weight shows in them.
bool SameGlyphBoxes(const QRawFont& a, const QRawFont& b)
{
    const QString probe = QStringLiteral("HlgO8");
    const QList<quint32> ga = a.glyphIndexesForString(probe), gb = b.glyphIndexesForString(probe);
    // Equal indices come first, since the boxes below are compared by glyph index. A rebuilt font
    // that failed to load yields no indices and ends here too.
    if (ga != gb || a.ascent() != b.ascent() || a.descent() != b.descent())
        return false;
    for (quint32 g : ga)
        if (a.boundingRect(g) != b.boundingRect(g))
            return false;
    return true;
}

}

QRawFont CreateGraphOutlineFont(const QString& faceName, int pixelSize, int weight, bool italic)
{
    const QRawFont shared = CreateGraphRawFont(faceName, pixelSize, weight, italic);
    if (!shared.isValid())
        return shared;
    // The pixel size is not part of the key: the bytes serve every size, and the box check made at
    // the first size stands for later ones.
    const QString key = shared.familyName() + QLatin1Char('|') + shared.styleName() + QLatin1Char('|') +
                        QString::number(weight > 550) + QLatin1Char('|') + QString::number(italic);
    QByteArray file;
    bool known = false;
    {
        QMutexLocker lock(&OutlineFilesLock);
        auto it = OutlineFiles.constFind(key);
        if (it != OutlineFiles.constEnd()) {
            file = *it;
            known = true;
        }
    }
    // The lock is not held while rebuilding, so two threads may build the same key at once. The
    // later insert just replaces the earlier entry.
    if (!known) {
        file = FontFileOf(shared);
        if (!SameGlyphBoxes(shared, QRawFont(file, pixelSize, QFont::PreferNoHinting)))
            file.clear();
        QMutexLocker lock(&OutlineFilesLock);
        OutlineFiles.insert(key, file);
    }
    if (file.isEmpty())
        return shared;
    QRawFont own(file, pixelSize, QFont::PreferNoHinting);
    return own.isValid() ? own : shared;
}

namespace GraphSys {

thread_local QStringList FontList;
thread_local std::vector<TGraphFontInfo> FontInfos;
thread_local QString GraphFontName;
thread_local constinit int32_t GraphFontSize = 0;
thread_local constinit int32_t GraphFontWeight = 400;
thread_local constinit bool GraphFontItalic = false;
// Indexes FontList and FontInfos alike, so the two must stay the same length and order.
thread_local constinit int32_t CurFontIndex = 0;
thread_local TGraphFontInfo CurFontInfo;

namespace {

// Face names in lower case to their index, for the look-ups of every text.
thread_local QHash<QString, int32_t> FontIndex;
// Names as texts give them to the entry that draws them (twins and fallbacks resolved).
thread_local QHash<QString, int32_t> Resolved;

}

// Resolved and FontIndex hold positions in FontList, so they are emptied along with it. Metrics
// are not measured here.
void InitFonts()
{
    FontList.clear();
    FontInfos.clear();
    FontIndex.clear();
    Resolved.clear();
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        // Raster faces cannot be drawn as outlines.
        if (!QFontDatabase::isSmoothlyScalable(family))
            continue;
        // Of families that differ only in case, the first is kept.
        if (FontIndex.contains(family.toLower()))
            continue;
        TGraphFontInfo info;
        info.Charset = AnsiCharset;
        info.Charsets.set(AnsiCharset);
        info.CodePage = CharsetToCodePage(AnsiCharset);
        FontIndex.insert(family.toLower(), int32_t(FontList.size()));
        FontList << family;
        FontInfos.push_back(info);
    }
    CurFontIndex = 0;
    CurFontInfo = FontInfos.empty() ? TGraphFontInfo() : FontInfos[0];
}

QStringList InstalledFontNames()
{
    QStringList names = FontList;
    if (names.isEmpty())
        for (const QString& family : QFontDatabase::families())
            if (QFontDatabase::isSmoothlyScalable(family))
                names << family;
    // Maps name these faces; where only the metric twin is installed it draws them.
    for (const auto& t : Twins)
        if (!names.contains(QLatin1String(t.face), Qt::CaseInsensitive)
            && names.contains(QLatin1String(t.twin), Qt::CaseInsensitive))
            names << QLatin1String(t.face);
    names.sort(Qt::CaseInsensitive);
    return names;
}

int32_t GetFontCharHeight(const QString& name, int32_t size, bool bold, bool italic)
{
    // Pixels of 0.1 mm, from 72 points and 254 tenths of a millimetre to the inch: size 12 gives
    // 42. The result is the height of the capital A in the same unit, or 0 when no font can be
    // made.
    const int pixels = int(std::lround(size / 72.0 * 254));
    const QRawFont raw = CreateGraphRawFont(name, std::max(1, pixels), bold ? 700 : 400, italic);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("A"));
    if (!raw.isValid() || glyphs.isEmpty())
        return 0;
    return int32_t(std::lround(raw.boundingRect(glyphs[0]).height()));
}

void FreeFonts()
{
    try {
        FontList.clear();
        FontInfos.clear();
        FontIndex.clear();
        Resolved.clear();
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("GraphSys.FreeFonts()"));
    }
}

// Ignores case and returns -1 for an unlisted face. Filling an empty list also resets the current
// font to index 0.
int32_t FontListIndexOf(const QString& faceName)
{
    if (FontList.isEmpty())
        InitFonts();
    return FontIndex.value(faceName.toLower(), -1);
}

namespace {

// The face itself, else its metric twin.
int32_t FaceIndex(const QString& name)
{
    if (name.isEmpty())
        return -1;
    const int32_t i = FontListIndexOf(name);
    return i >= 0 ? i : FontListIndexOf(GraphFontFamily(name));
}

}

void SetGraphFont(const QString& name, int32_t size, int32_t weight, bool italic)
{
    GraphFontName = name;
    GraphFontSize = size;
    GraphFontWeight = weight;
    GraphFontItalic = italic;
    if (FontList.isEmpty())
        InitFonts();
    // Size, weight and slant are already stored above, so a change in those alone needs no new
    // lookup.
    if (CurFontIndex >= 0 && CurFontIndex < FontList.size() && FontList[CurFontIndex] == name)
        return;
    auto known = Resolved.constFind(name);
    int32_t i;
    if (known != Resolved.constEnd()) {
        i = *known;
    } else {
        // Falls back from the face or its twin to Arial or its twin, then to the first family. The
        // outcome is remembered under the requested name, so the search runs once per name.
        i = FaceIndex(name);
        if (i < 0)
            i = FaceIndex(QStringLiteral("Arial"));
        if (i < 0)
            i = 0;
        Resolved.insert(name, i);
    }
    // Reached with index 0 when no scalable family exists; the current font then stays as it was.
    if (i >= FontList.size())
        return;
    // Different names can resolve to the same entry. The SizeEM test still lets an unmeasured
    // entry through.
    if (i == CurFontIndex && CurFontInfo.SizeEM != 0)
        return;
    CurFontIndex = i;
    EnsureCurFontMetrics();
}

void EnsureCurFontMetrics()
{
    if (CurFontIndex < 0 || size_t(CurFontIndex) >= FontInfos.size())
        return;
    TGraphFontInfo& info = FontInfos[size_t(CurFontIndex)];
    if (info.SizeEM == 0) {
        QRawFont probe = CreateGraphRawFont(FontList[CurFontIndex], 1000, 400, false);
        const int32_t em = probe.isValid() ? int32_t(std::lround(probe.unitsPerEm())) : 2048;
        // SizeEM must end up nonzero, as zero marks an entry not yet measured and would repeat the
        // probe.
        info.SizeEM = em > 0 ? em : 2048;
        if (probe.isValid()) {
            // At a pixel size equal to the em, one pixel is one design unit, so the rounded
            // metrics are in design units.
            probe.setPixelSize(info.SizeEM);
            const int32_t ascent = int32_t(std::lround(probe.ascent()));
            const int32_t descent = int32_t(std::lround(probe.descent()));
            // Whatever ascent and descent exceed the em by is added to the ascent once more. With
            // em 1000, ascent 900 and descent 250 the excess is 150 and Ascent becomes 1050.
            info.Ascent = ascent + std::max(0, ascent + descent - info.SizeEM);
            info.Descent = descent;
        }
    }
    // CurFontInfo is a copy, so later changes to the list entry do not reach it until this runs
    // again.
    CurFontInfo = info;
}

}

void InstallGraphFontHooks()
{
    Symbols::AverageCharWidthHook = [](const QString& face, int size, int weight, bool italic) {
        return QFontMetricsF(CreateGraphFont(face, size, weight, 0, 0, italic)).averageCharWidth();
    };
}

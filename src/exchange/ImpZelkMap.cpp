// ImpZelkMap.cpp — import of another map of our own format.
#include "exchange/ImpZelkMap.h"

#include <cmath>
#include <optional>
#include <unordered_map>
#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QLocale>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Groups.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/KmdLayout.h"
#include "document/LongWork.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "document/SaveSelection.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "exchange/ImportSelection.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/ColorTable.h"
#include "symbols/Config.h"
#include "symbols/CrtFile.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace ImpZelkMap {

namespace {

// Imports another map into the current one: colours and symbols first, then groups, objects, saved
// selections and layout images. Command opens the source, settles the placement with the dialog or
// the script's settings, and builds a TPlacer that all objects go through. Symbol, group and
// import layer numbers of the source are translated by tables filled before or during the object
// loop, and ObjectIndexReplacementList carries the object numbers on to the selections. Objects
// are copied as raw records where possible and decoded otherwise. Undo is off during the loop, and
// the new objects become an undo step at the end.
constexpr int32_t MaxColorNumber = 32000;
// Reset at the start of each Command, so after a script with several files it describes the last
// one only.
TResult IzmResult;

// The source document, released on every path.
struct TSource {
    TKmd* Kmd = nullptr;
    // Command declares this outside its try block, so the source stays open for the error handling
    // too and is released when the function ends.
    ~TSource() {
        if (Kmd)
            ReleaseMap(Kmd);
    }
};

bool IzmRealWorld(const TKmd& k) { return k.ScaleCs && k.ScaleCs->IsRealWorldCord; }

// Both limits are excluded: a point exactly on the border counts as outside.
bool IzmInside(int64_t v) { return v > DrawingAreaMin && v < DrawingAreaMax; }

// How each point is placed: shifted, or scaled and turned from the source's grid.
struct TPlacer {
    // The defaults place nothing anew: no shift, scale 1, no turn. Command fills the fields before
    // the first point is placed, and Sin and Cos must belong to the same angle.
    TPlacement Kind = plMouse;
    int32_t Ox = 0, Oy = 0;
    double K = 1, Sin = 0, Cos = 1;
    // False when the point would leave the drawing area (real-world only).
    bool Place(TPoint& p) const {
        if (Kind != plRealWorld) {
            // Added as unsigned numbers, so that an overflow wraps instead of being undefined.
            // This branch reports no point as outside.
            p.x = int32_t(uint32_t(p.x) + uint32_t(Ox));
            p.y = int32_t(uint32_t(p.y) + uint32_t(Oy));
            return true;
        }
        const double x = p.x, y = p.y;
        // Turned, scaled, then shifted. With K 0.5 and no turn, x = 2560000 (100 mm) becomes
        // 1280000 (50 mm) plus Ox.
        const double nx = std::nearbyint(Ox + K * (x * Cos - y * Sin));
        const double ny = std::nearbyint(Oy + K * (x * Sin + y * Cos));
        // Clamped to 4e9, beyond any 32-bit value, so the conversion to 64 bits is defined and a
        // far point still fails the test. It has to come before the narrowing to 32 bits below.
        if (!IzmInside(int64_t(std::clamp(nx, -4e9, 4e9))) || !IzmInside(int64_t(std::clamp(ny, -4e9, 4e9))))
            return false;
        // The bits outside CoordinateMask are not part of the position; they are taken over from
        // the old point so that its marks survive the scaling.
        p.x = (int32_t(nx) & CoordinateMask) | (p.x & ~CoordinateMask);
        p.y = (int32_t(ny) & CoordinateMask) | (p.y & ~CoordinateMask);
        return true;
    }
    // The items of a record where they lie, as the object they make is
    // placed: every point placed, or shifted as TZelkObject::Shift does.
    static bool PlaceItems(const void* context, uint8_t otp, TPoint* items, uint32_t count) {
        const TPlacer& self = *static_cast<const TPlacer*>(context);
        if (self.Kind == plRealWorld) {
            for (uint32_t k = 0; k < count; ++k)
                if (!self.Place(items[k]))
                    return false;
            return true;
        }
        // Only whole coordinate steps are added, so the bits outside the mask stay as they are in
        // each item.
        const uint32_t ux = uint32_t(self.Ox & CoordinateMask), uy = uint32_t(self.Oy & CoordinateMask);
        // A point object is moved by its first item alone; the items after it are left untouched.
        const uint32_t end = otp == otPoint ? 1 : count;
        for (uint32_t k = 0; k < end; ++k) {
            items[k].x = int32_t(uint32_t(items[k].x) + ux);
            items[k].y = int32_t(uint32_t(items[k].y) + uy);
        }
        return true;
    }
};

// The new number of a symbol number of the source (the same where none is
// given): a flat table by the number's thousands, which holds one number
// each, and a hash for the rest.
class TIzmTranslator {
public:
    // Example: for 101000, 101001 and 205000, Low is 101 and Flat has 105 slots. 101000 takes slot
    // 0, 205000 slot 104, and 101001 finds its slot taken and goes to Others.
    explicit TIzmTranslator(const TSymbolTranslation& t) {
        int32_t low = INT32_MAX, high = -1;
        for (const auto& [from, to] : t)
            if (from >= 0) {
                low = std::min(low, from / 1000);
                high = std::max(high, from / 1000);
            }
        // The limit of about a million slots keeps a few widely spread numbers from claiming a
        // huge table; beyond it everything goes to Others.
        if (high >= low && high - low < (1 << 20)) {
            Low = low;
            // A first value of -1 marks a free slot, which is why negative source numbers are kept
            // out of the table and go to Others.
            Flat.assign(size_t(high - low + 1), {-1, 0});
        }
        for (const auto& [from, to] : t) {
            std::pair<int32_t, int32_t>* slot = from >= 0 && !Flat.empty() ? &Flat[size_t(from / 1000 - Low)] : nullptr;
            if (slot && slot->first < 0)
                *slot = {from, to};
            else
                Others.emplace(from, to);
        }
    }
    int32_t operator()(int32_t sym) const {
        if (sym >= 0) {
            // A number below Low gives a negative difference, which becomes a very large unsigned
            // one and fails the size test, as does any number when the table is empty.
            const size_t k = size_t(uint32_t(sym / 1000 - Low));
            // The slot is shared by a whole thousand, so the full number must match: 101001 lands
            // on the slot of 101000 and is then looked up in Others.
            if (k < Flat.size() && Flat[k].first == sym)
                return Flat[k].second;
        }
        if (Others.empty())
            return sym;
        const auto it = Others.find(sym);
        return it == Others.end() ? sym : it->second;
    }

private:
    std::vector<std::pair<int32_t, int32_t>> Flat;
    int32_t Low = 0;
    std::unordered_map<int32_t, int32_t> Others;
};

// The record of a live entry as it lies in the source's mapping, when it
// can be appended without decoding: plain, with no strings (a database link
// would be dropped, texts packed anew), not a rectangle (squared when
// stored), not an object that joins a list, and whole (a short record is
// repaired by the read). Null otherwise: the object takes the long way.
const char* IzmPlainRecord(const TKmd& source, const TObjectIndex& e, TZelkObjectHeader& header) {
    if (e.EncryptedMode != 0 || e.Pos == 0)
        return nullptr;
    const char* bytes = source.WorkFile.SharedBytes(e.Pos, sizeof(TZelkObjectHeader));
    if (!bytes)
        return nullptr;
    // Copied out because the mapped bytes need not be aligned, and because the caller changes the
    // symbol number in its copy, not in the source.
    std::memcpy(&header, bytes, sizeof header);
    const uint32_t n = header.nItem;
    if (n == 0 || n > MaxObjectItems || header.nText != 0 || header.nObjectString != 0 || header.nDatabaseString != 0 ||
        (header.Otp == otRectangle && n == 4) || header.Sym == symLayoutObject || header.Sym == symThematicObject)
        return nullptr;
    // The record may use neither more than its entry reserves nor more than the file still holds.
    const uint64_t room = std::min<uint64_t>(e.Len, uint64_t(source.WorkFile.Size()) - e.Pos);
    // The header takes 56 bytes in the file and each point 8: a record of 5 points needs 96 bytes.
    if (room < 56 + 8 * uint64_t(n))
        return nullptr;
    // The pointer leads into the source's mapping, so it is good only while the source stays open,
    // and the points there must not be written to.
    return source.WorkFile.SharedBytes(e.Pos + 56, 8 * n);
}

QString IzmNumber(double v) { return QLocale::system().toString(v, 'f', 0); }

// The question of an extent that leaves the drawing area; true to go on.
bool IzmOutOfAreaQuestion(TKmd& source, const LRect& ext, const TSettings& s) {
    QString text = s_OutOfArea + QStringLiteral("\n\n") + s_MapExtent + QStringLiteral(":\n") + s_PaperCord +
                   QStringLiteral(": \nx1=") + IzmNumber(Zelk2Mm(ext.x1)) + QStringLiteral("mm, y1=") +
                   IzmNumber(Zelk2Mm(ext.y1)) + QStringLiteral("mm, x2=") + IzmNumber(Zelk2Mm(ext.x2)) +
                   QStringLiteral("mm, y2=") + IzmNumber(Zelk2Mm(ext.y2)) + QStringLiteral("mm");
    // Real-world values are added only when they decide the placement. They are computed in the
    // source's own system, since the extent is in its paper coordinates.
    if (s.Placement == plRealWorld && IzmRealWorld(source)) {
        const TScaleAndCooSystem& cs = *source.ScaleCs;
        const double a = cs.RealWorldAngle * M_PI / 180;
        auto e = [&](int32_t xv, int32_t yv) {
            // 25600000 units are one metre on paper: 256 per 0.01 mm, times 100000. At scale
            // 10000, x = 2560000 is 0.1 m on paper and 1000 m in the terrain.
            const double x = (xv & CoordinateMask) / 25600000.0, y = (yv & CoordinateMask) / 25600000.0;
            return a == 0 ? x * cs.MapScale + cs.RealWorldOfsX
                          : (x * std::cos(a) + y * std::sin(a)) * cs.MapScale + cs.RealWorldOfsX;
        };
        auto n = [&](int32_t xv, int32_t yv) {
            const double x = (xv & CoordinateMask) / 25600000.0, y = (yv & CoordinateMask) / 25600000.0;
            return a == 0 ? y * cs.MapScale + cs.RealWorldOfsY
                          : (y * std::cos(a) - x * std::sin(a)) * cs.MapScale + cs.RealWorldOfsY;
        };
        text += QStringLiteral("\n\n") + s_RealWorldCord + QStringLiteral(": \nEasting1=") +
                IzmNumber(e(ext.x1, ext.y1)) + QStringLiteral("m, Northing1=") + IzmNumber(n(ext.x1, ext.y1)) +
                QStringLiteral("m, Easting2=") + IzmNumber(e(ext.x2, ext.y2)) + QStringLiteral("m, Northing2=") +
                IzmNumber(n(ext.x2, ext.y2)) + QStringLiteral("m");
    }
    return AskOkCancel(text, QString(), 1235) == Platform::IDOK;
}

// The appended records reach the disk while the import goes on, so the
// closing flush has little left to wait for; off again at every exit.
struct TEarlyWriteBack {
    TWorkFile& File;
    explicit TEarlyWriteBack(TWorkFile& file) : File(file) { File.SetEarlyWriteBack(true); }
    ~TEarlyWriteBack() { File.SetEarlyWriteBack(false); }
    // Copying is ruled out because the destructor of a copy would switch the early writing off
    // while the import still runs.
    TEarlyWriteBack(const TEarlyWriteBack&) = delete;
    TEarlyWriteBack& operator=(const TEarlyWriteBack&) = delete;
};

// The spot colour that takes the place of a source separation: matched by position.
QString IzmSpotName(TKmd& dest, TKmd& source, const QString& name) {
    int j = -1;
    // The search goes on after a hit, so of several entries with the same name the last one gives
    // the position.
    for (int i = 0; i < source.SpotColorList.Count(); ++i)
        if (source.SpotColorList.Strings(i).section(QLatin1Char('\t'), 0, 0) == name)
            j = i;
    // A name the source does not list, or a position beyond the end of the map's list, leaves the
    // name unchanged.
    if (j >= 0 && j < dest.SpotColorList.Count())
        return dest.SpotColorList.Strings(j).section(QLatin1Char('\t'), 0, 0);
    return name;
}

// The colour string with its new number and its separations renamed.
QString IzmRebuildColor(TKmd& dest, TKmd& source, const QString& s, int32_t number) {
    QStringList fields = s.split(QLatin1Char('\t'));
    // Field 0 is the colour's name and is skipped, so a name starting with n or s is not taken for
    // a number or a separation. With number 12, the field n5 becomes n12.
    for (qsizetype i = 1; i < fields.size(); ++i) {
        if (fields[i].startsWith(QLatin1Char('n')))
            fields[i] = QLatin1Char('n') + QString::number(number);
        else if (fields[i].startsWith(QLatin1Char('s')))
            fields[i] = QLatin1Char('s') + IzmSpotName(dest, source, fields[i].mid(1));
    }
    return fields.join(QLatin1Char('\t'));
}

// Line and area symbols count as the same kind, in either direction; every other type must be
// equal.
bool IzmTypesMatch(uint8_t a, uint8_t b) {
    return a == b || (a == stLineSym && b == stAreaSym) || (a == stAreaSym && b == stLineSym);
}

// Compares addresses, not contents: it tells whether the list took this very copy, and so whether
// the caller still has to free it.
bool IzmOwns(const TSymList& list, const TBaseSym* sm) {
    // Mostly the one appended last.
    if (list.Count() > 0 && list.GetSym(list.Count() - 1) == sm)
        return true;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSym(i) == sm)
            return true;
    return false;
}

// The new objects on the screen: selected for moving while few enough (with
// mouse placement always, the view zoomed out until they fit), else
// deselected and the map redrawn.
void IzmShowResult(TKmd& dest, bool mouse) {
    if (SelectedObjectCount == 0)
        return;
    if (mouse) {
        int32_t w = 0, h = 0;
        if (CurrentWorkWindowSizeHook)
            CurrentWorkWindowSizeHook(w, h);
        double r = 1;
        if (w > 0 && h > 0) {
            // The extent's width in window pixels over the window's width: 3000 in a window of
            // 1000 gives 3, and the zoom is divided by 3. As r starts at 1, the view is zoomed out
            // but not in. The difference is taken in double, as it can exceed 32 bits.
            r = std::max(r, std::fabs(double(SelectionExtent.x2) - SelectionExtent.x1) * std::fabs(ZoomX) / w);
            r = std::max(r, std::fabs(double(SelectionExtent.y2) - SelectionExtent.y1) * std::fabs(ZoomY) / h);
        }
        if (r > 1 && dest.View) {
            dest.View->Zoom /= r;
            RedrawScreen();
        } else if (Undo::UpdateRectHook) {
            Undo::UpdateRectHook(SelectionExtent);
        }
        WorkMode = wmSelectAndEditObjects;
    } else {
        ImportSelection::KeepSelection(999);  // fewer than 1000
    }
}

}  // namespace

// One instance for the whole program run, so the choices of one import are the starting values of
// the next. Command sets the placement and the north rule anew each time.
TSettings& Settings() {
    static TSettings s;
    return s;
}

const TResult& LastResult() { return IzmResult; }

// The colours map receives the old and new number of each source colour, including those that keep
// theirs. The checks for the number range and the option come first, before the map is touched.
bool ImportAllColors(TKmd& dest, TKmd& source, int colorOption, std::map<int32_t, int32_t>& colors) {
    // The highest colour number in either map; new numbers are counted up from it.
    int32_t b = 0;
    for (const TNumStringList* l : {&dest.ColorList, &source.ColorList})
        for (int i = 0; i < l->Count(); ++i)
            b = std::max(b, GetIntField(l->Strings(i), QLatin1Char('n'), 0));
    if (b + 1 > MaxColorNumber) {
        FormInternalErrorMessage(QStringLiteral("ImpZelkMapDlg"), QStringLiteral("ImportAllColors 1: Max color number is bigger than ") +
                                                               QString::number(MaxColorNumber) + QStringLiteral("!"));
        return false;
    }
    if (colorOption != 0 && colorOption != 1) {
        FormInternalErrorMessage(QStringLiteral("ImpZelkMapDlg"),
                                 QStringLiteral("ImportAllColors.Invalid ColorsRg value: ") + QString::number(colorOption));
        return false;
    }
    const ColorTable::TColorLayerHooks& layerHooks = ColorTable::ColorLayerHooks;
    const bool layers = FeatureHooks.HasColorLayers && layerHooks.Add && FeatureHooks.HasColorLayers(dest);
    const int sourceCount = source.ColorList.Count();
    for (int i = 0; i < sourceCount; ++i) {
        // Above every number of both maps and different for each i: with b = 40, the third colour
        // may get 43. So a new number cannot equal another source colour's old one, which the
        // replacement in ImportSymbols relies on.
        const int32_t e = i + b + 1;
        if (e > MaxColorNumber) {
            FormInternalErrorMessage(QStringLiteral("ImpZelkMapDlg"), QStringLiteral("ImportAllColors 2: Max color number is bigger than ") +
                                                                   QString::number(MaxColorNumber) + QStringLiteral("!"));
            return false;
        }
        const QString s = source.ColorList.Strings(i);
        const int32_t old = GetIntField(s, QLatin1Char('n'), 0);
        // The source's number is kept when it is still free in the map, and e is used only for a
        // clash.
        const int32_t number = dest.ColorExists(old) ? e : old;
        const QString rebuilt = IzmRebuildColor(dest, source, s, number);
        int at = 0;
        if (colorOption == 0) {
            // Option 0 puts the source's colours in front of the map's own, in their old order;
            // option 1 puts them at the end. The smaller of the two values covers a map with fewer
            // colours than i.
            at = std::min(i, dest.ColorList.Count());
            dest.ColorList.InsertNum(at, rebuilt, 0);
        } else {
            at = dest.ColorList.AddNum(rebuilt, 0);
        }
        colors[old] = number;
        if (layers) {
            // The layer is placed by the number of the colour just before it in the list; -1 says
            // that there is none.
            const int32_t above = at > 0 ? GetIntField(dest.ColorList.Strings(at - 1), QLatin1Char('n'), 0) : -1;
            layerHooks.Add(dest, above, number, rebuilt.section(QLatin1Char('\t'), 0, 0));
        }
    }
    dest.SavePStringList(dest.ColorList, 9);
    return true;
}

// Works in two passes: the first copies the marked symbols and fills the translation from old to
// new numbers, the second uses it for references between them. On false, symbols stored before the
// failure stay in the map.
bool ImportSymbols(TKmd& dest, TKmd& source, const TSettings& s, TSymbolTranslation& symbols) {
    try {
        TSymList& to = dest.Symbols->SymList;
        TSymList& from = source.Symbols->SymList;
        // The map's own symbols must start unmarked, because the second pass takes the marked ones
        // for those just added.
        to.UnmarkAll();
        std::map<int32_t, int32_t> colors;
        // Option 3 brings the source's symbol tree, all symbols and the colours; the other options
        // bring only the symbols in use and leave the map's colours alone.
        if (s.SymbolOption == 3)
            MapLoadColorsAndSymbolsFrom::ImportSymTree(&source);
        from.UnmarkAll();
        if (s.SymbolOption == 3) {
            from.MarkAll();
            ImportAllColors(dest, source, s.ColorOption, colors);
        } else {
            from.MarkAllUsed();
            // Option 1 keeps the map's own symbol where number and type agree. Such a symbol gets
            // no entry in the translation, so its objects keep their number and take the map's
            // symbol.
            if (s.SymbolOption == 1)
                for (int i = 0; i < from.Count(); ++i) {
                    PBaseSym sm = from.GetSym(i);
                    const int k = to.GetSymbolIndexBySymbolNumber(sm->SymNum);
                    if (sm->IsStatusMarked() && k >= 0 && IzmTypesMatch(to.GetSym(k)->Otp, sm->Otp))
                        sm->RemoveStatusMarked();
                }
        }
        // The symbol index is written once for all the records added.
        std::optional<Symbols::TSymListHold> hold(std::in_place, &dest);
        for (int i = 0; i < from.Count(); ++i) {
            const TBaseSym* src = from.GetSym(i);
            if (!src->IsStatusMarked())
                continue;
            const int32_t old = src->SymNum;
            PBaseSym copy = CopySym(src);
            Symbols::CheckSymbol(copy);
            Symbols::CopyBorderLineInfoToAreaSymbol(&source, copy);
            Symbols::CheckTextPointSymbol(&source, copy);
            // Only a symbol of status 0 is changed; the upper four bits of the byte are kept. A
            // status of 0x80 becomes 0x81.
            if (s.ProtectSymbols && copy->GetStatus() == 0)
                copy->Status = uint8_t((copy->Status & 0xF0) | 1);
            // The groups refer to the source's symbol tree. They are converted when that tree was
            // imported with option 3 and removed otherwise, as they would point into the map's own
            // tree.
            if (s.SymbolOption == 3)
                copy->ReplaceSymbolTreeGroup();
            else
                copy->DeleteAllSymbolTreeGroups();
            // The order of the pairs does not matter: a new number is either the old one or above
            // all old ones, so no colour is replaced twice.
            for (const auto& [o, n] : colors)
                Symbols::ChangeColorInSymbol(copy, o, n);
            const int32_t number = s.SymbolOption == 3 && s.ColorOption == 0 ? Symbols::InsertSymbol(copy, i - 1)
                                                                              : Symbols::FindOrAppendSymbol(copy, s.SymbolOption != 3);
            // Must follow the storing call, which may take an equal symbol of the map instead of
            // the copy; the copy then still belongs to this function.
            if (!IzmOwns(to, copy))
                FreeSym(copy);   // an identical symbol of the map was taken
            // Zero means the symbol could not be stored. The import of symbols ends here, without
            // the second pass.
            if (number == 0) {
                ErrorMessage(s_CannotImportSymbol, QString(), 1119);
                return false;
            }
            symbols[old] = number;
        }
        hold.reset();
        // The references among the added symbols, now that all are in. The
        // number of symbols stays: the index is written once after them.
        bool saved = false;
        for (int i = 0; i < to.Count(); ++i) {
            PBaseSym sm = to.GetSym(i);
            if (!sm->IsStatusMarked())
                continue;
            sm->RemoveStatusMarked();
            if (sm->IsTextOrMultiTextSymbol()) {
                // The number still refers to the source until this point. It is changed only now
                // because the point symbol may stand after the text symbol in the list and had no
                // new number before.
                auto* t = static_cast<TTextSym*>(sm);
                if (t->PointSymOn) {
                    const int32_t ref = t->PointSymNumber;
                    const auto it = symbols.find(ref);
                    if (it != symbols.end())
                        t->PointSymNumber = it->second;
                    else
                        FormInternalErrorMessage(QStringLiteral("ImpZelkMapDlg"),
                                                 QStringLiteral("ImportSymbols: Point symbol from text symbol ") +
                                                     sm->GetNumberAndDescription() + QStringLiteral(" not found!"));
                }
            } else if (sm->IsAreaSymbol()) {
                auto* a = static_cast<TAreaSym*>(sm);
                if (a->BorderOn) {
                    const auto it = symbols.find(a->BorderSym);
                    if (it != symbols.end())
                        a->BorderSym = it->second;
                    else
                        FormInternalErrorMessage(QStringLiteral("ImpZelkMapDlg"),
                                                 QStringLiteral("ImportSymbols: Borderline symbol from area symbol ") +
                                                     sm->GetNumberAndDescription() + QStringLiteral(" not found!"));
                }
            }
            Symbols::SaveSymbol(&dest, i, true, false);
            saved = true;
        }
        if (saved)
            Symbols::SaveSymList(&dest, false);
        from.UnmarkAll();
        dest.SavePStringList(dest.Symbols->SymTreeList, 15);
        if (SymbolsChangedHook)
            SymbolsChangedHook();
        return true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("ImpZelkMapDlg"), QStringLiteral("ImportSymbols"), ExceptionText(e));
    }
    return false;
}

// A null current map or a source that does not open ends the call with an empty result; a refusal
// by the user sets Cancelled. All questions are asked before symbols or objects are stored.
void Command(const QString& sFilename, uint32_t step) {
    IzmResult = TResult{};
    TKmd* destPtr = CurrentKmd;
    if (!destPtr)
        return;
    TKmd& dest = *destPtr;
    TSource src;
    try {
        MainObjectIndex.Index = 0;
        // Noted before anything is added: at the end it decides whether the whole map is shown,
        // and symbolsBefore tells where the new symbols begin.
        const bool destEmpty = dest.nIndex == 0;
        const int symbolsBefore = dest.Symbols->SymList.Count();
        TSymbolTranslation symbols;
        std::map<int32_t, int32_t> groups;
        // Filled with old and new object numbers in the loop and used for the saved selections;
        // pairs of an earlier import would give wrong objects.
        ObjectIndexReplacementList.Reset();
        if (!OpenKmd(sFilename, sFilename, true, true, src.Kmd, false) || !src.Kmd)
            return;
        // OpenKmd may make the source current; the import works on the map it was given.
        SetCurrentKmd(&dest);
        TKmd& source = *src.Kmd;
        const bool bothRealWorld = IzmRealWorld(dest) && IzmRealWorld(source);
        const TScaleAndCooSystem& scs = *source.ScaleCs;
        TScaleAndCooSystem& dcs = *dest.ScaleCs;
        // Asked only when both maps name a zone above 1 and the zones differ; the coordinates
        // themselves are not converted.
        if (bothRealWorld && scs.GridZone > 1 && dcs.GridZone > 1 && scs.GridZone != dcs.GridZone) {
            // A script has no one to answer: it goes on and says so in its log.
            if (XmlScriptRunning) {
                XmlScriptLog::WriteLogFileWarning(QStringLiteral("File.Import.Kmd: ") +
                                                  s_TheCoordinateSystemsAreDifferentDoYouWantToContinue + QLatin1Char(' ') +
                                                  XmlScriptLog::Quoted(sFilename));
            } else if (AskOkCancel(s_TheCoordinateSystemsAreDifferentDoYouWantToContinue, QString(), 0) != Platform::IDOK) {
                IzmResult.Cancelled = true;
                return;
            }
        }
        TSettings& s = Settings();
        TPrepared prepared;
        prepared.RealWorldEnabled = bothRealWorld;
        prepared.NorthEnabled = bothRealWorld && scs.RealWorldAngle != dcs.RealWorldAngle;
        prepared.CourseSetting = KmdFeatures::IsCourseSetting(dest);
        s.Placement = bothRealWorld ? plRealWorld : plMouse;
        s.RotateNorthOriented = prepared.NorthEnabled;
        if (!XmlScriptRunning && DialogHook && !DialogHook(prepared, s)) {
            IzmResult.Cancelled = true;
            return;
        }
        // Real-world placement needs both coordinate systems, so a choice made without them falls
        // back to the mouse.
        if (s.Placement == plRealWorld && !bothRealWorld)
            s.Placement = plMouse;

        TPlacer placer;
        placer.Kind = s.Placement;
        // The source's extent, walked once for both uses below.
        LRect ext;
        const bool hasExtent = source.MapExtent(ext, false);
        bool askOutside = !XmlScriptRunning;
        if (s.Placement == plRealWorld) {
            // The source's paper origin, expressed in the map's paper coordinates. If the source
            // starts at easting 600000 and an unrotated map of scale 10000 at 599000, the 1000 m
            // are 100 mm, or 2560000 units. The exact value is preferred and the clamped one is
            // the fallback.
            const TPoint o = RealWorld2ZelkClamped(dcs, scs.RealWorldOfsX, scs.RealWorldOfsY);
            int64_t ox = 0, oy = 0;
            TPoint exact;
            const bool fits = TryRealWorld2Zelk(dcs, scs.RealWorldOfsX, scs.RealWorldOfsY, exact);
            ox = fits ? exact.x : o.x;
            oy = fits ? exact.y : o.y;
            // A source of 1:10000 in a map of 1:20000 gives 0.5, as the same distance takes half
            // the paper. A map scale of zero is not divided by, and the size is kept.
            placer.K = dcs.MapScale > 0 ? scs.MapScale / dcs.MapScale : 1;
            const double theta = (dcs.RealWorldAngle - scs.RealWorldAngle) * M_PI / 180;
            placer.Sin = std::sin(theta);
            placer.Cos = std::cos(theta);
            // A map without objects and with offsets of zero takes over the source's offsets if
            // the origin would land outside the drawing area. Both origins then coincide, so the
            // shift becomes zero. It is saved at once because the map's own system has changed.
            if (dcs.RealWorldOfsX == 0 && dcs.RealWorldOfsY == 0 && !dest.HasMapObjects() &&
                !(fits && IzmInside(ox) && IzmInside(oy))) {
                dcs.IsRealWorldCord = true;
                dcs.RealWorldOfsX = scs.RealWorldOfsX;
                dcs.RealWorldOfsY = scs.RealWorldOfsY;
                dcs.SaveDataInParameterStrings();
                ox = oy = 0;
            }
            placer.Ox = int32_t(ox);
            placer.Oy = int32_t(oy);
            // With different scales the question is not asked; objects that end up outside are
            // still counted and reported at the end.
            if (scs.MapScale != dcs.MapScale)
                askOutside = false;
        } else if (s.Placement == plMouse) {
            const TPoint c = dest.View ? dest.View->Offset : TPoint{};
            // Moves the middle of the source's extent to the view's centre. With extent 25600 to
            // 76800 and centre 0, the shift is -51200. The sum is taken in 64 bits, and the mask
            // keeps the bits beside the coordinate unchanged.
            placer.Ox = int32_t((int64_t(c.x) - (int64_t(ext.x1) + ext.x2) / 2)) & CoordinateMask;
            placer.Oy = int32_t((int64_t(c.y) - (int64_t(ext.y1) + ext.y2) / 2)) & CoordinateMask;
        } else {
            // Millimetres to map units by way of whole hundredths: 12.5 mm give 1250, times 256 is
            // 320000.
            placer.Ox = int32_t(std::nearbyint(s.XOffsetMm * 100)) * 256;
            placer.Oy = int32_t(std::nearbyint(s.YOffsetMm * 100)) * 256;
        }

        // The source's extent placed as its objects will be.
        if (hasExtent) {
            // All four corners are tested, since a turned extent can leave the area with a corner
            // other than the two that define it.
            bool inside = true;
            for (TPoint corner : {TPoint{ext.x1, ext.y1}, TPoint{ext.x2, ext.y1}, TPoint{ext.x1, ext.y2},
                                  TPoint{ext.x2, ext.y2}}) {
                if (placer.Kind == plRealWorld) {
                    inside = inside && placer.Place(corner);
                } else {
                    // Computed in 64 bits because the shift in Place wraps around silently; a
                    // wrapped corner could look as if it were inside.
                    const int64_t x = int64_t(corner.x) + placer.Ox, y = int64_t(corner.y) + placer.Oy;
                    inside = inside && IzmInside(x) && IzmInside(y);
                }
            }
            if (!inside && askOutside && !IzmOutOfAreaQuestion(source, ext, s)) {
                IzmResult.Cancelled = true;
                return;
            }
        }

        LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, int(source.nIndex), int(std::max(1u, step)), false);
        // A local type whose destructor closes the progress display on leaving the try block, by
        // an exception as well.
        struct TCloseProgress {
            ~TCloseProgress() { LongWork::CloseProgress(); }
        } closeProgress;
        // With option 0 the translation stays empty, and objects keep their symbol numbers.
        if (s.SymbolOption != 0) {
            // Each symbol stored rewrites the symbol index: those writes go out together.
            TWorkFile::TBatch writes(dest.WorkFile);
            ImportSymbols(dest, source, s, symbols);
        }
        ObjectIteration::DeselectAllObjects();
        for (int i = 0; i < source.GroupList.Count(); ++i) {
            QString g = source.GroupList.Strings(i);
            // The group is added to the list at the end of each round, so the next search for a
            // free number already sees it.
            const int32_t n = Groups::GetNextFreeGroupIndex(dest);
            groups[GetIntField(g, QLatin1Char('n'), 0)] = n;
            SetIntField(g, QLatin1Char('n'), n);
            dest.GroupList.Add(g);
        }
        if (!groups.empty())
            dest.SavePStringList(dest.GroupList, 23);

        if (s.UseCrt && !s.CrtFile.isEmpty()) {
            QString crt = s.CrtFile;
            CrtFile::LoadCrtFile(crt, true);
        }
        const bool courseSetting = KmdFeatures::IsCourseSetting(dest) && !dest.Symbols->SymEditor && !dest.EditLayout;
        {
            // Declared before the append run, so it is destroyed after it: undo comes back only
            // when the run has ended, even after an exception.
            struct TUndoBack {
                ~TUndoBack() { Undo::UndoEnabled = true; }
            } undoBack;
            Undo::UndoEnabled = false;
            // The records and index blocks go out in large pieces, each index block measured once.
            TKmd::TAppendRun run(dest);
            TEarlyWriteBack early(dest.WorkFile);
            // Selected once their bytes are in the file: the object information may read them.
            std::vector<uint32_t> toSelect;
            // Writes the pending records first and then selects them. It has to be called before
            // anything that reads or writes the map outside the run.
            auto flush = [&] {
                run.Flush();
                for (const uint32_t l : toSelect)
                    ObjectIteration::ToggleObjectSelection(l);
                toSelect.clear();
            };
            // Looked up for every object: a flat table, not a tree walk.
            const TIzmTranslator translated(symbols);
            // The import layer of the map for each of the source's, found (or added) once.
            std::unordered_map<int16_t, int32_t> layers;
            TZelkObject obj;
            // The count as it stands: a map imported into itself must not read what it appends.
            const uint32_t count = source.nIndex;
            // Another map's records are read through its mapping, entries in place.
            const bool mapped = &source != &dest;
            if (mapped)
                source.PrepareSharedReads();
            // The import layer of the map for one of the source's.
            auto layerOf = [&](int16_t impLayer) {
                // Layer 0 means no import layer and needs no entry in the table.
                if (impLayer == 0)
                    return 0;
                auto known = layers.find(impLayer);
                if (known == layers.end()) {
                    // Adding a layer writes the map's layer list.
                    flush();
                    // A number missing from the source's list stays 0, and that answer is
                    // remembered as well, so the list is not searched again.
                    int32_t layer = 0;
                    for (int k = 0; k < source.ImpLayerList.Count(); ++k)
                        if (GetIntField(source.ImpLayerList.Strings(k), QLatin1Char('n'), 0) == impLayer) {
                            layer = GetImpLayerNumber(source.ImpLayerList.Strings(k).section(QLatin1Char('\t'), 0, 0), true);
                            break;
                        }
                    known = layers.emplace(impLayer, layer).first;
                    flush();
                }
                return known->second;
            };
            // A group without a counterpart, or a number not above zero, gives 0, so the object
            // joins no group.
            auto groupOf = [&](int16_t group) -> int16_t {
                if (group > 0)
                    if (const auto it = groups.find(group); it != groups.end())
                        return int16_t(it->second);
                return 0;
            };
            // Symbol angles are in tenths of a degree: 3.5 degrees in the source and 0 in the map
            // give 35. It is subtracted from the object's angle, which turns the symbol the same
            // way as TPlacer turns the points.
            const int32_t turn = bothRealWorld ? int32_t(std::nearbyint((scs.RealWorldAngle - dcs.RealWorldAngle) * 10)) : 0;
            // Records that need no decoding are copied as they lie (the
            // course objects of a course-setting map and a table's symbols
            // take the long way).
            const bool plain = mapped && !s.UseCrt && !KmdFeatures::IsCourseSetting(dest);
            // Object numbers start at 1, and count itself is included.
            for (uint32_t i = 1; i <= count; ++i) {
                if (i % 1000 == 0)
                    LongWork::Progress(int(i), int(i));
                // Deleted objects and those deleted for undo are not read.
                int16_t impLayer = 0, group = 0;
                if (mapped) {
                    const TObjectIndex* e = source.Entry(i);
                    if (!e || !e->IsLive())
                        continue;
                    impLayer = e->ImpLayer;
                    group = e->Group;
                    TZelkObjectHeader header;
                    const char* items = plain ? IzmPlainRecord(source, *e, header) : nullptr;
                    // An object the north rule would turn, or whose angle its
                    // setting would bring into range, is turned by the long way.
                    if (items && bothRealWorld) {
                        // 1800 is 180 degrees. The test concerns rotated symbols, or all objects
                        // under the north rule, and sends them the long way if there is a turn or
                        // the angle lies beyond half a circle.
                        const TBaseSym* sym = nullptr;
                        if (source.GetSymInfo(header.Sym, sym) && sym && (sym->IsRotatedSymbol() || s.RotateNorthOriented) &&
                            (turn != 0 || header.Ang > 1800 || header.Ang < -1800))
                            items = nullptr;
                    }
                    // A layer is added for an object placed inside only.
                    if (items && impLayer != 0 && placer.Kind == plRealWorld && !layers.contains(impLayer))
                        items = nullptr;
                    if (items) {
                        header.Sym = translated(header.Sym);
                        bool outside = false;
                        // A failed append ends the loop, whereas an object outside is only counted
                        // and skipped. What was appended before stays.
                        if (!run.AppendRecord(*e, header, items, int16_t(layerOf(impLayer)), groupOf(group),
                                              &TPlacer::PlaceItems, &placer, outside))
                            break;
                        if (outside) {
                            ++IzmResult.Outside;
                            continue;
                        }
                        ++IzmResult.Imported;
                        toSelect.push_back(MainObjectIndex.Index);
                        // Both paths have to record this pair, otherwise saved selections would
                        // lose the object.
                        ObjectIndexReplacementList.Add(i, MainObjectIndex.Index);
                        continue;
                    }
                    // An enciphered record, or one that cannot be read, the way that deciphers and reports.
                    if ((e->EncryptedMode == 1 || !source.GetObjectShared(i, obj)) && !source.GetObject(i, obj, false))
                        continue;
                } else {
                    if (!source.GetObject(i, obj, false))
                        continue;
                    // In this branch the entry's layer and group come from MainObjectIndex, so
                    // they are taken before another call can change it.
                    impLayer = MainObjectIndex.ImpLayer;
                    group = MainObjectIndex.Group;
                }
                // The link refers to a database of the source map and is not carried over.
                obj.DatabaseString.clear();
                bool inside = true;
                if (placer.Kind == plRealWorld) {
                    // Stops at the first point outside. The object is then half placed, but it is
                    // dropped below before it can be stored.
                    for (uint32_t k = 0; k < obj.nItem && inside; ++k)
                        inside = placer.Place(obj.Poly[k]);
                } else {
                    obj.Shift(placer.Ox, placer.Oy, false);
                }
                const TBaseSym* sym = nullptr;
                // Must come before the symbol number is translated, because the symbol is looked
                // up in the source under its old number.
                if (bothRealWorld && source.GetSymInfo(obj.Sym, sym) && sym &&
                    (sym->IsRotatedSymbol() || s.RotateNorthOriented))
                    obj.SetAngle(obj.Ang - turn);
                if (s.UseCrt) {
                    int32_t n = 0;
                    // An entry of -1 removes the symbol. Any other number is taken only if the map
                    // has that symbol and its type suits the object; otherwise the number stays.
                    if (CrtFile::GetNewSymbolNumber(obj.Sym, n, obj.Otp) &&
                        (n == -1 || (dest.SymbolExists(n) && IsObjectTypeCompatible(obj.Otp, dest.GetSymOtp(n)))))
                        obj.Sym = n == -1 ? -1 : n;
                }
                if (!inside) {
                    ++IzmResult.Outside;
                    continue;
                }
                obj.Sym = translated(obj.Sym);
                // Reached only by objects placed inside, so no import layer is added for one that
                // is dropped.
                const int32_t layer = layerOf(impLayer);
                if (!run.Append(obj, int16_t(layer), groupOf(group)))
                    break;
                // Kept in a variable at once, because the course hook and the flushes below may
                // change MainObjectIndex.
                const uint32_t l = MainObjectIndex.Index;
                ++IzmResult.Imported;
                // The hook works on the map itself, so the object must be written before it, and
                // its changes are written before the run goes on.
                if (courseSetting && LMain.Sym >= 700000 && LMain.Sym <= 799999 && FeatureHooks.CourseObjectImported) {
                    flush();
                    FeatureHooks.CourseObjectImported(dest);
                    flush();
                }
                toSelect.push_back(l);
                ObjectIndexReplacementList.Add(i, l);
            }
            flush();
        }

        // Saved selections in the new numbering, numbered after the map's own.
        int32_t next = 1;
        // One above the highest number in use, and at least 2: if the map's highest is 4, the
        // first new selection gets 5, and in a map without any it gets 2.
        for (int i = 0; i < dest.SelectionList.Count(); ++i)
            next = std::max(next, GetIntField(dest.SelectionList.Strings(i), QLatin1Char('n'), 0) + 1);
        next = std::max(next, 2);
        bool selections = false;
        for (int i = 0; i < source.SelectionList.Count(); ++i) {
            QString sel = source.SelectionList.Strings(i);
            // Rewrites the object numbers by the pairs from the loop. If the list of objects is
            // empty afterwards, the selection is not taken over.
            ObjectIndexReplacementList.Replace(sel);
            if (GetStrField(sel, QLatin1Char('o')).isEmpty())
                continue;
            SetIntField(sel, QLatin1Char('n'), next++);
            dest.SelectionList.Add(sel);
            selections = true;
        }
        if (selections)
            dest.SavePStringList(dest.SelectionList, SaveSelection::RecType);

        // Layout images, moved with the objects.
        bool images = false;
        const TNumStringList* sourceLayout = KmdLayout::ObjectList(source);
        TNumStringList* destLayout = KmdLayout::ObjectList(dest);
        if (sourceLayout && destLayout) {
            const TNumStringList& from = *sourceLayout;
            // Read from the end and inserted at the front, which keeps the order of the source and
            // puts its entries before the map's own.
            for (int i = from.Count() - 1; i >= 0; --i) {
                QString e = from.Strings(i);
                // Only entries with this field set are taken over; the others stay behind.
                if (!GetBoolField(e, QLatin1Char('r'), false))
                    continue;
                // The layout counts in millimetres, so the shift is converted. Only the shift is
                // applied here, neither the scale nor the turn of a real-world placement.
                SetFloatField(e, QLatin1Char('x'), GetFloatField(e, QLatin1Char('x'), 0) + Zelk2Mm(placer.Ox), 2);
                SetFloatField(e, QLatin1Char('y'), GetFloatField(e, QLatin1Char('y'), 0) + Zelk2Mm(placer.Oy), 2);
                const QString image = e.section(QLatin1Char('\t'), 0, 0);
                // A name that resolves in the map's folder is kept. Otherwise it is resolved from
                // the source's folder, and that path is stored if the file or at least its folder
                // exists; the fields after the first tab are kept.
                if (!QFileInfo::exists(ExpandToFileFolder(image, dest.FileName))) {
                    const QString there = ExpandToFileFolder(image, source.FileName);
                    if (QFileInfo::exists(there) || QFileInfo(QFileInfo(there).absolutePath()).isDir()) {
                        const qsizetype tab = e.indexOf(QLatin1Char('\t'));
                        e = there + (tab < 0 ? QString() : e.mid(tab));
                    }
                }
                destLayout->Insert(0, e);
                images = true;
            }
            if (images)
                dest.SavePStringList(*destLayout, KmdLayout::LayoutObjectsRecType);
        }

        // The symbol index goes out before the sync, so the sync covers it.
        Symbols::SaveSymList(&dest, false);
        dest.FlushWork();
        // Undo has to be on again before the new objects are stored as an undo step.
        Undo::UndoEnabled = true;
        ImportSelection::StoreAppendUndo();
        IzmShowResult(dest, s.Placement == plMouse);
        const int symbolsAfter = dest.Symbols->SymList.Count();
        // The new symbols are passed on as a range of positions: with 20 before and 25 after,
        // positions 20 to 24 are checked.
        if (symbolsAfter > symbolsBefore) {
            if (FeatureHooks.CheckFonts)
                FeatureHooks.CheckFonts(&dest, symbolsBefore, symbolsAfter - 1);
            if (MapLoadColorsAndSymbolsFrom::CheckColorsHook)
                MapLoadColorsAndSymbolsFrom::CheckColorsHook(symbolsBefore, symbolsAfter - 1);
            if (SymbolsChangedHook)
                SymbolsChangedHook();
        }
        if (destEmpty && dest.nIndex > 0 && ShowEntireMapHook)
            ShowEntireMapHook();
        // Objects that would have left the drawing area are said once, not lost silently.
        if (IzmResult.Outside > 0) {
            const QString text = QString::number(IzmResult.Outside) + QLatin1Char(' ') + s_OutOfArea;
            if (XmlScriptRunning)
                XmlScriptLog::WriteLogFileWarning(QStringLiteral("File.Import.Kmd: ") + text);
            else
                WarningMessage(text, XmlScriptLog::Quoted(sFilename), 0);
        }
    } catch (const std::exception& e) {
        // After an error undo is switched on here as well, and the objects already written stay in
        // the map.
        Undo::UndoEnabled = true;
        SilentErrorLog(QStringLiteral("ImpZelkMap.Command: ") + ExceptionText(e));
        ErrorMessage(QStringLiteral("The import of the map \"%1\" stopped: %2. The objects read before it stay.")
                         .arg(QDir::toNativeSeparators(sFilename), ExceptionText(e)),
                     QString(), 0, false);
    }
    // Reached after success and after an exception, and before src releases the source, so the
    // current map is not the one being closed.
    SetCurrentKmd(&dest);
}

// Changes the shared settings, so a value that is missing, not a number or out of range leaves the
// last one in force. The result is true whatever the single imports did; LastResult tells about
// the last file.
bool CommandXml(const QDomElement& node, const QStringList& files) {
    TSettings& s = Settings();
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (!c.isElement())
            continue;
        bool ok = false;
        const int v = c.toElement().text().trimmed().toInt(&ok);
        if (c.nodeName() == QLatin1String("SymbolOption") && ok && v >= 0 && v <= 3)
            s.SymbolOption = v;
        else if (c.nodeName() == QLatin1String("ColorOption") && ok && (v == 0 || v == 1))
            s.ColorOption = v;
    }
    for (const QString& f : files)
        Command(f, 1000);
    // Drawn once after all files.
    RedrawScreen();
    return true;
}

}  // namespace ImpZelkMap

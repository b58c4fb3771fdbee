// ThematicMap.cpp — themes, their drawing style, the thematic object list and
// the stored form of the thematic map.
#include "print/ThematicMap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <QHash>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdLayout.h"
#include "document/KmdParts.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/TrimControlChars.h"
#include "geometry/CalcColors.h"
#include "print/Layers.h"

namespace {

// The first three number string lists, the next three single strings. They are the keys under
// which the map's strings are stored, so a changed number no longer finds what was saved under the
// old one. InstallThematicMapPart repeats most of them as plain figures.
constexpr int ThmThemesRecType = 32, ThmVisualizationRecType = 33, ThmObjectsRecType = 34;
constexpr int ThmMapStringType = 1079, ThmLegendStringType = 1080, ThmScaleBarStringType = 1081;

QString ThmWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Lines joined by "|", trailing blanks and line ends gone; and back.
QString ThmJoinLines(const QStringList& lines) {
    QString t = lines.join(QStringLiteral("\r\n"));
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

// An empty or blank field gives an empty list, not a list with one empty entry. Callers count on
// that, for instance when the number of attributes is taken from the list's size.
QStringList ThmSplitLines(const QString& field) {
    QString t = field;
    t.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    if (t.isEmpty())
        return {};
    return t.split(QStringLiteral("\r\n"));
}

// An absent or empty field gives def, but text that is no number throws. While loading, that
// exception ends up in LoadDataFromParameterStrings.
double ThmReadReal(const QString& s, QChar code, double def) {
    if (!HasField(s, code))
        return def;
    const QString v = GetStrField(s, code);
    if (v.isEmpty())
        return def;
    return TextToFloat(v);   // "." or ","; anything else throws
}

// A colour field as the canonical text of its bytes (absent: all 0).
QString ThmColorField(const QString& s, QChar code) {
    return ThematicColorText(ThematicColorFromText(GetStrField(s, code)));
}

// codes holds seven field letters in a fixed order: colour, opacity, font, size, bold, italic,
// alignment. Callers pass "abcdefg" or "mnpqrst", so two styles fit into one parameter string
// without sharing a letter. ThmWriteTextStyle must be given the same letters.
void ThmReadTextStyle(const QString& s, const char* codes, TThmTextStyle& t) {
    t.Color = ThematicColorFromText(GetStrField(s, QLatin1Char(codes[0])));
    t.Opacity = GetIntField(s, QLatin1Char(codes[1]), 100);
    t.Font = GetStrField(s, QLatin1Char(codes[2]));
    t.Size = ThmReadReal(s, QLatin1Char(codes[3]), 0);
    t.isBold = GetBoolField(s, QLatin1Char(codes[4]), false);
    t.isItalic = GetBoolField(s, QLatin1Char(codes[5]), false);
    t.Alignment = GetIntField(s, QLatin1Char(codes[6]), 0);
}

void ThmWriteTextStyle(QString& s, const char* codes, const TThmTextStyle& t) {
    SetStrField(s, QLatin1Char(codes[0]), ThematicColorText(t.Color));
    SetIntField(s, QLatin1Char(codes[1]), t.Opacity);
    SetStrField(s, QLatin1Char(codes[2]), t.Font);
    SetFloatField(s, QLatin1Char(codes[3]), t.Size, 1);
    SetBoolField(s, QLatin1Char(codes[4]), t.isBold);
    SetBoolField(s, QLatin1Char(codes[5]), t.isItalic);
    SetIntField(s, QLatin1Char(codes[6]), t.Alignment);
}

// Decides what a class value means: a size for point and line themes, a colour for the others.
// Reading and writing both ask here, so field D is interpreted the same way in both directions.
bool ThmIsSizeTheme(const TMapTheme& t) {
    return t.RepresentationFeature == rftPoint || t.RepresentationFeature == rftLine;
}

// Pairs a theme with its visualisation string by the identifier in field a, not by position, so
// the two lists may differ in order. The first match wins; -1 means there is none.
int ThmFindVisualization(const TNumStringList& list, const QString& ident) {
    for (int i = 0; i < list.Count(); ++i)
        if (GetStrField(list.Strings(i), QLatin1Char('a')) == ident)
            return i;
    return -1;
}

int ThmFindObjectEntry(const TNumStringList& list, uint32_t objectIndex) {
    // The index is widened to 64 bits, so it stays non-negative and cannot match the -1 that
    // stands for a missing field n.
    for (int i = 0; i < list.Count(); ++i)
        if (GetIntField(list.Strings(i), QLatin1Char('n'), -1) == int64_t(objectIndex))
            return i;
    return -1;
}

// Reads percentages, unlike ThematicColorFromText, which reads bytes 0 to 255. Each byte of the
// packed value is scaled by 2.55, cyan from the lowest: 20 becomes 51, 100 becomes 255, and
// anything above 100 also counts as full. Text that StringToCmyk rejects with invalid_argument
// gives black instead of failing, so drawing goes on.
TCmyk ParseThematicCmyk(const QString& text) {
    int32_t v = 0;
    try {
        v = Calc::StringToCmyk(text);
    } catch (const std::invalid_argument&) {
        return TCmyk{0, 0, 0, 255};
    }
    auto byte = [v](int shift) {
        const int p = (v >> shift) & 0xFF;
        return uint8_t(p > 100 ? 255 : int(std::nearbyint(p * 2.55)));
    };
    return TCmyk{byte(0), byte(8), byte(16), byte(24)};
}

}

// ---- Colours ------------------------------------------------------------------

TCmyk ThematicColorFromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    uint8_t b[4] = {0, 0, 0, 0};
    static const char* const prefixes[4] = {"C=", "M=", "Y=", "K="};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        QString p = parts[i];
        if (p.startsWith(QLatin1String(prefixes[i]), Qt::CaseInsensitive))
            p = p.mid(2);
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok)
            throw std::invalid_argument("not a colour: " + text.toStdString());
        b[i] = uint8_t(std::clamp(v, 0, 255));
    }
    return TCmyk{b[0], b[1], b[2], b[3]};
}

QString ThematicColorText(TCmyk c) {
    return QStringLiteral("C=%1 M=%2 Y=%3 K=%4").arg(c.cyan).arg(c.magenta).arg(c.yellow).arg(c.black);
}

TCmyk ThematicCmyk(const QString& text) {
    // Every sector and outline of every chart asks for the theme's few
    // colours again: each text is read once.
    thread_local QHash<QString, TCmyk> known;
    // The result is returned by value, so emptying the table later cannot invalidate a colour
    // already handed out. The table belongs to one thread and needs no lock. The black that stands
    // for unreadable text is remembered as well.
    const auto it = known.constFind(text);
    if (it != known.constEnd())
        return *it;
    // Dropping the whole table at 256 entries bounds its memory without tracking age; colours
    // still in use are simply parsed again.
    if (known.size() >= 256)
        known.clear();
    const TCmyk cmyk = ParseThematicCmyk(text);
    known.insert(text, cmyk);
    return cmyk;
}

// ---- Visualisation properties -----------------------------------------------

void TThemeVisualizationProperties::SetDefaultProperties() {
    try {
        *this = TThemeVisualizationProperties();
        DataClassificationMethod = 0;
        Proportionality = 0;
        ScalingMode = 1;
        RepresentationRatio = 0;
        MaxSize = 3000;
        MinSize = 100;
        ShowShapeBelowMinSize = true;
        ThresholdSubdivideChart = ThresholdDrawSingleValue = 0;
        FillColor = {QStringLiteral("C=214 M=84 Y=0 K=0"), QStringLiteral("C=0 M=128 Y=214 K=0"),
                     QStringLiteral("C=0 M=170 Y=128 K=0"), QStringLiteral("C=0 M=0 Y=214 K=0"),
                     QStringLiteral("C=128 M=0 Y=170 K=0")};
        StrokeColor = QStringLiteral("C=0 M=0 Y=0 K=180");
        StrokeMaxWidth = 20;
        StrokeMinWidth = 8;
        DecreaseStroke = true;
        DivideStrokeWidth = 8;
        ShowZeroValue = true;
        // Uses MinSize from above, as NoDataSize does below, so both sizes become 100. Moved
        // before the MinSize assignment, they would take the value of the fresh object.
        ZeroValueSize = MinSize;
        ZeroValueFillColor = FillColor.isEmpty() ? QStringLiteral("C=0 M=0 Y=0 K=120") : FillColor.first();
        ShowNoData = false;
        NoDataSize = MinSize;
        NoDataFillColor = QStringLiteral("C=0 M=0 Y=0 K=84");
        PointRadius = InnerRadius = 0;
        BarWidth = 500;
        LineType = 0;
        ShowBaseline = true;
        DistBetweenShapes = 50;
        DistMaxBetweenGroups = 200;
        DistMinBetweenGroups = 100;
        DecreaseDistBetweenGroups = true;
        OffsetX = OffsetY = 0;
        Rotation = 0;
        Opacity = 100;
        Arrangement = 0;
        StrokeWidth = 0;
        DistBetweenGroups = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TThemeVisualizationProperties.SetDefaultProperties1"), ThmWhat(e));
    }
}

// Adjusts an existing set of properties to a representation, method and type, and leaves
// everything it does not name unchanged. It is therefore meant to follow the overload without
// parameters. The size limits and chart thresholds depend on the type, the number of fill colours
// on the theme's attributes.
void TThemeVisualizationProperties::SetDefaultProperties(int32_t rep, int32_t method, int32_t type,
                                                         const TMapTheme* activeTheme) {
    try {
        if (rep == rftPoint) {
            if (type == 9 || type == 34 || type == 54) {
                MinSize = 50;
                MaxSize = 3000;
                // Type 9 shares the size limits of 34 and 54 but keeps its thresholds; type 8 is
                // treated the same way in the next branch.
                if (type != 9) {
                    ThresholdSubdivideChart = 100;
                    ThresholdDrawSingleValue = 80;
                }
            } else if (type == 8 || type == 45 || type == 46 || type == 56) {
                MinSize = 100;
                MaxSize = 4000;
                if (type != 8) {
                    ThresholdSubdivideChart = 200;
                    ThresholdDrawSingleValue = 80;
                }
            } else if (type == 43 || type == 44) {
                MinSize = 100;
                MaxSize = 3000;
                ThresholdSubdivideChart = 200;
                ThresholdDrawSingleValue = 80;
                DistBetweenShapes = 0;
            } else {
                MinSize = 100;
                MaxSize = 3000;
            }
        } else if (rep == rftLine) {
            MaxSize = 1200;
        }
        // These area methods get three fixed colours and return early, so their palette is not
        // fitted to the number of attributes below.
        if (rep == rftArea && (method == vmIsopleths || method == vmDasymetricAreas || method == vmChoropleths ||
                               method == vmBivariateMapping)) {
            FillColor = {QStringLiteral("C=214 M=84 Y=0 K=0"), QStringLiteral("C=0 M=214 Y=214 K=0"),
                         QStringLiteral("C=0 M=0 Y=0 K=0")};
            return;
        }
        if (!activeTheme)
            return;
        const int attributes = int(activeTheme->VisualizeAttributes.size());
        // One colour per attribute within a group: 6 attributes in 2 groups need 3 colours, so the
        // five defaults are cut to three. The division drops any remainder, and a group count
        // below 1 counts as 1. A theme without attributes gives 0 and ends with an empty palette.
        const int g = attributes / std::max(1, activeTheme->GroupCount);
        // Added colours are cyan tints growing with their position: with 8 attributes in one
        // group, entries 6, 7 and 8 get 159, 191 and 223. The division by attributes cannot meet
        // 0, since the loop only runs when g is positive.
        while (FillColor.size() < g)
            FillColor.append(QStringLiteral("C=%1 M=0 Y=0 K=0")
                                 .arg(int(std::nearbyint(double(FillColor.size()) * 255.0 / attributes))));
        while (FillColor.size() > g)
            FillColor.removeLast();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TThemeVisualizationProperties.SetDefaultProperties2"), ThmWhat(e));
    }
}

// ---- The thematic map ---------------------------------------------------------

TThematicMap::TThematicMap(TKmd* owner) : Kmd(owner) {
    DefaultTextStyle = GetDefaultTextStyle();
}

TThmTextStyle TThematicMap::GetDefaultTextStyle() {
    TThmTextStyle t;
    t.Color = TCmyk{0, 0, 0, 255};
    t.Opacity = 100;
    t.Font = QStringLiteral("Arial");
    t.Size = 10.0;
    return t;
}

// The legend's text style is set before the scale bar and the additional text copy it. These are
// copies, so a later change to the legend style does not reach them.
void TThematicMap::SetDefaultAdditionalFeatureStyles() {
    MapTitleStyle = GetDefaultTextStyle();
    MapTitleStyle.Size = 24.0;
    MapTitleStyle.Alignment = 1;
    Legend.TitleStyle = GetDefaultTextStyle();
    Legend.TitleStyle.Size = 12.0;
    Legend.TextStyle = GetDefaultTextStyle();
    ScaleBar.TextStyle = Legend.TextStyle;
    ScaleBar.BarStyle.Color = ScaleBar.TextStyle.Color;
    ScaleBar.BarStyle.LineWidth = 10;
    AdditionalInformationTextStyle = Legend.TextStyle;
}

// Builds the key that links a theme with its layers, objects and visualisation string.
// "Bevölkerung 2010" becomes "bevoelkerung2010", and "2010 Wahlen" becomes "wahlen" because digits
// are dropped until a letter has been taken. Different names can give the same key, as "A b" and
// "ab" do, and a name without usable letters gives an empty one.
QString TThematicMap::GetThemeIdentByName(const QString& themeName) {
    QString s = themeName;
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    // Blanks and control characters at both ends, then every blank.
    s = TrimControlChars(s).remove(QLatin1Char(' '));
    static const std::pair<const char16_t*, const char*> spelt[] = {
        {u"ä", "ae"}, {u"ö", "oe"}, {u"ü", "ue"}, {u"é", "e"}, {u"è", "e"}, {u"à", "a"}, {u"ç", "c"}, {u"ß", "sz"}};
    // The replacements run before the filter below, which would otherwise drop these letters. A
    // letter spelt as two also counts as two towards the limit of 40.
    for (const auto& [from16, to8] : spelt)
        s.replace(QString::fromUtf16(from16), QLatin1String(to8));
    QString ident;
    for (const QChar c : s) {
        if (ident.size() >= 40)
            break;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9') && !ident.isEmpty()))
            ident += c;
    }
    return ident;
}

// Leaves index untouched when no theme matches, so the caller has to preset it, as GetThemeStyle
// does with -1. Of several equal identifiers the first is found.
void TThematicMap::GetThemeIndexByName(const QString& themeIdent, int32_t& index) const {
    for (size_t i = 0; i < Themes.size(); ++i)
        if (Themes[i].IdentName == themeIdent) {
            index = int32_t(i);
            return;
        }
}

// Also makes the found theme the active one. An empty identifier leaves style as it was, while an
// unknown one resets it; both return false. The caller gets a copy, so changes to it do not reach
// the theme.
bool TThematicMap::GetThemeStyle(const QString& themeIdent, TThemeVisualizationProperties& style) {
    try {
        if (themeIdent.isEmpty())
            return false;
        int32_t i = -1;
        GetThemeIndexByName(themeIdent, i);
        if (i < 0) {
            style = TThemeVisualizationProperties();
            return false;
        }
        ActTheme = i;
        style = Themes[size_t(i)].VisualizationProperties;
        // StrokeWidth is not among the stored fields, so the working width starts from the maximum
        // here.
        style.StrokeWidth = style.StrokeMaxWidth;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TThematicMap.GetThemeStyle"), ThmWhat(e));
        return false;
    }
}

// Removes the theme together with its entry in ThemeList, which runs parallel to Themes, and the
// layers that carry its identifier. A bad index throws inside the try block and ends as a message,
// with nothing changed.
void TThematicMap::RemoveTheme(int i) {
    try {
        if (i < 0 || size_t(i) >= Themes.size())
            throw std::out_of_range("no such theme");
        // Copied before the erase because the search through the layers still needs it.
        const QString ident = Themes[size_t(i)].IdentName;
        Themes.erase(Themes.begin() + i);
        if (i < ThemeList.Count())
            ThemeList.Delete(i);
        // The last remaining theme becomes active, or -1 when none is left.
        ActTheme = int32_t(Themes.size()) - 1;
        if (Kmd && Kmd->Layers) {
            // Goes backwards so that a deletion does not shift entries still to be visited.
            TNumStringList& layers = Kmd->Layers->LayerList;
            for (int j = layers.Count() - 1; j >= 0; --j)
                if (GetFirstField(layers.Strings(j)) == ident)
                    layers.Delete(j);
        }
        if (Kmd)
            Kmd->IsThematicMap = ThemeList.IsNotEmpty();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TThematicMap.RemoveTheme: %1").arg(i), ThmWhat(e));
    }
}

// The entry keeps the object's first field, its theme identifier (a) and its layer type (b), and
// adds the object's index as field n. ThmFindObjectEntry finds the entry again by n.
QString TThematicMap::GetObjectListString(const TZelkObject& obj, uint32_t objIndex) {
    QString s = GetFirstField(obj.ObjectString);
    SetStrField(s, QLatin1Char('a'), GetStrField(obj.ObjectString, QLatin1Char('a')));
    SetStrField(s, QLatin1Char('b'), GetStrField(obj.ObjectString, QLatin1Char('b')));
    SetBoolField(s, QLatin1Char('v'), true);
    SetIntField(s, QLatin1Char('n'), int32_t(objIndex));
    return s;
}

// The entry is built from the globals LMain and MainObjectIndex, so the object has to be the
// current one when this is called; objectIndex is only recorded. Objects with another symbol, of
// view type 4 or with a layer type outside 1 to 4 are passed over.
void TThematicMap::AddObjectToObjectsList(uint32_t objectIndex) {
    try {
        if (!Kmd || MainObjectIndex.Sym != symThematicObject || MainObjectIndex.ViewType == 4)
            return;
        const int32_t b = GetThmObjectLayerType(LMain.ObjectString);
        if (b < 1 || b > 4)
            return;
        // An object already listed is not entered twice. A new entry carries the number -1, and
        // DeleteObjectFromObjectsList deletes a stored string only for numbers from 0 up.
        if (ThmFindObjectEntry(ObjectsList, objectIndex) < 0)
            ObjectsList.InsertNum(0, GetObjectListString(LMain, objectIndex), -1);
        Kmd->SavePStringList(ObjectsList, ThmObjectsRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TThematicMap.AddObjectToObjectsList: %1").arg(objectIndex), ThmWhat(e));
    }
}

void TThematicMap::DeleteObjectFromObjectsList(uint32_t objectIndex) {
    try {
        const int i = ThmFindObjectEntry(ObjectsList, objectIndex);
        if (i < 0)
            return;
        // The string's number is fetched first, because it goes away with the list entry.
        const int32_t n = ObjectsList.GetNum(i);
        if (Kmd && n >= 0)
            Kmd->DeletePString(n);
        ObjectsList.Delete(i);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TThematicMap.DeleteObjectFromObjectsList"), ThmWhat(e));
    }
}

QString TThematicMap::GetThmObjectThemeIdent(const QString& s) { return GetStrField(s, QLatin1Char('a')); }
// A missing field gives 0, which lies outside the types 1 to 4 that AddObjectToObjectsList
// accepts.
int32_t TThematicMap::GetThmObjectLayerType(const QString& s) { return GetIntField(s, QLatin1Char('b'), 0); }
int32_t TThematicMap::GetThmObjectLayerIndex(const QString& s) { return GetIntField(s, QLatin1Char('m'), 0); }
int32_t TThematicMap::GetLayerTypeFromObjectList(const QString& s) { return GetIntField(s, QLatin1Char('b'), 0); }

// ---- Stored form --------------------------------------------------------------

void TThematicMap::ReadThemeString(const QString& s, TMapTheme& t) {
    t.IdentName = GetFirstField(s);
    t.Name = GetStrField(s, QLatin1Char('a'));
    t.StatDataPath = GetStrField(s, QLatin1Char('b'));
    t.StatDataTable = GetStrField(s, QLatin1Char('c'));
    t.StatDataCommonField = GetStrField(s, QLatin1Char('d'));
    t.VisualizeAttributes = ThmSplitLines(GetStrField(s, QLatin1Char('e')));
    // Derived from the list and not stored: "pop|area" in field e gives 2.
    t.VisualisedAttributes = int32_t(t.VisualizeAttributes.size());
    // At least 1, whatever was stored, so a count of groups read from a file can serve as a
    // divisor.
    t.GroupCount = std::max(1, GetIntField(s, QLatin1Char('f'), 1));
    t.GroupNames = ThmSplitLines(GetStrField(s, QLatin1Char('t')));
    t.ChartProportionality = GetIntField(s, QLatin1Char('r'), 2);
    t.ChartAmountPriority = GetIntField(s, QLatin1Char('s'), 1);
    t.GeometryDataPath = GetStrField(s, QLatin1Char('g'));
    t.GeometryDataCommonField = GetStrField(s, QLatin1Char('h'));
    t.GeometryDataFeatureType = GetIntField(s, QLatin1Char('i'), 0);
    t.AttributeValueType = GetIntField(s, QLatin1Char('k'), 0);
    t.Classify = GetIntField(s, QLatin1Char('l'), 0);
    t.RepresentationFeature = GetIntField(s, QLatin1Char('n'), 0);
    t.VisualizationMethod = GetIntField(s, QLatin1Char('p'), 0);
    t.VisualizationType = GetIntField(s, QLatin1Char('q'), 0);
}

// Sets its fields in the string passed in. SaveDataInParameterStrings hands over the stored
// string, so fields not named here are carried along instead of being lost.
void TThematicMap::WriteThemeString(QString& s, const TMapTheme& t) {
    SetFirstField(s, t.IdentName);
    SetStrField(s, QLatin1Char('a'), t.Name);
    SetStrField(s, QLatin1Char('b'), t.StatDataPath);
    SetStrField(s, QLatin1Char('c'), t.StatDataTable);
    SetStrField(s, QLatin1Char('d'), t.StatDataCommonField);
    SetStrField(s, QLatin1Char('e'), ThmJoinLines(t.VisualizeAttributes));
    SetIntField(s, QLatin1Char('f'), t.GroupCount);
    SetStrField(s, QLatin1Char('t'), ThmJoinLines(t.GroupNames));
    SetIntField(s, QLatin1Char('r'), t.ChartProportionality);
    SetIntField(s, QLatin1Char('s'), t.ChartAmountPriority);
    SetStrField(s, QLatin1Char('g'), t.GeometryDataPath);
    SetStrField(s, QLatin1Char('h'), t.GeometryDataCommonField);
    SetIntField(s, QLatin1Char('i'), t.GeometryDataFeatureType);
    SetIntField(s, QLatin1Char('k'), t.AttributeValueType);
    SetIntField(s, QLatin1Char('l'), t.Classify);
    SetIntField(s, QLatin1Char('n'), t.RepresentationFeature);
    SetIntField(s, QLatin1Char('p'), t.VisualizationMethod);
    SetIntField(s, QLatin1Char('q'), t.VisualizationType);
}

// Absent fields take the defaults given here, not what p held before, and these differ in places
// from SetDefaultProperties: the ratio falls back to 0.0001 instead of 0, PointRadius to 50
// instead of 0. Colours are parsed and rewritten in the "C= M= Y= K=" form, so an unreadable
// colour throws.
void TThematicMap::ReadVisualizationString(const QString& s, TMapTheme& t) {
    TThemeVisualizationProperties& p = t.VisualizationProperties;
    auto i = [&s](char c, int32_t def) { return GetIntField(s, QLatin1Char(c), def); };
    auto b = [&s](char c, bool def) { return GetBoolField(s, QLatin1Char(c), def); };
    p.ScalingMode = i('b', 1);
    p.RepresentationRatio = ThmReadReal(s, QLatin1Char('c'), 0.0001);
    p.MaxSize = i('d', 3000);
    p.MinSize = i('e', 100);
    // The default palette is dropped first. A string without field f therefore leaves no fill
    // colours, and users of FillColor have to allow for an empty list.
    p.FillColor.clear();
    for (const QString& line : ThmSplitLines(GetStrField(s, QLatin1Char('f'))))
        p.FillColor.append(ThematicColorText(ThematicColorFromText(line)));
    p.StrokeColor = ThmColorField(s, QLatin1Char('g'));
    p.StrokeMaxWidth = i('h', 20);
    p.StrokeMinWidth = i('i', 8);
    p.DecreaseStroke = b('j', true);
    p.ShowZeroValue = b('k', true);
    p.ZeroValueSize = i('l', 100);
    p.ZeroValueFillColor = ThmColorField(s, QLatin1Char('m'));
    p.ShowNoData = b('n', false);
    p.NoDataSize = i('o', 100);
    p.NoDataFillColor = ThmColorField(s, QLatin1Char('p'));
    p.ShowShapeBelowMinSize = b('q', true);
    p.ThresholdSubdivideChart = i('r', 100);
    p.ThresholdDrawSingleValue = i('s', 80);
    p.DivideStrokeWidth = i('t', 8);
    p.BarWidth = i('w', 500);
    p.Arrangement = i('A', 0);
    p.DataClassificationMethod = i('B', 0);
    p.DistBetweenShapes = i('E', 50);
    p.DistMaxBetweenGroups = i('F', 200);
    p.DistMinBetweenGroups = i('G', 100);
    p.DecreaseDistBetweenGroups = b('H', true);
    p.ShowBaseline = b('I', true);
    p.LineType = i('L', 0);
    p.PointRadius = i('P', 50);
    p.InnerRadius = i('Q', 100);
    p.Rotation = i('R', 0);
    p.Opacity = i('T', 0);
    p.OffsetX = i('X', 0);
    p.OffsetY = i('Y', 0);
    if (t.Classify != clYes)
        return;
    const QStringList bounds = ThmSplitLines(GetStrField(s, QLatin1Char('C')));
    const QStringList values = ThmSplitLines(GetStrField(s, QLatin1Char('D')));
    p.Classification.clear();
    TThemeAttributeClass c;
    // Each pair of neighbouring bounds makes one class, so n bounds give n - 1. Bounds
    // "0|10|20|50" with values "100|200|300" give 0 to 10 with size 100, 10 to 20 with 200 and 20
    // to 50 with 300.
    for (int k = 0; k + 1 < bounds.size(); ++k) {
        c.Name = QStringLiteral("Class %1").arg(k + 1);
        double v = 0;
        // A bound that is no number keeps what the class held before.
        if (TryTextToFloat(bounds[k], v))
            c.FromValue = v;
        if (TryTextToFloat(bounds[k + 1], v))
            c.ToValue = v;
        // Missing values at the end are read as empty text, which gives size 0 or a colour of four
        // zeros.
        const QString value = k < values.size() ? values[k] : QString();
        if (ThmIsSizeTheme(t))
            c.Size = value.trimmed().toInt();
        else
            c.Color = ThematicColorFromText(value);
        p.Classification.push_back(c);
        // c lives on through the loop, so the next class starts where this one ended even if its
        // lower bound is unreadable. "0|10|x|30" gives 0 to 10, 10 to 10 and 10 to 30.
        c.FromValue = c.ToValue;
    }
    // The outer bounds double as the theme's value range; one that is no number leaves the old
    // limit in place.
    double v = 0;
    if (!bounds.isEmpty() && TryTextToFloat(bounds.first(), v))
        t.MinValue = v;
    if (!bounds.isEmpty() && TryTextToFloat(bounds.last(), v))
        t.MaxValue = v;
}

void TThematicMap::WriteVisualizationString(QString& s, const TMapTheme& t) {
    const TThemeVisualizationProperties& p = t.VisualizationProperties;
    auto i = [&s](char c, int32_t v) { SetIntField(s, QLatin1Char(c), v); };
    auto b = [&s](char c, bool v) { SetBoolField(s, QLatin1Char(c), v); };
    auto col = [&s](char c, const QString& text) {
        SetStrField(s, QLatin1Char(c), ThematicColorText(ThematicColorFromText(text)));
    };
    SetStrField(s, QLatin1Char('a'), t.IdentName);
    i('b', p.ScalingMode);
    // Ten decimals, because ratios can be small; the default when reading is 0.0001.
    SetFloatField(s, QLatin1Char('c'), p.RepresentationRatio, 10);
    i('d', p.MaxSize);
    i('e', p.MinSize);
    QStringList fills;
    for (const QString& f : p.FillColor)
        fills.append(ThematicColorText(ThematicColorFromText(f)));
    SetStrField(s, QLatin1Char('f'), ThmJoinLines(fills));
    col('g', p.StrokeColor);
    i('h', p.StrokeMaxWidth);
    i('i', p.StrokeMinWidth);
    b('j', p.DecreaseStroke);
    b('k', p.ShowZeroValue);
    i('l', p.ZeroValueSize);
    col('m', p.ZeroValueFillColor);
    b('n', p.ShowNoData);
    i('o', p.NoDataSize);
    col('p', p.NoDataFillColor);
    b('q', p.ShowShapeBelowMinSize);
    i('r', p.ThresholdSubdivideChart);
    i('s', p.ThresholdDrawSingleValue);
    i('t', p.DivideStrokeWidth);
    i('w', p.BarWidth);
    i('A', p.Arrangement);
    i('B', p.DataClassificationMethod);
    if (t.Classify == clYes) {
        // Writes one bound more than there are classes: MinValue, the lower bounds from the second
        // class on, then MaxValue. Upper bounds of inner classes are not stored, so the classes
        // have to adjoin. A gap between them is lost, because reading takes the next lower bound
        // as the upper one.
        QStringList bounds{FloatToPointStr(t.MinValue, 6)}, values;
        for (size_t k = 0; k < p.Classification.size(); ++k) {
            const TThemeAttributeClass& c = p.Classification[k];
            if (k > 0)
                bounds.append(FloatToPointStr(c.FromValue, 6));
            values.append(ThmIsSizeTheme(t) ? QString::number(c.Size) : ThematicColorText(c.Color));
        }
        bounds.append(FloatToPointStr(t.MaxValue, 6));
        SetStrField(s, QLatin1Char('C'), ThmJoinLines(bounds));
        SetStrField(s, QLatin1Char('D'), ThmJoinLines(values));
    }
    i('E', p.DistBetweenShapes);
    i('F', p.DistMaxBetweenGroups);
    i('G', p.DistMinBetweenGroups);
    b('H', p.DecreaseDistBetweenGroups);
    b('I', p.ShowBaseline);
    i('L', p.LineType);
    i('P', p.PointRadius);
    i('Q', p.InnerRadius);
    i('R', p.Rotation);
    i('T', p.Opacity);
    i('X', p.OffsetX);
    i('Y', p.OffsetY);
}

// Only interprets the three parameter strings, so they have to be loaded beforehand. The letters
// must agree with WriteSingleStrings, and within one string no letter may serve two values.
void TThematicMap::ParseParameterStrings() {
    const QString& m = ParameterString;
    MapTitle = GetFirstField(m);
    ThmReadTextStyle(m, "abcdefg", MapTitleStyle);
    Height = GetIntField(m, QLatin1Char('h'), 0);
    // Without the field no theme is active; DrawThematicLine checks for a negative index before
    // using it.
    ActTheme = GetIntField(m, QLatin1Char('i'), -1);
    Width = GetIntField(m, QLatin1Char('w'), 0);
    ThmReadTextStyle(m, "mnpqrst", AdditionalInformationTextStyle);
    AdditionalInformationText = GetStrField(m, QLatin1Char('x'));
    const QString& l = Legend.ParameterString;
    ThmReadTextStyle(l, "abcdefg", Legend.TitleStyle);
    ThmReadTextStyle(l, "mnpqrst", Legend.TextStyle);
    Legend.AddThemeLegend = GetBoolField(l, QLatin1Char('v'), true);
    Legend.AddBasemapLegend = GetBoolField(l, QLatin1Char('w'), true);
    const QString& b = ScaleBar.ParameterString;
    ScaleBar.BarStyle.Color = ThematicColorFromText(GetStrField(b, QLatin1Char('c')));
    ScaleBar.BarStyle.LineWidth = GetIntField(b, QLatin1Char('d'), 10);
    ThmReadTextStyle(b, "mnpqrst", ScaleBar.TextStyle);
    ScaleBar.AddScaleBar = GetBoolField(b, QLatin1Char('v'), true);
    ScaleBar.AddScaleText = GetBoolField(b, QLatin1Char('w'), true);
}

// Changes the strings in memory only. SaveDataInParameterStrings calls it before handing them to
// Kmd, otherwise the old contents would be stored.
void TThematicMap::WriteSingleStrings() {
    QString& l = Legend.ParameterString;
    ThmWriteTextStyle(l, "abcdefg", Legend.TitleStyle);
    ThmWriteTextStyle(l, "mnpqrst", Legend.TextStyle);
    SetBoolField(l, QLatin1Char('v'), Legend.AddThemeLegend);
    SetBoolField(l, QLatin1Char('w'), Legend.AddBasemapLegend);
    QString& b = ScaleBar.ParameterString;
    SetStrField(b, QLatin1Char('c'), ThematicColorText(ScaleBar.BarStyle.Color));
    SetIntField(b, QLatin1Char('d'), ScaleBar.BarStyle.LineWidth);
    ThmWriteTextStyle(b, "mnpqrst", ScaleBar.TextStyle);
    SetBoolField(b, QLatin1Char('v'), ScaleBar.AddScaleBar);
    SetBoolField(b, QLatin1Char('w'), ScaleBar.AddScaleText);
    QString& m = ParameterString;
    SetFirstField(m, MapTitle);
    ThmWriteTextStyle(m, "abcdefg", MapTitleStyle);
    SetIntField(m, QLatin1Char('h'), Height);
    SetIntField(m, QLatin1Char('i'), ActTheme);
    SetIntField(m, QLatin1Char('w'), Width);
    ThmWriteTextStyle(m, "mnpqrst", AdditionalInformationTextStyle);
    SetStrField(m, QLatin1Char('x'), AdditionalInformationText);
}

// A negative theme loads all themes, any other only the one at that place in ThemeList. Without a
// Kmd the strings and lists already in memory are interpreted. An exception ends the loading with
// a message, and the themes entered so far stay in Themes.
void TThematicMap::LoadDataFromParameterStrings(int theme, int /*attribute*/) {
    try {
        if (Kmd) {
            Kmd->LoadPString(ParameterString, ThmMapStringType);
            Kmd->LoadPString(Legend.ParameterString, ThmLegendStringType);
            Kmd->LoadPString(ScaleBar.ParameterString, ThmScaleBarStringType);
        }
        ParseParameterStrings();
        if (Kmd) {
            Kmd->LoadPStringList(ThemeList, ThmThemesRecType);
            Kmd->LoadPStringList(VisualizationPropertiesList, ThmVisualizationRecType);
        }
        if (theme >= 0)
            ActTheme = GetIntField(ParameterString, QLatin1Char('i'), -1);
        Themes.clear();
        for (int j = 0; j < ThemeList.Count(); ++j) {
            if (theme >= 0 && j != theme)
                continue;
            Themes.emplace_back();
            // Follows the theme being read, so after the loop the last one loaded is active.
            ActTheme = int32_t(Themes.size()) - 1;
            TMapTheme& t = Themes.back();
            // Set before the strings are read, so that a theme without a visualisation string
            // still has usable properties.
            t.VisualizationProperties.SetDefaultProperties();
            ReadThemeString(ThemeList.Strings(j), t);
            // Needs the identifier that ReadThemeString has just filled in.
            const int v = ThmFindVisualization(VisualizationPropertiesList, t.IdentName);
            if (v >= 0)
                ReadVisualizationString(VisualizationPropertiesList.Strings(v), t);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TThematicMap.LoadDataFromParameterStrings (ActThemeId=%1)").arg(theme),
                             ThmWhat(e));
    }
}

void TThematicMap::SaveDataInParameterStrings(int theme, int /*attribute*/) {
    try {
        for (int j = 0; j < int(Themes.size()); ++j) {
            if (theme >= 0 && j != theme)
                continue;
            const TMapTheme& t = Themes[size_t(j)];
            // Starts from the stored string where there is one, and a theme beyond the end of the
            // list starts from an empty string. The visualisation string below is handled likewise
            // but looked up by identifier. New entries are added with number -1.
            QString s = j < ThemeList.Count() ? ThemeList.Strings(j) : QString();
            WriteThemeString(s, t);
            const int v = ThmFindVisualization(VisualizationPropertiesList, t.IdentName);
            QString vs = v >= 0 ? VisualizationPropertiesList.Strings(v) : QString();
            WriteVisualizationString(vs, t);
            if (v >= 0)
                VisualizationPropertiesList.SetStrings(v, vs);
            else
                VisualizationPropertiesList.AddNum(vs, -1);
            if (Kmd)
                Kmd->SavePStringList(VisualizationPropertiesList, ThmVisualizationRecType);
            if (j < ThemeList.Count())
                ThemeList.SetStrings(j, s);
            else
                ThemeList.AddNum(s, -1);
        }
        if (Kmd)
            Kmd->SavePStringList(ThemeList, ThmThemesRecType);
        WriteSingleStrings();
        if (Kmd) {
            Kmd->SavePStringType(Legend.ParameterString, ThmLegendStringType);
            Kmd->SavePStringType(ScaleBar.ParameterString, ThmScaleBarStringType);
            Kmd->SavePStringType(ParameterString, ThmMapStringType);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TThematicMap.SaveDataInParameterStrings"), ThmWhat(e));
    }
}

// The delete stands here because it needs the complete class to run its destructor; where only a
// forward declaration is visible it would not be allowed to.
void TKmdPartDelete::operator()(TThematicMap* part) const { delete part; }

void InstallThematicMapPart()
{
    // Being constexpr, it can be used in the lambdas below without a capture.
    constexpr int32_t thematicObjectsRecType = KmdLayout::ThematicObjectsRecType;
    KmdParts::TRoutines r;
    // The other routines use kmd.ThematicMap without testing it, so this one has to have run for
    // the document before they are called.
    r.Create = [](TKmd& kmd) { kmd.ThematicMap = std::make_unique<TThematicMap>(&kmd); };
    r.StringsLoaded = [](TKmd& kmd) { kmd.IsThematicMap = kmd.ThematicMap->ThemeList.IsNotEmpty(); };
    r.Init = [](TKmd& kmd, bool) { kmd.ThematicMap->LoadDataFromParameterStrings(-1, -1); };
    // Other symbols are filtered out here. AddObjectToObjectsList tests the symbol again, but on
    // the current object.
    r.ObjectAppended = [](TKmd& kmd, uint32_t l, int32_t sym) {
        if (sym == symThematicObject)
            kmd.ThematicMap->AddObjectToObjectsList(l);
    };
    r.ObjectDeleted = [](TKmd& kmd, uint32_t l, int32_t sym) {
        if (sym == symThematicObject)
            kmd.ThematicMap->DeleteObjectFromObjectsList(l);
    };
    // Called with strings of different record types and acts on the thematic objects' own. The
    // string goes back in with its number n instead of -1, and the list is then saved.
    r.ObjectStringRestored = [](TKmd& kmd, uint32_t l, int32_t recType, int32_t n, const QString& s) {
        if (recType != thematicObjectsRecType)
            return;
        kmd.GetLMainObject(l);
        kmd.ThematicMap->ObjectList.InsertNum(0, s, n);
        kmd.SavePStringList(kmd.ThematicMap->ObjectList, thematicObjectsRecType);
    };
    KmdParts::Install(KmdParts::pThematicMap, r);
    // Each routine returns the address of a member of the given document's thematic map, so the
    // pointer is good only as long as that part exists. The figures repeat the constants at the
    // top and have to be changed together with them.
    TKmd::RegisterSingleStringOwner(1079, [](TKmd& k) { return &k.ThematicMap->ParameterString; });
    TKmd::RegisterSingleStringOwner(1080, [](TKmd& k) { return &k.ThematicMap->Legend.ParameterString; });
    TKmd::RegisterSingleStringOwner(1081, [](TKmd& k) { return &k.ThematicMap->ScaleBar.ParameterString; });
    TKmd::RegisterStringListOwner(32, [](TKmd& k) { return &k.ThematicMap->ThemeList; });
    TKmd::RegisterStringListOwner(33, [](TKmd& k) { return &k.ThematicMap->VisualisationList; });
    TKmd::RegisterStringListOwner(thematicObjectsRecType, [](TKmd& k) { return &k.ThematicMap->ObjectList; });
}
